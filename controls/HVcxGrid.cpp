/*
 * A table view that shows a source model through two layers, a grid model holding the designed
 * columns and a sort model on top of it. Callers name rows as the grid model counts them, while
 * the view's indexes follow the sort order; sourceRow() and setCurrentSourceRow() translate
 * between the two. Column changes end in rebuildColumns(), which applies the columns' settings to
 * header, rows and footer. The footer lies outside the viewport, in a bottom margin that
 * updateGeometries() reserves at each layout. Two free functions at the end draw an image in a
 * cell and switch the ticks of a column.
 */
#include "HVcxGrid.h"

#include "DisplayFormat.h"
#include "HVcxGridPrivate.h"
#include "ImageList.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

THVDBcxGrid::THVDBcxGrid(QWidget *parent)
    : QTableView(parent)
    , d(std::make_unique<Private>())
{
    d->model = new GridModel(this);
    d->sort = new GridSortModel(this);
    d->sort->setSourceModel(d->model);
    d->header = new GridHeader(this);
    setHorizontalHeader(d->header);
    // The base method is named because this class's own setModel() replaces the source and not the
    // model the view reads.
    QTableView::setModel(d->sort);
    d->delegate = new GridDelegate(*this);
    setItemDelegate(d->delegate);
    // Takes the header by reference, so the header has to exist first.
    d->footer = new GridFooter(*d->header, this);
    d->footer->setTextProvider([this](int column) { return footerText(column); },
        [this](int column) { return gridColumn(column).alignment; });
    d->footer->hide();

    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    setTabKeyNavigation(false);
    setCornerButtonEnabled(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    d->header->setSortIndicatorShown(true);
    // Section -1 stands for no column, so no column carries the sort indicator at the start.
    d->header->setSortIndicator(-1, Qt::AscendingOrder);
    d->header->setSectionsMovable(true);
    d->header->setContextMenuPolicy(Qt::CustomContextMenu);
    verticalHeader()->setDefaultSectionSize(rowLines() * fontMetrics().lineSpacing() + 6);

    connect(d->header, &QHeaderView::sortIndicatorChanged, this,
        [this](int logical, Qt::SortOrder order) { sortIndicatorChanged(logical, order); });
    connect(d->header, &QHeaderView::sectionResized, this,
        [this](int logical, int oldSize, int newSize) {
            columnResizedByUser(logical, oldSize, newSize);
        });
    connect(d->header, &QHeaderView::sectionMoved, this, [this] { keepBandsTogether(); });
    connect(d->header, &QWidget::customContextMenuRequested, this,
        [this](const QPoint &pos) { showHeaderMenu(pos); });
    // The footer is redrawn together with the rows because a changed, added or removed row can
    // change a sum.
    const auto refresh = [this] {
        d->footer->update();
        viewport()->update();
    };
    connect(d->model, &QAbstractItemModel::modelReset, this, refresh);
    connect(d->model, &QAbstractItemModel::dataChanged, this, refresh);
    connect(d->model, &QAbstractItemModel::rowsInserted, this, refresh);
    connect(d->model, &QAbstractItemModel::rowsRemoved, this, refresh);
}

THVDBcxGrid::~THVDBcxGrid()
{
    // Cut first, so that none of these signals reaches the grid while its members are being
    // destroyed.
    for (const auto &c : d->dataSetConnections)
        disconnect(c);
}

void THVDBcxGrid::setSourceModel(QAbstractItemModel *model)
{
    // A plain model is read without a field resolver, so one left from an earlier source is
    // dropped before the new model is set.
    d->model->setFieldResolver({});
    d->model->setSourceModel(model);
    // Columns defined beforehand are kept; only a grid without columns takes them from the
    // source's headers.
    if (d->model->columns().empty())
        createAllColumns();
}

// The view keeps its sort model, and the caller's model goes in at the source end. model()
// therefore does not return what was passed here; sourceModel() is there for that.
void THVDBcxGrid::setModel(QAbstractItemModel *model)
{
    setSourceModel(model);
}

QAbstractItemModel *THVDBcxGrid::sourceModel() const
{
    return d->model->sourceModel();
}

db::DataSet *THVDBcxGrid::dataSet() const
{
    return d->dataSet;
}

int THVDBcxGrid::addColumn(const GridColumn &column)
{
    const int index = d->model->addColumn(column);
    rebuildColumns();
    return index;
}

void THVDBcxGrid::createAllColumns()
{
    const QAbstractItemModel *source = sourceModel();
    if (!source)
        return;
    for (int s = 0; s < source->columnCount(); ++s) {
        const QString name = source->headerData(s, Qt::Horizontal).toString();
        // A name that already has a column is passed over, so designed columns keep their settings
        // and a header text that occurs twice gives one column.
        if (d->model->columnIndex(name) < 0)
            d->model->addColumn(GridColumn{.name = name, .caption = name});
    }
    rebuildColumns();
}

void THVDBcxGrid::clearColumns()
{
    d->model->clearColumns();
    d->internalLayout.reset();
    rebuildColumns();
}

int THVDBcxGrid::gridColumnCount() const
{
    return int(d->model->columns().size());
}

const GridColumn &THVDBcxGrid::gridColumn(int column) const
{
    return d->model->columns().at(size_t(column));
}

int THVDBcxGrid::gridColumnIndex(const QString &name) const
{
    return d->model->columnIndex(name);
}

void THVDBcxGrid::setBands(const QList<GridBand> &bands)
{
    d->bands = bands;
    rebuildColumns();
}

QList<GridBand> THVDBcxGrid::bands() const
{
    return d->bands;
}

// Applies the designed look of every column to the header: widths, hidden columns, bands,
// row height, footer.
void THVDBcxGrid::rebuildColumns()
{
    const auto &columns = d->model->columns();
    std::vector<int> bandOfColumn;
    d->baseWidths.assign(columns.size(), 0);
    // One text per column, which footerText() relies on when it indexes the list. Texts set
    // earlier stay with their index.
    d->footerTexts.resize(columns.size());
    // resizeSection() raises sectionResized, which the constructor connects to
    // columnResizedByUser(). The flag marks the resizes in this loop as the grid's own.
    d->fitting = true;
    for (size_t i = 0; i < columns.size(); ++i) {
        const GridColumn &c = columns[i];
        bandOfColumn.push_back(c.band);
        d->baseWidths[i] = c.width;
        d->header->resizeSection(int(i), c.width);
        d->header->setSectionHidden(int(i), !c.visible);
        d->header->setSectionResizeMode(
            int(i), c.resizable ? QHeaderView::Interactive : QHeaderView::Fixed);
    }
    d->fitting = false;
    // The order matters from here on: the bands must be known before sections are moved to keep
    // them together, row height and footer visibility must be set before updateGeometries() lays
    // them out, and the columns are fitted last, to the viewport that results.
    d->header->setBands(d->bands, bandOfColumn);
    keepBandsTogether();
    // With a line spacing of 16, a two-line column gives rows of 2 * 16 + 6 = 38 pixels.
    verticalHeader()->setDefaultSectionSize(rowLines() * fontMetrics().lineSpacing() + 6);
    d->footer->setVisible(d->hasFooter());
    updateGeometries();
    fitColumns();
}

// Hidden columns do not count, and the result is at least 1, so a grid without visible columns
// still has a row height.
int THVDBcxGrid::rowLines() const
{
    int lines = 1;
    for (const GridColumn &c : d->model->columns()) {
        if (c.visible)
            lines = std::max(lines, c.lines);
    }
    return lines;
}

void THVDBcxGrid::setColumnsMovable(bool movable)
{
    d->header->setSectionsMovable(movable);
}

void THVDBcxGrid::setEmptyText(const QString &text)
{
    if (text == d->emptyText)
        return;
    d->emptyText = text;
    viewport()->update();
}

QString THVDBcxGrid::emptyText() const
{
    return d->emptyText;
}

void THVDBcxGrid::setEnterToDblClick(bool on)
{
    d->enterToDblClick = on;
}

bool THVDBcxGrid::enterToDblClick() const
{
    return d->enterToDblClick;
}

void THVDBcxGrid::setCellStyler(CellStyler styler)
{
    d->styler = std::move(styler);
    viewport()->update();
}

void THVDBcxGrid::setCellPainter(CellPainter painter)
{
    d->painter = std::move(painter);
    viewport()->update();
}

const THVDBcxGrid::CellPainter &THVDBcxGrid::cellPainter() const
{
    return d->painter;
}

void THVDBcxGrid::setFooterText(int column, const QString &text)
{
    // The list gets its size in rebuildColumns(), so a text can be set only for a column that
    // exists by then.
    if (column < 0 || size_t(column) >= d->footerTexts.size())
        return;
    d->footerTexts[column] = text;
    d->footer->update();
}

QString THVDBcxGrid::footerText(int column) const
{
    if (column < 0 || column >= gridColumnCount())
        return {};
    const GridColumn &c = gridColumn(column);
    switch (c.footer) {
    case GridColumn::Footer::None:
        return {};
    case GridColumn::Footer::Text:
        return d->footerTexts[column];
    case GridColumn::Footer::Sum: {
        // When the model gives no sum the footer shows 0 and does not stay blank. The pattern is
        // the footer's own, else the column's display format, else the default number form.
        const double sum = d->model->sum(column).value_or(0);
        const QString pattern = c.footerFormat.isEmpty() ? c.displayFormat : c.footerFormat;
        return pattern.isEmpty() ? DisplayFormat::format(sum)
                                 : DisplayFormat::formatNumber(sum, pattern);
    }
    }
    return {};
}

int THVDBcxGrid::rowCount() const
{
    return d->sort->rowCount();
}

int THVDBcxGrid::sourceRow(const QModelIndex &viewIndex) const
{
    // currentSourceRow() relies on this: without a current cell it returns -1.
    if (!viewIndex.isValid())
        return -1;
    return d->sort->mapToSource(viewIndex).row();
}

int THVDBcxGrid::currentSourceRow() const
{
    return sourceRow(currentIndex());
}

void THVDBcxGrid::setCurrentSourceRow(int sourceRow)
{
    const QModelIndex source = d->model->index(sourceRow, 0);
    const QModelIndex view = d->sort->mapFromSource(source);
    // A row that has no place in the view clears the current cell.
    if (!view.isValid()) {
        setCurrentIndex({});
        return;
    }
    // The current column is kept, so that only the row changes. If it is hidden, the column at the
    // first visual place is taken; logicalIndex() gives -1 for an empty header, hence the lower
    // bound of 0 below.
    int column = currentIndex().isValid() ? currentIndex().column() : 0;
    if (d->header->isSectionHidden(column))
        column = d->header->logicalIndex(0);
    setCurrentIndex(d->sort->index(view.row(), std::max(column, 0)));
    scrollTo(currentIndex());
}

QVariant THVDBcxGrid::value(int sourceRow, int column) const
{
    return d->model->value(sourceRow, column);
}

QString THVDBcxGrid::cellText(int sourceRow, int column) const
{
    return d->model->text(sourceRow, column);
}

const GridCellStyle THVDBcxGrid::cellStyle(int sourceRow, int column) const
{
    GridCellStyle style;
    // The styler receives a default style and changes what it needs. A negative row, as
    // sourceRow() gives for an invalid index, keeps the default.
    if (d->styler && sourceRow >= 0)
        d->styler(sourceRow, column, style);
    return style;
}

// Draws one text across several columns, cell by cell: the text is laid out over the whole span
// from firstColumn to lastColumn, but clipped to the cell being painted. The pieces join into one
// text only if each visible cell of the span makes this call with the same text and alignment.
void THVDBcxGrid::paintAcross(QPainter *painter, const QStyleOptionViewItem &cell, int firstColumn,
    int lastColumn, const QString &text, Qt::Alignment alignment) const
{
    int left = -1, right = -1;
    for (int c = firstColumn; c <= lastColumn && c < gridColumnCount(); ++c) {
        if (d->header->isSectionHidden(c))
            continue;
        const int x = d->header->sectionViewportPosition(c);
        // Columns can be moved, so the outer edges are searched for and not taken from the first
        // and last index. Columns 100 and 50 wide at x 20 and 120 give left 20 and right 170; the
        // text then starts at 23 and has 144 pixels.
        left = left < 0 ? x : std::min(left, x);
        right = std::max(right, x + d->header->sectionSize(c));
    }
    if (left < 0)
        return;
    painter->save();
    painter->setClipRect(cell.rect);
    painter->setFont(cell.font);
    painter->setPen(cell.palette.color(
        cell.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    painter->drawText(QRect(left + 3, cell.rect.top(), right - left - 6, cell.rect.height()),
        int(alignment) | Qt::TextSingleLine, text);
    painter->restore();
}

void THVDBcxGrid::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && d->enterToDblClick && currentIndex().isValid()) {
        // Accepted and not passed on, so that a dialog around the grid does not act on the same
        // Enter.
        event->accept();
        Q_EMIT rowOpened(currentSourceRow());
        return;
    }
    QTableView::keyPressEvent(event);
}

void THVDBcxGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Looked up before the base class handles the event, which may scroll the view, so that the
    // row under the mouse at the click is the one opened.
    const QModelIndex index = indexAt(event->position().toPoint());
    QTableView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && index.isValid())
        Q_EMIT rowOpened(sourceRow(index));
}

