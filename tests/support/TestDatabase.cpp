/*
 * Gives each test a database file of its own without paying for a full creation each time. The
 * constructor copies a cached template into a temporary folder, and the template is looked up once
 * per process and built under a lock file when the cache has none for the current key. Connections
 * to the copy are opened on request, held in Private and dropped by detachAll(), which the
 * destructor also runs.
 */
#include "TestDatabase.h"

#include <db/Database.h>
#include <db/Query.h>
#include <db/Transaction.h>
#include <schema/DatabaseCreator.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>

#include <stdexcept>

namespace {

// The template is made once per build of a test program and archive, and shared by all its
// test processes (ctest runs each test case as its own process): the key holds the program's
// path and time and the archive's bytes, so a rebuild makes a new one.
QString templateKey()
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    const QFileInfo program(QCoreApplication::applicationFilePath());
    hash.addData(program.absoluteFilePath().toUtf8());
    hash.addData(QByteArray::number(program.lastModified().toMSecsSinceEpoch()));
    QFile archive(TestDatabase::archivePath());
    // An archive that cannot be opened adds nothing, so the key then rests on the program's path
    // and time alone.
    if (archive.open(QIODevice::ReadOnly))
        hash.addData(archive.readAll());
    // 16 of the 40 hex digits, which keeps the file name short.
    return QString::fromLatin1(hash.result().toHex().left(16));
}

QString makeTemplate(const QDir &cache, const QString &prefix, const QString &file)
{
    QLockFile lock(cache.filePath(prefix + QStringLiteral(".lock")));
    // Waits as long as another process is building; the lock is released when it goes out of
    // scope, on a throw as well.
    if (!lock.lock())
        throw std::runtime_error("cannot lock the template database cache");
    // The caller looked before it held the lock, so the answer may have changed.
    if (QFileInfo::exists(file))
        return file; // another process made it meanwhile
    // The pattern also takes in a "-neu.fdb" left by a run that broke off, which frees the work
    // name for this one.
    const QStringList stale = cache.entryList({prefix + QStringLiteral("-*.fdb*")}, QDir::Files);
    for (const QString &name : stale)
        QFile::remove(cache.filePath(name));
    // Made under a private name and renamed: other processes see only a finished file.
    const QString work = cache.filePath(prefix + QStringLiteral("-neu.fdb"));
    DatabaseCreator::Options options;
    options.path = work;
    options.archivePath = TestDatabase::archivePath();
    options.programUser = TestDatabase::programUserName();
    DatabaseCreator::create(options);
    {
        // Test fixtures bring the breeds and user lists they need, under ids of their own.
        db::Database database;
        // The enclosing block ends this connection before the file is renamed.
        database.attach(work, {QStringLiteral("SYSDBA"), {}, {}});
        db::Transaction transaction(database);
        db::Query(transaction, QStringLiteral("DELETE FROM T_RASSEN")).execute();
        db::Query(transaction, QStringLiteral("DELETE FROM T_LISTEN WHERE ID > 0")).execute();
        db::Query(transaction,
            QStringLiteral("DELETE FROM T_EINSTELLUNGEN WHERE NAME = 'Termin-Liste'"))
            .execute();
        transaction.commit();
    }
    // QFile::rename does not replace an existing file; the check made under the lock ensures that
    // the target is absent.
    if (!QFile::rename(work, file))
        throw std::runtime_error("cannot put the template database in place");
    return file;
}

const QString &templateDatabase()
{
    // Initialised by the first caller only. If the lambda throws, the variable stays uninitialised
    // and the next call tries again.
    static const QString path = [] {
        const QDir cache(QStringLiteral(BOVARO_BINARY_DIR "/tests/database-cache"));
        if (!cache.mkpath(QStringLiteral(".")))
            throw std::runtime_error("cannot make the template database cache");
        const QString prefix = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        const QString file = cache.filePath(prefix + u'-' + templateKey() + QStringLiteral(".fdb"));
        // The usual case needs no lock, since a file under this name is already finished.
        return QFileInfo::exists(file) ? file : makeTemplate(cache, prefix, file);
    }();
    return path;
}

} // namespace

struct TestDatabase::Private
{
    // Declared first and so destroyed last: the folder deletes the database file only after the
    // connections are gone.
    QTemporaryDir folder;
    QString path;
    std::unique_ptr<db::Database> admin;
    std::unique_ptr<db::Database> programUser;
};

TestDatabase::TestDatabase()
    : d(std::make_unique<Private>())
{
    if (!d->folder.isValid())
        throw std::runtime_error("no temporary folder for the test database");
    d->path = d->folder.filePath(QStringLiteral("Bovaro.fdb"));
    if (!QFile::copy(templateDatabase(), d->path))
        throw std::runtime_error("cannot copy the template database");
    QFile::setPermissions(d->path, QFile::ReadOwner | QFile::WriteOwner);
}

TestDatabase::~TestDatabase()
{
    detachAll();
}

const QString &TestDatabase::path() const
{
    return d->path;
}

QString TestDatabase::folder() const
{
    return d->folder.path();
}

db::Database &TestDatabase::admin()
{
    if (!d->admin) {
        auto database = std::make_unique<db::Database>();
        // Attached before it is stored: if this throws, d->admin stays null and the next call
        // starts afresh.
        database->attach(d->path, {QStringLiteral("SYSDBA"), {}, {}});
        d->admin = std::move(database);
    }
    return *d->admin;
}

db::Database &TestDatabase::programUser()
{
    if (!d->programUser) {
        auto database = std::make_unique<db::Database>();
        database->attach(d->path, {programUserName(), {}, {}});
        d->programUser = std::move(database);
    }
    return *d->programUser;
}

void TestDatabase::detachAll()
{
    // References handed out earlier by admin() or programUser() dangle from here on; the next call
    // to either attaches anew.
    d->programUser.reset();
    d->admin.reset();
}

QString TestDatabase::archivePath()
{
    return QStringLiteral(BOVARO_DBUPD_ARCHIVE);
}

QString TestDatabase::programUserName()
{
    return QStringLiteral("BOVARO");
}
