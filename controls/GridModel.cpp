/*
 * Presents a source table model under the grid's own columns while keeping its row numbers.
 * resolveColumns() maps each entry of m_columns to a source column or -1, and value() uses that
 * map, or the column's own function, for display, texts and sums. connectSource() turns the
 * source's change signals into this model's begin and end calls. m_sourceColumns and m_sums are
 * indexed like m_columns, so a change to the column list must be followed by resolveColumns()
 * before a cell is read.
 */
#include "GridModel.h"

#include "DisplayFormat.h"

GridModel::GridModel(QObject *parent)
    : QAbstractTableModel(parent)
{
    // Slots run in order of connection, so these, made first, clear the sums before a view
    // connected later asks for sum() in its own slot. Column changes need no entry here because
    // resolveColumns() clears the sums itself.
    connect(this, &QAbstractItemModel::modelReset, this, [this] { invalidateSums(); });
    connect(this, &QAbstractItemModel::dataChanged, this, [this] { invalidateSums(); });
    connect(this, &QAbstractItemModel::rowsInserted, this, [this] { invalidateSums(); });
    connect(this, &QAbstractItemModel::rowsRemoved, this, [this] { invalidateSums(); });
}

GridModel::~GridModel() = default;

void GridModel::setSourceModel(QAbstractItemModel *model)
{
    beginResetModel();
    // The old source's connections go before m_source changes; otherwise its signals would still
    // open and close resets here. A null model is accepted and leaves the grid with its columns
    // but no rows.
    for (const auto &c : m_connections)
        disconnect(c);
    m_connections.clear();
    m_source = model;
    connectSource();
    resolveColumns();
    endResetModel();
}

void GridModel::connectSource()
{
    if (!m_source)
        return;
    QAbstractItemModel *s = m_source;
    const auto add = [this](QMetaObject::Connection c) { m_connections.push_back(c); };
    add(connect(s, &QObject::destroyed, this, [this] {
        beginResetModel();
        m_source = nullptr;
        endResetModel();
    }));
    // Rows map one to one, so row signals pass straight through; anything that reorders or
    // changes the columns of the source is a reset here.
    add(connect(s, &QAbstractItemModel::modelAboutToBeReset, this, [this] { beginResetModel(); }));
    // Fields may differ after a reset, so the map is rebuilt before endResetModel() lets views
    // read again.
    add(connect(s, &QAbstractItemModel::modelReset, this, [this] {
        resolveColumns();
        endResetModel();
    }));
    add(connect(
        s, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] { beginResetModel(); }));
    add(connect(s, &QAbstractItemModel::layoutChanged, this, [this] { endResetModel(); }));
    add(connect(s, &QAbstractItemModel::rowsAboutToBeInserted, this,
        [this](const QModelIndex &, int first, int last) { beginInsertRows({}, first, last); }));
    add(connect(s, &QAbstractItemModel::rowsInserted, this, [this] { endInsertRows(); }));
    add(connect(s, &QAbstractItemModel::rowsAboutToBeRemoved, this,
        [this](const QModelIndex &, int first, int last) { beginRemoveRows({}, first, last); }));
    add(connect(s, &QAbstractItemModel::rowsRemoved, this, [this] { endRemoveRows(); }));
    add(connect(s, &QAbstractItemModel::rowsAboutToBeMoved, this, [this] { beginResetModel(); }));
    add(connect(s, &QAbstractItemModel::rowsMoved, this, [this] { endResetModel(); }));
    add(connect(
        s, &QAbstractItemModel::columnsAboutToBeInserted, this, [this] { beginResetModel(); }));
    add(connect(s, &QAbstractItemModel::columnsInserted, this, [this] {
        resolveColumns();
        endResetModel();
    }));
    add(connect(
        s, &QAbstractItemModel::columnsAboutToBeRemoved, this, [this] { beginResetModel(); }));
    add(connect(s, &QAbstractItemModel::columnsRemoved, this, [this] {
        resolveColumns();
        endResetModel();
    }));
    // Columns are matched by horizontal header text by default, so a renamed header can point a
    // column elsewhere; vertical headers have no part in the map.
    add(connect(s, &QAbstractItemModel::headerDataChanged, this, [this](Qt::Orientation o) {
        if (o == Qt::Horizontal) {
            beginResetModel();
            resolveColumns();
            endResetModel();
        }
    }));
    add(connect(s, &QAbstractItemModel::dataChanged, this,
        [this](const QModelIndex &tl, const QModelIndex &br) {
            // A calculated column may depend on any field, so the full width is reported whichever
            // source column changed: with 5 grid columns, a change in rows 2 to 4 becomes (2,0) to
            // (4,4). Without columns the right edge would be -1, so nothing is emitted.
            if (!m_columns.empty())
                Q_EMIT dataChanged(index(tl.row(), 0), index(br.row(), int(m_columns.size()) - 1));
        }));
}

