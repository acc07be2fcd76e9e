#pragma once

#include <common/HITConst.h>

#include <QDialog>
#include <QStringList>

#include <functional>
#include <set>
#include <vector>

class THVPropGrid;
class QPushButton;
namespace db {
class Database;
}

// The pick lists THITProps offers beside the code sets: breeds and farm numbers, by default
// from the settings object.
struct THITAuswahl
{
    QStringList rassenEingestellt; // "CODE=text"
    QStringList rassenAlle; // "CODE=text"
    QStringList betriebsnummern;

    [[nodiscard]] static THITAuswahl AusEinstellungen();
};

// Shows a protocol command as the rows of a property grid (label, editor by the field's value
// type, pick lists from T_HIT_CODESETS), checks the rows and reads the edited values back.
// A PIN is shown masked and cannot be edited here; it goes back unchanged.
class THITProps
{
public:
    explicit THITProps(
        db::Database &datenbank, THITAuswahl auswahl = THITAuswahl::AusEinstellungen());

    void SetGrid(THVPropGrid *grid);
    [[nodiscard]] THVPropGrid *Grid() const { return m_grid; }

    void SetMeldung(const THITPBefehl &befehl);
    [[nodiscard]] THITPBefehl Meldung();
    void Clear();
    // False after the message of the first row that fails, with that row current.
    [[nodiscard]] bool Valid();

private:
    void fuellePickList(int zeile, const std::string &art);
    struct Code
    {
        QString feld;
        QString code;
        QString text;
    };
    std::vector<Code> m_codes;
    THITAuswahl m_auswahl;
    THVPropGrid *m_grid = nullptr;
    THITPBefehl m_meldung;
    std::set<int> m_verdeckt; // rows holding a PIN
};

// "Korrigieren der HIT Meldung": the correction dialog of a refused or questioned report.
class TfrmHITKorr final : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmHITKorr(QWidget *owner = nullptr);

    THVPropGrid *DetailsGrid;
    QPushButton *Melden;
    QPushButton *Verwerfen;

protected:
    void reject() override;
};

// Lets the user correct the command; true with the edited command on "Melden", false when
// the report is discarded. Tests replace the dialog with MeldungKorrigierenAntwort.
bool MeldungKorrigieren(QWidget *owner, THITPBefehl &value);
extern std::function<bool(THITPBefehl &value)> MeldungKorrigierenAntwort;
