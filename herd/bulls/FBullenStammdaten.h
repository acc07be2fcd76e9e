#pragma once

#include <QDialog>

#include <memory>

class QGroupBox;
class QPushButton;
class TDBAuswahlBox;
class TDBHVBaseEdit;
class TDBHVDateEdit;
class TDBMemo;
class TDBVoCheckbox;
class THVDBcxGrid;
class THVFilterEdit;

namespace db {
class DataSet;
}

// "Bullen Stammdaten": the bulls of the semen containers. The medicines' edit cycle: a list
// with an incremental search beside one editable record, saved and committed whenever another
// bull is chosen, a new one begun, "Speichern" pressed or the dialog closed.
class TfrmBullenStammdaten : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmBullenStammdaten(QWidget *owner = nullptr);
    ~TfrmBullenStammdaten() override;

    [[nodiscard]] db::DataSet &QBullenStammdaten() const;
    [[nodiscard]] db::DataSet &QListe() const;
    [[nodiscard]] THVDBcxGrid &Liste() const;
    [[nodiscard]] THVFilterEdit &Suche() const;
    [[nodiscard]] QGroupBox &GListe() const;
    [[nodiscard]] TDBHVBaseEdit &Name() const;
    [[nodiscard]] TDBHVBaseEdit &HBNr() const;
    [[nodiscard]] TDBHVDateEdit &GebDat() const;
    [[nodiscard]] TDBHVDateEdit &LetzteVerwendung() const;
    [[nodiscard]] TDBAuswahlBox &Rasse() const;
    [[nodiscard]] TDBVoCheckbox &Sichtbar() const;

    // Saves the record, then shows the bull (nothing when it is shown already).
    void ZeigeBulle(int id);
    void ZeigeListenZeile();
    void SpeichereDatensatz();
    void NeuerBulle();
    void BulleLoeschen();
    // " Vater:": the sire from the sire selection.
    void VaterWaehlen();

protected:
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ladeRassen();

    struct Private;
    std::unique_ptr<Private> d;
};
