#pragma once

#include "Viehverzeichnis.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class THVDateEdit;

// "Viehverzeichnis": the livestock register for a reference date and a period (at most two
// years) with the factors of a livestock-unit key; calculates, shows and prints it. The
// choices are remembered in the settings.
class TfrmViehverzeichnis : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmViehverzeichnis(QWidget *owner = nullptr);
    ~TfrmViehverzeichnis() override;

    [[nodiscard]] THVDateEdit &AmEdit() const;
    [[nodiscard]] THVDateEdit &VonEdit() const;
    [[nodiscard]] THVDateEdit &BisEdit() const;
    [[nodiscard]] QCheckBox &PrognoseBox() const;
    [[nodiscard]] QComboBox &GVSchluesselBox() const;
    [[nodiscard]] QPushButton &DruckenKnopf() const;
    // The shown text of a value: spalte 0 head count, 1 average, 2 factor, 3 livestock units.
    [[nodiscard]] QString WertText(int zeile, int spalte) const;
    [[nodiscard]] QString AmUeberschrift() const;
    [[nodiscard]] QString GVhaText() const;
    // The last calculation (what the printout shows).
    [[nodiscard]] const TViehverzeichnisBerechnung &Berechnung() const;

    // Moves bis into von .. von + 24 months - 1 day (leaving von) and von into the same span
    // before bis (leaving bis).
    void VonGeaendert();
    void BisGeaendert();
    void FuelleGVSchluessel();
    void SpeichereAuswahl();
    void Berechnen();
    // The printout of the last calculation, filled and ready for its preview.
    [[nodiscard]] std::unique_ptr<TDruckViehverzeichnis> ErstelleDruck() const;
    void Drucken();
    void Einstellungen();

protected:
    void done(int result) override;

private:
    void Anzeigen();

    struct Private;
    std::unique_ptr<Private> d;
};
