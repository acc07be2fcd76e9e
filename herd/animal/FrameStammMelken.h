#pragma once

#include "FrameStammBase.h"

#include <functional>
#include <memory>

class QComboBox;
class QDialog;
class QLabel;
class QPushButton;
class THVDBcxGrid;

namespace db {
class DataSet;
}

// Page ssMelken of the animal window: the daily milkings of one cow for one lactation, morning
// and evening side by side, with the day total, its share of the seven-day average, the
// lactation day and the cow's milking flags. The page only reads, in a transaction of its own
// that stays open between loads and is committed at the next load.
class TframeStammMelken final : public TframeStammBase
{
    Q_OBJECT
public:
    explicit TframeStammMelken(QWidget *parent = nullptr);
    ~TframeStammMelken() override;

    void UpdatePage() override; // DatenLaden with the lactation list rebuilt
    [[nodiscard]] QString GetPageTitle() const override; // "Melken"
    void SetzeFokus() override;
    void DoGrossKlein(bool gross) override;

    // Reads the lactation chosen in the list; rebuilding fills the list from
    // AktTierInfo()->AnzahlKalbungen and chooses the newest lactation.
    void DatenLaden(bool neuAufbauen);

    [[nodiscard]] QComboBox *Laktation() const;
    [[nodiscard]] THVDBcxGrid *Liste() const;
    [[nodiscard]] QLabel *InfoLabel() const;
    [[nodiscard]] db::DataSet &QDaten() const;
    [[nodiscard]] QDate KalbungDatum() const; // start of the lactation shown; invalid: none
    [[nodiscard]] QDate LaktationBis() const;
    [[nodiscard]] QPushButton *BearbeitenButton() const;
    [[nodiscard]] QPushButton *MelkstatusButton() const;
    [[nodiscard]] QPushButton *LueckenfuellerButton() const;

    // The edit buttons: the milk amount of the focused day (today when the list is empty),
    // the milking status, the gap filler. After OK the list is read again.
    void BearbeitenClick();
    void MelkstatusClick();
    void LueckenfuellerClick();
    // Shows a dialog modally and returns its result; tests replace it.
    std::function<int(QDialog &)> ZeigeDialog;

private:
    void baueListe();
    void laden(bool neuAufbauen, bool zeileHalten);
    void infoLaden();
    void dialogZeigen(QDialog &dialog);
    [[nodiscard]] QVariant berechnet(int row, int spalte) const;

    struct Private;
    std::unique_ptr<Private> d;
};
