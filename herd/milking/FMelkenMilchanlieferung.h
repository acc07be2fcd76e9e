#pragma once

#include <core/lists/FListe.h>

#include <QList>

#include <memory>

class QCheckBox;
class QComboBox;
class QTimer;
class THVDateEdit;
class THVDBcxGrid;
struct TAnlieferungTag;

// "Milchanlieferung": the milk each collection by the dairy carried away, from the milkings of
// T_MELKEN (MelkenAnlieferung computes it). Changes of the controls reload the list once, one
// second after the last change. The period, the collection time and the interval are kept in
// the settings file when the window closes.
class TfrmMelkenMilchanlieferung final : public TfrmListe
{
    Q_OBJECT
public:
    explicit TfrmMelkenMilchanlieferung(QWidget *parent = nullptr);
    ~TfrmMelkenMilchanlieferung() override;

    // The first load, after the controls have their stored values.
    void Laden();

    [[nodiscard]] THVDateEdit *Von() const;
    [[nodiscard]] THVDateEdit *Bis() const;
    [[nodiscard]] QComboBox *Abholung() const;
    [[nodiscard]] QComboBox *Intervall() const;
    [[nodiscard]] QCheckBox *Verschiebung() const;
    [[nodiscard]] QCheckBox *Eimermelkung() const;
    [[nodiscard]] QTimer *UpdateTimer() const;
    [[nodiscard]] THVDBcxGrid *Liste() const;
    [[nodiscard]] const QList<TAnlieferungTag> &Tage() const; // the rows of Q
    [[nodiscard]] int Ladevorgaenge() const; // loads since the window was made

    [[nodiscard]] bool IstDruckbar() const override { return false; }
    [[nodiscard]] int GetAnzahlZeilen() const override;
    void UpdateAktionen() override;
    void Exportieren() override;

protected:
    void PositionMerken() override;
    void PositionWiederherstellen() override;
    void DatenOeffnen() override;
    void ZuTierGehen() override { }
    void closeEvent(QCloseEvent *event) override;

private:
    void baueSpalten();
    void geaendert();

    struct Private;
    std::unique_ptr<Private> d;
};