void THVDBcxGrid::paintEvent(QPaintEvent *event)
{
    QTableView::paintEvent(event);
    // A text of nothing but spaces counts as none.
    const QString text = d->emptyText.trimmed();
    if (text.isEmpty() || d->sort->rowCount() > 0)
        return;
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(
        viewport()->rect().adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, text);
}

void THVDBcxGrid::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    fitColumns();
}

// QTableView lays out its header and viewport here and resets the viewport margins; the
// footer takes its row below the viewport afterwards, and the vertical scroll range is
// recomputed for the smaller viewport.
//
// With the footer the vertical bar is not left to its range: each QTableView pass lays the
// viewport out without the footer's margin, where rows that just fit need no bar, and the
// margin then takes the footer's row off again, where they need one; a bar decided by the
// range of the moment flipped with every pass and kept the layout busy without end. The need
// is decided here on the height left after the footer, and the policy changes only with it.
void THVDBcxGrid::updateGeometries()
{
    if (!d->footer) { // still in the constructor
        QTableView::updateGeometries();
        return;
    }
    // Setting margins or a scroll bar policy lays the view out again and leads back here; the
    // guard ends that nested call at once. The loop is therefore left only by break or continue,
    // never by return, so that the reset at the end is reached.
    if (d->geometryGuard)
        return;
    d->geometryGuard = true;
    // A changed policy lays the viewport out anew: one more pass on its width.
    for (int pass = 0; pass < 2; ++pass) {
        QTableView::updateGeometries();
        if (d->footer->isHidden()) {
            // The footer was shown at the last layout and forced a policy on the bar. The bar goes
            // back to its own range, and a second pass lays the view out with it.
            if (d->footerPolicy) {
                d->footerPolicy = false;
                setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
                continue;
            }
            break;
        }
        QMargins m = viewportMargins();
        m.setBottom(d->footer->rowHeight());
        setViewportMargins(m);
        const Qt::ScrollBarPolicy policy = footerVerticalPolicy();
        d->footerPolicy = true;
        // With the policy unchanged the viewport already has its final size. Otherwise the bar
        // appears or goes, and the next pass takes its width into account.
        if (verticalScrollBarPolicy() == policy)
            break;
        setVerticalScrollBarPolicy(policy);
    }
    if (!d->footer->isHidden()) {
        const int h = d->footer->rowHeight();
        const QRect vg = viewport()->geometry();
        // bottom() is the last pixel row inside the viewport, so a viewport at y 20 with a height
        // of 200 ends at 219 and the footer starts at 220.
        d->footer->setGeometry(vg.left(), vg.bottom() + 1, vg.width(), h);
        QScrollBar *bar = verticalScrollBar();
        // Rows scroll by pixel, so the range is what does not fit: 500 pixels of rows in a
        // viewport of 180 give 0 to 320. If everything fits, the range is 0 to 0.
        bar->setRange(0, std::max(0, verticalHeader()->length() - viewport()->height()));
        bar->setPageStep(viewport()->height());
    }
    d->geometryGuard = false;
}

