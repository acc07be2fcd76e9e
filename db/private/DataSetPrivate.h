#pragma once

// Private to db/DataSet*.cpp.

#include <db/DataSet.h>
#include <db/Error.h>
#include <db/TableSql.h>

#include "TransactionPrivate.h"

#include <QHash>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

namespace db {

class Query;

using DataSetRow = std::vector<Value>;

// The rows of a DataSet in blocks of whole rows: one allocation per thousand rows, and
// nothing moves while rows are appended (a grid of 100,000 rows spent most of its open time
// in malloc and in moving values when every row was a vector of its own, or all one vector).
class RowStore
{
public:
    explicit RowStore(int width = 0)
        : m_width(width)
    {
    }

    [[nodiscard]] int width() const { return m_width; }
    [[nodiscard]] int size() const { return m_size; }
    [[nodiscard]] Value *row(int r)
    {
        return m_blocks[size_t(r / blockRows)].get() + (r % blockRows) * m_width;
    }
    [[nodiscard]] const Value *row(int r) const
    {
        return m_blocks[size_t(r / blockRows)].get() + (r % blockRows) * m_width;
    }
    Value *append()
    {
        if (m_size == int(m_blocks.size()) * blockRows)
            m_blocks.push_back(std::make_unique<Value[]>(size_t(blockRows * m_width)));
        return row(m_size++);
    }
    void insert(int r) // an empty row before r
    {
        append();
        for (int i = m_size - 1; i > r; --i)
            std::move(row(i - 1), row(i - 1) + m_width, row(i));
        std::fill(row(r), row(r) + m_width, Value());
    }
    void erase(int r)
    {
        for (int i = r; i + 1 < m_size; ++i)
            std::move(row(i + 1), row(i + 1) + m_width, row(i));
        --m_size;
        std::fill(row(m_size), row(m_size) + m_width, Value());
    }
    [[nodiscard]] DataSetRow copy(int r) const { return DataSetRow(row(r), row(r) + m_width); }
    void assign(int r, const DataSetRow &values)
    {
        std::copy(values.begin(), values.end(), row(r));
    }

private:
    static constexpr int blockRows = 1024;
    std::vector<std::unique_ptr<Value[]>> m_blocks;
    int m_width;
    int m_size = 0;
};

// Values that a person would call equal: numbers across types, CHAR padding ignored.
bool sameValue(const Value &a, const Value &b, LocateOption option = LocateOption::Exact);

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
        commitWatch.d = this;
    }
    ~Private() { forgetPosted(); }
    Private(const Private &) = delete;
    Private &operator=(const Private &) = delete;

    DataSet *q;
    Transaction &transaction;
    DataSetSql sql;
    QHash<QString, Value> selectParams;
    QStringList keyFields;
    QHash<QString, QString> generators; // field -> generator
    std::optional<TableDef> table; // set by setTable: updates name the changed columns

    bool open = false;
    QStringList columns;
    QHash<QString, int> columnIndex; // upper case
    RowStore rows; // in select order
    std::vector<int> visible; // rows that pass the filter, in order
    int current = -1; // index into visible
    bool bof = true;
    bool eof = true;
    std::function<bool(const DataSet &, int)> filter;

    DataSetState state = DataSetState::Inactive;
    DataSetRow original; // the row as read, while editing
    bool modified = false;
    // Columns read through field() while the before-post hook runs (empty otherwise).
    mutable std::vector<bool> readByCheck;
    QHash<QString, QString> labels; // upper-case field name -> label

    // Posted rows wait for their transaction's commit: until that succeeds a post is not
    // stored. When the commit fails (or a broken connection took the work), every row posted
    // in the transaction is stored again by the next post: the current one goes back to Edit
    // or Insert with the values as posted, the others wait in pending.
    struct Posted
    {
        int storage = -1; // the row in rows
        DataSetRow original; // as it was before its first post in the transaction
        bool inserted = false;
    };
    std::vector<Posted> posted;
    std::vector<Posted> pending; // not stored by a failed commit, written by the next post
    // A new row whose commit failed may be stored all the same (a commit without an answer):
    // the next post looks it up by its key first and, when found, stores it as an edit.
    bool lookUpFirst = false;
    // The current row went to Edit after a failed commit only because other rows of the set
    // wait in pending: the window shows that something is not stored, and the next post
    // writes them (the row itself only when the farmer changed it since).
    bool carrier = false;
    // The last post found its new row stored by a commit that went unanswered.
    bool foundStored = false;
    bool toldFound = false; // the farmer heard of it in this post
    // While a pending row is written: its place in rows (else the current row is written).
    int working = -1;
    struct CommitWatch final : TransactionClient
    {
        Private *d = nullptr;
        bool registered = false;
        void transactionEnding() noexcept override {}
        void attachmentEnding() noexcept override {}
        void workEnded(WorkOutcome outcome) noexcept override { d->commitEnded(outcome); }
    } commitWatch;
    void awaitCommit(int storage, const DataSetRow &before, bool inserted);
    void commitEnded(WorkOutcome outcome) noexcept;
    void forgetPosted() noexcept;
    // Rows are inserted or removed before storage: the followed rows move with them.
    void rowsMoved(int storage, int by) noexcept;
    // Writes the rows a failed commit did not store (see pending).
    void writePending();
    // The lock, the merge with the stored row and the write of the row being saved, then its
    // refresh; read: the fields the check read, taken: the fields merged in before it (a
    // merge into a field the check read is refused).
    void store(bool inserting, const std::vector<bool> &read, const std::vector<int> &taken);
    // An Insert row with lookUpFirst that is stored already: now edited against what is stored.
    void takeStoredInsert();
    // In Edit state: the current row holds the values it had when the edit began.
    bool currentUnchanged() const;

    // The row being edited or saved.
    int editStorage() const { return working >= 0 ? working : visible[size_t(current)]; }
    Value *currentRow() { return rows.row(editStorage()); }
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
    // Runs the select with its parameters: the rows, and the column names into names.
    RowStore select(QStringList &names);
    void bind(Query &query, bool insertState) const;
    // :FIELD from values, :OLD_FIELD from old.
    void bind(Query &query, const Value *values, const Value *old) const;
    // Before an edited row is written: the row as stored now merged into the edit (see post).
    // With lock the row is locked first. Returns the columns taken from the stored row.
    std::vector<int> mergeStored(bool lock);
    // Locks the row about to be updated (its table and key, from setTable or the update SQL);
    // false when the statement gives no table to lock.
    bool lockRow();
    [[nodiscard]] QString label(int column) const;
    // Insert or update of the current row (see post).
    void write(bool inserting);
    // The update for an edited row: setTable's columns that changed, else the set update.
    QString updateSql() const;
    std::vector<int> filtered();
    void moveTo(int row, bool atBof, bool atEof);
    void insertAt(int row);
    void dropCurrentRow();
    // Leaving a row posts its changes (or drops an untouched new row), as grids expect.
    void checkBrowseMode();
};

} // namespace db
