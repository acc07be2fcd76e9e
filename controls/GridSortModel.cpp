/*
 * Compares rows for the grid's sort proxy. lessThan() reads both cells under GridModel::SortRole,
 * so a column's sort key is already in place, and passes them to compareValues(), which tries
 * emptiness, numbers, equal types and finally German text, in that order.
 */
#include "GridSortModel.h"

#include "DisplayFormat.h"
#include "GridModel.h"

#include <QCollator>
#include <QDateTime>

namespace {

const QCollator &germanCollator()
{
    static const QCollator c = [] {
        QCollator col{QLocale(QLocale::German, QLocale::Germany)};
        col.setCaseSensitivity(Qt::CaseInsensitive);
        return col;
    }();
    return c;
}

bool isEmpty(const QVariant &v)
{
    return !v.isValid() || v.isNull()
        || (v.metaType().id() == QMetaType::QString && v.toString().isEmpty());
}

template <typename T> int order(const T &a, const T &b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

} // namespace

GridSortModel::GridSortModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
    setSortRole(GridModel::SortRole);
}

int GridSortModel::compareValues(const QVariant &a, const QVariant &b, bool emptyLast)
{
    const bool emptyA = isEmpty(a), emptyB = isEmpty(b);
    // Empty values are settled here, so the steps below see filled values on both sides. False
    // sorts before true: with a empty and b filled, order(true, false) gives 1 for emptyLast, and
    // order(false, true) gives -1 otherwise.
    if (emptyA || emptyB)
        return emptyLast ? order(emptyA, emptyB) : order(!emptyA, !emptyB);
    const auto na = DisplayFormat::toNumber(a), nb = DisplayFormat::toNumber(b);
    if (na && nb)
        return order(*na, *nb);
    const int ta = a.metaType().id(), tb = b.metaType().id();
    if (ta == tb) {
        switch (ta) {
        case QMetaType::QDate:
            return order(a.toDate(), b.toDate());
        case QMetaType::QTime:
            return order(a.toTime(), b.toTime());
        case QMetaType::QDateTime:
            return order(a.toDateTime(), b.toDateTime());
        case QMetaType::Bool:
            return order(a.toBool(), b.toBool());
        default:
            break;
        }
    }
    // Numbers before texts when a column mixes them.
    if (na || nb)
        return na ? -1 : 1;
    // Two values of different types, neither of them a number, are compared by their text as well.
    const int c = germanCollator().compare(a.toString(), b.toString());
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool GridSortModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    // Over another kind of model the cast gives null and empty values sort first.
    const auto *grid = qobject_cast<const GridModel *>(sourceModel());
    const bool emptyLast = grid && left.column() >= 0
        && size_t(left.column()) < grid->columns().size()
        && grid->columns().at(size_t(left.column())).emptyLast;
    return compareValues(left.data(sortRole()), right.data(sortRole()), emptyLast) < 0;
}
