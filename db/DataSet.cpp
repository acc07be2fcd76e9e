/*
 * Holds the result of a select in memory and offers it as a list of rows with a current one.
 * open() copies all rows from the query into rows; visible then lists the stored indexes that pass
 * the filter, and current is a position in visible, or -1 without rows. Moves to another row go
 * through moveTo(), which first ends a running edit by posting or cancelling it. Changes of the
 * whole row set are bracketed by aboutToReset and reset, so that listeners never read a
 * half-changed state.
 */
#include "DataSet.h"

#include "Query.h"
#include "Transaction.h"
#include "private/DataSetPrivate.h"

#include <QRegularExpression>

namespace db {

namespace {

// Callers carry on without a return after it, so they rely on failDataSet not coming back.
void fail(const QString &operation, const QString &message)
{
    failDataSet(operation, message);
}

} // namespace

// Values of the same type are compared directly, so two nulls are equal. Strings ignore trailing
// blanks: "AB  " equals "AB", but " AB" does not. Different types are equal only as numbers.
bool sameValue(const Value &a, const Value &b, LocateOption option)
{
    if (a.index() == b.index()) {
        if (const auto *s = std::get_if<QString>(&a)) {
            const QString &t = std::get<QString>(b);
            auto trimmed = [](const QString &x) {
                qsizetype n = x.size();
                while (n > 0 && x.at(n - 1) == u' ')
                    --n;
                return QStringView(x).left(n);
            };
            return trimmed(*s).compare(trimmed(t),
                       option == LocateOption::CaseInsensitive ? Qt::CaseInsensitive
                                                               : Qt::CaseSensitive)
                == 0;
        }
        return a == b;
    }
    const Field fa(QString(), a), fb(QString(), b);
    if (fa.isNull() || fb.isNull())
        return false;
    try {
        const auto da = fa.toDouble();
        const auto db = fb.toDouble();
        // With a fractional type on either side the doubles decide. Two whole numbers are compared
        // as 64-bit integers, because doubles blur values above 2^53.
        if (std::holds_alternative<Decimal>(a) || std::holds_alternative<Decimal>(b)
            || std::holds_alternative<double>(a) || std::holds_alternative<double>(b))
            return da == db;
        return fa.toInt64() == fb.toInt64();
    } catch (const Error &) {
        return false; // not both numbers
    }
}

// Returns stored indexes in stored order: if rows 1 and 3 of four pass, the result is {1, 3}, and
// shown row 1 is stored row 3. With a filter set it overwrites visible on the way, so the caller
// must assign the result to it.
std::vector<int> DataSet::Private::filtered()
{
    std::vector<int> shown;
    if (!filter) {
        shown.resize(size_t(rows.size()));
        for (int i = 0; i < rows.size(); ++i)
            shown[size_t(i)] = i;
        return shown;
    }
    // The predicate reads through value(row, column): each stored row is offered as row 0.
    for (int i = 0; i < rows.size(); ++i) {
        visible.assign(1, i);
        if (filter(*q, 0))
            shown.push_back(i);
    }
    return shown;
}

void DataSet::Private::moveTo(int row, bool atBof, bool atEof)
{
    // Ends the edit while current still points to the edited row. If posting throws, the position
    // stays as it was. A move to the same row leaves the edit open.
    if (row != current)
        checkBrowseMode();
    const bool changed = row != current;
    current = row;
    // Without rows both ends are reached at once, whatever the caller passed.
    bof = atBof || visible.empty();
    eof = atEof || visible.empty();
    if (changed)
        Q_EMIT q->currentRowChanged(row);
}

void DataSet::Private::checkBrowseMode()
{
    if (state != DataSetState::Edit && state != DataSetState::Insert)
        return;
    // An edit or insert in which nothing was changed is dropped instead of written.
    if (modified)
        q->post();
    else
        q->cancel();
}

RowStore DataSet::Private::select(QStringList &names)
{
    Query q(transaction, sql.select);
    for (const QString &name : q.paramNames()) {
        // setParam stores its names in upper case, so the query's names must match that form.
        // Parameters without a value are left unset.
        const auto it = selectParams.constFind(name);
        if (it != selectParams.constEnd())
            q.setParam(name, *it);
    }
    q.execute();
    const int count = q.columnCount();
    for (int i = 0; i < count; ++i)
        names.append(q.columnName(i));
    RowStore result(count);
    while (q.next()) {
        Value *row = result.append();
        for (int i = 0; i < count; ++i)
            row[i] = q.value(i);
    }
    return result;
}

DataSet::DataSet(Transaction &transaction, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>(this, transaction))
{
}

// Defined here, where Private is a complete type for the unique_ptr.
DataSet::~DataSet() = default;

void DataSet::setSql(const DataSetSql &sql)
{
    d->sql = sql;
    // Plain SQL no longer belongs to a table definition. setTable() therefore stores its
    // definition last, after calling this.
    d->table.reset();
}

void DataSet::setTable(const TableDef &def)
{
    setSql(tableSql(def));
    setKeyFields({def.key});
    if (!def.generator.isEmpty())
        setGenerator(def.key, def.generator);
    d->table = def;
}

const DataSetSql &DataSet::sql() const
{
    return d->sql;
}

void DataSet::setParam(const QString &name, const Value &value)
{
    // Has no effect on rows already loaded; the next open() or refresh() uses it.
    d->selectParams.insert(name.toUpper(), value);
}

void DataSet::setKeyFields(const QStringList &fields)
{
    d->keyFields = fields;
}

void DataSet::setGenerator(const QString &field, const QString &generator)
{
    // A letter first, then letters, digits, "_" or "$"; an empty name is refused too.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    if (!identifier.match(generator).hasMatch())
        fail(QStringLiteral("Generator setzen"),
            QStringLiteral("Ungültiger Generatorname: %1").arg(generator));
    d->generators.insert(field.toUpper(), generator.toUpper());
}

Transaction &DataSet::transaction() const
{
    return d->transaction;
}

void DataSet::open()
{
    if (d->open)
        close();
    d->pending.clear();
    d->forgetPosted();
    d->lookUpFirst = false;
    d->carrier = false;
    QStringList names;
    // The query runs before aboutToReset, so if it throws, the data set stays closed and no reset
    // has been announced.
    RowStore rows = d->select(names);
    Q_EMIT aboutToReset();
    d->rows = std::move(rows);
    d->columns = names;
    d->columnIndex.clear();
    for (int i = 0; i < names.size(); ++i) {
        // When two columns share a name, the first one is found by it.
        if (!d->columnIndex.contains(names.at(i).toUpper()))
            d->columnIndex.insert(names.at(i).toUpper(), i);
    }
    d->open = true;
    d->state = DataSetState::Browse;
    // Comes after rows, columns and the open state are set, because the filter reads through this
    // object.
    d->visible = d->filtered();
    d->current = d->visible.empty() ? -1 : 0;
    d->bof = true;
    d->eof = d->visible.empty();
    Q_EMIT reset();
    Q_EMIT stateChanged(d->state);
    Q_EMIT currentRowChanged(d->current);
}

void DataSet::close()
{
    if (!d->open)
        return;
    // Closing discards an unfinished edit; it does not post it.
    if (d->state != DataSetState::Browse)
        cancel();
    d->pending.clear();
    d->forgetPosted();
    d->lookUpFirst = false;
    d->carrier = false;
    Q_EMIT aboutToReset();
    d->open = false;
    d->rows = RowStore();
    d->visible.clear();
    d->current = -1;
    d->bof = d->eof = true;
    d->state = DataSetState::Inactive;
    Q_EMIT reset();
    Q_EMIT stateChanged(d->state);
    Q_EMIT currentRowChanged(-1);
}

bool DataSet::isOpen() const
{
    return d->open;
}

void DataSet::refresh()
{
    d->requireOpen("Aktualisieren");
    d->checkBrowseMode();
    QList<Value> key;
    const int previous = d->current;
    // The key is copied before open() replaces the rows. checkBrowseMode() has already posted a
    // changed row, so the key is the current one.
    if (d->current >= 0) {
        for (const QString &k : std::as_const(d->keyFields))
            key.append(d->currentRow()[d->column(k)]);
    }
    open();
    if (previous < 0 || isEmpty())
        return;
    if (!key.isEmpty()) {
        for (int r = 0; r < rowCount(); ++r) {
            bool same = true;
            for (qsizetype k = 0; k < key.size() && same; ++k)
                same = sameValue(value(r, d->column(d->keyFields.at(k))), key.at(k));
            if (same) {
                setCurrentRow(r);
                return;
            }
        }
    }
    // Without key fields, or when the row is gone, the old position is kept as far as possible:
    // position 9 with 7 rows left becomes 6.
    setCurrentRow(std::min(previous, rowCount() - 1));
}

int DataSet::rowCount() const
{
    return int(d->visible.size());
}

bool DataSet::isEmpty() const
{
    return d->visible.empty();
}

int DataSet::currentRow() const
{
    return d->current;
}

void DataSet::setCurrentRow(int row)
{
    d->requireOpen("Datensatz wählen");
    if (row < 0 || row >= rowCount())
        fail(QStringLiteral("Datensatz wählen"),
            QStringLiteral("Die Datenmenge hat keine Zeile %1.").arg(row));
    d->moveTo(row, false, false);
}

void DataSet::first()
{
    d->requireOpen("Datensatz wählen");
    // On an empty set this moves to -1, and moveTo() sets both end flags.
    d->moveTo(isEmpty() ? -1 : 0, true, false);
}

void DataSet::last()
{
    d->requireOpen("Datensatz wählen");
    d->moveTo(rowCount() - 1, false, true);
}

bool DataSet::next()
{
    d->requireOpen("Datensatz wählen");
    // Reaching the last row does not set eof; only a further step does. With three rows, two calls
    // return true and the third returns false and sets eof, so a loop until eof handles the last
    // row too. A running edit is ended even though the position stays.
    if (d->current + 1 >= rowCount()) {
        d->checkBrowseMode();
        d->eof = true;
        return false;
    }
    d->moveTo(d->current + 1, false, false);
    return true;
}

bool DataSet::prior()
{
    d->requireOpen("Datensatz wählen");
    if (d->current <= 0) {
        d->checkBrowseMode();
        d->bof = true;
        return false;
    }
    d->moveTo(d->current - 1, false, false);
    return true;
}

bool DataSet::eof() const
{
    return d->eof;
}

bool DataSet::bof() const
{
    return d->bof;
}

int DataSet::fieldCount() const
{
    return int(d->columns.size());
}

QString DataSet::fieldName(int index) const
{
    return d->columns.value(index);
}

int DataSet::fieldIndex(const QString &name) const
{
    return d->columnIndex.value(name.toUpper(), -1);
}

Field DataSet::field(const QString &name) const
{
    const int column = d->column(name);
    // Notes which columns are read, but only while readByCheck has been sized; otherwise nothing
    // is recorded.
    if (size_t(column) < d->readByCheck.size())
        d->readByCheck[size_t(column)] = true;
    // Without a current row the field keeps its name and is null.
    if (d->current < 0)
        return Field(d->columns.at(column), std::monostate{});
    return Field(d->columns.at(column), d->currentRow()[column]);
}

Value DataSet::value(int row, int column) const
{
    // Translates the shown row into the stored one. Row and column must be in range.
    return d->rows.row(d->visible[size_t(row)])[column];
}

bool DataSet::locate(const QString &field, const Value &value, LocateOption option)
{
    d->requireOpen("Suchen");
    const int column = d->column(field);
    // Ends a running edit before the search, so this happens even when nothing is found. In that
    // case the position does not change.
    d->checkBrowseMode();
    for (int r = 0; r < rowCount(); ++r) {
        if (sameValue(this->value(r, column), value, option)) {
            d->moveTo(r, false, false);
            return true;
        }
    }
    return false;
}

void DataSet::setFilter(std::function<bool(const DataSet &, int row)> predicate)
{
    // On a closed data set the filter is only stored, and open() applies it. An empty function
    // shows all rows again.
    d->filter = std::move(predicate);
    if (!d->open)
        return;
    d->checkBrowseMode();
    // The stored index must be taken before filtered() overwrites visible.
    const int keep = d->current >= 0 ? d->visible[size_t(d->current)] : -1;
    Q_EMIT aboutToReset();
    d->visible = d->filtered();
    const auto it = std::find(d->visible.begin(), d->visible.end(), keep);
    // Stays on the same stored row where possible: with {0, 1, 2, 3} and position 2, a new list
    // {1, 2} gives position 1. If the row is filtered out, the first one becomes current.
    d->current = it != d->visible.end() ? int(it - d->visible.begin()) : (isEmpty() ? -1 : 0);
    d->bof = d->current <= 0;
    d->eof = isEmpty();
    Q_EMIT reset();
    Q_EMIT currentRowChanged(d->current);
}

} // namespace db
