#pragma once

#include "HVGrids.h"

#include <functional>
#include <memory>
#include <vector>

// A column of the column edit grid.
struct THVColumnsItem
{
    QString caption;
    int width = -1; // below 0: the grid's default width
    THVEditType valueType = THVEditType::etText;
    QStringList pickList;
    int dropDownRows = 10;
};

// An editable table with typed columns (conditions and sort orders of the list designer and
// the search masks): captions in the header, one row per item of text values. Number and date
// columns edit as plain text here. Without rows the grid shows one empty row and is disabled.
class THVEditGrid : public THVCustomGrid
{
    Q_OBJECT
public:
    explicit THVEditGrid(QWidget *parent = nullptr);
    ~THVEditGrid() override;

    // Columns: a new one gives every row an empty value for it.
    THVColumnsItem &addColumn(const THVColumnsItem &column = {});
    [[nodiscard]] int columnItemCount() const { return int(m_columns.size()); }
    [[nodiscard]] const THVColumnsItem &columnItem(int index) const
    {
        return m_columns.at(size_t(index));
    }
    // Changes a column (caption, width, type, list) and rebuilds the grid.
    void setColumnItem(int index, const THVColumnsItem &column);

    // Rows: a new one has an empty value per column and becomes current.
    int addRow();
    void removeRow(int index);
    void clearRows();
    [[nodiscard]] int rowItemCount() const { return int(m_rows.size()); }
    [[nodiscard]] const QStringList &rowValues(int index) const { return m_rows.at(size_t(index)); }
    void setRowValues(int index, const QStringList &values);

    [[nodiscard]] THVCellEditor cellEditor(int row, int column) const override;
    [[nodiscard]] bool istZelleReadOnly(int row, int column) const override;
    void setCellText(int row, int column, const QString &text) override;

protected:
    void updateProp() override;

private:
    std::vector<THVColumnsItem> m_columns;
    std::vector<QStringList> m_rows;
};
