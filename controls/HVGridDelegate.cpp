/*
 * Builds the in-place editor of a cell from what the grid says about that cell, fills it with the
 * displayed text, and stores the result through the grid's setCellText() instead of the model.
 * Both kinds of editor remember the text they were filled with, and storing as well as checking
 * compares against it, so an untouched cell is neither checked nor stored. A number is checked in
 * two places: eventFilter() keeps the user in a cell with an invalid text, and setModelData()
 * drops an invalid text that arrives by another way.
 */
#include "HVGridDelegate.h"

#include "FloatInput.h"
#include "HVGridInplaceEdit.h"
#include "HVGrids.h"

#include <db/GermanFormat.h>

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QScopeGuard>

HVGridDelegate::HVGridDelegate(THVCustomGrid &grid)
    : QStyledItemDelegate(&grid)
    , m_grid(grid)
{
}

QWidget *HVGridDelegate::createEditor(
    QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    const int row = index.row(), column = index.column();
    const THVCellEditor e = m_grid.cellEditor(row, column);
    // Without an editor the view leaves the cell closed.
    if (e.type == THVEditType::etReadOnly)
        return nullptr;
    if (e.type == THVEditType::etPick || e.type == THVEditType::etPickReadOnly) {
        auto *pick = new THVGridPickEdit(e.type == THVEditType::etPick, parent);
        pick->addItems(e.pickList);
        pick->setMaxVisibleItems(std::max(1, e.dropDownRows));
        if (e.maxLength > 0 && pick->lineEdit())
            pick->lineEdit()->setMaxLength(e.maxLength);
        // The handler is looked up when the list opens, so one assigned after the editor was
        // created is still called. Row and column are those of the cell at creation.
        THVCustomGrid *grid = &m_grid;
        pick->beforeDropDown = [grid, row, column](QStringList &entries) {
            if (grid->onPicklistDropdown)
                grid->onPicklistDropdown(column, row, entries);
        };
        // A choice from the list is stored at once. Not what the box reports while the view
        // closes it (its typed text matching an entry): that editor is no longer the view's.
        connect(pick, &QComboBox::activated, this, [this, pick, wo = QPersistentModelIndex(index)] {
            if (wo.isValid() && m_grid.indexWidget(wo) == pick)
                Q_EMIT const_cast<HVGridDelegate *>(this)->commitData(pick);
        });
        return pick;
    }
    auto *edit = new THVGridInplaceEdit(parent);
    edit->setNumber(e.type == THVEditType::etNumber, e.digits, e.min, e.max);
    edit->setEllipsis(e.type == THVEditType::etEllipsis);
    if (e.maxLength > 0)
        edit->setMaxLength(e.maxLength);
    edit->setReadOnly(m_grid.istZelleReadOnly(row, column));
    connect(edit, &THVGridInplaceEdit::ellipsisClicked, &m_grid,
        [grid = &m_grid, row, column] { Q_EMIT grid->ellipsisClicked(column, row); });
    return edit;
}

void HVGridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QString text = index.data(Qt::DisplayRole).toString();
    if (auto *pick = qobject_cast<THVGridPickEdit *>(editor))
        pick->setEntryText(text);
    else if (auto *edit = qobject_cast<THVGridInplaceEdit *>(editor))
        edit->setEntryText(text);
}

void HVGridDelegate::setModelData(
    QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const
{
    QString text;
    if (auto *pick = qobject_cast<THVGridPickEdit *>(editor)) {
        text = pick->currentText();
        if (text == pick->entryText())
            return;
    } else if (auto *edit = qobject_cast<THVGridInplaceEdit *>(editor)) {
        text = edit->text();
        // What was shown and not changed is not stored again: a stored value outside the
        // range stays as it is.
        if (text == edit->entryText() || edit->isReadOnly())
            return;
        if (edit->isNumber()) {
            // A commit that did not pass through eventFilter(), such as the one in beginUpdate(),
            // can still bring an invalid text; the cell then keeps its old value.
            if (!FloatInput::isValidValue(text, edit->min(), edit->max()))
                return;
            text = FloatInput::writeValue(
                *GermanFormat::parseNumber(text), edit->min(), edit->max(), edit->digits());
        }
    } else {
        return;
    }
    // setCellText() can rebuild the grid, and the rebuild calls refreshEditor(), which would close
    // the editor whose text is being stored. The flag stops that, and the guard resets it however
    // the function is left.
    m_grid.m_storing = true;
    const auto done = qScopeGuard([this] { m_grid.m_storing = false; });
    m_grid.setCellText(index.row(), index.column(), text);
}

bool HVGridDelegate::eventFilter(QObject *object, QEvent *event)
{
    auto *edit = qobject_cast<THVGridInplaceEdit *>(object);
    if (edit && edit->isNumber() && !edit->isReadOnly()) {
        bool leaving = false;
        if (event->type() == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent *>(event)->reason();
            // A popup or a switch to another window takes the focus only for a while, so neither
            // counts as leaving the cell.
            leaving = reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason;
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            leaving = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Tab
                || key == Qt::Key_Backtab;
        }
        const QString text = edit->text();
        // An unchanged text may leave even outside the range. With a range of 0 to 999, a stored
        // 1500 passes untouched, but 1500 typed over 12 goes back to 12.
        if (leaving && text != edit->entryText()
            && !FloatInput::isValidValue(text, edit->min(), edit->max())) {
            // Back to the value from entering, selected, and the editor stays.
            edit->setText(edit->entryText());
            edit->selectAll();
            if (event->type() == QEvent::FocusOut) {
                // The focus is already on its way out here, so it is taken back later from the
                // event loop. By then the editor may be deleted or hidden, hence the guarded
                // pointer and the visibility test.
                QMetaObject::invokeMethod(
                    edit,
                    [e = QPointer<THVGridInplaceEdit>(edit)] {
                        if (e && e->isVisible()) {
                            e->setFocus(Qt::OtherFocusReason);
                            e->selectAll();
                        }
                    },
                    Qt::QueuedConnection);
            }
            // The event ends here, so the base filter neither commits nor closes the editor
            // because of it.
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}
