// Editing a DataSet: edit and insert states, post, cancel, delete.
#include "DataSet.h"

#include "Database.h"
#include "Query.h"
#include "UncertainSave.h"
#include "Transaction.h"
#include "private/DataSetPrivate.h"

#include <QRegularExpression>
#include <QScopeGuard>

#include <utility>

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
    lookUpFirst = false;
    const int count = int(visible.size());
    if (row < 0 || row > count)
        row = count;
    const int storage = row < count ? visible[size_t(row)] : rows.size();
    Q_EMIT q->aboutToInsertRow(row);
    rows.insert(storage);
    rowsMoved(storage, 1);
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
    lookUpFirst = false;
    const int row = current;
    const int storage = visible[size_t(row)];
    Q_EMIT q->aboutToRemoveRow(row);
    rows.erase(storage);
    // A row removed is followed no more: its delete goes with the commit of its write.
    for (auto *list : {&posted, &pending}) {
        list->erase(std::remove_if(list->begin(), list->end(),
                        [storage](const Posted &p) { return p.storage == storage; }),
            list->end());
    }
    rowsMoved(storage + 1, -1);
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
    const Value *row = rows.row(editStorage());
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
    if ((!taken.empty() || !conflicts.isEmpty()) && working < 0)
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
            } else if (lookUpFirst) {
                // Written again under the key of a try whose commit failed.
                const std::optional<qint64> key = Field(QString(), row[c]).toInt64();
                if (key)
                    keepGeneratorPast(transaction, it.value(), *key);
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

void DataSet::Private::awaitCommit(int storage, const DataSetRow &before, bool inserted)
{
    // Posted again in the same transaction: what the commit must store is still measured
    // against the row before its first post.
    const bool followed = std::any_of(
        posted.begin(), posted.end(), [storage](const Posted &p) { return p.storage == storage; });
    if (!followed)
        posted.push_back(Posted{storage, inserted ? DataSetRow() : before, inserted});
    if (!commitWatch.registered) {
        transaction.impl()->addClient(&commitWatch);
        commitWatch.registered = true;
    }
}

void DataSet::Private::forgetPosted() noexcept
{
    posted.clear();
    if (commitWatch.registered) {
        commitWatch.registered = false;
        transaction.impl()->removeClient(&commitWatch);
    }
}

void DataSet::Private::rowsMoved(int storage, int by) noexcept
{
    for (auto *list : {&posted, &pending}) {
        for (Posted &p : *list) {
            if (p.storage >= storage)
                p.storage += by;
        }
    }
    if (working >= storage)
        working += by;
}

void DataSet::Private::commitEnded(WorkOutcome outcome) noexcept
{
    std::vector<Posted> rowsPosted;
    rowsPosted.swap(posted);
    if (outcome != WorkOutcome::NotStored) {
        forgetPosted();
        return;
    }
    const int here = open && current >= 0 ? visible[size_t(current)] : -1;
    for (Posted &p : rowsPosted) {
        if (!open)
            break;
        if (p.storage == here && state == DataSetState::Browse) {
            state = p.inserted ? DataSetState::Insert : DataSetState::Edit;
            original = p.original;
            modified = true;
            lookUpFirst = p.inserted;
            Q_EMIT q->stateChanged(state);
        } else if (std::none_of(pending.begin(), pending.end(),
                       [&p](const Posted &w) { return w.storage == p.storage; })) {
            pending.push_back(std::move(p));
        }
    }
    forgetPosted();
    if (open && state == DataSetState::Browse && current >= 0 && !pending.empty()) {
        // The cursor stands on a row that was not posted; a save of a browsed row posts
        // nothing, so the rows not stored would wait for the next edit, unseen.
        original = rows.copy(visible[size_t(current)]);
        state = DataSetState::Edit;
        modified = true;
        carrier = true;
        Q_EMIT q->stateChanged(state);
    }
}

void DataSet::Private::takeStoredInsert()
{
    if (sql.refresh.isEmpty())
        return;
    Value *row = currentRow();
    // In a transaction of its own that waits for a version not yet committed: a commit the
    // server is still carrying out (it just went on) is seen when it ends, not read past.
    Transaction look(transaction.database(),
        {.isolation = Isolation::ReadCommittedNoVersion,
            .wait = true,
            .lockTimeoutSeconds = kSperrWartezeit,
            .readOnly = true},
        QStringLiteral("Nachsehen"));
    DataSetRow found;
    {
        Query stored(look, sql.refresh);
        bind(stored, row, row); // by the key the row was inserted with
        stored.execute();
        if (!stored.next())
            return;
        found = rows.copy(editStorage());
        for (int i = 0; i < stored.columnCount(); ++i) {
            const int c = columnIndex.value(stored.columnName(i).toUpper(), -1);
            if (c >= 0)
                found[size_t(c)] = stored.value(i);
        }
    }
    look.commit();
    original = std::move(found);
    state = DataSetState::Edit; // stored: what differs is written as a change
    foundStored = true;
    if (std::exchange(toldFound, true))
        return; // once for the rows of one save
    transaction.database().notice(
        QStringLiteral("Der neue Datensatz ist gespeichert.\nDer Datenbank-Server hatte das "
                       "Speichern noch ausgeführt, aber nicht mehr geantwortet. Er wird nicht noch "
                       "einmal angelegt; nur was Sie seitdem geändert haben, wird gespeichert."));
}

void DataSet::Private::writePending()
{
    while (!pending.empty()) {
        const Posted p = pending.front();
        const int savedCurrent = current;
        const DataSetState savedState = state;
        DataSetRow savedOriginal = std::move(original);
        const bool savedLookUp = lookUpFirst;
        const bool savedFound = foundStored;
        working = p.storage;
        state = p.inserted ? DataSetState::Insert : DataSetState::Edit;
        original = p.original;
        lookUpFirst = p.inserted;
        const auto restore = qScopeGuard([&] {
            working = -1;
            current = savedCurrent;
            state = savedState;
            original = std::move(savedOriginal);
            lookUpFirst = savedLookUp;
            foundStored = savedFound;
        });
        if (state == DataSetState::Insert && lookUpFirst)
            takeStoredInsert();
        store(state == DataSetState::Insert, {}, {});
        awaitCommit(p.storage, p.original, p.inserted);
        pending.erase(pending.begin());
        const auto shown = std::find(visible.begin(), visible.end(), p.storage);
        if (shown != visible.end())
            Q_EMIT q->rowChanged(int(shown - visible.begin()));
    }
}

bool DataSet::Private::currentUnchanged() const
{
    const Value *row = rows.row(visible[size_t(current)]);
    for (size_t c = 0; c < original.size(); ++c) {
        if (!sameValue(row[c], original[c]))
            return false;
    }
    return true;
}

QString DataSet::Private::updateSql() const
{
    if (!table)
        return sql.update;
    const Value *row = rows.row(editStorage());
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

// See post: the row being saved is merged, locked, written and read back.
void DataSet::Private::store(
    bool inserting, const std::vector<bool> &read, const std::vector<int> &taken)
{
    // What the farmer did not see may not pass a check unseen: show it, save again.
    auto refuseSeen = [this, &read](const std::vector<int> &merged) {
        QStringList seen;
        for (const int c : merged) {
            if (size_t(c) < read.size() && read[size_t(c)])
                seen.append(QStringLiteral("%1: %2").arg(label(c), shown(currentRow()[c])));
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
    const bool locking = !inserting && !sql.refresh.isEmpty() && !original.empty()
        && (!table || !updateSql().isEmpty());
    if (!locking) {
        write(inserting);
    } else {
        Query(transaction, QStringLiteral("SAVEPOINT ") + kSicherung).execute();
        auto giveBack = [this] {
            try {
                Query(transaction, QStringLiteral("ROLLBACK TO SAVEPOINT ") + kSicherung)
                    .execute();
                Query(transaction, QStringLiteral("RELEASE SAVEPOINT %1 ONLY").arg(kSicherung))
                    .execute();
            } catch (const Error &) {
                // The end of the transaction gives the row back.
            }
        };
        try {
            refuseSeen(mergeStored(true));
            write(false);
        } catch (const Error &e) {
            if (!e.isConnectionLost())
                giveBack();
            throw;
        } catch (...) {
            giveBack();
            throw;
        }
        Query(transaction, QStringLiteral("RELEASE SAVEPOINT %1 ONLY").arg(kSicherung))
            .execute();
    }
    Value *row = currentRow();
    if (!sql.refresh.isEmpty()) {
        // The row as the database has it now (computed columns, defaults, triggers).
        Query fresh(transaction, sql.refresh);
        bind(fresh, inserting);
        fresh.execute();
        if (fresh.next()) {
            // By name: the refresh may read the table while the select reads a view or a join.
            const bool sameShape = fresh.columnCount() == int(columns.size());
            for (int i = 0; i < fresh.columnCount(); ++i) {
                int c = columnIndex.value(fresh.columnName(i).toUpper(), -1);
                if (c < 0 && sameShape)
                    c = i;
                if (c >= 0)
                    row[c] = fresh.value(i);
            }
        }
    }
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
    if (std::exchange(d->carrier, false) && d->state == DataSetState::Edit
        && d->currentUnchanged()) {
        // Only the rows of a failed commit are to be written; the current row as read.
        d->foundStored = false;
        d->toldFound = false;
        try {
            d->writePending();
        } catch (...) {
            d->carrier = true;
            throw;
        }
        d->state = DataSetState::Browse;
        d->modified = false;
        d->original.clear();
        Q_EMIT stateChanged(d->state);
        if (afterPost)
            afterPost(*this);
        return;
    }
    d->foundStored = false;
    d->toldFound = false;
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
    // Rows posted before in this transaction whose commit failed go first: a refusal there
    // keeps this row in Edit/Insert, so that the next save writes them all.
    d->writePending();
    d->store(inserting, read, taken);
    d->lookUpFirst = false; // written: the row is this transaction's now
    d->awaitCommit(d->visible[size_t(d->current)], d->original, inserting);
    d->state = DataSetState::Browse;
    d->modified = false;
    d->original.clear();
    Q_EMIT rowChanged(d->current);
    Q_EMIT stateChanged(d->state);
    if (afterPost)
        afterPost(*this);
}

bool DataSet::postFoundStored() const
{
    return d->foundStored;
}

void DataSet::cancel()
{
    d->carrier = false;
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
