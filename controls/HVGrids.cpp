/*
 * Sets up a table for in-place editing and decides when it is rebuilt. requestUpdate() calls the
 * subclass's updateProp() at once or, between beginUpdate() and endUpdate(), only notes that a
 * rebuild is due. The suspension is a flag and not a counter, so the first endUpdate() ends it
 * even after nested beginUpdate() calls. The open editor is found through the focus widget.
 */
#include "HVGrids.h"

#include "HVGridDelegate.h"
#include "HVGridInplaceEdit.h"

#include <QApplication>
#include <QHeaderView>

THVCustomGrid::THVCustomGrid(QWidget *parent)
    : QTableWidget(parent)
{
    setItemDelegate(new HVGridDelegate(*this));
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setTabKeyNavigation(true);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setHighlightSections(false);
}

THVCustomGrid::~THVCustomGrid() = default;

void THVCustomGrid::beginUpdate()
{
    // Set before the commit below, so that a change stored by it is noted for endUpdate() and does
    // not rebuild the grid here.
    m_canUpdate = false;
    if (QWidget *editor = QApplication::focusWidget();
        editor && state() == EditingState && isAncestorOf(editor)) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void THVCustomGrid::endUpdate(bool force)
{
    m_canUpdate = true;
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    if (force || m_mustUpdate)
        requestUpdate();
}

void THVCustomGrid::requestUpdate()
{
    if (!m_canUpdate) {
        m_mustUpdate = true;
        return;
    }
    m_mustUpdate = false;
    updateProp();
}

void THVCustomGrid::refreshEditor()
{
    QWidget *editor = QApplication::focusWidget();
    if (m_storing || state() != EditingState || !editor || !isAncestorOf(editor))
        return;
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    // The rebuild may have made the cell read-only; it then stays closed.
    if (currentIndex().isValid() && (currentIndex().flags() & Qt::ItemIsEditable))
        edit(currentIndex());
}

void THVCustomGrid::dropDown(bool down)
{
    const QModelIndex index = currentIndex();
    auto *pick = qobject_cast<THVGridPickEdit *>(QApplication::focusWidget());
    if (!pick || !index.isValid())
        return;
    if (down)
        pick->showPopup();
    else
        pick->hidePopup();
}
