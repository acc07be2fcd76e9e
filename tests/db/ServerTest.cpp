// db/ against a real Firebird server (the test run's own, tests/support/FirebirdServer.h):
// attachments over TCP as "localhost/PORT:path", the backup and restore services of the
// server's service manager, and events between two attachments of the server.
#include "DbFixture.h"

#include <db/Error.h>
#include <db/Events.h>
#include <db/Service.h>
#include <db/Value.h>
#include <support/Aufwecker.h>
#include <support/FirebirdServer.h>

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>

#include <chrono>
#include <functional>
#include <iostream>
#include <condition_variable>
#include <mutex>
#include <thread>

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

// ---------------------------------------------------------------------------------------------
// A server that stops answering or goes away

class Ausfall : public ServerTest
{
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        m_path = m_dir.filePath(u"Herde.fdb"_s);
        // A server just started again may take a few seconds for its first attachment on a
        // loaded machine: the connect bound is not what these tests measure.
        m_db.setTimeouts({.connectSeconds = 10, .answerSeconds = 1, .probeSeconds = 1});
        m_db.create(m_server.remote(m_path), m_server.admin());
        exec(m_db, u"CREATE TABLE T_KUH (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(30))"_s);
        exec(m_db, u"INSERT INTO T_KUH VALUES (1, 'Berta')"_s);
        exec(m_db, u"INSERT INTO T_KUH VALUES (2, 'Clara')"_s);
    }
    void TearDown() override { m_server.resume(); }

    // Through an attachment of its own, made after the server is back.
    QString name(int id)
    {
        db::Database other;
        other.attach(m_server.remote(m_path), m_server.admin());
        db::Transaction tr(other);
        db::Query q(tr, u"SELECT NAME FROM T_KUH WHERE ID = %1"_s.arg(id));
        q.execute();
        return q.next() ? q.field(0).asString() : QString();
    }

    QString m_path;
    db::Database m_db;
};

// Stopped, the server keeps its socket open and answers nothing (as behind a network that
// drops packets): a statement, and a commit, end after the bounded wait with NoAnswer instead
// of waiting for the whole outage; once the server answers again the same Query runs anew.
TEST_F(Ausfall, AStoppedServerEndsEachWaitInBoundedTime)
{
    db::Transaction tr(m_db);
    db::Query update(tr, u"UPDATE T_KUH SET NAME = :NAME WHERE ID = 1"_s);
    update.setParam(u"NAME"_s, u"Bärbel"_s);
    const struct
    {
        const char *name;
        std::function<void()> schritt;
    } faelle[] = {
        {"statement", [&] { update.execute(); }},
        {"commit", [&] {
             db::Transaction other(m_db);
             db::Query(other, u"UPDATE T_KUH SET NAME = 'X' WHERE ID = 2"_s).execute();
             m_server.pause();
             other.commit();
         }},
    };
    for (const auto &fall : faelle) {
        SCOPED_TRACE(fall.name);
        m_server.pause();
        QElapsedTimer uhr;
        uhr.start();
        {
            const Aufwecker aufwecker(m_server, std::chrono::seconds(30));
            try {
                fall.schritt();
                ADD_FAILURE() << "the step waited " << uhr.elapsed() << " ms for the server";
            } catch (const db::Error &e) {
                EXPECT_EQ(e.connectionFault(), db::Error::ConnectionFault::NoAnswer) << e.what();
            }
        }
        const qint64 dauer = uhr.elapsed();
        // answer + probe + the watchdog's tick; far below the 30 s the server stays stopped
        EXPECT_LT(dauer, 8000);
        std::cout << fall.name << ": ended after " << dauer << " ms" << std::endl;
        EXPECT_TRUE(m_db.isConnectionLost());
        m_server.resume();
        update.execute(); // attached again; the statement is prepared anew
        tr.commit();
        EXPECT_EQ(name(1), u"Bärbel"_s);
        EXPECT_EQ(name(2), u"Clara"_s) << "the broken commit stored nothing";
    }
}

// A server that is busy, not gone, answers the watchdog's probe: a long statement is not
// ended because it runs longer than the answer time.
TEST_F(Ausfall, ABusyServerIsNotMistakenForAStoppedOne)
{
    db::Transaction tr(m_db);
    db::Query lang(tr,
        u"EXECUTE BLOCK RETURNS (N BIGINT) AS DECLARE I BIGINT = 0; BEGIN "
        "WHILE (I < 40000000) DO I = I + 1; N = I; SUSPEND; END"_s);
    QElapsedTimer uhr;
    uhr.start();
    lang.execute();
    ASSERT_TRUE(lang.next());
    EXPECT_EQ(lang.value(0), db::Value(qint64(40000000)));
    tr.commit();
    std::cout << "long statement: " << uhr.elapsed() << " ms" << std::endl;
    EXPECT_FALSE(m_db.isConnectionLost());
}

