// THVDBcxGrid: column widths, order, bands, sorting and the stored layout.
#include "HVcxGrid.h"

#include "HVcxGridPrivate.h"
#include "IniFile.h"

#include <QMenu>
#include <QScrollBar>

#include <algorithm>

namespace {

constexpr int minColumnWidth = 20;

GridLayout captureLayout(
    const THVDBcxGrid &grid, const QHeaderView &header, const std::vector<int> &baseWidths)
{
    GridLayout layout;
    for (int i = 0; i < grid.gridColumnCount(); ++i) {
        const bool hidden = header.isSectionHidden(i);
        layout.columns.push_back(GridLayout::Column{.name = grid.gridColumn(i).name,
            .position = header.visualIndex(i),
            .width = hidden ? baseWidths.at(size_t(i)) : header.sectionSize(i),
            .visible = !hidden});
    }
    const int sortColumn = header.sortIndicatorSection();
    if (sortColumn >= 0 && sortColumn < grid.gridColumnCount()) {
        layout.sortColumn = grid.gridColumn(sortColumn).name;
        layout.sortDescending = header.sortIndicatorOrder() == Qt::DescendingOrder;
    }
    return layout;
}

// Moves the header's sections into the given order of logical indices.
void applyOrder(QHeaderView &header, const std::vector<int> &order)
{
    for (int v = 0; v < int(order.size()); ++v) {
        const int from = header.visualIndex(order[v]);
        if (from != v)
            header.moveSection(from, v);
    }
}

} // namespace

void THVDBcxGrid::setLayoutStore(IniFile &ini, const QString &windowName, const QString &viewName)
{
    d->ini = &ini;
    d->windowName = windowName;
    d->viewName = viewName;
}

QString THVDBcxGrid::layoutSection() const
{
    return d->windowName + d->viewName;
}

void THVDBcxGrid::saveInternalLayout()
{
    if (!d->internalLayout)
        d->internalLayout = captureLayout(*this, *d->header, d->baseWidths);
}

void THVDBcxGrid::restoreLayout()
{
    saveInternalLayout();
    if (!d->ini)
        return;
    if (const auto stored = GridLayout::read(*d->ini, layoutSection()))
        applyLayout(*stored);
}

void THVDBcxGrid::restoreInternalLayout()
{
    if (d->internalLayout)
        applyLayout(*d->internalLayout);
}

void THVDBcxGrid::saveLayout()
{
    if (!d->ini)
        return;
    captureLayout(*this, *d->header, d->baseWidths).write(*d->ini, layoutSection());
    d->ini->save();
}

void THVDBcxGrid::resetLayout()
{
    restoreInternalLayout();
    saveLayout();
}

