#pragma once

#include <db/Field.h>
#include <db/Value.h>

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace db {

class Transaction;
struct TableDef;

// The SQL of an editable DataSet. Modify statements name new values as :FIELD and the values
// read from the database as :OLD_FIELD; refresh re-reads one row by its key (:FIELD).
struct DataSetSql
{
    QString select;
    QString refresh; // optional: re-read the row after post
    QString insert;
    QString update;
    QString remove;
};

enum class DataSetState { Inactive, Browse, Edit, Insert };
enum class LocateOption { Exact, CaseInsensitive };

// An editable record set over a select (all rows are fetched on open): browse, edit and
// insert states, fields with value and NULL, a before-post hook that may abort (by throwing),
// post, cancel, delete, refresh, locate, filter. Bound widgets and DataSetModel follow its
// signals. Changes go through the borrowed Transaction; nothing is committed here.
class DataSet : public QObject
{
    Q_OBJECT
public:
    explicit DataSet(Transaction &transaction, QObject *parent = nullptr);
    ~DataSet() override;

    void setSql(const DataSetSql &sql);
    // The statements, key and generator of one table (db/TableSql.h); a post of an edited
    // row then writes only the columns that differ from the row as read.
    void setTable(const TableDef &def);
    [[nodiscard]] const DataSetSql &sql() const;
    void setParam(const QString &name, const Value &value); // parameters of the select
    void setParam(const QString &name, const char *) = delete;
    void setKeyFields(const QStringList &fields);   // identify a row (refresh, keep position)
    // The field takes GEN_ID(generator, 1) when a new row is posted with the field NULL.
    void setGenerator(const QString &field, const QString &generator);
    [[nodiscard]] Transaction &transaction() const;

    void open();
    void close();
    [[nodiscard]] bool isOpen() const;
    // Re-runs the select and goes back to the row with the same key (else the same index).
    void refresh();

    // Rows (after the filter).
    [[nodiscard]] int rowCount() const;
    [[nodiscard]] bool isEmpty() const;
    [[nodiscard]] int currentRow() const; // -1 when empty
    void setCurrentRow(int row);
    void first();
    void last();
    bool next();  // false at the end (stays on the last row)
    bool prior(); // false at the beginning
    [[nodiscard]] bool eof() const;
    [[nodiscard]] bool bof() const;

    // Fields of the current row (the edit buffer in Edit/Insert state).
    [[nodiscard]] int fieldCount() const;
    [[nodiscard]] QString fieldName(int index) const;
    [[nodiscard]] int fieldIndex(const QString &name) const; // -1 when missing
    [[nodiscard]] Field field(const QString &name) const;
    // For models: any row; the current row shows its edit buffer.
    [[nodiscard]] Value value(int row, int column) const;
    // Setting a value outside Edit/Insert puts the set in Edit first.
    void setValue(const QString &name, const Value &value);
    void setValue(const QString &name, const char *) = delete;
    void setNull(const QString &name);
    [[nodiscard]] bool isModified() const;
    // In Edit state: the field differs from the row as stored when it was last read.
    [[nodiscard]] bool isFieldChanged(const QString &name) const;
    // The name of a field in messages to the user (default: the field name, capitalised).
    void setFieldLabel(const QString &name, const QString &label);

    [[nodiscard]] DataSetState state() const;
    void edit();
    void insert(); // a new row at the current position; the newRecord hook fills defaults
    void append(); // a new row at the end
    // Insert/update SQL after the before-post hook, then refresh of the row. An edited row is
    // first read again by the refresh SQL, so that a save never undoes what another seat
    // committed since it was read: fields changed there and not here take the stored value;
    // a field changed on both is refused with both values named (the edit stays, and the next
    // post stores it). The hook checks the row as merged; when it read a field just taken
    // from the other seat, the post is refused so that the row is seen before it is stored.
    // Right before the write the row is locked and read once more, so that no commit of
    // another seat falls between the last read and the write. A row deleted there is refused.
    //
    // A posted row is stored by the transaction's commit. When that commit fails, or the
    // connection took the work, every row posted in the transaction is written again by the
    // next post: the current one is back in Edit/Insert with its values as posted; when the
    // current row was not posted, it goes to Edit (modified) so that the window shows rows not
    // stored and its save posts, which writes them (an unchanged current row is not written,
    // and the before-post hook does not run for it). A new row
    // whose commit went unanswered is looked up by its key first; found, it is stored already
    // (the farmer is told, Database::notice) and only what differs is written.
    void post();
    // The last post found its new row stored by an earlier commit that went unanswered (see
    // post): rows the window writes along with a new one are stored already as well.
    [[nodiscard]] bool postFoundStored() const;
    void cancel();
    void remove(); // delete SQL for the current row

    // Makes the first row whose field equals value current; false leaves the position.
    // Texts compare without CHAR padding; numbers compare across their types.
    bool locate(const QString &field, const Value &value,
                LocateOption option = LocateOption::Exact);
    // Rows for which the predicate is false are hidden; an empty function shows all. The
    // predicate reads the row through value(row, column).
    void setFilter(std::function<bool(const DataSet &, int row)> predicate);

    // Hooks. beforePost may throw (a German message, or the silent abort) to keep the
    // row in Edit/Insert state; it reads the row through field().
    std::function<void(DataSet &)> onNewRecord;
    std::function<void(DataSet &)> beforePost;
    std::function<void(DataSet &)> afterPost;
    std::function<void(DataSet &)> beforeDelete;

Q_SIGNALS:
    void stateChanged(db::DataSetState state);
    void currentRowChanged(int row);
    void fieldChanged(const QString &name); // a value of the current row was set
    void rowChanged(int row);               // a stored row changed (post, refresh of a row)
    void rowInserted(int row);
    void rowRemoved(int row);
    void reset();                           // opened, closed, refreshed or refiltered
    // Sent before the change, for models (begin/end pairs).
    void aboutToInsertRow(int row);
    void aboutToRemoveRow(int row);
    void aboutToReset();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace db
