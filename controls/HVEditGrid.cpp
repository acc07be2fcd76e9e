/*
 * Keeps column descriptions and text rows in m_columns and m_rows and mirrors them into the
 * table's items. The methods that change columns or whole rows alter these lists and then call
 * requestUpdate(); updateProp() rebuilds captions, widths, texts and flags from them.
 * setCellText() is the short way for a single cell: it writes the list and the item without a
 * rebuild.
 */
#include "HVEditGrid.h"

#include <QHeaderView>

THVEditGrid::THVEditGrid(QWidget *parent)
    : THVCustomGrid(parent)
{
    updateProp();
}

THVEditGrid::~THVEditGrid() = default;

THVColumnsItem &THVEditGrid::addColumn(const THVColumnsItem &column)
{
    m_columns.push_back(column);
    for (QStringList &values : m_rows) {
        while (values.size() < qsizetype(m_columns.size()))
            values << QString();
    }
    requestUpdate();
    // The reference points into the vector, so a further addColumn() may leave it dangling.
    // Changes made through it call no requestUpdate(), unlike setColumnItem().
    return m_columns.back();
}

void THVEditGrid::setColumnItem(int index, const THVColumnsItem &column)
{
    m_columns.at(size_t(index)) = column;
    requestUpdate();
}

int THVEditGrid::addRow()
{
    QStringList values;
    for (size_t c = 0; c < m_columns.size(); ++c)
        values << QString();
    m_rows.push_back(values);
    requestUpdate();
    const int row = int(m_rows.size()) - 1;
    setCurrentCell(row, 0);
    return row;
}

void THVEditGrid::removeRow(int index)
{
    if (index >= 0 && size_t(index) < m_rows.size()) {
        m_rows.erase(m_rows.begin() + index);
        requestUpdate();
    }
}

void THVEditGrid::clearRows()
{
    m_rows.clear();
    requestUpdate();
}

void THVEditGrid::setRowValues(int index, const QStringList &values)
{
    // at() throws for an unknown row. The list should have one entry per column: updateProp()
    // shows missing ones as empty, but setCellText() ignores cells past its end.
    m_rows.at(size_t(index)) = values;
    requestUpdate();
}

void THVEditGrid::updateProp()
{
    // The table keeps at least one row and one column, so r and c can lie beyond the lists; the
    // exists test below leaves such placeholder cells empty and not editable.
    const int columns = std::max(int(m_columns.size()), 1);
    const int rows = int(m_rows.size());
    setColumnCount(columns);
    setRowCount(std::max(rows, 1));
    setEnabled(rows > 0 && !m_columns.empty());
    QStringList captions;
    for (int c = 0; c < columns; ++c) {
        const THVColumnsItem *col = size_t(c) < m_columns.size() ? &m_columns[c] : nullptr;
        captions << (col ? col->caption : QString());
        const int width
            = col && col->width >= 0 ? col->width : horizontalHeader()->defaultSectionSize();
        setColumnWidth(c, width);
    }
    setHorizontalHeaderLabels(captions);
    for (int r = 0; r < rowCount(); ++r) {
        for (int c = 0; c < columns; ++c) {
            QTableWidgetItem *it = item(r, c);
            if (!it) {
                it = new QTableWidgetItem;
                setItem(r, c, it);
            }
            const bool exists = r < rows && size_t(c) < m_columns.size();
            it->setText(exists ? m_rows[r].value(c) : QString());
            Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            // Only etReadOnly loses the editable flag; etPickReadOnly keeps it, although
            // istZelleReadOnly() reports both.
            if (exists && m_columns[c].valueType != THVEditType::etReadOnly)
                flags |= Qt::ItemIsEditable;
            it->setFlags(flags);
        }
    }
    refreshEditor();
    viewport()->update();
}

THVCellEditor THVEditGrid::cellEditor(int row, int column) const
{
    if (row < 0 || size_t(row) >= m_rows.size() || column < 0 || size_t(column) >= m_columns.size())
        return {.type = THVEditType::etReadOnly};
    const THVColumnsItem &c = m_columns[column];
    THVEditType type = c.valueType;
    if (type == THVEditType::etNumber || type == THVEditType::etDate)
        type = THVEditType::etText;
    return {.type = type, .pickList = c.pickList, .dropDownRows = c.dropDownRows};
}

bool THVEditGrid::istZelleReadOnly(int, int column) const
{
    if (column < 0 || size_t(column) >= m_columns.size())
        return true;
    const THVEditType t = m_columns[column].valueType;
    return t == THVEditType::etReadOnly || t == THVEditType::etPickReadOnly;
}

void THVEditGrid::setCellText(int row, int column, const QString &text)
{
    if (row < 0 || size_t(row) >= m_rows.size() || column < 0)
        return;
    QStringList &values = m_rows[row];
    if (column >= values.size())
        return;
    // The list is written before the item and the signal, so a slot of editTextSet that calls
    // rowValues() sees the new text. The signal passes column before row.
    values[column] = text;
    if (QTableWidgetItem *it = item(row, column))
        it->setText(text);
    Q_EMIT editTextSet(column, row, text);
}
