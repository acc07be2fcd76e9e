/*
 * Sets up the three grids of the milk-recording window: test days, herd averages and the cows'
 * results. The columns are bound by field name. The results grid also gets callbacks for sorting,
 * computed text and painting, which read the data set by row number through feldWert, so that data
 * set has to outlive the grid. Its cell painter puts one text in place of a row of numbers where
 * the kind of the result calls for it.
 */
#include "FMLPEditPrivate.h"

#include <controls/HVcxGrid.h>
#include <core/data/Datenmodul.h>

#include <QPainter>
#include <QStyleOptionViewItem>

namespace {

constexpr Qt::Alignment rechts = Qt::AlignRight | Qt::AlignVCenter;

// Gives a null QVariant for a closed data set, an unknown column or a row out of range, so the
// callbacks need no checks of their own. With 12 rows, row 11 is read and row 12 gives null.
QVariant feldWert(const db::DataSet &ds, int row, const char *feld)
{
    const int spalte = ds.fieldIndex(QString::fromLatin1(feld));
    if (!ds.isOpen() || spalte < 0 || row < 0 || row >= ds.rowCount())
        return {};
    return db::toVariant(ds.value(row, spalte));
}

} // namespace

void MLPProbemelkenSpalten(THVDBcxGrid &g)
{
    g.addColumn({.name = "NUMMER", .caption = "Nr.", .width = 40, .alignment = rechts});
    g.addColumn({.name = "DATUM", .caption = "Datum", .width = 85}); // a full date
    g.setEmptyText(QStringLiteral("< Keine Probemelken >"));
    g.setEnterToDblClick(true);
}

void MLPHerdeSpalten(THVDBcxGrid &g)
{
    g.addColumn({.name = "BETRIEB", .caption = "Betriebsnummer", .width = 120});
    g.addColumn({.name = "MILCH", .caption = "Milch (kg)", .width = 70, .alignment = rechts});
    g.addColumn({.name = "FETTKG", .caption = "Fett (kg)", .width = 60, .alignment = rechts});
    g.addColumn({.name = "FETTPRO",
        .caption = "Fett (%)",
        .width = 60,
        .alignment = rechts,
        .displayFormat = "0.00"});
    g.addColumn({.name = "EIWEISKG", .caption = "Eiweis (kg)", .width = 70, .alignment = rechts});
    g.addColumn({.name = "EIWEISPRO",
        .caption = "Eiweis (%)",
        .width = 70,
        .alignment = rechts,
        .displayFormat = "0.00"});
    g.setEmptyText(QStringLiteral("< Kein Herdendurchschnitt >"));
    g.setEnterToDblClick(true);
}

