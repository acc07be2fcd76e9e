#pragma once

#include "FStatistikFenster.h"

#include <QDate>
#include <QDialog>
#include <QList>

#include <memory>

class QCheckBox;
class QComboBox;
class TMilchanlieferung;
class TStatistikDaten;

// Chooses the months and series of the milk-delivery statistic; remembers them in the
// settings file.
class TfrmMilchanlieferungAuswahl final : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmMilchanlieferungAuswahl(QWidget *parent = nullptr);
    ~TfrmMilchanlieferungAuswahl() override;

    // Reads the months with deliveries and sets the choice from the settings; without any
    // month says so and returns false (no dialog).
    bool Init();
    // OK: the first days of the chosen months and the series into the settings.
    void Speichern();

    [[nodiscard]] QComboBox *von() const { return m_von; }
    [[nodiscard]] QComboBox *bis() const { return m_bis; }
    [[nodiscard]] QDate VonMonat() const;
    [[nodiscard]] QDate BisMonat() const;
    [[nodiscard]] QCheckBox *Menge() const { return m_menge; }
    [[nodiscard]] QCheckBox *Milchgeld() const { return m_milchgeld; }
    [[nodiscard]] QCheckBox *Inhaltsstoffe() const { return m_inhaltsstoffe; }
    [[nodiscard]] QCheckBox *Preis37() const { return m_preis37; }
    [[nodiscard]] QCheckBox *Eigenpreis() const { return m_eigenpreis; }

    void vonChange();
    void bisChange();

private:
    void waehle(QComboBox *box, const QDate &monat);

    QList<QDate> m_monate;
    QComboBox *m_von = nullptr;
    QComboBox *m_bis = nullptr;
    QCheckBox *m_menge = nullptr;
    QCheckBox *m_milchgeld = nullptr;
    QCheckBox *m_inhaltsstoffe = nullptr;
    QCheckBox *m_preis37 = nullptr;
    QCheckBox *m_eigenpreis = nullptr;
    bool m_aendert = false;
};

// The milk-delivery statistic as an MDI window; a double click shows a month's values.
class TfrmMilchanlieferungStatistik final : public TfrmStatistikMitDaten
{
    Q_OBJECT
public:
    explicit TfrmMilchanlieferungStatistik(QSize mdiGroesse, QWidget *parent = nullptr);
    ~TfrmMilchanlieferungStatistik() override;

    // The menu action: the selection dialog, then the window.
    static void Zeige(QWidget *owner, const AnzahlChanged &anzahl);
    // The window for the choice stored in the settings.
    static TfrmMilchanlieferungStatistik *Oeffne(QWidget *owner, const AnzahlChanged &anzahl);

    [[nodiscard]] TMilchanlieferung *Grafik() const { return m_grafik.get(); }
    void StatistikDblClick(QPoint p) override;
    void DruckVorschau() override;

private:
    void oeffnen(const AnzahlChanged &anzahl);

    std::unique_ptr<TMilchanlieferung> m_grafik;
};