// Whether the rows need the vertical bar in the height the footer leaves, the horizontal bar
// taken as it will be: it shows when the columns are wider than the viewport, which the
// vertical bar narrows.
Qt::ScrollBarPolicy THVDBcxGrid::footerVerticalPolicy() const
{
    const QSize full = bareViewportSize(); // the footer's margin is set
    const int rows = verticalHeader()->length();
    const int columns = horizontalHeader()->length();
    const int barWidth = verticalScrollBar()->sizeHint().width();
    const int barHeight = horizontalScrollBar()->sizeHint().height();
    const bool horizontalAsNeeded = horizontalScrollBarPolicy() == Qt::ScrollBarAsNeeded;
    const bool horizontalAlways = horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn;
    // Each bar takes room from the other, so a first guess without the horizontal bar is refined
    // in two rounds. With 300 by 100 pixels, bars of 15, columns of 310 and rows of 95, the rows
    // fit at first; the columns then need the horizontal bar, which leaves 85 and makes the
    // vertical one necessary too. While the horizontal bar is switched off, as the constructor
    // sets it, the first guess stands.
    bool vertical = rows > full.height();
    for (int i = 0; i < 2; ++i) {
        const bool horizontal = horizontalAlways
            || (horizontalAsNeeded && columns > full.width() - (vertical ? barWidth : 0));
        vertical = rows > full.height() - (horizontal ? barHeight : 0);
    }
    return vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
}

