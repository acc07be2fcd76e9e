#pragma once

#include "FStatistikFenster.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QRadioButton;
class THVDateEdit;
class TStatistikDaten;
class TTierbestand;

// Chooses period, kind and forecast of the herd-size statistic; remembers them in the
// settings file.
class TfrmTierbestandAuswahl final : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmTierbestandAuswahl(QWidget *parent = nullptr);
    ~TfrmTierbestandAuswahl() override;

    void Init();
    // OK: checks the dates (false and a message when one is missing) and stores the choice.
    bool Pruefen();

    [[nodiscard]] THVDateEdit *von() const { return m_von; }
    [[nodiscard]] THVDateEdit *bis() const { return m_bis; }
    [[nodiscard]] QRadioButton *Komplettnormal() const { return m_normal; }
    [[nodiscard]] QRadioButton *komplettantrag() const { return m_antrag; }
    [[nodiscard]] QRadioButton *Kuhe() const { return m_kuehe; }
    [[nodiscard]] QCheckBox *Prognose() const { return m_prognose; }
    void vonExit();
    void bisExit();

private:
    THVDateEdit *m_von = nullptr;
    THVDateEdit *m_bis = nullptr;
    QRadioButton *m_normal = nullptr;
    QRadioButton *m_antrag = nullptr;
    QRadioButton *m_kuehe = nullptr;
    QCheckBox *m_prognose = nullptr;
};

// The herd-size statistic as an MDI window; a double click shows the values of a day.
class TfrmTierbestandStatistik final : public TfrmStatistikMitDaten
{
    Q_OBJECT
public:
    explicit TfrmTierbestandStatistik(QSize mdiGroesse, QWidget *parent = nullptr);
    ~TfrmTierbestandStatistik() override;

    static void Zeige(QWidget *owner, const AnzahlChanged &anzahl);
    static TfrmTierbestandStatistik *Oeffne(QWidget *owner, const AnzahlChanged &anzahl);

    [[nodiscard]] TTierbestand *Grafik() const { return m_grafik.get(); }
    void StatistikDblClick(QPoint p) override;
    void DruckVorschau() override;

private:
    void oeffnen(const AnzahlChanged &anzahl);

    std::unique_ptr<TTierbestand> m_grafik;
};
