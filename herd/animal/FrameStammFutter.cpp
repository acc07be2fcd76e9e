/*
 * Shows one animal's feed calls for one lactation in a grid and works out the lactation day and
 * two percentages row by row when the grid asks for them. UpdatePage and a choice in the lactation
 * box both end in DatenLaden, which hands the query from futterSql to LaktationsListeLaden and
 * gets the date window back. The start of that window is kept in kalbungDatum, from which
 * berechnet counts, so there is no lactation day before the first load. baueListe runs once, from
 * the constructor, after the grid has been created.
 */
#include "FrameStammFutter.h"

#include "herd/DialogHilfen.h"
#include "FrameStammMelkenDaten.h"
#include "herd/milking/MelkListenDaten.h"
#include "herd/charts/LaktationsDaten.h"

#include <controls/DisplayFormat.h>
#include <controls/HVcxGrid.h>
#include <controls/IniFile.h>
#include <core/data/Datenmodul.h>
#include <core/data/Grundeinstellungen.h>
#include <db/DataSet.h>
#include <db/Transaction.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// The day's milk and the seven days' average count a missing milking as 0, as the milking
// page does; a day without any milking has neither.
QString futterSql()
{
    // The outer join keeps feeding days without a milking row; M.DATUM is then NULL, the date test
    // in the subquery matches nothing and SCHNITT stays NULL too. The window is open at its lower
    // end: for the 10th it takes the 4th to the 10th, seven days.
    return QStringLiteral(
        "SELECT %1 MENGE,\n"
        "(SELECT AVG(CAST(%2 AS DOUBLE PRECISION)) FROM T_MELKEN N\n"
        " WHERE (N.DATUM > M.DATUM - 7) AND (N.DATUM <= M.DATUM) AND N.TIER = :TIER) SCHNITT,\n"
        "F.ID, F.DATUM, F.SORTE1, F.RATION1\n"
        "FROM T_FUTTERABRUF F LEFT OUTER JOIN T_MELKEN M ON (M.DATUM = F.DATUM AND M.TIER = "
        ":TIER)\n"
        "WHERE (F.TIER = :TIER) AND (F.DATUM <= :BIS) AND (F.DATUM >= :VON)\n"
        "ORDER BY F.DATUM NULLS LAST")
        .arg(MelkTagesSummeSql(QStringLiteral("M")), MelkTagesSummeSql(QStringLiteral("N")));
}

// Keys for the computed columns, handed from baueListe to berechnet; they are not field positions
// in the query.
enum Berechnet { L_TAGE, PROZENT, PROZENT1 };

} // namespace

struct TframeStammFutter::Private
{
    explicit Private(db::Database &datenbank)
        : Transaktion(datenbank, {.isolation = db::Isolation::ReadCommitted, .readOnly = true},
            QStringLiteral("TframeStammFutter"))
        , QFutter(Transaktion)
    {
    }

    // Must stand before QFutter: members are built in this order and the dataset takes the
    // transaction in its constructor. On destruction the dataset goes first.
    db::Transaction Transaktion;
    db::DataSet QFutter;
    IniFile ini;
    // Empty when the lactation has no dated calving; the lactation day then stays blank.
    std::optional<QDate> kalbungDatum;
    QDate bis;
    QComboBox *laktation = nullptr;
    THVDBcxGrid *liste = nullptr;
};

TframeStammFutter::TframeStammFutter(QWidget *parent)
    : TframeStammBase(parent)
    , d(std::make_unique<Private>(DM->Datenbank()))
{
    m_grossKlein = true;
    // Without settings the ini object is left unloaded, and the page is built all the same.
    if (Einstellungen)
        d->ini.load(Einstellungen->IniDatei());
    auto *haupt = new QVBoxLayout(this);
    auto *oben = new QHBoxLayout;
    d->laktation = new QComboBox(this);
    d->laktation->setObjectName(QStringLiteral("Laktation"));
    d->laktation->setMinimumWidth(120);
    oben->addWidget(d->laktation);
    oben->addStretch();
    haupt->addLayout(oben);
    d->liste = new THVDBcxGrid(this);
    d->liste->setObjectName(QStringLiteral("Liste"));
    haupt->addWidget(d->liste, 1);
    baueListe();
    // activated fires on a choice by the user, not when code changes the index, so refilling the
    // box during a load does not start another load.
    connect(d->laktation, &QComboBox::activated, this,
        [this] { Sicher([this] { DatenLaden(false); }); });
}

TframeStammFutter::~TframeStammFutter()
{
    // The grid is a child widget and outlives d, which is destroyed right after this body; the
    // dataset is closed while both still exist.
    d->QFutter.close();
}

