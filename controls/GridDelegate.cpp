/*
 * Turns a model index into a drawn cell and handles clicks on check boxes. initStyleOption gathers
 * text, font and colours into one style option; paint offers it to the window's own painter first
 * and then draws by column kind. helpEvent prepares the same option, so it measures with the font
 * the cell is drawn in. paintCheck and editorEvent share checkRect, which keeps the clickable area
 * on the drawn box. A toggle is written to the model, not kept here.
 */
#include "GridDelegate.h"

#include "GridModel.h"
#include "HVcxGrid.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

GridDelegate::GridDelegate(THVDBcxGrid &grid)
    : QStyledItemDelegate(&grid)
    , m_grid(grid)
{
}

void GridDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    // The base class fills the option from the standard roles and must run first, because the
    // lines below override parts of its result.
    QStyledItemDelegate::initStyleOption(option, index);
    const int column = index.column();
    const GridColumn &c = m_grid.gridColumn(column);
    option->text = index.data(GridModel::TextRole).toString();
    option->text.replace(u'\n', QChar::LineSeparator); // the style breaks lines only there
    // The base class sets this flag from the display role, so a text that exists only under
    // TextRole needs it set here.
    if (!option->text.isEmpty())
        option->features |= QStyleOptionViewItem::HasDisplay;
    option->displayAlignment = c.alignment | Qt::AlignVCenter;
    option->textElideMode = Qt::ElideRight;

    option->state &= ~QStyle::State_HasFocus; // no focus rectangle around the cell
    const GridCellStyle s = m_grid.cellStyle(m_grid.sourceRow(index), column);
    if (s.bold || s.italic || s.strikeOut) {
        // Bold adds to a font that is already bold, while italic and strike-out replace what the
        // font had. The metrics must follow the font, or eliding and the hint would measure with
        // the wrong widths.
        option->font.setBold(s.bold || option->font.bold());
        option->font.setItalic(s.italic);
        option->font.setStrikeOut(s.strikeOut);
        option->fontMetrics = QFontMetrics(option->font);
    }
    if (s.background.isValid())
        option->backgroundBrush = QBrush(s.background);
    if (s.foreground.isValid())
        option->palette.setColor(QPalette::Text, s.foreground);
}

void GridDelegate::paint(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const int column = index.column();
    // A painter that returns true has drawn the whole cell; on false the drawing by kind goes on.
    if (const auto &custom = m_grid.cellPainter();
        custom && custom(painter, opt, m_grid.sourceRow(index), column))
        return;
    const GridColumn &c = m_grid.gridColumn(column);
    switch (c.kind) {
    case GridColumn::Kind::Image: {
        const QVariant v = index.data(Qt::DisplayRole);
        bool ok = false;
        // An empty value converts to 0 with ok false. Without the check such a cell would ask for
        // image 0 instead of -1.
        const int image = v.toInt(&ok);
        opt.text.clear();
        ZeichneBildInZelle(c.images, ok ? image : -1, painter, -1, -1, opt);
        return;
    }
    case GridColumn::Kind::CheckBox:
        paintCheck(painter, opt, index);
        return;
    case GridColumn::Kind::Text:
        break;
    }
    const QWidget *w = opt.widget;
    QStyle *style = w ? w->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
}

QRect GridDelegate::checkRect(const QStyleOptionViewItem &option) const
{
    const QWidget *w = option.widget;
    QStyle *style = w ? w->style() : QApplication::style();
    const int size = style->pixelMetric(QStyle::PM_IndicatorWidth, &option, w);
    // Centres the box: in a cell 60 pixels wide, an indicator of 16 starts 22 pixels from the left
    // edge.
    const int x = option.rect.left() + (option.rect.width() - size) / 2;
    const int y = option.rect.top() + (option.rect.height() - size) / 2;
    return QRect(x, y, size, size);
}

void GridDelegate::paintCheck(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QWidget *w = option.widget;
    QStyle *style = w ? w->style() : QApplication::style();
    QStyleOptionViewItem panel = option;
    panel.text.clear();
    // The panel brings the background and selection across the whole cell; the indicator drawn
    // afterwards covers only its own square.
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &panel, painter, w);
    QStyleOptionViewItem check = option;
    check.rect = checkRect(option);
    // Clears any check state the base class took from the model, so that exactly one of On and Off
    // is set below. A tick of -1 is drawn as Off.
    check.state &= ~(QStyle::State_On | QStyle::State_Off | QStyle::State_NoChange);
    const int tick = m_grid.gridColumn(index.column()).tickOf(index.data(Qt::DisplayRole));
    check.state |= tick == 1 ? QStyle::State_On : QStyle::State_Off;
    style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, painter, w);
}

bool GridDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
    const QStyleOptionViewItem &option, const QModelIndex &index)
{
    const GridColumn &c = m_grid.gridColumn(index.column());
    if (c.kind != GridColumn::Kind::CheckBox || c.readOnly)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    bool toggle = false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto *me = static_cast<QMouseEvent *>(event);
        // A press only reports whether it hit the box; the value changes on release. The margin of
        // 2 pixels on each side lets a 16 pixel box react over 20 pixels.
        return me->button() == Qt::LeftButton
            && checkRect(option).adjusted(-2, -2, 2, 2).contains(me->position().toPoint());
    }
    case QEvent::MouseButtonRelease: {
        const auto *me = static_cast<QMouseEvent *>(event);
        toggle = me->button() == Qt::LeftButton
            && checkRect(option).adjusted(-2, -2, 2, 2).contains(me->position().toPoint());
        break;
    }
    case QEvent::KeyPress:
        toggle = static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space;
        break;
    default:
        break;
    }
    if (!toggle)
        return false;
    // An empty or unknown value (-1) counts as not ticked, so its first toggle writes
    // checkedValue.
    const bool ticked = c.tickOf(index.data(Qt::DisplayRole)) == 1;
    model->setData(index, ticked ? c.uncheckedValue : c.checkedValue, Qt::EditRole);
    return true;
}

bool GridDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
    const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    // Cell hints: the whole text of a cell that shows it cut off.
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QStringList lines = opt.text.split(u'\n');
    bool cut = lines.size() > std::max(1, m_grid.gridColumn(index.column()).lines);
    for (const QString &line : lines)
        cut = cut || opt.fontMetrics.horizontalAdvance(line) > opt.rect.width() - 6;
    if (!cut) {
        // Takes down a hint that may still be showing from another cell.
        QToolTip::hideText();
        return false;
    }
    QToolTip::showText(event->globalPos(), opt.text, view);
    return true;
}
