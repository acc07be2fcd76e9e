#include "Database.h"

#include "private/DatabasePrivate.h"
#include "private/ParameterBlock.h"
#include "private/TransactionPrivate.h"

#include <common/HVDebug.h>

#include <ibase.h>

namespace db {

namespace {

constexpr int kConnectTimeoutSeconds = 15;

fb::ParameterBlock attachParameters(const Credentials &credentials)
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
    dpb.add(isc_dpb_connect_timeout, kConnectTimeoutSeconds);
    return dpb;
}

} // namespace

fb::IAttachment *Database::Private::handle(const char *operation) const
{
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
            fb::ParameterBlock dpb = attachParameters(credentials);
            d->attachment.reset(d->provider->attachDatabase(
                &status, path.toUtf8().constData(), dpb.size(), dpb.data()));
        },
        path);
    d->path = path;
    d->credentials = credentials;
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
            fb::ParameterBlock dpb = attachParameters(credentials);
            dpb.add(isc_dpb_page_size, options.pageSize);
            dpb.add(isc_dpb_sql_dialect, options.dialect);
            dpb.add(isc_dpb_set_db_charset, options.defaultCharset.toLatin1());
            d->attachment.reset(d->provider->createDatabase(
                &status, path.toUtf8().constData(), dpb.size(), dpb.data()));
        },
        path);
    d->path = path;
    d->credentials = credentials;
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
    if (!d->attachment)
        return;
    endAttachment(*d);
    fb::Status status;
    fb::guard(
        "Datenbank trennen",
        [&] { d->attachment.end([&](fb::IAttachment *a) { a->detach(&status); }); }, d->path);
}

void Database::drop()
{
    d->handle("Datenbank löschen");
    endAttachment(*d);
    fb::Status status;
    fb::guard(
        "Datenbank löschen",
        [&] { d->attachment.end([&](fb::IAttachment *a) { a->dropDatabase(&status); }); }, d->path);
}

bool Database::isAttached() const
{
    return bool(d->attachment);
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
