#pragma once

#include <controls/LongWordList.h>

#include <QDialog>

#include <memory>

class QComboBox;
class TDBHVBaseEdit;
class TDBVoCheckbox;

namespace db {
class DataSet;
struct DataSetSql;
class Transaction;
} // namespace db

// The statements of the farm-site datasets: read through V_BETRIEBSSTAETTEN_GRUPPEN (with the
// group's name, flag and number), written to T_BETRIEBSSTAETTEN.
[[nodiscard]] db::DataSetSql BetriebsstaettenSql();

// "Betriebsstätte": edits one farm site in the caller's transaction (nothing is committed).
// The standard site stays standard until another site is marked: the database then clears the
// flag of the others.
class TfrmBetriebsstaette final : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmBetriebsstaette(QWidget *parent = nullptr);
    ~TfrmBetriebsstaette() override;

    // gruppen: the groups (its current row is the group of a new site). id <= 0: a new site,
    // named "Stall" and standard when it is the first one.
    void Init(db::Transaction &transaktion, db::DataSet &gruppen, int id);
    void OkClick();
    void done(int result) override;

    [[nodiscard]] db::DataSet &Daten() const { return *m_staette; }
    [[nodiscard]] TDBHVBaseEdit *Bezeichnung() const { return m_bezeichnung; }
    [[nodiscard]] QComboBox *Gruppen() const { return m_gruppen; }
    [[nodiscard]] TDBVoCheckbox *Standard() const { return m_standard; }

private:
    void gruppeAnzeigen();
    void gruppeGewaehlt(int index);

    std::unique_ptr<db::DataSet> m_staette;
    TDBHVBaseEdit *m_bezeichnung;
    QComboBox *m_gruppen;
    TDBVoCheckbox *m_standard;
    TLongWordList m_gruppenIds;
    bool m_warStandard = false;
};