// The callbacks hold ds and g by reference, but harnstoff is copied into the urea column: a
// setting changed later does not reach a grid already set up.
void MLPEinzelSpalten(THVDBcxGrid &g, const db::DataSet &ds, const THarnstoffAnzeige &harnstoff)
{
    // The band numbers below are positions in this list, counted from 0. Reordering the titles
    // would put columns under the wrong heading.
    g.setBands({{QStringLiteral("Tier")}, {QStringLiteral("altes PM")},
        {QStringLiteral("aktuelles PM")}, {QStringLiteral("aufgerechnete Laktation")}});
    g.addColumn({.name = "KNR",
        .caption = "KNR",
        .width = 45,
        .alignment = rechts,
        .band = 0,
        .text = [](const QVariant &v) { return FormatKuhNummer(v.toInt()); },
        .sortKey = [&ds](int row) { return QVariant(KnrSortierung(feldWert(ds, row, "KNR"))); }});
    g.addColumn({.name = "NAME", .caption = "Name", .width = 90, .band = 0});
    g.addColumn({.name = "LKALBUNG",
        .caption = "l. Kalbung",
        .width = 85,
        .band = 0,
        .sortKey = [&ds](int row) {
            return QVariant(LKalbungSortierung(feldWert(ds, row, "LKALBUNG").toString()));
        }});
    // Titles go through fromUtf8 because of the ß in "Eiweiß"; names and formats are plain ASCII.
    const auto zahl
        = [&g](const char *name, const char *titel, int band, const char *format, int breite = 55) {
              g.addColumn({.name = QString::fromLatin1(name),
                  .caption = QString::fromUtf8(titel),
                  .width = breite,
                  .alignment = rechts,
                  .band = band,
                  .displayFormat = QString::fromLatin1(format)});
          };
    zahl("AMILCH", "Milch", 1, "0.0");
    zahl("AFETT", "Fett", 1, "0.00");
    zahl("AEIWEIS", "Eiweiß", 1, "0.00");
    zahl("AZELLZAHL", "Zellzahl", 1, "");
    g.addColumn({.name = "ATYP", .visible = false, .band = 1});
    zahl("MILCH", "Milch", 2, "0.0");
    zahl("FETT", "Fett", 2, "0.00");
    zahl("EIWEIS", "Eiweiß", 2, "0.00");
    zahl("ZELLZAHL", "Zellzahl", 2, "");
    // The text is computed from HARNSTOFF, but sorting uses the raw number, since as text "10"
    // would come before "9".
    g.addColumn({.name = "HARNDISPLAY",
        .caption = "Harnstoff",
        .width = 65,
        .alignment = rechts,
        .band = 2,
        .value =
            [&ds, harnstoff](int row) {
                const QVariant v = feldWert(ds, row, "HARNSTOFF");
                const QString text = HarnstoffText(
                    v.isNull() ? std::nullopt : std::optional<int>(v.toInt()), harnstoff);
                return text.isEmpty() ? QVariant() : QVariant(text);
            },
        .sortKey = [&ds](int row) { return feldWert(ds, row, "HARNSTOFF"); }});
    zahl("LAKTOSE", "Laktose", 2, "0.00");
    zahl("TROCKENMASSE", "Trockenmasse", 2, "0.00", 95);
    zahl("MILCHWERT", "Milchwert", 2, "", 65);
    g.addColumn({.name = "TYP", .visible = false, .band = 2});
    zahl("LTAGE", "Tage", 3, "");
    zahl("LMILCH", "Milch", 3, "");
    zahl("LFETT", "Fett", 3, "0.00");
    zahl("LEIWEIS", "Eiweiß", 3, "0.00");
    g.setEmptyText(QStringLiteral("< Keine Kühe an diesem Probemelken >"));
    g.setEnterToDblClick(true);

    // A result without values (dry, calved, missed) shows one text across its band.
    g.setCellPainter([&g, &ds](QPainter *painter, const QStyleOptionViewItem &zelle, int row,
                         int spalte) {
        const QString name = g.gridColumn(spalte).name;
        // The old values are listed by name, the current ones are found by their span. A new
        // column between MILCH and MILCHWERT is covered without a change here; one between AMILCH
        // and AZELLZAHL has to be named too, or it keeps its own painting.
        const bool alt
            = name == u"AMILCH" || name == u"AFETT" || name == u"AEIWEIS" || name == u"AZELLZAHL";
        const int erste
            = g.gridColumnIndex(alt ? QStringLiteral("AMILCH") : QStringLiteral("MILCH"));
        const int letzte
            = g.gridColumnIndex(alt ? QStringLiteral("AZELLZAHL") : QStringLiteral("MILCHWERT"));
        if (g.gridColumn(spalte).band != (alt ? 1 : 2) || spalte < erste || spalte > letzte)
            return false;
        const QString text = MLPArtUeberdeckung(feldWert(ds, row, alt ? "ATYP" : "TYP").toString());
        if (text.isEmpty())
            return false;
        // The cell's own background is filled first, then the text is laid across the whole span
        // instead of this one column: for AFETT that is AMILCH to AZELLZAHL.
        painter->fillRect(zelle.rect,
            zelle.state & QStyle::State_Selected ? zelle.palette.highlight()
                                                 : zelle.palette.base());
        g.paintAcross(painter, zelle, erste, letzte, text, Qt::AlignCenter);
        return true;
    });
}
