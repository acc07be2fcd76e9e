/*
 * Lets the user pick one semen portion from a grid and hands it back as a TPortion. Init builds
 * the query and fills the grid, so it has to run before GeheZuPortion can find a row or Portion
 * can return one. OK and opening a row both end in bestaetigen, after which the caller reads the
 * current row. The data is read in the dialog's own read-only transaction, which stays with it
 * until the destructor.
 */
#include "FPortionWahl.h"

#include "herd/DialogHilfen.h"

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

// The order of the members matters: q is constructed on TAWahl, so the transaction must be
// declared first and is destroyed after the dataset.
struct TfrmPortionWahl::Private
{
    explicit Private(db::Database &datenbank)
        : TAWahl(datenbank, {.isolation = db::Isolation::ReadCommitted, .readOnly = true},
            QStringLiteral("TAWahl"))
        , q(TAWahl)
    {
    }

    db::Transaction TAWahl;
    db::DataSet q;
    IniFile layouts;
    THVDBcxGrid *grid = nullptr;
};

TfrmPortionWahl::TfrmPortionWahl(QWidget *owner)
    : QDialog(owner)
    , d(std::make_unique<Private>(DM->Datenbank()))
{
    setWindowTitle(QStringLiteral("Portion wählen"));
    auto *layout = new QVBoxLayout(this);
    auto *gruppe = new QGroupBox(QStringLiteral("Stiere"), this);
    auto *gruppeLayout = new QVBoxLayout(gruppe);
    d->grid = new THVDBcxGrid(gruppe);
    d->grid->setObjectName(QStringLiteral("Portionen"));
    gruppeLayout->addWidget(d->grid);
    layout->addWidget(gruppe, 1);
    THVDBcxGrid &g = *d->grid;
    g.addColumn({.name = "NAME", .caption = "Stier", .width = 110});
    g.addColumn({.name = "HBNR", .caption = "HB-Nr.", .width = 120});
    g.addColumn({.name = "DATUM", .caption = "Lieferung", .width = 80});
    g.addColumn(
        {.name = "ANZAHL_GESAMT", .caption = "Gesamt", .width = 55, .alignment = Qt::AlignRight});
    g.addColumn({.name = "ANZAHL_VORHANDEN",
        .caption = "vorhanden",
        .width = 75,
        .alignment = Qt::AlignRight,
        .displayFormat = "0.0"});
    g.addColumn({.name = "BEHAELTER", .caption = "Behälter", .width = 80});
    g.addColumn({.name = "STATION_NICE", .caption = "Station", .width = 90});
    g.setEmptyText(QStringLiteral("< Keine Portionen in der Auswahl >"));
    g.setEnterToDblClick(true);

    auto *knoepfe = new QHBoxLayout;
    auto *ok = new QPushButton(QStringLiteral("Ok"), this);
    ok->setDefault(true);
    auto *abbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    knoepfe->addStretch();
    knoepfe->addWidget(ok);
    knoepfe->addWidget(abbrechen);
    layout->addLayout(knoepfe);
    connect(ok, &QPushButton::clicked, this, &TfrmPortionWahl::bestaetigen);
    connect(abbrechen, &QPushButton::clicked, this, &QDialog::reject);
    connect(&g, &THVDBcxGrid::rowOpened, this, &TfrmPortionWahl::bestaetigen);
    resize(640, 360);
}

TfrmPortionWahl::~TfrmPortionWahl()
{
    // The dataset is closed before its transaction ends. The check covers a dialog on which Init
    // was never called, where no transaction may be running.
    d->q.close();
    if (d->TAWahl.isActive())
        d->TAWahl.commit();
}

void TfrmPortionWahl::Init(bool neu)
{
    // EJAKULAT_NR and PRUEFBULLE_BIS have no grid column but are needed by Portion(). The inner
    // join leaves out portions without a delivery row.
    QString sql = QStringLiteral(
        "SELECT I.ID, I.EJAKULAT_NR, I.BEHAELTER, I.STATION_NICE, I.ANZAHL_GESAMT, "
        "I.ANZAHL_VORHANDEN, I.PRUEFBULLE_BIS, I.NAME, I.HBNR, L.DATUM\n"
        "FROM V_CONTAINER_INHALT I JOIN T_CONTAINER_LIEFERUNG L ON L.ID = I.LIEFERUNG\n");
    // Without this filter used-up portions stay in the list, so that GeheZuPortion can still find
    // the one an existing insemination refers to.
    if (neu)
        sql += QStringLiteral("WHERE I.ANZAHL_VORHANDEN > 0\n");
    sql += QStringLiteral("ORDER BY I.NAME NULLS LAST, I.HBNR NULLS LAST, L.DATUM NULLS LAST");
    // Closing first allows Init to be called again with the other setting.
    d->q.close();
    d->q.setSql({.select = sql});
    d->q.open();
    d->grid->setDataSet(d->q);
    // The saved layout is applied after the columns and the dataset are in place; without settings
    // the widths from the constructor remain.
    if (Einstellungen) {
        d->layouts.load(Einstellungen->IniDatei());
        d->grid->setLayoutStore(
            d->layouts, QStringLiteral("TfrmPortionWahl"), QStringLiteral("Portionen"));
        d->grid->restoreLayout();
    }
}

bool TfrmPortionWahl::GeheZuPortion(int id)
{
    // An id of 0 or less means no portion, so the search is skipped and the current row stays.
    return id > 0 && LocateInteger(d->q, QStringLiteral("ID"), id);
}

std::optional<TPortion> TfrmPortionWahl::Portion() const
{
    // Covers both a call before Init and an empty list; without it the fields would be read with
    // no current row.
    if (!d->q.isOpen() || d->q.isEmpty())
        return std::nullopt;
    const auto f = [this](const char *name) { return d->q.field(QString::fromLatin1(name)); };
    TPortion p;
    p.id = f("ID").asInt(0);
    p.name = f("NAME").asString().trimmed();
    p.hbnr = f("HBNR").asString().trimmed();
    // Ejaculate number and date stay optional, so a missing value can be told apart from a real
    // one, whereas a NULL ID would read as 0.
    p.ejakulatNr = f("EJAKULAT_NR").toInt();
    p.pruefbulleBis = f("PRUEFBULLE_BIS").asDate();
    return p;
}

void TfrmPortionWahl::bestaetigen()
{
    // With an empty list the dialog stays open, so an accepted result means there was a row to
    // choose.
    if (!d->q.isEmpty())
        accept();
}

db::DataSet &TfrmPortionWahl::QPortionen() const
{
    return d->q;
}

THVDBcxGrid *TfrmPortionWahl::Grid() const
{
    return d->grid;
}
