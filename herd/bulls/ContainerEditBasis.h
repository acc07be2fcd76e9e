#pragma once

#include <db/DataSet.h>
#include <db/Transaction.h>

#include <QDialog>
#include <QStringList>

class QFormLayout;
class QPushButton;

// The edit dialogs of the semen containers (delivery, portion, use): one row of one table in
// a transaction of the dialog's own, whose default is rollback. The container window prepares
// the row (Neu or Bearbeiten), shows the dialog modally and commits TAEdit() only after OK, so
// "Abbrechen" leaves no trace.
class TfrmContainerEditBasis : public QDialog
{
    Q_OBJECT
public:
    [[nodiscard]] db::Transaction &TAEdit() { return m_ta; }
    [[nodiscard]] db::DataSet &Datensatz() { return m_ds; }
    // A new row (the hook onNewRecord fills it) or the row with the id, in edit.
    void Neu();
    void Bearbeiten(int id);
    // The row's id (after OK: the posted one).
    [[nodiscard]] int Id() const;
    // "Ok": the dialog's checks, post (a violated constraint shows its text and keeps the
    // dialog open), close with OK.
    void OkClick();

protected:
    TfrmContainerEditBasis(QWidget *owner, const QString &titel, const QString &tabelle,
        const QStringList &spalten, const QString &generator);
    // Before the post; false keeps the dialog open (the dialog has told the user).
    virtual bool VorDemSpeichern() { return true; }
    // After the post, in the same transaction.
    virtual void NachDemSpeichern() { }
    // The row was opened or inserted: show what no bound control shows.
    virtual void Geladen() { }

    [[nodiscard]] QFormLayout *Formular() const { return m_form; }

private:
    db::Transaction m_ta;
    db::DataSet m_ds;
    QFormLayout *m_form = nullptr;
};
