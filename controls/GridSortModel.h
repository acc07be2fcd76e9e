#pragma once

#include <QSortFilterProxyModel>

// Sorts the grid's rows by the typed values of a column (numbers as numbers, dates as dates,
// texts in German order without regard to case), empty values first (last in a column that asks
// for it); a column's own sort key takes the place of its value.
class GridSortModel final : public QSortFilterProxyModel
{
    Q_OBJECT
public:
    explicit GridSortModel(QObject *parent = nullptr);

    // -1 when a is less, 0 when equal, 1 when greater.
    [[nodiscard]] static int compareValues(
        const QVariant &a, const QVariant &b, bool emptyLast = false);

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;
};
