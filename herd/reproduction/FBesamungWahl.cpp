/*
 * Lists inseminations joined to their animals in a grid and lets the user pick one. The
 * constructor builds the widgets, opens the query on the dialog's own read-only transaction and
 * connects both the grid and the Ok button to bestaetigen. The choice is simply the data set's
 * current row: a caller can place it with GeheZuBesamung before showing the dialog and read it
 * with BesamungId afterwards.
 */
#include "FBesamungWahl.h"

#include <controls/DBTools.h>
#include <controls/HVcxGrid.h>
#include <controls/IniFile.h>
#include <core/data/Datenmodul.h>
#include <core/data/Grundeinstellungen.h>
#include <db/DataSet.h>
#include <db/Transaction.h>

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

struct TfrmBesamungWahl::Private
{
    explicit Private(db::Database &datenbank)
        : ta(datenbank, {.isolation = db::Isolation::ReadCommitted, .readOnly = true},
            u"TABesamungWahl"_s)
        , q(ta)
    {
    }
    // Must stay declared before q, which is constructed on it and has to be destroyed first.
    db::Transaction ta;
    db::DataSet q;
    THVDBcxGrid *grid = nullptr;
    IniFile layouts;
};

TfrmBesamungWahl::TfrmBesamungWahl(QWidget *owner)
    : QDialog(owner)
    , d(std::make_unique<Private>(DM->Datenbank()))
{
    setWindowTitle(u"Besamung Wahl"_s);
    auto *haupt = new QVBoxLayout(this);
    auto *gruppe = new QGroupBox(u"Besamungen"_s, this);
    auto *g = new QVBoxLayout(gruppe);
    d->grid = new THVDBcxGrid(gruppe);
    d->grid->setObjectName(u"Besamungen"_s);
    g->addWidget(d->grid);
    haupt->addWidget(gruppe, 1);
    auto *knoepfe = new QHBoxLayout;
    auto *ok = new QPushButton(u"Ok"_s, this);
    ok->setDefault(true);
    auto *abbrechen = new QPushButton(u"Abbrechen"_s, this);
    knoepfe->addStretch();
    knoepfe->addWidget(ok);
    knoepfe->addWidget(abbrechen);
    haupt->addLayout(knoepfe);

    // The inner join drops inseminations whose TIER has no T_STAMMDATEN row. B.NUMMER is renamed
    // HBNR because S.NUMMER is selected as well.
    d->q.setSql({.select = u"SELECT B.ID, B.BESAMUNGSSCHEIN_NR, B.DATUM, B.STIER, B.NUMMER HBNR,\n"
                           "S.NUMMER, (SELECT K.KNRDISPLAY FROM P_GET_KNR(S.KNR) K) KNR, S.NAME\n"
                           "FROM T_BESAMUNGEN B JOIN T_STAMMDATEN S ON S.ID = B.TIER\n"
                           "ORDER BY B.DATUM NULLS LAST, S.KNR NULLS LAST, S.NUMMER NULLS LAST"_s});
    d->q.setKeyFields({u"ID"_s});
    d->q.open();
    // Dates ascend, so the dialog starts at the newest insemination; rows without a date sort
    // behind it and would be reached first.
    d->q.last();
    THVDBcxGrid &gr = *d->grid;
    gr.addColumn({.name = u"DATUM"_s, .caption = u"Datum"_s, .width = 80});
    gr.addColumn({.name = u"STIER"_s, .caption = u"Bulle"_s, .width = 100});
    gr.addColumn({.name = u"HBNR"_s, .caption = u"HB-Nr."_s, .width = 120});
    gr.addColumn({.name = u"BESAMUNGSSCHEIN_NR"_s,
        .caption = u"Besamungsschein-Nr."_s,
        .width = 140,
        .alignment = Qt::AlignRight});
    gr.addColumn({.name = u"KNR"_s, .caption = u"KNR"_s, .width = 50});
    gr.addColumn({.name = u"NAME"_s, .caption = u"Name"_s, .width = 90});
    gr.addColumn({.name = u"NUMMER"_s, .caption = u"Nummer"_s, .width = 120});
    gr.setEmptyText(u"< Keine Besamungen in der Auswahl >"_s);
    gr.setEnterToDblClick(true);
    gr.setDataSet(d->q);
    if (Einstellungen) {
        d->layouts.load(Einstellungen->IniDatei());
        gr.setLayoutStore(d->layouts, u"TfrmBesamungWahl"_s, u"Besamungen"_s);
        gr.restoreLayout();
    }
    connect(&gr, &THVDBcxGrid::rowOpened, this, &TfrmBesamungWahl::bestaetigen);
    connect(ok, &QPushButton::clicked, this, &TfrmBesamungWahl::bestaetigen);
    connect(abbrechen, &QPushButton::clicked, this, &QDialog::reject);
    resize(700, 380);
}

TfrmBesamungWahl::~TfrmBesamungWahl()
{
    d->q.close();
}

bool TfrmBesamungWahl::GeheZuBesamung(int id)
{
    // An id of 0, as BesamungId returns for no row, is refused before the search and leaves the
    // current row alone.
    return id > 0 && LocateInteger(d->q, u"ID"_s, id);
}

int TfrmBesamungWahl::BesamungId() const
{
    return d->q.isOpen() && !d->q.isEmpty() ? d->q.field(u"ID"_s).asInt(0) : 0;
}

db::DataSet &TfrmBesamungWahl::QBesamungen() const
{
    return d->q;
}

THVDBcxGrid &TfrmBesamungWahl::Grid() const
{
    return *d->grid;
}

void TfrmBesamungWahl::bestaetigen()
{
    // With an empty list there is nothing to choose, so the dialog stays open and only cancelling
    // leaves it.
    if (!d->q.isEmpty())
        accept();
}