void GridModel::setFieldResolver(std::function<int(const QString &)> resolver)
{
    beginResetModel();
    m_resolver = std::move(resolver);
    resolveColumns();
    endResetModel();
}

int GridModel::addColumn(const GridColumn &column)
{
    const int at = int(m_columns.size());
    beginInsertColumns({}, at, at);
    m_columns.push_back(column);
    resolveColumns();
    endInsertColumns();
    return at;
}

void GridModel::clearColumns()
{
    beginResetModel();
    m_columns.clear();
    resolveColumns();
    endResetModel();
}

int GridModel::columnIndex(const QString &name) const
{
    for (size_t i = 0; i < m_columns.size(); ++i) {
        if (QString::compare(m_columns[i].name, name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

int GridModel::sourceColumn(int column) const
{
    return column >= 0 && size_t(column) < m_sourceColumns.size() ? m_sourceColumns[column] : -1;
}

void GridModel::resolveColumns()
{
    m_sourceColumns.assign(m_columns.size(), -1);
    m_sums.assign(m_columns.size(), std::nullopt);
    if (!m_source)
        return;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        const GridColumn &c = m_columns[i];
        if (c.value)
            continue;
        // An empty field falls back to the column's name. A resolver, when set, decides alone: its
        // -1 is not followed by a header search.
        const QString field = c.field.isEmpty() ? c.name : c.field;
        if (m_resolver) {
            m_sourceColumns[i] = m_resolver(field);
            continue;
        }
        for (int s = 0; s < m_source->columnCount(); ++s) {
            const QString header = m_source->headerData(s, Qt::Horizontal).toString();
            if (QString::compare(header, field, Qt::CaseInsensitive) == 0) {
                m_sourceColumns[i] = s;
                break;
            }
        }
    }
}

QVariant GridModel::value(int row, int column) const
{
    if (!m_source || column < 0 || size_t(column) >= m_columns.size())
        return {};
    const GridColumn &c = m_columns[column];
    // Calculated columns are served before the map is read, where they stand at -1. They too need
    // a source, since rowCount() takes its rows from there.
    if (c.value)
        return c.value(row);
    const int sc = m_sourceColumns[column];
    return sc < 0 ? QVariant() : m_source->data(m_source->index(row, sc), Qt::DisplayRole);
}

// A column's own text function replaces DisplayFormat entirely. at() throws for a column out of
// range, unlike value(), which returns an empty variant.
QString GridModel::textOf(int column, const QVariant &value) const
{
    const GridColumn &c = m_columns.at(size_t(column));
    if (c.text)
        return c.text(value);
    return DisplayFormat::format(value, c.displayFormat);
}

QString GridModel::text(int row, int column) const
{
    return textOf(column, value(row, column));
}

std::optional<double> GridModel::sum(int column) const
{
    if (column < 0 || size_t(column) >= m_columns.size())
        return std::nullopt;
    // Two levels of optional: the outer one empty means not computed yet, the inner one empty
    // means computed but no number found, which saves rescanning a text column.
    auto &cached = m_sums[column];
    if (!cached) {
        std::optional<double> total;
        const int rows = rowCount();
        for (int r = 0; r < rows; ++r) {
            // Values that give no number are skipped, not counted as 0: 2, a value without a
            // number and 3.5 sum to 5.5, while a column without numbers stays nullopt instead of
            // 0.
            if (const auto v = DisplayFormat::toNumber(value(r, column)))
                total = total.value_or(0) + *v;
        }
        cached = total;
    }
    return *cached;
}

void GridModel::invalidateSums()
{
    m_sums.assign(m_columns.size(), std::nullopt);
}

int GridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_source ? 0 : m_source->rowCount();
}

int GridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return value(index.row(), index.column());
    case TextRole:
        return text(index.row(), index.column());
    case SortRole: {
        const GridColumn &c = m_columns[index.column()];
        return c.sortKey ? c.sortKey(index.row()) : value(index.row(), index.column());
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(m_columns[index.column()].alignment | Qt::AlignVCenter);
    default:
        return {};
    }
}

// The write goes to the source only; views hear of it when the source emits dataChanged and
// connectSource() relays it. Calculated and unmapped columns refuse it.
bool GridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const int sc = sourceColumn(index.column());
    if (!index.isValid() || sc < 0 || role != Qt::EditRole)
        return false;
    return m_source->setData(m_source->index(index.row(), sc), value, Qt::EditRole);
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const int sc = sourceColumn(index.column());
    if (sc < 0)
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    return m_source->flags(m_source->index(index.row(), sc));
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || size_t(section) >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_columns[section].caption;
    return {};
}
