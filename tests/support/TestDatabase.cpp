#include "TestDatabase.h"

#include <db/Database.h>
#include <schema/DatabaseCreator.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <stdexcept>

namespace {

// Made once per test program; every TestDatabase is a copy of it.
const QString &templateDatabase()
{
    static QTemporaryDir folder;
    static const QString path = [] {
        if (!folder.isValid())
            throw std::runtime_error("no temporary folder for the template database");
        const QString file = folder.filePath(QStringLiteral("Vorlage.fdb"));
        DatabaseCreator::Options options;
        options.path = file;
        options.archivePath = TestDatabase::archivePath();
        options.programUser = TestDatabase::programUserName();
        DatabaseCreator::create(options);
        return file;
    }();
    return path;
}

} // namespace

struct TestDatabase::Private
{
    QTemporaryDir folder;
    QString path;
    std::unique_ptr<db::Database> admin;
    std::unique_ptr<db::Database> programUser;
};

TestDatabase::TestDatabase() : d(std::make_unique<Private>())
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
