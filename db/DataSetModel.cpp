/*
 * Presents a DataSet to Qt views as a flat table, keeping no copy of the rows. Reads go straight
 * to the DataSet, and edits go through its current row. Its signals are translated into the
 * model's change notifications, so the DataSet must announce each reset, insertion and removal
 * both before and after it happens. The model holds only a reference, so the DataSet must outlive
 * its use.
 */
#include "DataSetModel.h"

#include "DataSet.h"

namespace db {

struct DataSetModel::Private
{
    explicit Private(DataSet &ds)
        : dataSet(ds)
    {
    }

    DataSet &dataSet;
    bool readOnly = false;
};

DataSetModel::DataSetModel(DataSet &dataSet, QObject *parent)
    : QAbstractTableModel(parent)
    , d(std::make_unique<Private>(dataSet))
{
    // Qt needs the begin call before the data changes and the matching end call after it, or views
    // and persistent indexes go stale.
    connect(&dataSet, &DataSet::aboutToReset, this, [this] { beginResetModel(); });
    connect(&dataSet, &DataSet::reset, this, [this] { endResetModel(); });
    connect(&dataSet, &DataSet::aboutToInsertRow, this,
        [this](int row) { beginInsertRows({}, row, row); });
    connect(&dataSet, &DataSet::rowInserted, this, [this] { endInsertRows(); });
    connect(&dataSet, &DataSet::aboutToRemoveRow, this,
        [this](int row) { beginRemoveRows({}, row, row); });
    connect(&dataSet, &DataSet::rowRemoved, this, [this] { endRemoveRows(); });
    connect(&dataSet, &DataSet::rowChanged, this, [this](int row) {
        // With no columns the last index would be column -1, which is invalid.
        if (row >= 0 && columnCount() > 0)
            Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
    connect(&dataSet, &DataSet::fieldChanged, this, [this](const QString &name) {
        // The signal carries only a field name, so the changed cell is taken to be in the current
        // row.
        const int row = d->dataSet.currentRow();
        const int column = d->dataSet.fieldIndex(name);
        if (row >= 0 && column >= 0)
            Q_EMIT dataChanged(index(row, column), index(row, column));
    });
}

DataSetModel::~DataSetModel() = default;

DataSet &DataSetModel::dataSet() const
{
    return d->dataSet;
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    // Cells have no children in a table, so a valid parent gives 0.
    return parent.isValid() ? 0 : d->dataSet.rowCount();
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !d->dataSet.isOpen() ? 0 : d->dataSet.fieldCount();
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const Value value = d->dataSet.value(index.row(), index.column());
    // Grids format numbers themselves; an exact decimal goes out as a double.
    if (const auto *decimal = std::get_if<Decimal>(&value))
        return decimal->toDouble();
    return toVariant(value);
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0
        && section < columnCount())
        return d->dataSet.fieldName(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool DataSetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || d->readOnly)
        return false;
    DataSet &ds = d->dataSet;
    // setValue() takes a field but no row, so the edited row must become current first; editing
    // row 5 while row 2 is current moves the DataSet to 5.
    if (ds.currentRow() != index.row())
        ds.setCurrentRow(index.row());
    ds.setValue(ds.fieldName(index.column()), fromVariant(value));
    return true;
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Uses the same flag that makes setData() refuse, so views offer no editor for a write that
    // would be rejected.
    if (index.isValid() && !d->readOnly)
        flags |= Qt::ItemIsEditable;
    return flags;
}

void DataSetModel::setReadOnly(bool readOnly)
{
    d->readOnly = readOnly;
}

} // namespace db
