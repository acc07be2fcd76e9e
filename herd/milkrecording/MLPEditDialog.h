#pragma once

#include <QDialog>

#include <memory>

class QFormLayout;
class QVBoxLayout;
class TDBFloatEdit;

namespace db {
class DataSet;
class Transaction;
struct TableDef;
} // namespace db

// The base of the milk-recording edit dialogs: one record of one table in a transaction of the
// dialog's own (TAEdit, read committed, no wait). "Ok" posts through SafePost (a constraint
// text is shown and the dialog stays open) and closes; closing commits TAEdit after OK and
// rolls it back otherwise, so the window sees the change through the database's event.
class TMLPEditDialog : public QDialog
{
    Q_OBJECT
public:
    ~TMLPEditDialog() override;

    [[nodiscard]] db::DataSet &Daten() const;
    [[nodiscard]] db::Transaction &TAEdit() const;
    // The key of the record (after OK: of the stored one); 0 before it was stored.
    [[nodiscard]] int Id() const;

    // Checks, posts and closes with OK; a refused post keeps the dialog open.
    void OkClick();

protected:
    TMLPEditDialog(QWidget *owner, const db::TableDef &tabelle, int hilfeKontext);
    void done(int result) override;
    // Checks before the post (may end the action with SilentAbort).
    virtual void pruefen() { }

    // Opens the record set with its select parameters set; starts TAEdit.
    void oeffnen();
    [[nodiscard]] QFormLayout *form() const;
    [[nodiscard]] QVBoxLayout *haupt() const;
    // A number edit for a field: decimals, maximum (minimum 0), empty is NULL.
    TDBFloatEdit *zahlFeld(const QString &feld, int stellen, double max);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