// Killed and started again: the next call fails as a lost connection, the one after it runs on
// a new attachment with its statements prepared anew; a transaction that had written and not
// committed reports the lost work once instead of a commit that stores nothing.
TEST_F(Ausfall, AKilledServerIsAttachedAgainAndLostWorkIsNeverCommittedAsStored)
{
    db::Transaction lesen(m_db);
    db::Query select(lesen, u"SELECT NAME FROM T_KUH WHERE ID = :ID"_s);
    select.setParam(u"ID"_s, 1);
    ASSERT_EQ(select.scalar(), db::Value(u"Berta"_s));
    db::Transaction schreiben(m_db);
    db::Query(schreiben, u"UPDATE T_KUH SET NAME = 'Verloren' WHERE ID = 2"_s).execute();

    m_server.kill();
    m_server.start();

    try {
        (void)select.scalar();
        ADD_FAILURE() << "the old connection is gone";
    } catch (const db::Error &e) {
        EXPECT_EQ(e.connectionFault(), db::Error::ConnectionFault::Lost) << e.what();
    }
    EXPECT_TRUE(m_db.isAttached()) << "lost, not detached";
    EXPECT_EQ(select.scalar(), db::Value(u"Berta"_s));
    lesen.commit();

    try {
        schreiben.commit();
        ADD_FAILURE() << "the update went with the server, the commit reported it stored";
    } catch (const db::Error &e) {
        EXPECT_EQ(e.connectionFault(), db::Error::ConnectionFault::WorkLost) << e.what();
    }
    EXPECT_EQ(name(2), u"Clara"_s);
    db::Query(schreiben, u"UPDATE T_KUH SET NAME = 'Neu' WHERE ID = 2"_s).execute();
    schreiben.commit(); // told once; the transaction works again
    EXPECT_EQ(name(2), u"Neu"_s);
}

// While the server is still down each step fails at once as a lost connection (within the
// connect time-out), and nothing is left to detach.
TEST_F(Ausfall, WhileTheServerIsDownEachStepFailsBoundedAndDetachWorks)
{
    db::Transaction tr(m_db);
    db::Query select(tr, u"SELECT NAME FROM T_KUH WHERE ID = 1"_s);
    m_server.kill();
    for (int versuch = 0; versuch < 2; ++versuch) {
        QElapsedTimer uhr;
        uhr.start();
        try {
            (void)select.scalar();
            ADD_FAILURE() << "no server";
        } catch (const db::Error &e) {
            EXPECT_EQ(e.connectionFault(), db::Error::ConnectionFault::Lost) << e.what();
        }
        EXPECT_LT(uhr.elapsed(), 5000);
    }
    tr.rollback();
    m_db.detach();
    EXPECT_FALSE(m_db.isAttached());
    m_server.start();
}

// Work done through a cursor is work too: a selectable procedure that writes, or a block that
// writes and suspends, lost with the connection is reported lost by the commit, never stored.
// A plain select on a table holds no work, and its transaction commits without a word.
TEST_F(Ausfall, WorkDoneThroughASelectIsNeverCommittedAsStored)
{
    exec(m_db,
        u"CREATE PROCEDURE P_UMBENENNEN (ID INTEGER, NAME VARCHAR(30)) RETURNS (STATUS CHAR(1)) "
        "AS BEGIN UPDATE T_KUH SET NAME = :NAME WHERE ID = :ID; STATUS = 'H'; SUSPEND; END"_s);
    const struct
    {
        const char *name;
        QString sql;
        bool schreibt;
    } faelle[] = {
        {"selectable procedure", u"SELECT * FROM P_UMBENENNEN(2, 'Verloren')"_s, true},
        {"block with suspend",
            u"EXECUTE BLOCK RETURNS (N INTEGER) AS BEGIN "
            "UPDATE T_KUH SET NAME = 'Verloren' WHERE ID = 2; N = ROW_COUNT; SUSPEND; END"_s,
            true},
        {"plain select", u"SELECT NAME FROM T_KUH WHERE ID = 2"_s, false},
    };
    for (const auto &fall : faelle) {
        SCOPED_TRACE(fall.name);
        db::Transaction schreiben(m_db);
        db::Query q(schreiben, fall.sql);
        q.execute();
        ASSERT_TRUE(q.next());
        q.close();

        m_server.kill();
        m_server.start();
        // Another step of the seat finds the connection broken and regains it.
        db::Transaction andere(m_db);
        db::Query eins(andere, u"SELECT 1 FROM RDB$DATABASE"_s);
        EXPECT_EQ(eins.scalar(), db::Value(1));
        andere.commit();

        if (fall.schreibt) {
            try {
                schreiben.commit();
                ADD_FAILURE() << "the write went with the server, the commit reported it stored";
            } catch (const db::Error &e) {
                EXPECT_EQ(e.connectionFault(), db::Error::ConnectionFault::WorkLost) << e.what();
            }
        } else {
            EXPECT_NO_THROW(schreiben.commit());
        }
        EXPECT_EQ(name(2), u"Clara"_s);
    }
}

