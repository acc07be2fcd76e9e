#pragma once

#include "FBesamungen.h"

#include <QDate>
#include <QDialog>

#include <memory>

class THVDBcxGrid;

namespace db {
class DataSet;
class Transaction;
} // namespace db

// An existing calving ("Kalbung bearbeiten") with the inseminations that led to it, all in the
// dialog's own transaction: "Ok" commits it before the dialog closes (the caller's commit of
// Transaktion() then has nothing left; it stores AusstehendeScheinNummern()); the caller rolls
// it back otherwise. What the insemination dialogs and deletions wrote is kept until that
// commit succeeds: a commit the server did not take (or a connection that took the work) is
// followed by writing it again, in its order, before the next step.
class TfrmKalbungEdit : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmKalbungEdit(QWidget *owner = nullptr);
    ~TfrmKalbungEdit() override;

    // kalbungId 0: a lactation without a record; the calving is created first (the user must
    // then enter its date).
    void Init(int kalbungId, int kalbungNr, int tierId, const QDate &gebDat);

    [[nodiscard]] db::Transaction &Transaktion() const;
    [[nodiscard]] const QList<TScheinNummer> &AusstehendeScheinNummern() const;

    void OkClick();
    // The insemination dialog for the focused insemination (neu: a new one).
    void BesamungOeffnen(bool neu);
    void BesamungLoeschen();
    // Opens the insemination dialog; tests replace it.
    std::function<void(TfrmBesamungen &)> ZeigeBesamung;

    [[nodiscard]] db::DataSet &QKalbung() const;
    [[nodiscard]] db::DataSet &QBesamungen() const;
    [[nodiscard]] THVDBcxGrid *BesamungenGrid() const;

protected:
    void done(int result) override;

private:
    void besamungenLaden();
    void nachholen();
    void testKalbung(db::DataSet &q);

    struct Private;
    std::unique_ptr<Private> d;
};
