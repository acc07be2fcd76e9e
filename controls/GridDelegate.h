#pragma once

#include <QStyledItemDelegate>

class THVDBcxGrid;

// Draws the grid's cells the way the style draws item views, with the column's text, alignment
// and kind (check box, image) and the window's per-cell look; toggles check-box cells.
class GridDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit GridDelegate(THVDBcxGrid &grid);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
        const QModelIndex &index) override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
        const QModelIndex &index) override;

private:
    void paintCheck(
        QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const;
    [[nodiscard]] QRect checkRect(const QStyleOptionViewItem &option) const;

    THVDBcxGrid &m_grid;
};