void TframeStammFutter::baueListe()
{
    THVDBcxGrid &g = *d->liste;
    g.setBands({{.caption = QStringLiteral("Tier")}, {.caption = QStringLiteral("Futter")}});
    // Works in two steps: the outer call fixes the column key, and the function it returns needs
    // just the row.
    const auto rechne
        = [this](int spalte) { return [this, spalte](int row) { return berechnet(row, spalte); }; };
    g.addColumn({.name = "DATUM", .caption = "Datum", .width = 80, .band = 0});
    // A computed column with a name other than PROZENT or PROZENT1 gets the lactation day, so a
    // new one needs its own case here and in berechnet.
    TagSpalten(g, kFutterTagSpalten, TagGrid::Tier, [&](const QString &name) {
        return rechne(name == u"PROZENT" ? PROZENT : name == u"PROZENT1" ? PROZENT1 : L_TAGE);
    });
    g.setAlternatingRowColors(true);
    g.setEmptyText(QStringLiteral("< Keine Daten vorhanden >"));
    g.setDataSet(d->QFutter);
    g.setLayoutStore(d->ini, QStringLiteral("TframeStammFutter"), QStringLiteral("ListeView"));
    // Comes last, when the columns the layout applies to and the store it is read from are in
    // place.
    g.restoreLayout();
}

// Returns an empty variant for a closed dataset, a row out of range or a value that can't be
// worked out, so the cell stays blank and shows no 0.
QVariant TframeStammFutter::berechnet(int row, int spalte) const
{
    const db::DataSet &ds = d->QFutter;
    if (!ds.isOpen() || row < 0 || row >= ds.rowCount())
        return {};
    const auto zahl = [&](const char *feld) {
        return DisplayFormat::toNumber(
            db::toVariant(ds.value(row, ds.fieldIndex(QString::fromLatin1(feld)))));
    };
    std::optional<int> wert;
    switch (spalte) {
    case L_TAGE: {
        const QDate datum
            = db::toVariant(ds.value(row, ds.fieldIndex(QStringLiteral("DATUM")))).toDate();
        // The calving day itself counts as 0: calving on 1 March, feeding on 11 March gives 10.
        if (d->kalbungDatum && datum.isValid())
            wert = int(d->kalbungDatum->daysTo(datum));
        break;
    }
    case PROZENT:
        // With 18 of milk against an average of 24 this gives 75; a missing or zero side leaves
        // the cell blank.
        wert = ProzentGerundet(zahl("MENGE"), zahl("SCHNITT"));
        break;
    case PROZENT1:
        wert = ProzentGerundet(zahl("SORTE1"), zahl("RATION1"));
        break;
    default:
        break;
    }
    return wert ? QVariant(*wert) : QVariant();
}

void TframeStammFutter::UpdatePage()
{
    DatenLaden(true);
}

QString TframeStammFutter::GetPageTitle() const
{
    return QStringLiteral("Fütterung");
}

void TframeStammFutter::SetzeFokus()
{
    if (d->laktation->isEnabled() && d->laktation->isVisible())
        d->laktation->setFocus();
}

void TframeStammFutter::DoGrossKlein(bool)
{
    // Takes the parent's width and keeps the height; the flag makes no difference here.
    if (parentWidget())
        resize(parentWidget()->width(), height());
}

void TframeStammFutter::DatenLaden(bool neuAufbauen)
{
    const int tier = AktTierInfo() ? AktTierInfo()->TierID : 0;
    // Left empty on a plain reload; on a rebuild it carries the number of calvings, or 0 without
    // an animal.
    std::optional<int> anzahl;
    if (neuAufbauen)
        anzahl = AktTierInfo() ? AktTierInfo()->AnzahlKalbungen : 0;
    const MelkLaktation fenster
        = LaktationsListeLaden({d->laktation, d->liste, &d->Transaktion, &d->QFutter, futterSql()},
            tier, anzahl, !neuAufbauen);
    // Has to follow every load, as berechnet measures the lactation day of the rows from it.
    d->kalbungDatum = fenster.von;
    d->bis = fenster.bis;
}

QComboBox *TframeStammFutter::Laktation() const
{
    return d->laktation;
}
THVDBcxGrid *TframeStammFutter::Liste() const
{
    return d->liste;
}
db::DataSet &TframeStammFutter::QFutter() const
{
    return d->QFutter;
}
QDate TframeStammFutter::KalbungDatum() const
{
    return d->kalbungDatum.value_or(QDate());
}
QDate TframeStammFutter::LaktationBis() const
{
    return d->bis;
}
