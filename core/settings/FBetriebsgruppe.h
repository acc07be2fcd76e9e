#pragma once

#include <QDialog>

#include <memory>
#include <optional>

class TDBHVBaseEdit;
class TDBVoCheckbox;

namespace db {
class DataSet;
struct DataSetSql;
class Transaction;
} // namespace db

// The statements of the farm-group datasets (the page's and the dialog's): every group with
// its registration number formatted as BNR.
[[nodiscard]] db::DataSetSql BetriebsgruppenSql();

// A farm number in the one stored form, as the server's HVBO_CORRECTBNR makes it: blanks
// removed, a German number given without its country (12 digits) preceded by 276. nullopt for
// anything that is not 15 digits then; an empty text gives an empty text.
[[nodiscard]] std::optional<QString> NormaleBetriebsnummer(const QString &eingabe);

// "Betriebsgruppe": edits one farm group in the caller's transaction (nothing is committed).
class TfrmBetriebsgruppe final : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmBetriebsgruppe(QWidget *parent = nullptr);
    ~TfrmBetriebsgruppe() override;

    // id <= 0: a new group (counted in the livestock units); else the group with that id.
    void Init(db::Transaction &transaktion, int id);
    void OkClick();
    void done(int result) override;

    [[nodiscard]] db::DataSet &Daten() const { return *m_gruppe; }
    [[nodiscard]] TDBHVBaseEdit *Bezeichnung() const { return m_bezeichnung; }
    [[nodiscard]] TDBHVBaseEdit *Nummer() const { return m_nummer; }
    [[nodiscard]] TDBVoCheckbox *GV() const { return m_gv; }

private:
    std::unique_ptr<db::DataSet> m_gruppe;
    TDBHVBaseEdit *m_bezeichnung;
    TDBHVBaseEdit *m_nummer;
    TDBVoCheckbox *m_gv;
};