// A commit the server does not answer, after a statement that failed on its own (a text too
// long for its column): the commit ends as the silent server it met, not as the statement's
// old error.
TEST_F(Ausfall, ACutCommitAfterAFailedStatementSaysTheServerDoesNotAnswer)
{
    db::Transaction tr(m_db);
    db::Query zuLang(tr, u"UPDATE T_KUH SET NAME = :NAME WHERE ID = 2"_s);
    zuLang.setParam(u"NAME"_s, QString(40, u'x'));
    try {
        zuLang.execute();
        ADD_FAILURE() << "40 characters in a column of 30";
    } catch (const db::Error &e) {
        ASSERT_FALSE(e.isConnectionLost()) << e.what();
    }
    m_server.pause();
    {
        const Aufwecker aufwecker(m_server, std::chrono::seconds(30));
        try {
            tr.commit();
            ADD_FAILURE() << "the commit waited for the stopped server";
        } catch (const db::Error &e) {
            EXPECT_EQ(e.connectionFault(), db::Error::ConnectionFault::NoAnswer) << e.what();
        }
    }
    m_server.resume();
}

// After the server came back, what a broken connection did is said, never passed off as
// data: a cursor that was open when the connection broke ends with the lost error instead of
// looking like the last row; a read that met the dead connection first is run again on the new
// one without a word, where nothing read or written in its transaction goes with it.
TEST_F(Ausfall, AfterAReconnectACutCursorSaysSoAndAFirstReadRunsAgain)
{
    db::Transaction offen(m_db);
    db::Query cursor(offen, u"SELECT NAME FROM T_KUH ORDER BY ID"_s);
    cursor.execute();
    ASSERT_TRUE(cursor.next());
    const struct
    {
        const char *name;
        db::TransactionOptions optionen;
        bool vorherGelesen; // the transaction read before the server went
        bool nochmal; // the read runs again without an error
    } faelle[] = {
        {"new transaction", {}, false, true},
        {"read committed, read before", {.isolation = db::Isolation::ReadCommitted}, true, true},
        {"snapshot, read before", {}, true, false},
    };
    m_server.kill();
    m_server.start();
    bool erster = true;
    for (const auto &fall : faelle) {
        SCOPED_TRACE(fall.name);
        db::Transaction tr(m_db, fall.optionen);
        db::Query lesen(tr, u"SELECT NAME FROM T_KUH WHERE ID = 2"_s);
        if (fall.vorherGelesen) {
            EXPECT_EQ(lesen.scalar(), db::Value(u"Clara"_s));
            m_server.kill();
            m_server.start();
        }
        if (fall.nochmal) {
            EXPECT_EQ(lesen.scalar(), db::Value(u"Clara"_s));
        } else {
            try {
                (void)lesen.scalar();
                ADD_FAILURE() << "a snapshot read on a new transaction would see another state";
            } catch (const db::Error &e) {
                EXPECT_EQ(e.connectionFault(), db::Error::ConnectionFault::Lost) << e.what();
            }
            EXPECT_EQ(lesen.scalar(), db::Value(u"Clara"_s));
        }
        tr.commit();
        if (erster) {
            erster = false;
            try {
                (void)cursor.next();
                ADD_FAILURE() << "the cut cursor ended as if it had read every row";
            } catch (const db::Error &e) {
                EXPECT_EQ(e.connectionFault(), db::Error::ConnectionFault::Lost) << e.what();
            }
            EXPECT_FALSE(cursor.next()) << "said once; the cursor is closed";
        }
    }
}

} // namespace
