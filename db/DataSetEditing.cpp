// Editing a DataSet: edit and insert states, post, cancel, delete.
#include "DataSet.h"

#include "Query.h"
#include "Transaction.h"
#include "private/DataSetPrivate.h"

#include <QRegularExpression>
#include <QScopeGuard>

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

namespace {

// A value as the farmer reads it in a message.
QString shown(const Value &value)
{
    if (std::holds_alternative<Bytes>(value))
        return QStringLiteral("andere Daten");
    const Field field(QString(), value);
    if (field.isNull())
        return QStringLiteral("leer");
    QString text = field.asString().trimmed();
    if (text.isEmpty())
        return QStringLiteral("leer");
    constexpr qsizetype longest = 60;
    if (text.size() > longest)
        text = text.left(longest) + QStringLiteral("…");
    return QStringLiteral("»%1«").arg(text);
}

const QString kSicherung = QStringLiteral("DATASET_SPEICHERN");

const QString kGeaendert = QStringLiteral(
    "Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz geändert.");

} // namespace

QString DataSet::Private::label(int column) const
{
    const QString &name = columns.at(column);
    const QString given = labels.value(name.toUpper());
    if (!given.isEmpty())
        return given;
    QString text = name.toLower().replace(u'_', u' ');
    if (!text.isEmpty())
        text[0] = text.at(0).toUpper();
    return text;
}

// The row the update writes, locked by this transaction until it ends: no other seat can
// commit a change between the last read and the write. The update names the table and the
// key (setTable, or "UPDATE <table> SET ... WHERE <key> = :OLD_<key> [AND ...]").
bool DataSet::Private::lockRow()
{
    QString text;
    if (table) {
        text = QStringLiteral("SELECT %1 FROM %2 WHERE %1 = :OLD_%1 WITH LOCK")
                   .arg(table->key, table->table);
    } else {
        static const QString name = QStringLiteral("[A-Za-z][A-Za-z0-9_$]*");
        static const QString byKey = name + QStringLiteral(R"(\s*=\s*:OLD_[A-Za-z0-9_$]+)");
        static const QRegularExpression form(
            QStringLiteral(R"(^\s*UPDATE\s+(%1)\s+SET\s.*\sWHERE\s+(%2(?:\s+AND\s+%2)*)\s*$)")
                .arg(name, byKey),
            QRegularExpression::CaseInsensitiveOption
                | QRegularExpression::DotMatchesEverythingOption);
        Q_ASSERT(form.isValid());
        const QRegularExpressionMatch m = form.match(sql.update);
        if (!m.hasMatch())
            return false;
        text = QStringLiteral("SELECT 1 FROM %1 WHERE %2 WITH LOCK")
                   .arg(m.captured(1), m.captured(2));
    }
    Query lock(transaction, text);
    bind(lock, original.data(), original.data());
    lock.execute();
    // The lock is taken as the row is fetched; a row gone is found by the re-read.
    static_cast<void>(lock.next());
    return true;
}

// Another seat may have committed this row since it was read. Writing the edit as it stands
// would put that seat's values back to the ones read here, without a word.
std::vector<int> DataSet::Private::mergeStored(bool lock)
{
    if (sql.refresh.isEmpty() || original.empty())
        return {};
    if (lock)
        lockRow();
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
    std::vector<int> taken;
    QStringList conflicts;
    for (int i = 0; i < fresh.columnCount(); ++i) {
        const int c = columnIndex.value(fresh.columnName(i).toUpper(), -1);
        if (c < 0)
            continue;
        Value now = fresh.value(i);
        const size_t k = size_t(c);
        if (!sameValue(now, original[k])) {
            if (sameValue(row[c], original[k])) {
                row[c] = now; // changed there only
                taken.push_back(c);
            } else if (!sameValue(row[c], now)) {
                // Changed on both seats: this edit stays in the buffer, the other seat's
                // value is named, so that a second save replaces it knowingly.
                conflicts.append(QStringLiteral("%1: dort %2, hier %3")
                                     .arg(label(c), shown(now), shown(row[c])));
            }
        }
        stored[k] = std::move(now);
    }
    original = std::move(stored); // the next post compares with what is stored now
    if (!taken.empty() || !conflicts.isEmpty())
        Q_EMIT q->rowChanged(current);
    if (!conflicts.isEmpty()) {
        throw Error(QStringLiteral("Datensatz speichern"),
            kGeaendert + QStringLiteral("\nDort und hier wurde geändert:\n")
                + conflicts.join(u'\n')
                + QStringLiteral("\n\nIhre Eingaben stehen noch im Fenster, sind aber nicht "
                                 "gespeichert. Speichern Sie noch einmal, um sie statt der dort "
                                 "gespeicherten Angaben zu übernehmen."));
    }
    return taken;
}

