#pragma once

#include "GridColumn.h"

#include <QAbstractTableModel>
#include <QPointer>

#include <functional>
#include <optional>
#include <vector>

// The grid's columns over any table model (a DataSetModel or an unbound model), row for row:
// each grid column shows a model column found by its field name or a calculated value, and
// TextRole gives the cell's text as shown (display format, German numbers and dates).
class GridModel final : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Role { TextRole = Qt::UserRole + 100, SortRole };

    explicit GridModel(QObject *parent = nullptr);
    ~GridModel() override;

    void setSourceModel(QAbstractItemModel *model); // borrowed
    [[nodiscard]] QAbstractItemModel *sourceModel() const { return m_source; }
    // Finds the model column of a field; by default the model's horizontal header text.
    void setFieldResolver(std::function<int(const QString &field)> resolver);

    int addColumn(const GridColumn &column);
    void clearColumns();
    [[nodiscard]] const std::vector<GridColumn> &columns() const { return m_columns; }
    [[nodiscard]] GridColumn &column(int index) { return m_columns.at(size_t(index)); }
    [[nodiscard]] int columnIndex(const QString &name) const; // -1 when missing
    [[nodiscard]] int sourceColumn(int column) const; // -1: calculated or missing
    void resolveColumns(); // after the source model's fields changed

    [[nodiscard]] QVariant value(int row, int column) const;
    [[nodiscard]] QString text(int row, int column) const;
    [[nodiscard]] QString textOf(int column, const QVariant &value) const;
    [[nodiscard]] std::optional<double> sum(int column) const; // cached until the data change

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(
        int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    void connectSource();
    void invalidateSums();

    QPointer<QAbstractItemModel> m_source;
    std::vector<QMetaObject::Connection> m_connections;
    std::function<int(const QString &)> m_resolver;
    std::vector<GridColumn> m_columns;
    std::vector<int> m_sourceColumns;
    mutable std::vector<std::optional<std::optional<double>>> m_sums;
};
