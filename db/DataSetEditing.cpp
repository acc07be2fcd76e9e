// Editing a DataSet: edit and insert states, post, cancel, delete.
#include "DataSet.h"

#include "Query.h"
#include "Transaction.h"
#include "private/DataSetPrivate.h"

namespace db {

namespace {

void fail(const QString &operation, const QString &message)
{
    failDataSet(operation, message);
}

} // namespace

void DataSet::Private::insertAt(int row)
{
    requireOpen("Einfügen");
    checkBrowseMode();
    forgetPosted(); // the rows move
    lookUpFirst = false;
    const int count = int(visible.size());
    if (row < 0 || row > count)
        row = count;
    const int storage = row < count ? visible[size_t(row)] : rows.size();
    Q_EMIT q->aboutToInsertRow(row);
    rows.insert(storage);
    for (int &v : visible) {
        if (v >= storage)
            ++v;
    }
    visible.insert(visible.begin() + row, storage);
    current = row;
    bof = eof = false;
    original.clear();
    state = DataSetState::Insert;
    Q_EMIT q->rowInserted(row);
    Q_EMIT q->currentRowChanged(row);
    Q_EMIT q->stateChanged(state);
    if (q->onNewRecord)
        q->onNewRecord(*q);
    modified = false; // defaults alone do not make a row worth keeping
}

void DataSet::Private::dropCurrentRow()
{
    forgetPosted(); // the rows move
    lookUpFirst = false;
    const int row = current;
    const int storage = visible[size_t(row)];
    Q_EMIT q->aboutToRemoveRow(row);
    rows.erase(storage);
    visible.erase(visible.begin() + row);
    for (int &v : visible) {
        if (v > storage)
            --v;
    }
    current = std::min(row, int(visible.size()) - 1);
    bof = eof = visible.empty();
    Q_EMIT q->rowRemoved(row);
    Q_EMIT q->currentRowChanged(current);
}

// :FIELD is the value to store, :OLD_FIELD the value as read (for a new row: the new value).
void DataSet::Private::bind(Query &query, bool insertState) const
{
    const Value *row = rows.row(visible[size_t(current)]);
    bind(query, row, !insertState && !original.empty() ? original.data() : row);
}

void DataSet::Private::bind(Query &query, const Value *values, const Value *old) const
{
    for (const QString &name : query.paramNames()) {
        int index = columnIndex.value(name, -1);
        const Value *source = values;
        if (index < 0 && name.startsWith(QLatin1String("OLD_"))) {
            index = columnIndex.value(name.mid(4), -1);
            source = old;
        }
        if (index < 0) {
            throw Error(QStringLiteral("Datensatz speichern"),
                QStringLiteral("Der Parameter :%1 passt zu keinem Feld.").arg(name), {},
                query.sql());
        }
        query.setParam(name, source[index]);
    }
}

// Another seat may have committed this row since it was read. Writing the edit as it stands
// would put that seat's values back to the ones read here, without a word.
void DataSet::Private::mergeStored()
{
    if (sql.refresh.isEmpty() || original.empty())
        return;
    Query fresh(transaction, sql.refresh);
    bind(fresh, original.data(), original.data()); // the row's key as read
    fresh.execute();
    if (!fresh.next()) {
        throw Error(QStringLiteral("Datensatz speichern"),
            QStringLiteral("Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz "
                           "gelöscht.\nIhre Änderungen sind nicht gespeichert."));
    }
    Value *row = currentRow();
    DataSetRow stored = original;
    bool taken = false;
    bool conflict = false;
    for (int i = 0; i < fresh.columnCount(); ++i) {
        const int c = columnIndex.value(fresh.columnName(i).toUpper(), -1);
        if (c < 0)
            continue;
        Value now = fresh.value(i);
        const size_t k = size_t(c);
        if (!sameValue(now, original[k])) {
            if (sameValue(row[c], original[k])) {
                row[c] = now; // changed there only
                taken = true;
            } else if (!sameValue(row[c], now)) {
                conflict = true; // changed on both seats: this edit stays in the buffer
            }
        }
        stored[k] = std::move(now);
    }
    original = std::move(stored); // the next post compares with what is stored now
    if (taken || conflict)
        Q_EMIT q->rowChanged(current);
    if (conflict) {
        throw Error(QStringLiteral("Datensatz speichern"),
            QStringLiteral("Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz "
                           "geändert.\nEs werden jetzt die dort gespeicherten Angaben angezeigt, "
                           "Ihre eigenen Eingaben sind erhalten, aber noch nicht gespeichert.\n"
                           "Bitte prüfen Sie den Datensatz und speichern Sie ihn noch einmal."));
    }
}

void DataSet::Private::awaitCommit(bool inserted)
{
    forgetPosted();
    posted = Posted{visible[size_t(current)], inserted ? DataSetRow() : original, inserted};
    transaction.impl()->addClient(&commitWatch);
    commitWatch.registered = true;
}

void DataSet::Private::forgetPosted() noexcept
{
    posted.reset();
    if (commitWatch.registered) {
        commitWatch.registered = false;
        transaction.impl()->removeClient(&commitWatch);
    }
}

void DataSet::Private::commitEnded(WorkOutcome outcome) noexcept
{
    if (!posted)
        return;
    const Posted p = std::move(*posted);
    forgetPosted();
    if (outcome != WorkOutcome::NotStored || !open || state != DataSetState::Browse
        || current < 0 || visible[size_t(current)] != p.storage) {
        return;
    }
    state = p.inserted ? DataSetState::Insert : DataSetState::Edit;
    original = p.original;
    modified = true;
    lookUpFirst = p.inserted;
    Q_EMIT q->stateChanged(state);
}

void DataSet::Private::takeStoredInsert()
{
    if (sql.refresh.isEmpty())
        return;
    Value *row = currentRow();
    Query stored(transaction, sql.refresh);
    bind(stored, row, row); // by the key the row was inserted with
    stored.execute();
    if (!stored.next())
        return;
    original = rows.copy(visible[size_t(current)]);
    for (int i = 0; i < stored.columnCount(); ++i) {
        const int c = columnIndex.value(stored.columnName(i).toUpper(), -1);
        if (c >= 0)
            original[size_t(c)] = stored.value(i);
    }
    state = DataSetState::Edit; // stored: what differs is written as a change
}

QString DataSet::Private::updateSql() const
{
    if (!table)
        return sql.update;
    const Value *row = rows.row(visible[size_t(current)]);
    QStringList changed;
    QStringList candidates = table->columns;
    candidates.prepend(table->key);
    for (const QString &name : std::as_const(candidates)) {
        const int c = columnIndex.value(name.toUpper(), -1);
        if (c >= 0 && (original.empty() || !sameValue(row[c], original[size_t(c)])))
            changed.append(name);
    }
    return tableUpdateSql(*table, changed);
}

void DataSet::setValue(const QString &name, const Value &value)
{
    const int column = d->column(name);
    if (d->state == DataSetState::Browse)
        edit();
    else
        d->requireOpen("Feld setzen");
    d->currentRow()[column] = value;
    d->modified = true;
    Q_EMIT fieldChanged(d->columns.at(column));
}

void DataSet::setNull(const QString &name)
{
    setValue(name, std::monostate{});
}

bool DataSet::isModified() const
{
    return d->modified;
}

DataSetState DataSet::state() const
{
    return d->state;
}

void DataSet::edit()
{
    d->requireOpen("Bearbeiten");
    if (d->state != DataSetState::Browse)
        return;
    if (d->current < 0)
        fail(QStringLiteral("Bearbeiten"), QStringLiteral("Es ist kein Datensatz vorhanden."));
    d->original = d->rows.copy(d->visible[size_t(d->current)]);
    d->modified = false;
    d->state = DataSetState::Edit;
    Q_EMIT stateChanged(d->state);
}

void DataSet::insert()
{
    d->insertAt(std::max(d->current, 0));
}

void DataSet::append()
{
    d->insertAt(-1);
}

void DataSet::post()
{
    if (d->state != DataSetState::Edit && d->state != DataSetState::Insert)
        return;
    if (d->state == DataSetState::Insert && d->lookUpFirst)
        d->takeStoredInsert();
    if (beforePost)
        beforePost(*this); // may throw: the row stays in Edit/Insert state
    const bool inserting = d->state == DataSetState::Insert;
    if (!inserting)
        d->mergeStored(); // may throw: the row stays in Edit state
    const QString text = inserting ? d->sql.insert : d->updateSql();
    const bool nothingChanged = !inserting && d->table && text.isEmpty();
    if (text.isEmpty() && !nothingChanged) {
        fail(QStringLiteral("Datensatz speichern"),
            QStringLiteral("Für diese Datenmenge ist kein SQL zum Speichern gesetzt."));
    }
    Value *row = d->currentRow();
    if (inserting) {
        for (auto it = d->generators.cbegin(); it != d->generators.cend(); ++it) {
            const int column = d->column(it.key());
            if (std::holds_alternative<std::monostate>(row[column])) {
                Query gen(d->transaction,
                    QStringLiteral("SELECT GEN_ID(%1, 1) FROM RDB$DATABASE").arg(it.value()));
                row[column] = gen.scalar();
            }
        }
    }
    if (!nothingChanged) {
        Query write(d->transaction, text);
        d->bind(write, inserting);
        write.execute();
        if (!inserting && d->table && write.rowsAffected() == 0) {
            fail(QStringLiteral("Datensatz speichern"),
                QStringLiteral("Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz "
                               "gelöscht.\nIhre Änderungen sind nicht gespeichert."));
        }
    }
    if (!d->sql.refresh.isEmpty()) {
        // The row as the database has it now (computed columns, defaults, triggers).
        Query fresh(d->transaction, d->sql.refresh);
        d->bind(fresh, inserting);
        fresh.execute();
        if (fresh.next()) {
            // By name: the refresh may read the table while the select reads a view or a join.
            const bool sameShape = fresh.columnCount() == fieldCount();
            for (int i = 0; i < fresh.columnCount(); ++i) {
                int c = d->columnIndex.value(fresh.columnName(i).toUpper(), -1);
                if (c < 0 && sameShape)
                    c = i;
                if (c >= 0)
                    row[c] = fresh.value(i);
            }
        }
    }
    d->lookUpFirst = false; // written: the row is this transaction's now
    d->awaitCommit(inserting);
    d->state = DataSetState::Browse;
    d->modified = false;
    d->original.clear();
    Q_EMIT rowChanged(d->current);
    Q_EMIT stateChanged(d->state);
    if (afterPost)
        afterPost(*this);
}

void DataSet::cancel()
{
    if (d->state == DataSetState::Insert) {
        d->state = DataSetState::Browse;
        d->modified = false;
        d->dropCurrentRow();
        Q_EMIT stateChanged(d->state);
    } else if (d->state == DataSetState::Edit) {
        d->rows.assign(d->visible[size_t(d->current)], d->original);
        d->original.clear();
        d->state = DataSetState::Browse;
        d->modified = false;
        Q_EMIT rowChanged(d->current);
        Q_EMIT stateChanged(d->state);
    }
}

void DataSet::remove()
{
    d->requireOpen("Löschen");
    if (d->state == DataSetState::Insert) {
        cancel();
        return;
    }
    if (d->state == DataSetState::Edit)
        cancel();
    if (d->current < 0)
        fail(QStringLiteral("Löschen"), QStringLiteral("Es ist kein Datensatz vorhanden."));
    if (beforeDelete)
        beforeDelete(*this);
    if (d->sql.remove.isEmpty()) {
        fail(QStringLiteral("Löschen"),
            QStringLiteral("Für diese Datenmenge ist kein SQL zum Löschen gesetzt."));
    }
    Query del(d->transaction, d->sql.remove);
    d->bind(del, false);
    del.execute();
    d->dropCurrentRow();
}

} // namespace db
