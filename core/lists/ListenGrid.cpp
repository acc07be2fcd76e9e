/*
 * Builds the columns of a list grid from design rows, paints its special cells and reacts when a
 * row is opened. SetDesign only stores the design; UpdateGrid matches it with the fields of the
 * current dataset, keeps the result in aufbau and creates the columns, so it must run again after
 * the design or the dataset's fields change. Painting and row actions both read that stored
 * layout. An opened row ends in one of two callbacks set from outside, OnErledigen or OnTierOpen.
 */
#include "ListenGrid.h"

#include <controls/DisplayFormat.h>
#include <controls/GridColumn.h>
#include <db/DataSet.h>

#include <QApplication>
#include <QHash>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>

struct THVDBcxGridBovaro::Private
{
    QList<ListenDesignZeile> design;
    ListenGridAufbau aufbau;
    // Not owned: the image list must outlive its use here or be replaced through SetStatusIcon.
    const ImageList *statusIcon = nullptr;
    bool multiLineShort = false;
    // Keyed by the dataset's own spelling of the field, as feldName returns it, not by the
    // design's.
    QHash<QString, QString> formate; // dataset field -> number format
    // Positions in the order the columns were added; zeichne compares them with the column it is
    // asked to paint.
    QList<int> statusSpalten;

    // Translates a design's field name into the dataset's spelling: an exact match wins, otherwise
    // the first field that differs only in case. "TierId" finds "TIERID" and returns the latter.
    // Empty means no dataset or no such field.
    [[nodiscard]] QString feldName(const db::DataSet *ds, const QString &feld) const
    {
        if (!ds)
            return {};
        if (ds->fieldIndex(feld) >= 0)
            return feld;
        const QString gross = feld.toUpper();
        for (int i = 0; i < ds->fieldCount(); ++i) {
            if (ds->fieldName(i).toUpper() == gross)
                return ds->fieldName(i);
        }
        return {};
    }
};

THVDBcxGridBovaro::THVDBcxGridBovaro(QWidget *parent)
    : THVDBcxGrid(parent)
    , d(std::make_unique<Private>())
{
    // The painter reports true when it has drawn the cell itself.
    setCellPainter([this](QPainter *painter, const QStyleOptionViewItem &zelle, int sourceRow,
                       int column) { return zeichne(painter, zelle, sourceRow, column); });
    connect(this, &THVDBcxGrid::rowOpened, this, &THVDBcxGridBovaro::zeileGeoeffnet);
}

THVDBcxGridBovaro::~THVDBcxGridBovaro() = default;

void THVDBcxGridBovaro::SetDesign(const QList<ListenDesignZeile> &design)
{
    d->design = design;
}

const QList<ListenDesignZeile> &THVDBcxGridBovaro::Design() const
{
    return d->design;
}

void THVDBcxGridBovaro::SetStatusIcon(const ImageList *bilder)
{
    d->statusIcon = bilder;
    viewport()->update();
}

const ImageList *THVDBcxGridBovaro::StatusIcon() const
{
    return d->statusIcon;
}

void THVDBcxGridBovaro::SetMultiLineShort(bool kurz)
{
    // The stacked cells read this flag each time their value is requested, so changing it does not
    // require new columns.
    d->multiLineShort = kurz;
}

const ListenGridAufbau &THVDBcxGridBovaro::Aufbau() const
{
    return d->aufbau;
}

QString THVDBcxGridBovaro::TierID() const
{
    return d->aufbau.tierId;
}

bool THVDBcxGridBovaro::IsTerminliste() const
{
    return d->aufbau.terminliste;
}

