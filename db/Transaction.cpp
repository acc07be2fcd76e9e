/*
 * Runs one Firebird transaction that starts on demand and ends by commit, rollback or loss of the
 * connection. Registered clients are told before the transaction goes and how the work came out.
 * Two flags carry the state of the work: wrote marks changes not yet committed, and attachmentLost
 * turns it into lostWork. The next start or commit reports lost work once as an error, whereas a
 * rollback drops it silently. Public calls that depend on the state first run dropIfLost, so that
 * a dead transaction is not taken for a live one.
 */
#include "Transaction.h"

#include "private/DatabasePrivate.h"
#include "private/ParameterBlock.h"
#include "private/TransactionPrivate.h"

#include <common/HVDebug.h>

#include <algorithm>

#include <ibase.h>

namespace db {

namespace {

fb::ParameterBlock transactionParameters(const TransactionOptions &options)
{
    fb::ParameterBlock tpb(fb::ParameterBlock::Transaction);
    switch (options.isolation) {
    case Isolation::Snapshot:
        tpb.add(isc_tpb_concurrency);
        break;
    case Isolation::ReadCommitted:
        // Reads the newest committed version even while another transaction holds an uncommitted
        // one.
        tpb.add(isc_tpb_read_committed).add(isc_tpb_rec_version);
        break;
    case Isolation::ReadCommittedNoVersion:
        // An uncommitted version of a row is not read past: the reader waits for its end or gets a
        // conflict, depending on the wait setting below.
        tpb.add(isc_tpb_read_committed).add(isc_tpb_no_rec_version);
        break;
    case Isolation::Consistency:
        tpb.add(isc_tpb_consistency);
        break;
    }
    if (options.wait) {
        tpb.add(isc_tpb_wait);
        // A timeout makes sense only for a waiting transaction, so without wait it is ignored.
        // Without a timeout the wait has no limit of its own here.
        if (options.lockTimeoutSeconds)
            tpb.add(isc_tpb_lock_timeout, *options.lockTimeoutSeconds);
    } else {
        tpb.add(isc_tpb_nowait);
    }
    tpb.add(options.readOnly ? isc_tpb_read : isc_tpb_write);
    return tpb;
}

// Runs a Firebird call on the transaction; failures name the transaction for the log.
template <typename Call> void run(Transaction::Private &d, const char *operation, Call &&call)
{
    Database::Private &db = *d.database.impl();
    db.supervised([&] {
        // Translated inside the supervised call, so what leaves it is an Error with its connection
        // fault, not the raw Firebird exception.
        try {
            call();
        } catch (const fb::FbException &e) {
            // For example "Transaktion starten (TAStammdaten)".
            QString op = QString::fromUtf8(operation);
            if (!d.name.isEmpty())
                op += QStringLiteral(" (") + d.name + QLatin1Char(')');
            throw fb::toError(e, op, {}, db.attachment.get());
        }
    });
}

} // namespace

// Returns the running transaction or starts one. Throws instead of starting when earlier work was
// lost, so that new statements do not silently follow on vanished ones.
fb::ITransaction *Transaction::Private::handle()
{
    // A transaction of a lost connection is dead: regaining the connection lets go of it.
    if (database.impl()->lost)
        (void)attachment();
    if (!transaction) {
        fb::IAttachment *att = attachment();
        // Has to follow attachment(): regaining the connection may be what marks the work as lost.
        reportLostWork();
        fb::Status status;
        fb::ParameterBlock tpb = transactionParameters(options);
        // att is captured by reference, so the second attempt below uses the new attachment.
        const auto start = [&] {
            run(*this, "Transaktion starten",
                [&] { transaction.reset(att->startTransaction(&status, tpb.size(), tpb.data())); });
        };
        try {
            start();
        } catch (const Error &e) {
            // A connection that broke while the seat was idle: a start asks nothing of the
            // work, so it is tried once more on a new connection.
            if (e.connectionFault() != Error::ConnectionFault::Lost)
                throw;
            att = attachment();
            reportLostWork();
            start();
        }
    }
    return transaction.get();
}

fb::IAttachment *Transaction::Private::attachment() const
{
    return database.impl()->handle("Transaktion starten");
}

void Transaction::Private::addClient(TransactionClient *client)
{
    clients.push_back(client);
}

void Transaction::Private::removeClient(TransactionClient *client)
{
    clients.erase(std::remove(clients.begin(), clients.end(), client), clients.end());
}

void Transaction::Private::endClients() noexcept
{
    // Loops over a copy, since a client may unregister during its call and change the list. The
    // other notifications do the same.
    for (TransactionClient *client : std::vector(clients))
        client->transactionEnding();
}

void Transaction::Private::endAttachment() noexcept
{
    for (TransactionClient *client : std::vector(clients))
        client->attachmentEnding();
}

// Clients hear of the loss first, then let go of what hangs on the transaction and on the
// attachment, and only then is the transaction dropped. How the work ended is not told here; that
// follows with reportLostWork or a rollback.
void Transaction::Private::attachmentLost() noexcept
{
    for (TransactionClient *client : std::vector(clients))
        client->connectionLost();
    endClients();
    endAttachment();
    if (transaction) {
        // An earlier loss not yet reported stays marked, even if nothing was written since.
        lostWork = lostWork || wrote;
        transaction.reset();
    }
    wrote = false;
}

void Transaction::Private::workEnded(WorkOutcome outcome) noexcept
{
    for (TransactionClient *client : std::vector(clients))
        client->workEnded(outcome);
}

// Must be called from within a catch block, because the bare throw passes on the exception being
// handled. It never returns normally.
void Transaction::Private::commitFailed(const Error &e)
{
    workEnded(WorkOutcome::NotStored);
    // A refusal by the server is a clear answer, and without writes nothing is in doubt: the
    // original error goes on and the transaction is left as it is.
    if (!e.isConnectionLost() || !wrote)
        throw;
    DebugMsg((QStringLiteral("Bestätigen der Transaktion %1 ohne Antwort: ").arg(name)
                 + QString::fromLocal8Bit(e.what()))
                 .toUtf8()
                 .toStdString());
    transaction.reset(); // its connection is broken: nothing is asked of the server
    wrote = false;
    // The error below already reports this work; a flag left set would report it again at the next
    // start.
    lostWork = false;
    Error::Status status;
    status.connectionFault = Error::ConnectionFault::Unknown;
    throw Error(e.operation(),
        QStringLiteral("Der Datenbank-Server hat auf das Bestätigen nicht geantwortet. Ob die "
                       "Daten gespeichert wurden, ist nicht sicher."),
        std::move(status), e.sql());
}

void Transaction::Private::reportLostWork()
{
    if (!lostWork)
        return;
    // Cleared before the throw, so the report comes once and the next attempt can start afresh.
    lostWork = false;
    workEnded(WorkOutcome::NotStored);
    Error::Status status;
    status.connectionFault = Error::ConnectionFault::WorkLost;
    throw Error(QStringLiteral("Transaktion %1").arg(name),
        QStringLiteral("Die Verbindung zum Datenbank-Server war unterbrochen; "
                       "nicht gespeicherte Änderungen sind verloren."),
        std::move(status));
}

// For the destructor: failures are logged and not thrown. Clients let go before the rollback,
// while the transaction still exists.
void Transaction::Private::rollbackQuietly() noexcept
{
    if (!transaction)
        return;
    endClients();
    workEnded(WorkOutcome::RolledBack);
    try {
        fb::Status status;
        transaction.end([&](fb::ITransaction *t) { t->rollback(&status); });
        wrote = false;
    } catch (const fb::FbException &e) {
        DebugMsg(
            ("Rollback der Transaktion " + name + ": " + fb::readStatus(e.getStatus()).engineText)
                .toUtf8()
                .toStdString());
        transaction.reset();
        wrote = false;
    }
}

Transaction::Transaction(Database &database, TransactionOptions options, QString name)
    : d(std::make_unique<Private>(database, std::move(options), std::move(name)))
{
    Database::Private *db = database.impl();
    const std::lock_guard lock(db->mutex);
    // The database holds a plain pointer, which the destructor takes out again under the same
    // mutex.
    db->transactions.push_back(d.get());
}

Transaction::~Transaction()
{
    d->rollbackQuietly();
    // After a rollback just above, clients hear this a second time and must put up with it.
    d->workEnded(WorkOutcome::RolledBack); // also when a broken connection had ended it
    Q_ASSERT_X(d->clients.empty(), "db::Transaction", "a Query outlives its Transaction");
    Database::Private *db = d->database.impl();
    const std::lock_guard lock(db->mutex);
    db->transactions.erase(std::remove(db->transactions.begin(), db->transactions.end(), d.get()),
        db->transactions.end());
}

void Transaction::start()
{
    d->database.impl()->dropIfLost();
    if (d->transaction) {
        // Unlike handle(), which returns a running transaction, an explicit start refuses one.
        throw Error(QStringLiteral("Transaktion starten"),
            QStringLiteral("Die Transaktion %1 ist bereits aktiv.").arg(d->name));
    }
    d->handle();
}

// A commit never reports work stored that a broken connection took away.
void Transaction::commit()
{
    d->database.impl()->dropIfLost();
    if (!d->transaction) {
        // Without a transaction there is nothing to commit, but work lost earlier must not pass
        // for a successful commit.
        d->reportLostWork();
        return;
    }
    d->endClients();
    fb::Status status;
    try {
        run(*d, "Transaktion bestätigen",
            [&] { d->transaction.end([&](fb::ITransaction *t) { t->commit(&status); }); });
    } catch (const Error &e) {
        // commitFailed always throws, so the code goes on only for a lost connection without
        // writes, which counts as committed.
        if (e.connectionFault() != Error::ConnectionFault::Lost || d->wrote)
            d->commitFailed(e);
        // Nothing written: there is nothing to store, and the broken transaction is over.
        d->transaction.reset();
    }
    d->wrote = false;
    d->workEnded(WorkOutcome::Committed);
}

// The transaction stays active and its cursors open, so clients are not asked to let go as in
// commit.
void Transaction::commitRetaining()
{
    d->database.impl()->dropIfLost();
    if (!d->transaction) {
        d->reportLostWork();
        return;
    }
    fb::Status status;
    try {
        run(*d, "Transaktion bestätigen", [&] { d->transaction->commitRetaining(&status); });
    } catch (const Error &e) {
        // A lost connection is an error here even without writes, because the context that was to
        // be kept is gone.
        d->commitFailed(e);
    }
    d->wrote = false;
    d->workEnded(WorkOutcome::Committed);
}

// Undoing is what the lost connection did already: the owner has given the work up.
void Transaction::rollback()
{
    d->database.impl()->dropIfLost();
    // Whoever rolls back no longer wants the work, so its loss is not reported later.
    d->lostWork = false;
    // Told before the check for an active transaction, so clients also learn of it when the
    // connection had already ended the work.
    d->workEnded(WorkOutcome::RolledBack);
    if (!d->transaction)
        return;
    d->endClients();
    fb::Status status;
    run(*d, "Transaktion zurücknehmen",
        [&] { d->transaction.end([&](fb::ITransaction *t) { t->rollback(&status); }); });
    d->wrote = false;
}

void Transaction::rollbackRetaining()
{
    d->database.impl()->dropIfLost();
    d->lostWork = false;
    // As in rollback, but clients keep their statements because the context lives on.
    d->workEnded(WorkOutcome::RolledBack);
    if (!d->transaction)
        return;
    fb::Status status;
    run(*d, "Transaktion zurücknehmen", [&] { d->transaction->rollbackRetaining(&status); });
    d->wrote = false;
}

bool Transaction::isActive() const
{
    d->database.impl()->dropIfLost(); // a transaction of a broken connection is over
    return bool(d->transaction);
}

void Transaction::setOptions(const TransactionOptions &options)
{
    d->options = options;
}

const TransactionOptions &Transaction::options() const
{
    return d->options;
}

const QString &Transaction::name() const
{
    return d->name;
}

Database &Transaction::database() const
{
    return d->database;
}

} // namespace db
