#pragma once

// Private to db/DataSet*.cpp.

#include <db/DataSet.h>
#include <db/Error.h>

#include <QHash>

#include <vector>

namespace db {

class Query;

using DataSetRow = std::vector<Value>;

[[noreturn]] inline void failDataSet(const QString &operation, const QString &message)
{
    throw Error(operation, message);
}

struct DataSet::Private
{
    Private(DataSet *owner, Transaction &tr)
        : q(owner)
        , transaction(tr)
    {
    }

    DataSet *q;
    Transaction &transaction;
    DataSetSql sql;
    QHash<QString, Value> selectParams;
    QStringList keyFields;
    QHash<QString, QString> generators; // field -> generator

    bool open = false;
    QStringList columns;
    QHash<QString, int> columnIndex; // upper case
    std::vector<DataSetRow> rows; // in select order
    std::vector<int> visible; // rows that pass the filter, in order
    int current = -1; // index into visible
    bool bof = true;
    bool eof = true;
    std::function<bool(const DataSet &, int)> filter;

    DataSetState state = DataSetState::Inactive;
    DataSetRow original; // the row as read, while editing
    bool modified = false;

    DataSetRow &currentRow() { return rows[size_t(visible[size_t(current)])]; }
    int column(const QString &name) const
    {
        const int index = columnIndex.value(name.toUpper(), -1);
        if (index < 0)
            failDataSet(QStringLiteral("Feld lesen"),
                QStringLiteral("Die Datenmenge hat kein Feld %1.").arg(name));
        return index;
    }
    void requireOpen(const char *operation) const
    {
        if (!open)
            failDataSet(
                QString::fromUtf8(operation), QStringLiteral("Die Datenmenge ist nicht geöffnet."));
    }
    std::vector<DataSetRow> select(
        const QString &text, const QHash<QString, Value> &params, bool describe);
    void bind(Query &query, bool insertState) const;
    std::vector<int> filtered();
    void moveTo(int row, bool atBof, bool atEof);
    void insertAt(int row);
    void dropCurrentRow();
    // Leaving a row posts its changes (or drops an untouched new row), as grids expect.
    void checkBrowseMode();
};

} // namespace db