// Without a dataset or design it returns early and leaves the existing columns and layout as they
// are.
void THVDBcxGridBovaro::UpdateGrid()
{
    db::DataSet *ds = dataSet();
    if (!ds || d->design.isEmpty())
        return;
    QStringList felder;
    for (int i = 0; i < ds->fieldCount(); ++i)
        felder << ds->fieldName(i);
    // Designed widths are pixels at 96 dpi; a grid on a window scales them to the screen.
    const int dpi = window() != this ? logicalDpiX() : 96;
    // A hidden grid has no dependable width yet, so 0 is passed on instead.
    const int client = isVisible() ? viewport()->width() : 0;
    d->aufbau = BaueListenSpalten(d->design, felder, dpi, client);
    ListenGridAufbau &a = d->aufbau;
    // An id field the dataset lacks keeps its design name, so TierID() still reports it. The three
    // fields below become empty in that case.
    a.tierId = d->feldName(ds, a.tierId).isEmpty() ? a.tierId : d->feldName(ds, a.tierId);
    a.erledigenFeld = d->feldName(ds, a.erledigenFeld);
    a.terminIdFeld = d->feldName(ds, a.terminIdFeld);
    a.terminFeld = d->feldName(ds, a.terminFeld);

    // Formats are stored again under the dataset's names because the lookups below use those.
    // Blank formats and those for unknown fields are dropped.
    d->formate.clear();
    for (const auto &[feld, format] : std::as_const(a.displayFormate)) {
        const QString name = d->feldName(ds, feld);
        if (!name.isEmpty() && !format.trimmed().isEmpty())
            d->formate.insert(name, format.trimmed());
    }

    clearColumns();
    // Cleared together with the columns, since the stored positions would otherwise point into the
    // old layout.
    d->statusSpalten.clear();
    for (int i = 0; i < a.spalten.size(); ++i) {
        const ListenSpalte &s = a.spalten.at(i);
        GridColumn c{.name = s.name,
            .caption = s.titel,
            .width = s.breite,
            .alignment = s.ausrichtung,
            .visible = s.sichtbar,
            .sortable = s.sortierbar,
            .resizable = s.groesseAenderbar,
            .lines = int(std::max<qsizetype>(1, s.zeilen.size()))};
        // A column without any lines yields a default line here instead of an access out of range.
        const ListenZellenZeile erste = s.zeilen.value(0);
        // Three kinds of column follow: a single field is bound by name, a single running number
        // is computed from the row, and everything else is put together from its lines.
        if (!s.gestapelt() && erste.art == ListenZellenZeile::Art::Feld) {
            c.field = d->feldName(ds, erste.feld);
            if (const QString format = d->formate.value(c.field); !format.isEmpty())
                c.text
                    = [format](const QVariant &v) { return DisplayFormat::formatField(v, format); };
        } else if (!s.gestapelt() && erste.art == ListenZellenZeile::Art::LaufendeNummer) {
            // Rows count from 0, so the first one shows 1.
            c.value = [](int row) { return QVariant(row + 1); };
        } else {
            // A stacked cell (or a fixed value): its lines joined by line breaks.
            QList<std::pair<ListenZellenZeile, int>> zeilen;
            // Field positions are looked up once here rather than for every cell. They hold only
            // for the present field order, another reason to call UpdateGrid when the dataset's
            // fields change.
            for (const ListenZellenZeile &z : s.zeilen)
                zeilen.append({z,
                    z.art == ListenZellenZeile::Art::Feld ? ds->fieldIndex(d->feldName(ds, z.feld))
                                                          : -1});
            c.name = QString();
            // A composed column is named after its fields: lines for A and B give "A;B".
            for (const ListenZellenZeile &z : s.zeilen)
                c.name += (c.name.isEmpty() ? QString() : QStringLiteral(";")) + z.feld;
            // The dataset is fetched anew at each call instead of capturing ds, so the function
            // does not hold on to a pointer that may have been replaced. zeilen is captured by
            // value because the local list is gone by then.
            c.value = [this, zeilen](int row) -> QVariant {
                const db::DataSet *daten = dataSet();
                QStringList teile;
                for (const auto &[z, index] : zeilen) {
                    switch (z.art) {
                    case ListenZellenZeile::Art::LaufendeNummer:
                        teile << QString::number(row + 1);
                        break;
                    case ListenZellenZeile::Art::FesterWert:
                        teile << z.wert;
                        break;
                    case ListenZellenZeile::Art::Feld:
                        // A missing field or dataset adds an empty line rather than none, so the
                        // lines after it keep their place in the list.
                        teile << (index >= 0 && daten ? DisplayFormat::formatField(
                                      db::toVariant(daten->value(row, index)),
                                      d->formate.value(daten->fieldName(index)))
                                                      : QString());
                        break;
                    case ListenZellenZeile::Art::Leer:
                        teile << QString();
                        break;
                    }
                }
                return ListenZellenText(teile, d->multiLineShort);
            };
        }
        if (s.erledigen) {
            // The same "T" is what zeichne and IsEintragZuErledigen test for; these places must
            // change together.
            c.kind = GridColumn::Kind::CheckBox;
            c.checkedValue = QStringLiteral("T");
            c.uncheckedValue = QStringLiteral("F");
        }
        if (s.status)
            d->statusSpalten << i;
        addColumn(c);
    }
    setColumnAutoWidth(a.autoBreite);
}

// Returns 0 whenever there is no usable id: no dataset or current row, unknown field, a value that
// is not a whole number, or one below 1. "17" gives 17, "abc" and -3 give 0.
int THVDBcxGridBovaro::AktTierID() const
{
    const db::DataSet *ds = dataSet();
    const int row = currentSourceRow();
    if (!ds || row < 0 || d->aufbau.tierId.isEmpty())
        return 0;
    const int index = ds->fieldIndex(d->aufbau.tierId);
    if (index < 0)
        return 0;
    bool ok = false;
    const int tier = db::toVariant(ds->value(row, index)).toInt(&ok);
    return ok && tier > 0 ? tier : 0;
}