// Columns the layout names and the grid lacks are skipped; columns the layout lacks keep
// their place and look.
void THVDBcxGrid::applyLayout(const GridLayout &layout)
{
    const int count = gridColumnCount();
    // Stored columns take their stored places; the others fill the free places in their
    // present order.
    std::vector<int> order(size_t(count), -1);
    std::vector<int> rest;
    d->fitting = true;
    for (int v = 0; v < count; ++v) {
        const int i = d->header->logicalIndex(v);
        const GridLayout::Column *c = layout.find(gridColumn(i).name);
        if (c && c->position >= 0 && c->position < count && order[c->position] < 0)
            order[c->position] = i;
        else
            rest.push_back(i);
        if (!c)
            continue;
        d->baseWidths[i] = std::max(c->width, minColumnWidth);
        d->header->setSectionHidden(i, !c->visible);
        d->header->resizeSection(i, d->baseWidths[i]);
    }
    auto next = rest.begin();
    for (int &slot : order) {
        if (slot < 0)
            slot = *next++;
    }
    applyOrder(*d->header, order);
    d->fitting = false;
    keepBandsTogether();

    const int sortColumn = layout.sortColumn.isEmpty() ? -1 : gridColumnIndex(layout.sortColumn);
    d->header->setSortIndicator(
        sortColumn, layout.sortDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
    fitColumns();
}

void THVDBcxGrid::showHeaderMenu(const QPoint &pos)
{
    if (!d->ini)
        return;
    QMenu menu(this);
    menu.addAction(QStringLiteral("Spalten-Layout speichern"), this, [this] { saveLayout(); });
    menu.addAction(QStringLiteral("Spalten-Layout zurücksetzen"), this, [this] { resetLayout(); });
    menu.exec(d->header->viewport()->mapToGlobal(pos));
}

void THVDBcxGrid::setColumnAutoWidth(bool on)
{
    d->autoWidth = on;
    setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    if (!on) {
        d->fitting = true;
        for (int i = 0; i < gridColumnCount(); ++i) {
            if (!d->header->isSectionHidden(i))
                d->header->resizeSection(i, d->baseWidths[i]);
        }
        d->fitting = false;
    }
    fitColumns();
}

bool THVDBcxGrid::columnAutoWidth() const
{
    return d->autoWidth;
}

// The viewport's room without any scroll bar: maximumViewportSize() takes off the bars whose
// policy is "always on", and the footer's own policy is one.
QSize THVDBcxGrid::bareViewportSize() const
{
    QSize size = maximumViewportSize();
    if (verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn)
        size.rwidth() += verticalScrollBar()->sizeHint().width();
    if (horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn)
        size.rheight() += horizontalScrollBar()->sizeHint().height();
    return size;
}

// The automatic width: fixed columns keep their width, the others share the rest of the
// grid's width in proportion to their base widths. Too narrow for the columns' own widths,
// they keep them and the grid scrolls, so no date or ear tag is cut.
//
// The width is taken as it will be once the scroll bars have settled, not as the viewport has
// it now: switching the horizontal bar changes the viewport's height, which can show or hide
// the vertical bar and so change the width, and a decision on the width of the moment took
// turns without end near the fitting width (each turn through a resize, or a posted layout
// request). The settled width depends only on the grid's size and rows: the room without any
// scroll bar, less the vertical bar when the rows do not fit in its height without the
// horizontal one (which the fitted state hides). The guard stays set over the policy change,
// so the change does not re-enter.
void THVDBcxGrid::fitColumns()
{
    if (!d->autoWidth || d->fitting)
        return;
    std::vector<int> flexible;
    int fixedWidth = 0;
    double baseTotal = 0;
    for (int i = 0; i < gridColumnCount(); ++i) {
        if (d->header->isSectionHidden(i))
            continue;
        if (gridColumn(i).resizable) {
            flexible.push_back(i);
            baseTotal += std::max(d->baseWidths[i], 1);
        } else {
            fixedWidth += d->header->sectionSize(i);
        }
    }
    // The footer's row is taken as it stands, not as a QTableView pass leaves the bottom
    // margin for a moment.
    QSize full = bareViewportSize();
    const int footer = d->footer && !d->footer->isHidden() ? d->footer->rowHeight() : 0;
    full.rheight() += viewportMargins().bottom() - footer;
    bool vertical = false;
    // The footer's own policy follows from this decision; it is not the user's.
    switch (d->footerPolicy ? Qt::ScrollBarAsNeeded : verticalScrollBarPolicy()) {
    case Qt::ScrollBarAlwaysOn:
        vertical = true;
        break;
    case Qt::ScrollBarAlwaysOff:
        break;
    default:
        vertical = verticalHeader()->length() > full.height();
        break;
    }
    const int available = full.width() - (vertical ? verticalScrollBar()->sizeHint().width() : 0);
    if (flexible.empty() || available <= 0)
        return;
    const int room = std::max(available - fixedWidth, int(flexible.size()) * minColumnWidth);
    // Setting a policy lays the scroll area out again even when it does not change.
    const auto setPolicy = [this](Qt::ScrollBarPolicy policy) {
        if (horizontalScrollBarPolicy() != policy)
            setHorizontalScrollBarPolicy(policy);
    };
    d->fitting = true;
    if (room < int(baseTotal)) {
        for (const int i : flexible)
            d->header->resizeSection(i, std::max(d->baseWidths[i], minColumnWidth));
        setPolicy(Qt::ScrollBarAsNeeded);
        d->fitting = false;
        return;
    }
    setPolicy(Qt::ScrollBarAlwaysOff);
    int used = 0;
    for (size_t k = 0; k < flexible.size(); ++k) {
        const int i = flexible[k];
        int w = k + 1 == flexible.size()
            ? room - used
            : int(std::lround(std::max(d->baseWidths[i], 1) * room / baseTotal));
        w = std::max(w, minColumnWidth);
        used += w;
        d->header->resizeSection(i, w);
    }
    d->fitting = false;
}

// With automatic widths the next column to the right gives or takes what the user's column
// gains or loses, so the columns keep filling the grid.
void THVDBcxGrid::columnResizedByUser(int logical, int oldSize, int newSize)
{
    if (d->fitting || logical < 0 || size_t(logical) >= d->baseWidths.size())
        return;
    if (!d->autoWidth) {
        d->baseWidths[logical] = newSize;
        return;
    }
    int neighbour = -1;
    for (int v = d->header->visualIndex(logical) + 1; v < d->header->count(); ++v) {
        const int l = d->header->logicalIndex(v);
        if (!d->header->isSectionHidden(l) && gridColumn(l).resizable) {
            neighbour = l;
            break;
        }
    }
    d->fitting = true;
    if (neighbour < 0) {
        d->header->resizeSection(logical, oldSize);
    } else {
        const int neighbourWidth = d->header->sectionSize(neighbour);
        const int give = std::min(newSize - oldSize, neighbourWidth - minColumnWidth);
        d->header->resizeSection(logical, oldSize + give);
        d->header->resizeSection(neighbour, neighbourWidth - give);
    }
    for (int i = 0; i < gridColumnCount(); ++i) {
        if (!d->header->isSectionHidden(i))
            d->baseWidths[i] = d->header->sectionSize(i);
    }
    d->fitting = false;
}

// Columns stay inside their band: after a move, the bands are put back in their order.
void THVDBcxGrid::keepBandsTogether()
{
    if (d->bands.isEmpty() || d->fitting)
        return;
    std::vector<int> order;
    for (int v = 0; v < d->header->count(); ++v)
        order.push_back(d->header->logicalIndex(v));
    std::stable_sort(order.begin(), order.end(),
        [this](int a, int b) { return d->header->bandOf(a) < d->header->bandOf(b); });
    d->fitting = true;
    applyOrder(*d->header, order);
    d->fitting = false;
}

void THVDBcxGrid::sortIndicatorChanged(int logical, Qt::SortOrder order)
{
    if (logical >= 0 && (logical >= gridColumnCount() || !gridColumn(logical).sortable)) {
        const QSignalBlocker block(d->header);
        d->header->setSortIndicator(d->sortColumn, d->sortOrder);
        return;
    }
    d->sortColumn = logical;
    d->sortOrder = order;
    d->sort->sort(logical, order);
    if (currentIndex().isValid())
        scrollTo(currentIndex());
}
