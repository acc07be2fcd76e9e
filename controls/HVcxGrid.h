#pragma once

#include "GridColumn.h"

#include <QColor>
#include <QTableView>

#include <functional>
#include <memory>

class IniFile;
class ImageList;
struct GridLayout;
class QStyleOptionViewItem;

namespace db {
class DataSet;
}

// How one cell looks, set by the window's cell styler (e.g. bucket milkings in italics on red).
struct GridCellStyle
{
    bool bold = false;
    bool italic = false;
    bool strikeOut = false;
    QColor foreground; // invalid: the style's colour
    QColor background; // invalid: the style's colour
};

// The one grid of the program (a table view with the designed grid's behaviour):
// - unbound over any table model (setSourceModel) or bound to a DataSet (setDataSet), whose
//   current row follows the grid's focused row and back;
// - columns by field name with captions of several lines, display formats, check-box and image
//   columns, calculated columns; bands of columns with their own caption row; cells of several
//   lines (the row is as high as the column with the most lines);
// - footer sums and texts, per-cell looks and painting, the empty text centred in an empty grid;
// - sorting by a click on a sortable column's header; automatic column widths;
// - Enter on a row does what a double click does: rowOpened() once;
// - the column layout stored per window and view in the settings file (restoreLayout, the
//   header menu "Spalten-Layout speichern" / "Spalten-Layout zurücksetzen").
class THVDBcxGrid : public QTableView
{
    Q_OBJECT
public:
    using CellStyler = std::function<void(int sourceRow, int column, GridCellStyle &style)>;
    // Paints a cell completely and returns true, or returns false for the normal painting.
    using CellPainter = std::function<bool(
        QPainter *painter, const QStyleOptionViewItem &cell, int sourceRow, int column)>;

    explicit THVDBcxGrid(QWidget *parent = nullptr);
    ~THVDBcxGrid() override;

    void setSourceModel(QAbstractItemModel *model); // unbound view; the model is borrowed
    void setModel(QAbstractItemModel *model) override; // the same as setSourceModel
    void setDataSet(db::DataSet &dataSet); // data view; the DataSet is borrowed
    [[nodiscard]] QAbstractItemModel *sourceModel() const;
    [[nodiscard]] db::DataSet *dataSet() const;

    int addColumn(const GridColumn &column);
    void createAllColumns(); // one column per field of the model, captioned with its name
    void clearColumns();
    [[nodiscard]] int gridColumnCount() const;
    [[nodiscard]] const GridColumn &gridColumn(int column) const;
    [[nodiscard]] int gridColumnIndex(const QString &name) const; // -1 when missing
    void setBands(const QList<GridBand> &bands);
    [[nodiscard]] QList<GridBand> bands() const;

    void setColumnAutoWidth(bool on); // on: the columns share the grid's width
    [[nodiscard]] bool columnAutoWidth() const;
    void setColumnsMovable(bool movable);
    void setEmptyText(const QString &text);
    [[nodiscard]] QString emptyText() const;
    void setEnterToDblClick(bool on);
    [[nodiscard]] bool enterToDblClick() const;
    void setCellStyler(CellStyler styler);
    void setCellPainter(CellPainter painter);
    void setFooterText(int column, const QString &text);
    [[nodiscard]] QString footerText(int column) const; // as shown: the sum or the text

    [[nodiscard]] int rowCount() const;
    [[nodiscard]] int currentSourceRow() const; // -1 when no row is focused
    void setCurrentSourceRow(int sourceRow);
    [[nodiscard]] int sourceRow(const QModelIndex &viewIndex) const;
    [[nodiscard]] QVariant value(int sourceRow, int column) const;
    [[nodiscard]] QString cellText(int sourceRow, int column) const;
    [[nodiscard]] const GridCellStyle cellStyle(int sourceRow, int column) const;
    [[nodiscard]] const CellPainter &cellPainter() const;

    // Paints the part of a text that runs across the columns first..last of the cell's row,
    // clipped to the cell (for painters that draw one text over several cells).
    void paintAcross(QPainter *painter, const QStyleOptionViewItem &cell, int firstColumn,
        int lastColumn, const QString &text, Qt::Alignment alignment) const;

    // Layouts live in the section windowName + viewName of the settings file.
    void setLayoutStore(IniFile &ini, const QString &windowName, const QString &viewName);
    [[nodiscard]] QString layoutSection() const;
    void restoreLayout(); // keeps the designed layout once, then reads the stored one
    void saveInternalLayout(); // keeps the layout as it is now as the designed one (once)
    void restoreInternalLayout(); // back to the designed layout
    void saveLayout(); // "Spalten-Layout speichern"
    void resetLayout(); // "Spalten-Layout zurücksetzen"

Q_SIGNALS:
    void rowOpened(int sourceRow); // double click on a row, or Enter

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void updateGeometries() override;

private:
    struct Private;
    friend struct Private;
    void rebuildColumns();
    void applyLayout(const GridLayout &layout);
    void fitColumns();
    [[nodiscard]] Qt::ScrollBarPolicy footerVerticalPolicy() const;
    [[nodiscard]] QSize bareViewportSize() const;
    void columnResizedByUser(int logical, int oldSize, int newSize);
    void keepBandsTogether();
    void sortIndicatorChanged(int logical, Qt::SortOrder order);
    void showHeaderMenu(const QPoint &pos);
    void syncFromDataSet();
    void syncToDataSet();
    [[nodiscard]] int rowLines() const;

    std::unique_ptr<Private> d;
};

// Fills the cell with its background and draws image index of the list at (left, top) inside
// the cell, -1 centring in that direction; nothing but the background for an index outside the
// list or without a list. Returns true: the cell is drawn.
bool ZeichneBildInZelle(const ImageList *bilder, int index, QPainter *painter, int oben, int links,
    const QStyleOptionViewItem &zelle);

// Inverts a check-box column over all rows; a value that is neither ticked nor unticked
// (empty) becomes unticked. On a DataSet the rows are written through it one after the other
// (it posts a row when its cursor moves on); the last row is left in Edit for the window.
void SpalteAlleSetzen(THVDBcxGrid &grid, int column);
