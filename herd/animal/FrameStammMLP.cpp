/*
 * Lists an animal's test days and lays text bands over rows that stand for a calving or for a test
 * day without results. UpdatePage reopens the query for the current animal, then baendeSetzen
 * joins the cells of the band rows, and the cell painter set up in baueListe writes the text into
 * the first joined cell. Both ask BandText whether a row has a band and look at KALBTEXT to tell
 * which of the two kinds it is, so these tests must stay in step. The spans belong to the rows
 * just loaded and have to be laid again after each opening of the query.
 */
#include "FrameStammMLP.h"

#include "TierSeitenDaten.h"

#include <controls/HVcxGrid.h>
#include <controls/IniFile.h>
#include <core/data/Datenmodul.h>
#include <core/data/Grundeinstellungen.h>
#include <db/DataSet.h>

#include <QFontMetrics>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QVBoxLayout>

#include <string_view>

struct TframeStammMLP::Private
{
    // The page owns no transaction; its dataset works on the one supplied by the data module.
    Private()
        : QMLP(DM->TAStammdaten())
    {
    }

    db::DataSet QMLP;
    IniFile ini;
    THVDBcxGrid *liste = nullptr;
};

TframeStammMLP::TframeStammMLP(QWidget *parent)
    : TframeStammBase(parent)
    , d(std::make_unique<Private>())
{
    m_grossKlein = true;
    // Just the setting value 1 switches to tenths; any other value, or no settings at all, leaves
    // the divisor at 1 and the format without decimals.
    const bool zehntel = Einstellungen && Einstellungen->GetValueInt(sHarnstoffAnzeige) == 1;
    FHarnstoffDiv = zehntel ? 10 : 1;
    FHarnstoffFormat = zehntel ? QStringLiteral("%.1f") : QStringLiteral("%.0f");
    if (Einstellungen)
        d->ini.load(Einstellungen->IniDatei());
    // The text is set once; UpdatePage merely binds TIER and reopens.
    d->QMLP.setSql({.select = QStringLiteral("SELECT * FROM P_GET_MLP_TIER(:TIER)")});
    d->liste = new THVDBcxGrid(this);
    d->liste->setObjectName(QStringLiteral("Liste"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(d->liste);
    baueListe();
}

TframeStammMLP::~TframeStammMLP()
{
    d->QMLP.close();
}

void TframeStammMLP::baueListe()
{
    THVDBcxGrid &g = *d->liste;
    const Qt::Alignment rechts = Qt::AlignRight | Qt::AlignVCenter;
    struct Spalte
    {
        const char *name;
        const char *caption;
        int width;
        const char *format;
    };
    // The order matters: baendeSetzen takes the distance between two columns as the width of a
    // band, so a column added between PM and L. Eiweiß widens the calving band.
    static const Spalte spalten[] = {{"NUMMER", "PM", 30, ""}, {"DATUM", "Datum", 85, ""},
        {"MILCHWERT", "Milchwert", 65, ""}, {"MILCH", "Milch", 45, "#.0"},
        {"FETT", "Fett", 40, "#.00"}, {"EIWEIS", "Eiweiß", 45, "#.00"},
        {"ZELLZAHL", "Zellzahl", 55, ""}, {"HARNSTOFF", "Harnstoff", 65, ""},
        {"LACTOSE", "Lactose", 55, "#.00"}, {"TROCKENMASSE", "Trockenmasse", 95, "#.00"},
        {"LTAGE", "L. Tage", 50, ""}, {"LMILCH", "L. Milch", 55, ""},
        {"LFETT", "L. Fett", 50, "#.00"}, {"LEIWEIS", "L. Eiweiß", 60, "#.00"}};
    for (const Spalte &s : spalten) {
        // Sorting is off so that rows stay in the order of the procedure, by whose row numbers the
        // spans are laid. The date is aligned left, the other columns right.
        GridColumn c{.name = QString::fromLatin1(s.name),
            .caption = QString::fromUtf8(s.caption),
            .width = s.width,
            .alignment
            = s.name == std::string_view("DATUM") ? Qt::AlignLeft | Qt::AlignVCenter : rechts,
            .sortable = false,
            .displayFormat = QString::fromLatin1(s.format)};
        // Urea is turned into text by its own function. The divisor is read through this at each
        // call, so a later change of FHarnstoffDiv takes effect without rebuilding the columns.
        if (c.name == u"HARNSTOFF") {
            c.text = [this](const QVariant &wert) {
                return HarnstoffText(wert.isNull() ? QString() : wert.toString(), FHarnstoffDiv);
            };
        }
        g.addColumn(c);
    }
    // A moved column would break the bands, which assume that their first and last columns enclose
    // the ones between.
    g.setColumnsMovable(false);
    // The designed widths; an enlarged page shows more of them.
    g.setColumnAutoWidth(false);
    g.setEmptyText(QStringLiteral("< Keine MLP Daten vorhanden >"));
    // The return value decides who draws: false leaves the cell to the grid's usual drawing, true
    // means that it has been painted here.
    g.setCellPainter(
        [this](QPainter *painter, const QStyleOptionViewItem &zelle, int row, int spalte) {
            const QString text = BandText(row);
            if (text.isEmpty())
                return false;
            // The first cell of a span stands for the whole band; other cells of a row with a
            // test-day band (PM, date, lactation values) are drawn as usual.
            const bool kalbung
                = !db::toVariant(d->QMLP.value(row, d->QMLP.fieldIndex(QStringLiteral("KALBTEXT"))))
                       .toString()
                       .trimmed()
                       .isEmpty();
            // The starting column must be the one baendeSetzen uses for the same kind of row,
            // NUMMER for a calving and MILCH otherwise; if they differ, the text lands in a
            // covered cell or in none.
            if (spalte
                != (kalbung ? d->liste->gridColumnIndex(QStringLiteral("NUMMER"))
                            : d->liste->gridColumnIndex(QStringLiteral("MILCH"))))
                return false;
            // Font and pen are changed below; the matching restore keeps them from leaking into
            // the cells painted next.
            painter->save();
            if (kalbung) {
                painter->fillRect(zelle.rect, zelle.palette.button());
                QFont schrift = zelle.font;
                schrift.setBold(true);
                painter->setFont(schrift);
                const QRect r = zelle.rect.adjusted(3, 0, -3, 0);
                painter->setPen(zelle.palette.color(QPalette::ButtonText));
                // The text is measured with the bold font it is drawn in; the metrics of the
                // normal font would cut it too late.
                painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(schrift).elidedText(text, Qt::ElideRight, r.width()));
            } else {
                // Uses the brush the cell was given, such as a row colour, and falls back to the
                // palette's base colour when there is none.
                painter->fillRect(zelle.rect,
                    zelle.backgroundBrush.style() != Qt::NoBrush ? zelle.backgroundBrush
                                                                 : zelle.palette.base());
                painter->setPen(zelle.palette.color(QPalette::Text));
                painter->drawText(zelle.rect, Qt::AlignCenter,
                    QFontMetrics(zelle.font).elidedText(text, Qt::ElideRight, zelle.rect.width()));
            }
            painter->restore();
            return true;
        });
    g.setDataSet(d->QMLP);
    g.setLayoutStore(d->ini, QStringLiteral("TframeStammMLP"), QStringLiteral("ListeView"));
    g.restoreLayout();
}

QString TframeStammMLP::BandText(int row) const
{
    // The painter can ask for a row while the query is closed, so the row is checked before any
    // field is read.
    const db::DataSet &q = d->QMLP;
    if (!q.isOpen() || row < 0 || row >= q.rowCount())
        return {};
    const QString kalb = db::toVariant(q.value(row, q.fieldIndex(QStringLiteral("KALBTEXT"))))
                             .toString()
                             .trimmed();
    // The calving text wins over the test-day type when a row has both. It is trimmed, so a field
    // of blanks counts as no calving.
    if (!kalb.isEmpty())
        return kalb;
    return MlpTypText(db::toVariant(q.value(row, q.fieldIndex(QStringLiteral("TYP")))).toString());
}

void TframeStammMLP::baendeSetzen()
{
    // A calving spans "PM" to "L. Eiweiß", a test day without results "Milch" to
    // "Trockenmasse"; the painter draws the band's text into the first cell of the span.
    THVDBcxGrid &g = *d->liste;
    // Spans of the animal shown before would otherwise stay on rows that now hold ordinary
    // results.
    g.clearSpans();
    const int pm = g.gridColumnIndex(QStringLiteral("NUMMER"));
    const int leiweis = g.gridColumnIndex(QStringLiteral("LEIWEIS"));
    const int milch = g.gridColumnIndex(QStringLiteral("MILCH"));
    const int trocken = g.gridColumnIndex(QStringLiteral("TROCKENMASSE"));
    const db::DataSet &q = d->QMLP;
    const int kalbFeld = q.fieldIndex(QStringLiteral("KALBTEXT"));
    for (int row = 0; row < q.rowCount(); ++row) {
        if (BandText(row).isEmpty())
            continue;
        // Both ends belong to the span, hence the + 1. With the columns in table order PM is 0 and
        // L. Eiweiß 13, giving 14 cells; Milch is 3 and Trockenmasse 9, giving 7.
        if (!db::toVariant(q.value(row, kalbFeld)).toString().trimmed().isEmpty())
            g.setSpan(row, pm, 1, leiweis - pm + 1);
        else
            g.setSpan(row, milch, 1, trocken - milch + 1);
    }
}

void TframeStammMLP::UpdatePage()
{
    db::DataSet &q = d->QMLP;
    // The order is fixed: close, bind the animal, open, then lay the bands, which need the new
    // rows. Without an animal the query runs with 0.
    q.close();
    q.setParam(QStringLiteral("TIER"), AktTierInfo() ? AktTierInfo()->TierID : 0);
    q.open();
    baendeSetzen();
    // Moves both the dataset and the grid to the last row. An empty result is left out, as its
    // last row would be -1.
    if (!q.isEmpty()) {
        q.last();
        d->liste->setCurrentSourceRow(q.rowCount() - 1);
    }
}

QString TframeStammMLP::GetPageTitle() const
{
    return QStringLiteral("MLP - Daten");
}

void TframeStammMLP::SetzeFokus()
{
    // A hidden or disabled grid is not given the focus.
    if (d->liste->isEnabled() && d->liste->isVisible())
        d->liste->setFocus();
}

void TframeStammMLP::DoGrossKlein(bool)
{
    if (parentWidget())
        resize(parentWidget()->width(), height());
}

db::DataSet &TframeStammMLP::QMLP() const
{
    return d->QMLP;
}
THVDBcxGrid *TframeStammMLP::Liste() const
{
    return d->liste;
}
