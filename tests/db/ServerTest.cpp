// db/ against a real Firebird server (the test run's own, tests/support/FirebirdServer.h):
// attachments over TCP as "localhost/PORT:path", the backup and restore services of the
// server's service manager, and events between two attachments of the server.
#include "DbFixture.h"

#include <db/Error.h>
#include <db/Events.h>
#include <db/Service.h>
#include <support/FirebirdServer.h>

#include <QFile>
#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace {

class ServerTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString rows(db::Database &database)
    {
        db::Transaction tr(database);
        db::Query q(tr, u"SELECT ID, NAME, MENGE, BEM FROM T_KUH ORDER BY ID"_s);
        q.execute();
        QStringList out;
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < 4; ++i)
                row.append(q.field(i).isNull() ? u"NULL"_s : q.field(i).asString());
            out.append(row.join(u'|'));
        }
        return out.join(u'\n');
    }

    void exec(db::Database &database, const QString &sql)
    {
        db::Transaction tr(database);
        db::Query(tr, sql).execute();
        tr.commit();
    }

    db::Service service() const
    {
        return db::Service({.host = m_server.host(),
            .user = m_server.admin().user,
            .password = m_server.admin().password});
    }

    FirebirdServer m_server;
    QTemporaryDir m_dir;
};

// The server makes the backup and the restored copy itself (paths as the server sees them),
// with umlauts in the names, exact numbers and text blobs intact; replacing a database that is
// in use is refused.
TEST_F(ServerTest, BackupAndRestoreRunThroughTheServersServiceManager)
{
    const QString path = m_dir.filePath(u"Größe.fdb"_s);
    const QString backup = m_dir.filePath(u"Sicherung März.gbk"_s);
    const QString copy = m_dir.filePath(u"Kopie Bärbel.fdb"_s);
    db::Database database;
    database.create(m_server.remote(path), m_server.admin());
    exec(database,
        u"CREATE TABLE T_KUH (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(30), "
        "MENGE NUMERIC(15,4), BEM BLOB SUB_TYPE TEXT)"_s);
    exec(database, u"INSERT INTO T_KUH VALUES (1, 'Kuh Bärbel Größe', 12345678901.2345, 'Ä')"_s);
    exec(database, u"INSERT INTO T_KUH VALUES (2, 'Berta', NULL, NULL)"_s);
    const QString before = rows(database);

    QStringList lines;
    service().backup(
        {.database = path, .file = backup}, [&](const QString &line) { lines.append(line); });
    EXPECT_TRUE(QFile::exists(backup));
    EXPECT_GT(lines.size(), 10) << "verbose output, line by line";

    service().restore({.file = backup, .database = copy, .pageSize = 16384, .verbose = false});
    {
        db::Database restored;
        restored.attach(m_server.remote(copy), m_server.admin());
        EXPECT_EQ(rows(restored), before);
        db::Transaction tr(restored);
        db::Query q(tr, u"SELECT MON$PAGE_SIZE FROM MON$DATABASE"_s);
        EXPECT_EQ(q.scalar(), db::Value(16384));
    }

    exec(database, u"DELETE FROM T_KUH WHERE ID = 1"_s);
    EXPECT_THROW(service().restore({.file = backup, .database = path, .replace = true}), db::Error)
        << "the database is in use";
    database.detach();
    service().restore({.file = backup, .database = path, .replace = true});
    database.attach(m_server.remote(path), m_server.admin());
    EXPECT_EQ(rows(database), before);
}

// An event committed on one attachment of the server arrives once at another, and so does
// every later one; a rolled-back one never does.
TEST_F(ServerTest, EventsTravelBetweenAttachmentsOfTheServer)
{
    const QString path = m_dir.filePath(u"Ereignis.fdb"_s);
    db::Database a;
    a.create(m_server.remote(path), m_server.admin());
    db::Database b;
    b.attach(m_server.remote(path), m_server.admin());
    db::Events events(b, {u"CHANGE_STAMMDATEN"_s, u"CHANGE_MLP"_s});
    events.registerEvents();
    QSignalSpy spy(&events, &db::Events::eventPosted);

    const auto post = [&](const char *name, bool commit) {
        db::Transaction tr(a);
        db::Query(tr, u"EXECUTE BLOCK AS BEGIN POST_EVENT '%1'; END"_s.arg(QLatin1String(name)))
            .execute();
        commit ? tr.commit() : tr.rollback();
    };
    post("CHANGE_MLP", false);
    post("CHANGE_STAMMDATEN", true);
    ASSERT_TRUE(spy.wait(10000));
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy.at(0).at(0).toString(), u"CHANGE_STAMMDATEN"_s);
    EXPECT_EQ(spy.at(0).at(1).toInt(), 1);
    EXPECT_FALSE(spy.wait(500)) << "nothing for the rolled-back event";

    // Each delivery registers again: later events keep coming, one by one.
    for (int i = 2; i <= 4; ++i) {
        post("CHANGE_MLP", true);
        ASSERT_TRUE(spy.wait(10000)) << "event " << i;
        EXPECT_EQ(spy.size(), i);
        EXPECT_EQ(spy.last().at(0).toString(), u"CHANGE_MLP"_s);
    }
    events.unregisterEvents();
}

} // namespace
