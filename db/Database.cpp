#include "Database.h"

#include "private/DatabasePrivate.h"
#include "private/ParameterBlock.h"
#include "private/TransactionPrivate.h"

#include <common/HVDebug.h>

#include <ibase.h>

namespace db {

namespace {

void log(const QString &text)
{
    DebugMsg(text.toUtf8().toStdString());
}

fb::ParameterBlock attachParameters(const Credentials &credentials, const Database::Timeouts &t)
{
    fb::ParameterBlock dpb(fb::ParameterBlock::Database);
    // With utf8_filename every text of the block is UTF-8, as in the service manager's blocks
    // that create users: a password with umlauts must be the same bytes in both.
    dpb.add(isc_dpb_utf8_filename);
    dpb.add(isc_dpb_lc_ctype, QByteArray(fb::connectionCharset));
    if (!credentials.user.isEmpty())
        dpb.add(isc_dpb_user_name, credentials.user.toUtf8());
    if (!credentials.password.isEmpty())
        dpb.add(isc_dpb_password, credentials.password.toUtf8());
    if (!credentials.role.isEmpty())
        dpb.add(isc_dpb_sql_role_name, credentials.role.toUtf8());
    // A server that takes the connection but never answers (stopped, a network that drops
    // packets) must not hold the GUI thread: the attach gives up after this many seconds.
    dpb.add(isc_dpb_connect_timeout, t.connectSeconds);
    return dpb;
}

// Lets go of the dead attachment: transactions and statements first, none of it asks the
// server (the release of a remote object whose connection broke only frees it here).
void dropAttachment(Database::Private &d) noexcept
{
    if (d.watchdog)
        d.watchdog->watch(nullptr);
    std::vector<Transaction::Private *> open;
    {
        const std::lock_guard lock(d.mutex);
        open = d.transactions;
    }
    for (Transaction::Private *t : open)
        t->attachmentLost();
    d.attachment.reset();
}

// Watches a server attachment; an embedded one has no server to wait for.
void startWatching(Database::Private &d)
{
    d.watchdog.reset();
    const QString host = serverHostOf(d.path);
    if (host.isEmpty())
        return;
    d.watchdog = std::make_unique<Watchdog>(host, d.credentials, d.timeouts);
    d.watchdog->watch(d.attachment.get());
}

} // namespace

void Database::Private::dropIfLost() noexcept
{
    if (!lost)
        return;
    const std::lock_guard lock(reconnectMutex);
    if (lost && attachment) {
        log(QStringLiteral("Verbindung zu %1 unterbrochen: Transaktionen werden verworfen").arg(path));
        dropAttachment(*this);
    }
}

Error Database::Private::noAnswer(const Error &e)
{
    lost = true;
    // The status of a cut call may be an earlier statement's (a constraint, a truncation):
    // none of it is kept, or it would be shown instead of the silent server.
    log(QStringLiteral("Vom Wächter beendet: ") + QString::fromLocal8Bit(e.what()));
    Error::Status status;
    status.connectionFault = Error::ConnectionFault::NoAnswer;
    return Error(e.operation(),
        QStringLiteral("Der Datenbank-Server antwortet nicht; das Warten wurde abgebrochen."),
        std::move(status), e.sql());
}

void Database::Private::attachAgain(const char *operation)
{
    {
        const std::lock_guard lock(reconnectMutex);
        if (!lost)
            return;
        if (attachment) {
            log(QStringLiteral("Verbindung zu %1 unterbrochen: Transaktionen werden verworfen")
                    .arg(path));
            dropAttachment(*this);
        }
        fb::Status status;
        try {
            fb::ParameterBlock dpb = attachParameters(credentials, timeouts);
            attachment.reset(provider->attachDatabase(
                &status, path.toUtf8().constData(), dpb.size(), dpb.data()));
        } catch (const fb::FbException &e) {
            Error failed = fb::toError(e, QString::fromUtf8(operation));
            log(QStringLiteral("Erneute Verbindung zu %1: %2")
                    .arg(path, QString::fromLocal8Bit(failed.what())));
            Error::Status s = failed.status();
            if (s.connectionFault == Error::ConnectionFault::None)
                s.connectionFault = Error::ConnectionFault::Lost;
            throw Error(failed.operation(), failed.message(), std::move(s), failed.sql());
        }
        if (watchdog)
            watchdog->watch(attachment.get());
        lost = false;
        log(QStringLiteral("Verbindung zu %1 wiederhergestellt").arg(path));
    }
    if (afterReconnect) {
        try {
            afterReconnect();
        } catch (const std::exception &e) {
            log(QStringLiteral("Nach der erneuten Verbindung: ") + QString::fromLocal8Bit(e.what()));
        }
    }
}

fb::IAttachment *Database::Private::handle(const char *operation)
{
    if (lost)
        attachAgain(operation);
    if (!attachment) {
        throw Error(
            QString::fromUtf8(operation), QStringLiteral("Die Datenbank ist nicht verbunden."));
    }
    return attachment.get();
}

Database::Database()
    : d(std::make_unique<Private>())
{
}

Database::~Database()
{
    try {
        detach();
    } catch (const std::exception &e) {
        DebugMsg(std::string("Datenbank trennen: ") + e.what());
        d->attachment.reset();
    }
    Q_ASSERT_X(d->transactions.empty() && d->borrowers == 0, "db::Database",
        "a Transaction or Events object outlives its Database");
}

void Database::attach(const QString &path, const Credentials &credentials)
{
    if (d->attachment) {
        throw Error(QStringLiteral("Datenbank öffnen"),
            QStringLiteral("Die Datenbank ist bereits verbunden."));
    }
    fb::Status status;
    fb::guard(
        "Datenbank öffnen",
        [&] {
            if (!d->provider)
                d->provider.reset(fb::master()->getDispatcher());
            fb::ParameterBlock dpb = attachParameters(credentials, d->timeouts);
            d->attachment.reset(d->provider->attachDatabase(
                &status, path.toUtf8().constData(), dpb.size(), dpb.data()));
        },
        path);
    d->path = path;
    d->credentials = credentials;
    d->lost = false;
    startWatching(*d);
}

void Database::create(
    const QString &path, const Credentials &credentials, const CreateOptions &options)
{
    if (d->attachment) {
        throw Error(QStringLiteral("Datenbank anlegen"),
            QStringLiteral("Die Datenbank ist bereits verbunden."));
    }
    fb::Status status;
    fb::guard(
        "Datenbank anlegen",
        [&] {
            if (!d->provider)
                d->provider.reset(fb::master()->getDispatcher());
            fb::ParameterBlock dpb = attachParameters(credentials, d->timeouts);
            dpb.add(isc_dpb_page_size, options.pageSize);
            dpb.add(isc_dpb_sql_dialect, options.dialect);
            dpb.add(isc_dpb_set_db_charset, options.defaultCharset.toLatin1());
            d->attachment.reset(d->provider->createDatabase(
                &status, path.toUtf8().constData(), dpb.size(), dpb.data()));
        },
        path);
    d->path = path;
    d->credentials = credentials;
    d->lost = false;
    startWatching(*d);
}

namespace {

// The engine refuses to detach while transactions are active; an owner that forgot one gets
// it rolled back (never committed), with a line in the debug log. Prepared statements are
// freed first: they die with the attachment.
void endAttachment(Database::Private &d)
{
    std::vector<Transaction::Private *> open;
    {
        const std::lock_guard lock(d.mutex);
        open = d.transactions;
    }
    for (Transaction::Private *t : open) {
        t->endAttachment();
        if (t->transaction) {
            DebugMsg(("Transaktion " + t->name + " ist beim Trennen noch aktiv: Rollback")
                         .toUtf8()
                         .toStdString());
            t->rollbackQuietly();
        }
    }
}

} // namespace

void Database::detach()
{
    d->dropIfLost();
    d->lost = false;
    if (!d->attachment) {
        d->watchdog.reset();
        return;
    }
    endAttachment(*d);
    fb::Status status;
    try {
        d->supervised([&] {
            fb::guard(
                "Datenbank trennen",
                [&] { d->attachment.end([&](fb::IAttachment *a) { a->detach(&status); }); },
                d->path);
        });
    } catch (const Error &e) {
        if (!e.isConnectionLost())
            throw;
        // The server is gone: there is nothing left to detach from.
        log(QStringLiteral("Datenbank trennen: ") + QString::fromLocal8Bit(e.what()));
        d->attachment.reset();
        d->lost = false;
    }
    d->watchdog.reset();
}

void Database::drop()
{
    d->handle("Datenbank löschen");
    endAttachment(*d);
    fb::Status status;
    d->supervised([&] {
        fb::guard(
            "Datenbank löschen",
            [&] { d->attachment.end([&](fb::IAttachment *a) { a->dropDatabase(&status); }); },
            d->path);
    });
    d->watchdog.reset();
}

bool Database::isAttached() const
{
    return bool(d->attachment) || d->lost;
}

void Database::setTimeouts(const Timeouts &timeouts)
{
    d->timeouts = timeouts;
}

const Database::Timeouts &Database::timeouts() const
{
    return d->timeouts;
}

bool Database::isConnectionLost() const
{
    return d->lost;
}

void Database::setAfterReconnect(std::function<void()> afterReconnect)
{
    d->afterReconnect = std::move(afterReconnect);
}

void Database::setNotice(std::function<void(const QString &)> notice)
{
    d->notice = std::move(notice);
}

void Database::notice(const QString &text) const
{
    DebugMsg(text.toUtf8().toStdString());
    if (d->notice)
        d->notice(text);
}

const QString &Database::path() const
{
    return d->path;
}

const Credentials &Database::credentials() const
{
    return d->credentials;
}

} // namespace db
