// THVDBcxGrid bound to a DataSet: rows from its DataSetModel, the focused row and the data
// set's current row kept the same both ways.
#include "HVcxGrid.h"

#include "HVcxGridPrivate.h"

#include <db/DataSet.h>
#include <db/DataSetModel.h>

// Binds the grid to a DataSet and keeps both current rows equal: a signal from either side runs
// one of the two sync methods, and the shared syncing flag stops the change one makes from echoing
// back through the other.
void THVDBcxGrid::setDataSet(db::DataSet &dataSet)
{
    for (const auto &c : d->dataSetConnections)
        disconnect(c);
    d->dataSetConnections.clear();
    auto *old = d->dataSetModel;
    d->dataSet = &dataSet;
    d->dataSetModel = new db::DataSetModel(dataSet, this);
    d->model->setFieldResolver(
        [ds = &dataSet](const QString &field) { return ds->fieldIndex(field); });
    // The new source is set before the old model is deleted, so d->model never points at a
    // destroyed one.
    d->model->setSourceModel(d->dataSetModel);
    delete old;
    if (d->model->columns().empty())
        createAllColumns();

    d->dataSetConnections.push_back(
        connect(&dataSet, &db::DataSet::currentRowChanged, this, [this] { syncFromDataSet(); }));
    // Queued, so the row is read from the event loop, after the slots connected directly to reset
    // have run.
    d->dataSetConnections.push_back(connect(
        &dataSet, &db::DataSet::reset, this, [this] { syncFromDataSet(); }, Qt::QueuedConnection));
    d->dataSetConnections.push_back(connect(selectionModel(),
        &QItemSelectionModel::currentRowChanged, this, [this] { syncToDataSet(); }));
    syncFromDataSet();
}

void THVDBcxGrid::syncFromDataSet()
{
    if (!d->dataSet || d->syncing)
        return;
    d->syncing = true;
    // A closed data set gives -1, which leaves the grid's focus alone.
    const int row = d->dataSet->isOpen() ? d->dataSet->currentRow() : -1;
    if (row >= 0 && row != currentSourceRow())
        setCurrentSourceRow(row);
    d->syncing = false;
}

void THVDBcxGrid::syncToDataSet()
{
    if (!d->dataSet || d->syncing)
        return;
    // Without a focused row (-1) the data set stays where it is.
    const int row = currentSourceRow();
    if (row < 0 || !d->dataSet->isOpen() || row == d->dataSet->currentRow())
        return;
    d->syncing = true;
    d->dataSet->setCurrentRow(row);
    d->syncing = false;
}
