#pragma once

#include <QDialog>

#include <memory>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class THVDBcxGrid;
class THVFilterEdit;
class TDBFloatEdit;
class TDBHVBaseEdit;
class TDBVoCheckbox;

namespace db {
class DataSet;
}

// "Medikamente": the medicines with their withdrawal periods and visibility. A list with an
// incremental search beside one editable record; the record is saved (and committed) whenever
// another one is chosen, a new one begun, "Speichern" pressed or the dialog closed.
class TfrmMedikamente : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmMedikamente(QWidget *owner = nullptr);
    ~TfrmMedikamente() override;

    [[nodiscard]] db::DataSet &QMedikamente() const;
    [[nodiscard]] db::DataSet &QListe() const;
    [[nodiscard]] THVDBcxGrid &Liste() const;
    [[nodiscard]] THVFilterEdit &Suche() const;
    [[nodiscard]] QGroupBox &GListe() const;
    [[nodiscard]] TDBHVBaseEdit &Bezeichnung() const;
    [[nodiscard]] TDBVoCheckbox &Anzeigen() const;
    [[nodiscard]] TDBFloatEdit &WMilch() const;
    [[nodiscard]] TDBFloatEdit &WMilchKalb() const;
    [[nodiscard]] TDBFloatEdit &WFleisch() const;

    // Saves the record, then shows the medicine (nothing when it is shown already).
    void ZeigeMedikament(int id);
    // The list's focused medicine (double click, Enter in the search).
    void ZeigeListenZeile();
    void SpeichereDatensatz();
    void NeuesMedikament();
    void MedikamentLoeschen();

protected:
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
