/*
 * Fills a day-based milk list with feeding figures: ZeigeFutter creates the window and passes it
 * on to be shown, the constructor lays out the grid, and TagSql supplies the query. Some columns
 * carry a value function instead of a plain field; the grid gets those cells from berechnet, which
 * reads the same row of the open dataset. The field names used there must therefore match the
 * aliases in the query.
 */
#include "FFutter.h"

#include "herd/DialogHilfen.h"
#include "herd/animal/FrameStammMelkenDaten.h"
#include "herd/milking/MelkListenDaten.h"

#include <controls/HVDateEdit.h>
#include <controls/HVcxGrid.h>
#include <controls/ProgrammDatum.h>
#include <db/DataSet.h>

#include <QHBoxLayout>
#include <QLabel>

namespace {

// berechnet treats anything other than PROZENT as L_TAGE, so a further value needs its own branch
// there.
enum Berechnet { L_TAGE, PROZENT };

// The day's milk and the seven days' average count a missing milking as 0, as the milking
// list and the animal's feeding page do.
QString futterSql()
{
    // The outer joins keep cows without a milking or feed row for the day. The average covers the
    // day and the six before it: for the 15th, the 9th to the 15th. It divides by the rows found,
    // so a day without a T_MELKEN row does not lower it. Calvings after the chosen day are
    // ignored, which keeps the days in milk right for past days.
    return QStringLiteral(
        "SELECT S.ID, S.NUMMER, S.KNRDISPLAY, S.STATUSIDX, S.NAME, %1 MENGE,\n"
        "(SELECT MAX(K.DATUM) FROM T_KALBUNGEN K WHERE K.TIER = S.ID AND K.DATUM <= :DATUM) "
        "L_KALBUNG,\n"
        "(SELECT AVG(CAST(%2 AS DOUBLE PRECISION)) FROM T_MELKEN N\n"
        " WHERE N.DATUM > CAST(:DATUM AS DATE) - 7 AND N.DATUM <= :DATUM AND N.TIER = S.ID) "
        "SCHNITT,\n"
        "F.SORTE1, F.RATION1\n"
        "FROM V_STAMMDATEN_EX S\n"
        "LEFT OUTER JOIN T_MELKEN M ON (M.TIER = S.ID AND M.DATUM = :DATUM)\n"
        "LEFT OUTER JOIN T_FUTTERABRUF F ON (F.TIER = S.ID AND F.DATUM = :DATUM)\n"
        "WHERE %3\n"
        "ORDER BY S.KNR NULLS LAST")
        .arg(MelkTagesSummeSql(QStringLiteral("M")), MelkTagesSummeSql(QStringLiteral("N")),
            MelkKuhBedingung(QStringLiteral("S"), QStringLiteral("CAST(:DATUM AS DATE)")));
}

} // namespace

TfrmFutter::TfrmFutter(QWidget *parent)
    : TfrmMelkTagListe(parent)
{
    setObjectName(QStringLiteral("frmFutter"));
    setWindowTitle(QStringLiteral("Füttern"));
    PanelLayout()->addStretch();

    THVDBcxGrid &g = *Liste();
    // The band numbers of the columns below are positions in this list, so changing its order
    // moves columns under the other heading.
    g.setBands({{.caption = QStringLiteral("Tier"), .bold = true},
        {.caption = QStringLiteral("Futter"), .bold = true}});
    // Binds a column number and returns the function that takes the row, so one method serves both
    // computed columns.
    const auto rechne
        = [this](int spalte) { return [this, spalte](int row) { return berechnet(row, spalte); }; };
    const Qt::Alignment rechts = Qt::AlignRight | Qt::AlignVCenter;
    MelkTierSpalten(g);
    g.addColumn({.name = "MENGE",
        .caption = "Tagesmenge",
        .width = 80,
        .alignment = rechts,
        .band = 0,
        .displayFormat = "0.00",
        .footer = GridColumn::Footer::Sum});
    g.addColumn({.name = "SCHNITT",
        .caption = "7-Tage Schnitt",
        .width = 90,
        .alignment = rechts,
        .band = 0,
        .displayFormat = "0.00",
        .footer = GridColumn::Footer::Sum});
    g.addColumn({.name = "L_TAGE",
        .caption = "Laktationstage",
        .width = 100,
        .alignment = rechts,
        .band = 0,
        .value = rechne(L_TAGE)});
    g.addColumn({.name = "SORTE1",
        .caption = "Abruf",
        .width = 70,
        .alignment = rechts,
        .band = 1,
        .displayFormat = "0.00",
        .footer = GridColumn::Footer::Sum});
    g.addColumn({.name = "PROZENT",
        .caption = "Abruf/Ration",
        .width = 80,
        .alignment = rechts,
        .band = 1,
        .displayFormat = "0 %",
        .value = rechne(PROZENT)});
    g.addColumn({.name = "RATION1",
        .caption = "Ration",
        .width = 70,
        .alignment = rechts,
        .band = 1,
        .displayFormat = "0.00",
        .footer = GridColumn::Footer::Sum});
}

TfrmFutter::~TfrmFutter() = default;

QVariant TfrmFutter::berechnet(int row, int spalte) const
{
    const db::DataSet &ds = QDaten();
    // An empty value leaves the cell blank while no data is loaded or the row lies outside it.
    if (!ds.isOpen() || row < 0 || row >= ds.rowCount())
        return {};
    const auto wert
        = [&](const char *feld) { return ds.value(row, ds.fieldIndex(QString::fromLatin1(feld))); };
    if (spalte == PROZENT) {
        const std::optional<int> p
            = ProzentGerundet(MelkZahl(wert("SORTE1")), MelkZahl(wert("RATION1")));
        return p ? QVariant(*p) : QVariant();
    }
    // The three milk amounts stay empty because just the days in milk are used from the result;
    // they depend on the chosen day and the last calving.
    const MelkTagWerte w = MelkenTagWerte(
        std::nullopt, std::nullopt, std::nullopt, Tag(), MelkDatum(wert("L_KALBUNG")));
    return w.laktationsTage ? QVariant(*w.laktationsTage) : QVariant();
}

QString TfrmFutter::TagSql() const
{
    return futterSql();
}

void ZeigeFutter(QWidget *owner, const AnzahlChanged &onAnzahlChanged)
{
    // Ownership of the window passes to the call with the unique_ptr.
    ZeigeMelkTagListe(std::make_unique<TfrmFutter>(owner), owner, onAnzahlChanged);
}
