/*
 * Shows a list of properties as a two-column table and writes edits back to them. Changes to the
 * list arrive at requestUpdate(), and updateProp() fills the table anew, so the table's items are
 * only a copy of the properties. An edit takes the same way: the delegate calls setCellText(), the
 * property stores the text, its change rebuilds the rows, and editTextSet then reports the value.
 */
#include "HVPropGrid.h"

#include <QHeaderView>

namespace {

QTableWidgetItem *cell(QTableWidget &grid, int row, int column)
{
    QTableWidgetItem *item = grid.item(row, column);
    // A cell that was never filled has no item yet. The table owns the item from setItem() on, and
    // later rebuilds use it again.
    if (!item) {
        item = new QTableWidgetItem;
        grid.setItem(row, column, item);
    }
    return item;
}

} // namespace

THVPropGrid::THVPropGrid(QWidget *parent)
    : THVCustomGrid(parent)
    , m_properties([this] { requestUpdate(); })
{
    setColumnCount(2);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setSectionsClickable(false);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // There are no properties yet, so this gives the single blank row and disables the grid.
    updateProp();
}

THVPropGrid::~THVPropGrid() = default;

void THVPropGrid::setTitleValues(const QString &title)
{
    m_titleValues = title;
    setHorizontalHeaderLabels({m_titleValues, m_titleData});
}

void THVPropGrid::setTitleData(const QString &title)
{
    m_titleData = title;
    setHorizontalHeaderLabels({m_titleValues, m_titleData});
}

void THVPropGrid::updateProp()
{
    const int count = m_properties.count();
    setColumnCount(2);
    setHorizontalHeaderLabels({m_titleValues, m_titleData});
    setRowCount(std::max(count, 1));
    setEnabled(count > 0);
    for (int r = 0; r < rowCount(); ++r) {
        QTableWidgetItem *name = cell(*this, r, 0);
        QTableWidgetItem *value = cell(*this, r, 1);
        name->setFlags(Qt::ItemIsEnabled); // only the values can be chosen and edited
        if (r >= count) {
            name->setText({});
            value->setText({});
            value->setFlags(Qt::ItemIsEnabled);
            continue;
        }
        const THVPropertiesItem &p = m_properties.item(r);
        name->setText(p.name());
        value->setText(p.displayText());
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (p.valueType() != THVEditType::etReadOnly)
            flags |= Qt::ItemIsEditable;
        value->setFlags(flags);
    }
    // Names cannot be selected, so the current cell moves to the value column. Without a current
    // row, -1 becomes row 0.
    if (count > 0 && currentColumn() != 1)
        setCurrentCell(std::max(currentRow(), 0), 1);
    // Does nothing while an edit is being stored, so an editor survives the rebuild that its own
    // commit causes.
    refreshEditor();
    viewport()->update();
}

THVCellEditor THVPropGrid::cellEditor(int row, int column) const
{
    // This also covers the blank row of an empty list, since row 0 is then not below the count.
    if (column != 1 || row < 0 || row >= m_properties.count())
        return {.type = THVEditType::etReadOnly};
    const THVPropertiesItem &p = m_properties.item(row);
    THVCellEditor e{.type = p.valueType(),
        .pickList = {},
        .dropDownRows = p.dropDownRows(),
        .digits = p.digits(),
        .min = p.min(),
        .max = p.max()};
    // The editor gets only the texts; setTypedValue() finds the value that belongs to a chosen
    // text.
    for (const auto &entry : p.pickList().items())
        e.pickList << entry.text;
    return e;
}

bool THVPropGrid::istZelleReadOnly(int row, int column) const
{
    if (column != 1 || row < 0 || row >= m_properties.count())
        return true;
    const THVEditType t = m_properties.item(row).valueType();
    // A fixed pick list forbids typing, though a choice from it still reaches setCellText().
    return t == THVEditType::etReadOnly || t == THVEditType::etPickReadOnly;
}

void THVPropGrid::setCellText(int row, int column, const QString &text)
{
    if (column != 1 || row < 0 || row >= m_properties.count())
        return;
    THVPropertiesItem &p = m_properties.item(row);
    p.setTypedValue(text);
    // Sends the stored value and not the typed text; for etPickReadOnly the two can differ.
    Q_EMIT editTextSet(column, row, p.value());
}