// Paints the cell's background in the current style without its text, then the image over it. oben
// and links are distances from the cell's top and left edges, and -1 centres the image in that
// direction: 16 pixels of image in a cell 40 wide start 12 from the left. The result is true even
// when there is no image to draw.
bool ZeichneBildInZelle(const ImageList *bilder, int index, QPainter *painter, int oben, int links,
    const QStyleOptionViewItem &zelle)
{
    const QWidget *w = zelle.widget;
    QStyle *style = w ? w->style() : QApplication::style();
    QStyleOptionViewItem panel = zelle;
    panel.text.clear();
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &panel, painter, w);
    // Without a list or with an index outside it, the cell shows only its background.
    if (!bilder || index < 0 || index >= bilder->count())
        return true;
    const QSize size = bilder->imageSize();
    const int x
        = zelle.rect.left() + (links == -1 ? (zelle.rect.width() - size.width()) / 2 : links);
    const int y
        = zelle.rect.top() + (oben == -1 ? (zelle.rect.height() - size.height()) / 2 : oben);
    bilder->draw(painter, QPoint(x, y), index);
    return true;
}

// Switches each row by its own state and does not give the column one common value: a cell whose
// tick is 0 gets checkedValue, and one in another state gets uncheckedValue. A column with
// unticked, ticked, unticked becomes ticked, unticked, ticked.
void SpalteAlleSetzen(THVDBcxGrid &grid, int column)
{
    if (column < 0 || column >= grid.gridColumnCount())
        return;
    const GridColumn &c = grid.gridColumn(column);
    QAbstractItemModel *model = grid.model();
    auto *sort = qobject_cast<QSortFilterProxyModel *>(model);
    // Works on the model below the sort model, because writing through a sorted model can move
    // rows during the loop, so that some would be switched twice and others not at all.
    QAbstractItemModel *gridModel = sort ? sort->sourceModel() : model;
    // Painting is held back until the loop has ended, so the grid is not redrawn after each cell.
    grid.setUpdatesEnabled(false);
    for (int r = 0; r < gridModel->rowCount(); ++r) {
        const QModelIndex index = gridModel->index(r, column);
        const bool unticked = c.tickOf(index.data(Qt::DisplayRole)) == 0;
        gridModel->setData(index, unticked ? c.checkedValue : c.uncheckedValue, Qt::EditRole);
    }
    grid.setUpdatesEnabled(true);
}