// true means that the callback was called, not that it achieved anything.
bool THVDBcxGridBovaro::DoTierOpen()
{
    if (!OnTierOpen)
        return false;
    const int tier = AktTierID();
    if (tier <= 0)
        return false;
    OnTierOpen(tier);
    return true;
}

bool THVDBcxGridBovaro::IsEintragZuErledigen() const
{
    const db::DataSet *ds = dataSet();
    const int row = currentSourceRow();
    if (!IsTerminliste() || !ds || row < 0)
        return false;
    const int index = ds->fieldIndex(d->aufbau.erledigenFeld);
    // The comparison is exact: "t" or "T " does not count.
    return index >= 0 && db::toVariant(ds->value(row, index)).toString() == u"T";
}

void THVDBcxGridBovaro::DoTerminErledigen()
{
    const db::DataSet *ds = dataSet();
    const int row = currentSourceRow();
    if (!OnErledigen || !ds || row < 0)
        return;
    const int id = ds->fieldIndex(d->aufbau.terminIdFeld);
    const int termin = ds->fieldIndex(d->aufbau.terminFeld);
    // Id and date are required, and the entry must still be flagged. The tier value is optional
    // and stays 0 when its field is missing or not numeric.
    if (id < 0 || termin < 0 || !IsEintragZuErledigen())
        return;
    int tier = 0;
    if (const int t = ds->fieldIndex(d->aufbau.tierId); t >= 0)
        tier = db::toVariant(ds->value(row, t)).toInt();
    // All values are read before the callback starts, and nothing is read afterwards, so the
    // callback may reload the dataset.
    OnErledigen(db::toVariant(ds->value(row, termin)).toDate(),
        db::toVariant(ds->value(row, id)).toInt(), tier);
}

void THVDBcxGridBovaro::zeileGeoeffnet(int sourceRow)
{
    if (sourceRow < 0)
        return;
    const int spalte = currentIndex().column();
    // The check for >= 0 matters: without a current cell the column is -1, which would equal an
    // unset erledigenSpalte.
    if (IsTerminliste() && d->aufbau.erledigenSpalte >= 0 && spalte == d->aufbau.erledigenSpalte
        && IsEintragZuErledigen()) {
        DoTerminErledigen();
        return;
    }
    // Reached for every other column, and also for the erledigen column when its entry is not
    // flagged "T".
    DoTierOpen();
}

bool THVDBcxGridBovaro::zeichne(
    QPainter *painter, const QStyleOptionViewItem &zelle, int sourceRow, int column)
{
    // Heading rows come first because they take over the whole row, including status and check box
    // columns.
    if (d->aufbau.ueberschrift >= 0 && ZelleZeichnen(painter, zelle, sourceRow, column))
        return true;
    if (d->statusSpalten.contains(column))
        return StatusZeichnen(painter, zelle, sourceRow, column);
    if (column == d->aufbau.erledigenSpalte && value(sourceRow, column).toString() != u"T") {
        // Only a ticked flag shows a check box; other values show as they are.
        QStyleOptionViewItem opt = zelle;
        opt.text = value(sourceRow, column).toString();
        const QWidget *w = opt.widget;
        QStyle *style = w ? w->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
        return true;
    }
    return false;
}

// Called for each cell of a heading row: each call clears its own cell and then has the heading
// drawn across all columns, so the text is not cut at cell borders.
bool THVDBcxGridBovaro::ZelleZeichnen(
    QPainter *painter, const QStyleOptionViewItem &zelle, int sourceRow, int /*column*/)
{
    const QVariant kopf = value(sourceRow, d->aufbau.ueberschrift);
    // Only a non-empty string makes a heading; a number or null in that column leaves the row an
    // ordinary one.
    if (kopf.typeId() != QMetaType::QString || kopf.toString().isEmpty())
        return false;
    // A background set for the row is kept; the base colour is used only when there is none.
    painter->fillRect(zelle.rect,
        zelle.backgroundBrush.style() != Qt::NoBrush ? zelle.backgroundBrush
                                                     : zelle.palette.base());
    QStyleOptionViewItem fett = zelle;
    fett.font.setBold(true);
    paintAcross(painter, fett, 0, gridColumnCount() - 1,
        fett.fontMetrics.elidedText(kopf.toString(), Qt::ElideRight, viewport()->width()),
        Qt::AlignLeft | Qt::AlignVCenter);
    return true;
}

bool THVDBcxGridBovaro::StatusZeichnen(
    QPainter *painter, const QStyleOptionViewItem &zelle, int sourceRow, int column)
{
    bool ok = false;
    // The cell's text is the image index: " 3 " selects image 3. Empty or non-numeric text returns
    // false, and nothing is drawn here.
    const int index = value(sourceRow, column).toString().trimmed().toInt(&ok);
    if (!ok)
        return false;
    return ZeichneBildInZelle(d->statusIcon, index, painter, -1, -1, zelle);
}
