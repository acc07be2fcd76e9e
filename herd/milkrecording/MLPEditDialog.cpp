/*
 * Carries one edited record from opening to commit or rollback. The constructor ties the data set
 * to its table and to a transaction of its own, oeffnen starts that transaction and loads the
 * record, OkClick checks and posts, and done ends the transaction. Derived dialogs fill the
 * layouts from form and haupt, and zahlFeld binds number edits to the same data set.
 */
#include "MLPEditDialog.h"

#include "herd/DialogHilfen.h"

#include <controls/DBTools.h>
#include <controls/DbFloat.h>
#include <core/data/Datenmodul.h>
#include <db/DataSet.h>
#include <db/TableSql.h>
#include <db/Transaction.h>

#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

struct TMLPEditDialog::Private
{
    explicit Private(db::Database &datenbank)
        : TAEdit(datenbank, {.isolation = db::Isolation::ReadCommitted, .wait = false},
            QStringLiteral("TAEdit"))
        , daten(TAEdit)
    {
    }

    // Must stay declared before daten: daten is built on it and, as members are destroyed in
    // reverse order, is gone before the transaction is.
    db::Transaction TAEdit;
    db::DataSet daten;
    QFormLayout *form = nullptr;
    QVBoxLayout *haupt = nullptr;
    int id = 0;
};

TMLPEditDialog::TMLPEditDialog(QWidget *owner, const db::TableDef &tabelle, int hilfeKontext)
    : QDialog(owner)
    , d(std::make_unique<Private>(DM->Datenbank()))
{
    d->daten.setTable(tabelle);
    d->haupt = new QVBoxLayout(this);
    d->form = new QFormLayout;
    d->haupt->addLayout(d->form);
    d->haupt->addStretch();
    const TDialogKnoepfe k = DialogKnoepfe(this, d->haupt, hilfeKontext);
    connect(k.ok, &QPushButton::clicked, this, [this] { Sicher([this] { OkClick(); }); });
}

TMLPEditDialog::~TMLPEditDialog()
{
    if (d->daten.isOpen())
        d->daten.close();
    // An active TAEdit rolls back with its destructor.
}

db::DataSet &TMLPEditDialog::Daten() const
{
    return d->daten;
}

db::Transaction &TMLPEditDialog::TAEdit() const
{
    return d->TAEdit;
}

int TMLPEditDialog::Id() const
{
    return d->id;
}

void TMLPEditDialog::oeffnen()
{
    if (!d->TAEdit.isActive())
        d->TAEdit.start();
    d->daten.close();
    d->daten.open();
}

QFormLayout *TMLPEditDialog::form() const
{
    return d->form;
}

QVBoxLayout *TMLPEditDialog::haupt() const
{
    return d->haupt;
}

TDBFloatEdit *TMLPEditDialog::zahlFeld(const QString &feld, int stellen, double max)
{
    auto *edit = new TDBFloatEdit(this);
    edit->setObjectName(feld);
    edit->setDigits(stellen);
    edit->setMin(0);
    edit->setMax(max);
    edit->setAllowNull(true);
    edit->setAlignment(Qt::AlignRight);
    edit->setDataSet(&d->daten);
    edit->setDataField(feld);
    return edit;
}

void TMLPEditDialog::OkClick()
{
    pruefen();
    // If the check or the post throws, accept is not reached, so the transaction stays open and
    // the user can correct the input.
    SafePost(d->daten);
    if (!d->daten.isEmpty())
        d->id = d->daten.field(QStringLiteral("ID")).asInt(0);
    accept();
}

void TMLPEditDialog::done(int result)
{
    // QDialog's accept and reject both end in done, so this is where closing decides between
    // commit and rollback.
    if (d->daten.isOpen() && result != QDialog::Accepted)
        d->daten.cancel();
    if (d->TAEdit.isActive()) {
        if (result == QDialog::Accepted)
            d->TAEdit.commit();
        else
            d->TAEdit.rollback();
    }
    QDialog::done(result);
}
