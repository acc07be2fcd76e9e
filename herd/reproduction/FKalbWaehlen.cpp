/*
 * Runs a stored procedure that lists the calves of one calving, shows them in a grid and hands
 * back the ID of the row the user stood on. The constructor only prepares the query; the caller
 * must set its parameter and open it. It stays open until destruction, so KalbId() still works
 * after the dialog has closed.
 */
#include "FKalbWaehlen.h"

#include <controls/HVcxGrid.h>
#include <core/data/Datenmodul.h>
#include <db/DataSet.h>

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

struct TfrmKalbWaehlen::Private
{
    Private()
        : qTiere(DM->TAStammdaten())
    {
    }

    db::DataSet qTiere;
    THVDBcxGrid *grid = nullptr;
};

TfrmKalbWaehlen::TfrmKalbWaehlen(QWidget *owner)
    : QDialog(owner)
    , d(std::make_unique<Private>())
{
    setWindowTitle(QStringLiteral("Kalb wählen"));
    d->qTiere.setSql(
        {.select = QStringLiteral("SELECT * FROM P_GET_KAELBER_V_KALBUNG(:KALBUNG_ID)")});
    auto *gruppe = new QGroupBox(QStringLiteral("Kälber"), this);
    d->grid = new THVDBcxGrid(gruppe);
    d->grid->addColumn({.name = "NAME", .caption = "Name", .width = 100});
    d->grid->addColumn({.name = "NUMMER", .caption = "Nummer", .width = 130});
    d->grid->addColumn({.name = "GESCHLECHT", .caption = "Geschlecht", .width = 80});
    // Enter on a row counts as a double click, which reaches rowOpened and accepts the dialog just
    // as "Ok" does.
    d->grid->setEnterToDblClick(true);
    d->grid->setDataSet(d->qTiere);
    auto *gruppenLayout = new QVBoxLayout(gruppe);
    gruppenLayout->addWidget(d->grid);
    auto *ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setDefault(true);
    auto *abbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    auto *knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    knoepfe->addWidget(ok);
    knoepfe->addWidget(abbrechen);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(gruppe, 1);
    layout->addLayout(knoepfe);
    resize(360, 240);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(abbrechen, &QPushButton::clicked, this, &QDialog::reject);
    connect(d->grid, &THVDBcxGrid::rowOpened, this, &QDialog::accept);
}

TfrmKalbWaehlen::~TfrmKalbWaehlen()
{
    d->qTiere.close();
}

db::DataSet &TfrmKalbWaehlen::QTiere() const
{
    return d->qTiere;
}

int TfrmKalbWaehlen::KalbId() const
{
    // "Ok" also accepts with an empty list, so callers must expect 0 even after acceptance; a null
    // ID gives 0 too.
    if (!d->qTiere.isOpen() || d->qTiere.isEmpty())
        return 0;
    return d->qTiere.field(QStringLiteral("ID")).asInt(0);
}

THVDBcxGrid *TfrmKalbWaehlen::Grid() const
{
    return d->grid;
}
