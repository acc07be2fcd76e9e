#pragma once

#include <QAbstractTableModel>

namespace db {

class DataSet;

// The DataSet as a table model for grids: one column per field, one row per visible row.
// DisplayRole and EditRole give the typed value (QDate, double, ...); grids format them with
// GermanFormat. setData() writes through the DataSet (edit state, then the field).
class DataSetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit DataSetModel(DataSet &dataSet, QObject *parent = nullptr);
    ~DataSetModel() override;

    [[nodiscard]] DataSet &dataSet() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    void setReadOnly(bool readOnly);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace db
