#pragma once

#include <QStyledItemDelegate>

class THVCustomGrid;

// Creates the in-place editor a typed string grid asks for, checks number cells when they are
// left, and stores only texts that were changed.
class HVGridDelegate final : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit HVGridDelegate(THVCustomGrid &grid);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(
        QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    THVCustomGrid &m_grid;
};