// Insert or update of the current row (generator values first for a new row).
void DataSet::Private::write(bool inserting)
{
    const QString text = inserting ? sql.insert : updateSql();
    const bool nothingChanged = !inserting && table && text.isEmpty();
    if (text.isEmpty() && !nothingChanged) {
        fail(QStringLiteral("Datensatz speichern"),
            QStringLiteral("Für diese Datenmenge ist kein SQL zum Speichern gesetzt."));
    }
    Value *row = currentRow();
    if (inserting) {
        for (auto it = generators.cbegin(); it != generators.cend(); ++it) {
            const int c = column(it.key());
            if (std::holds_alternative<std::monostate>(row[c])) {
                Query gen(transaction,
                    QStringLiteral("SELECT GEN_ID(%1, 1) FROM RDB$DATABASE").arg(it.value()));
                row[c] = gen.scalar();
            }
        }
    }
    if (!nothingChanged) {
        Query statement(transaction, text);
        bind(statement, inserting);
        statement.execute();
        if (!inserting && table && statement.rowsAffected() == 0) {
            fail(QStringLiteral("Datensatz speichern"),
                QStringLiteral("Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz "
                               "gelöscht.\nIhre Änderungen sind nicht gespeichert."));
        }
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

bool DataSet::isFieldChanged(const QString &name) const
{
    const int column = d->column(name);
    if (d->state != DataSetState::Edit || d->current < 0 || d->original.empty())
        return false;
    return !sameValue(d->currentRow()[column], d->original[size_t(column)]);
}

void DataSet::setFieldLabel(const QString &name, const QString &label)
{
    d->labels.insert(name.toUpper(), label);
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
    const bool inserting = d->state == DataSetState::Insert;
    // The checks see the row that will be stored: the other seat's columns merged in first.
    std::vector<int> taken;
    if (!inserting)
        taken = d->mergeStored(false); // may throw: the row stays in Edit state
    std::vector<bool> read;
    if (beforePost) {
        d->readByCheck.assign(size_t(fieldCount()), false);
        const auto done = qScopeGuard([this, &read] { read.swap(d->readByCheck); });
        beforePost(*this); // may throw: the row stays in Edit/Insert state
    }
    // What the farmer did not see may not pass a check unseen: show it, save again.
    auto refuseSeen = [this, &read](const std::vector<int> &columns) {
        QStringList seen;
        for (const int c : columns) {
            if (size_t(c) < read.size() && read[size_t(c)])
                seen.append(QStringLiteral("%1: %2").arg(d->label(c), shown(d->currentRow()[c])));
        }
        if (seen.isEmpty())
            return;
        throw Error(QStringLiteral("Datensatz speichern"),
            kGeaendert + QStringLiteral("\nEs werden jetzt die dort gespeicherten Angaben "
                                        "angezeigt:\n")
                + seen.join(u'\n')
                + QStringLiteral("\n\nIhre Eingaben sind erhalten, aber noch nicht "
                                 "gespeichert. Bitte prüfen Sie den Datensatz und speichern "
                                 "Sie ihn noch einmal."));
    };
    refuseSeen(taken);
    // The row is locked and read once more right before the write. A refused or failed save
    // gives the row back (a failed statement alone undoes only its own write), so another seat
    // is not kept from it while the farmer corrects his edit; a broken connection took it.
    const bool locking = !inserting && !d->sql.refresh.isEmpty() && !d->original.empty()
        && (!d->table || !d->updateSql().isEmpty());
    if (!locking) {
        d->write(inserting);
    } else {
        Query(d->transaction, QStringLiteral("SAVEPOINT ") + kSicherung).execute();
        auto giveBack = [this] {
            try {
                Query(d->transaction, QStringLiteral("ROLLBACK TO SAVEPOINT ") + kSicherung)
                    .execute();
                Query(d->transaction, QStringLiteral("RELEASE SAVEPOINT %1 ONLY").arg(kSicherung))
                    .execute();
            } catch (const Error &) {
                // The end of the transaction gives the row back.
            }
        };
        try {
            refuseSeen(d->mergeStored(true));
            d->write(false);
        } catch (const Error &e) {
            if (!e.isConnectionLost())
                giveBack();
            throw;
        } catch (...) {
            giveBack();
            throw;
        }
        Query(d->transaction, QStringLiteral("RELEASE SAVEPOINT %1 ONLY").arg(kSicherung))
            .execute();
    }
    Value *row = d->currentRow();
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
