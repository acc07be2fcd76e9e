// A seat whose Firebird server stops answering or goes away (the test run's own server, see
// tests/support/FirebirdServer.h): a save ends within a bounded time with a German message
// instead of freezing the seat, and once the server is back the seat works again and the edit
// still open in its window is saved. Work a broken connection took away is never reported as
// stored.
#include <core/DatenbankVerbindung.h>
#include <core/Datenmodul.h>
#include <core/GlobalExceptionHandler.h>

#include <controls/DBTools.h>
#include <db/DataSet.h>
#include <db/Database.h>
#include <db/Error.h>
#include <db/Query.h>
#include <db/Transaction.h>
#include <support/Aufwecker.h>
#include <support/FirebirdServer.h>
#include <support/ScriptedResponder.h>
#include <support/TestDatabase.h>

#include <QElapsedTimer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <iostream>
#include <mutex>
#include <thread>

using namespace Qt::StringLiterals;

namespace {

const QString kPasswort = u"Stall-Paßwort 2"_s;

// Short bounds, so that a test of a silent server takes seconds.
constexpr db::Database::Timeouts kKurz{.connectSeconds = 2, .answerSeconds = 1, .probeSeconds = 1};

class ServerAusfall : public ::testing::Test
{
protected:
    void SetUp() override
    {
#ifdef BOVARO_UDF_NICHT_INSTALLIERT
        GTEST_SKIP() << "sanitizer build: the server cannot load this build's instrumented "
                        "server library";
#endif
        m_server.addUser(TestDatabase::programUserName(), kPasswort);
        exec(u"INSERT INTO T_RASSEN (ID, BEZEICHNUNG, VERWENDET, RASSE_KURZ, "
             "KALB_BESAMEN_ANZEIGEN, NAECHSTES_RINDERN, KUH_BESAMEN_ANZEIGEN, "
             "TRAECHTIG_UNTERSUCHUNG, TROCKENSTELLEN, SOLL_KALBEN) "
             "VALUES (1, 'Fleckvieh', 'T', 'FV', 450, 21, 50, 42, 230, 290)"_s);
        for (int id : {1, 2}) {
            exec(u"INSERT INTO T_STAMMDATEN (ID, NUMMER, NAME, GEBDAT, GESCHLECHT, STATUS, "
                 "STATUSEXT, RASSE) VALUES (%1, 'DE 09 000 0000%1', 'Kuh %1', DATE '2019-02-01', "
                 "'W', 'J', 'N', 1)"_s.arg(id));
        }
        DM = &m_dm;
        m_dm.Datenbank().setTimeouts(kKurz);
        ASSERT_TRUE(m_dm.InitDB({m_server.remote(m_database.path()),
            {TestDatabase::programUserName(), kPasswort, {}}, {}}));
        // The animal window's record: one animal in TAStammdaten, edited in the form.
        m_tier.setSql({.select = u"SELECT ID, NAME FROM T_STAMMDATEN WHERE ID = :ID"_s,
            .update = u"UPDATE T_STAMMDATEN SET NAME = :NAME WHERE ID = :OLD_ID"_s});
        m_tier.setParam(u"ID"_s, 1);
        m_tier.open();
        m_tier.edit();
        m_tier.setValue(u"NAME"_s, u"Bärbel"_s);
    }

    void TearDown() override
    {
        m_server.resume();
        m_tier.close();
        m_dm.DeInitDB();
        DM = nullptr;
        // The database is thrown away: no orderly shutdown, which may wait its 20 s for the
        // connections the test broke.
        m_server.kill();
    }

    // Through a connection of its own that is gone before the server is touched.
    void exec(const QString &sql)
    {
        db::Database admin;
        admin.attach(m_server.remote(m_database.path()), m_server.admin());
        db::Transaction ta(admin);
        db::Query(ta, sql).execute();
        ta.commit();
    }

    QString name(int id)
    {
        db::Database admin;
        admin.attach(m_server.remote(m_database.path()), m_server.admin());
        db::Transaction ta(admin, {.isolation = db::Isolation::ReadCommitted});
        db::Query q(ta, u"SELECT NAME FROM T_STAMMDATEN WHERE ID = %1"_s.arg(id));
        q.execute();
        return q.next() ? q.field(0).asString() : QString();
    }

    // The save of the window: post, then commit, as the animal record does.
    void speichern()
    {
        SafePost(m_tier);
        m_dm.TAStammdaten().commit();
    }

    // The text the farmer reads for the save's failure; empty when it succeeded.
    QString speichernMeldung(db::Error::ConnectionFault &fehler)
    {
        try {
            speichern();
        } catch (const db::Error &e) {
            fehler = e.connectionFault();
            return GlobalExceptionHandler::text(std::current_exception());
        }
        return {};
    }

    FirebirdServer m_server;
    TestDatabase m_database;
    ScriptedResponder m_boxes;
    TDM m_dm;
    db::DataSet m_tier{m_dm.TAStammdaten()};
};

// A server that takes no more packets (its process stopped): the save ends after the bounded
// wait with the German message instead of blocking the seat for the whole outage; the edit
// stays in the form and is saved once the server answers again.
TEST_F(ServerAusfall, AStoppedServerEndsTheSaveInBoundedTimeAndTheEditSavesLater)
{
    m_server.pause();
    db::Error::ConnectionFault fehler = db::Error::ConnectionFault::None;
    QString meldung;
    QElapsedTimer uhr;
    uhr.start();
    {
        const Aufwecker aufwecker(m_server, std::chrono::seconds(40));
        meldung = speichernMeldung(fehler);
    }
    const qint64 dauer = uhr.elapsed();
    EXPECT_LT(dauer, 20000) << "the save waited for the stopped server";
    EXPECT_EQ(fehler, db::Error::ConnectionFault::NoAnswer);
    EXPECT_TRUE(meldung.startsWith(u"Der Datenbank-Server antwortet nicht."_s))
        << meldung.toStdString();
    EXPECT_EQ(m_tier.state(), db::DataSetState::Edit) << "the edit stays in the form";
    std::cout << "save ended after " << dauer << " ms" << std::endl;

    m_server.resume();
    speichern();
    EXPECT_EQ(name(1), u"Bärbel"_s);
    EXPECT_TRUE(m_boxes.shown().isEmpty());
}

// A server killed and started again: the next step says in German that the connection broke,
// the step after it works on a new connection, the edit kept in the form is saved, and the
// seat hears the other seats' changes again.
TEST_F(ServerAusfall, AfterTheServerIsBackTheSeatWorksAgainAndThePendingEditSaves)
{
    m_server.kill();
    m_server.start();

    db::Error::ConnectionFault fehler = db::Error::ConnectionFault::None;
    const QString meldung = speichernMeldung(fehler);
    EXPECT_EQ(fehler, db::Error::ConnectionFault::Lost);
    EXPECT_TRUE(meldung.startsWith(u"Die Verbindung zum Datenbank-Server ist unterbrochen"_s))
        << meldung.toStdString();
    EXPECT_EQ(m_tier.state(), db::DataSetState::Edit);

    speichern();
    EXPECT_EQ(name(1), u"Bärbel"_s);
    EXPECT_FALSE(m_dm.Datenbank().isConnectionLost());

    // Other statements and transactions of the seat work again.
    db::Transaction ta(m_dm.Datenbank());
    EXPECT_EQ(m_dm.GetSQLValueInteger(ta, u"SELECT COUNT(*) FROM T_STAMMDATEN"_s), 2);
    ta.commit();
    m_tier.close();
    m_tier.open();
    EXPECT_EQ(m_tier.field(u"NAME"_s).asString(), u"Bärbel"_s);
    m_dm.TAStammdaten().commit();

    // ... and so do the change events of another seat.
    QSignalSpy aenderung(&m_dm, &TDM::StammdatenChange);
    exec(u"UPDATE T_STAMMDATEN SET NAME = 'Clara' WHERE ID = 2"_s);
    EXPECT_TRUE(aenderung.wait(10000)) << "CHANGE_STAMMDATEN after the reconnect";
    EXPECT_TRUE(m_boxes.shown().isEmpty());
}

// A transaction that wrote and had not committed when the server went away lost that work
// with the server: its commit after the reconnect must not report it stored. It says so once
// in German; the transaction then works again.
TEST_F(ServerAusfall, WorkTheBrokenConnectionTookAwayIsNeverCommittedAsStored)
{
    db::Transaction &ta = m_dm.TAStammdaten();
    db::Query(ta, u"UPDATE T_STAMMDATEN SET NAME = 'Verloren' WHERE ID = 2"_s).execute();
    m_server.kill();
    m_server.start();
    // Something else of the seat finds the connection broken and regains it.
    db::Transaction andere(m_dm.Datenbank());
    EXPECT_THROW((void)m_dm.GetSQLValueInteger(andere, u"SELECT 1 FROM RDB$DATABASE"_s),
        db::Error);
    EXPECT_EQ(m_dm.GetSQLValueInteger(andere, u"SELECT 1 FROM RDB$DATABASE"_s), 1);
    andere.commit();

    try {
        ta.commit();
        ADD_FAILURE() << "the update went with the server, the commit reported it stored";
    } catch (const db::Error &e) {
        EXPECT_EQ(e.connectionFault(), db::Error::ConnectionFault::WorkLost);
        EXPECT_TRUE(GlobalExceptionHandler::text(std::current_exception())
                .contains(u"noch nicht gespeichert waren, sind dabei verloren gegangen"_s));
    }
    EXPECT_EQ(name(2), u"Kuh 2"_s);
    speichern(); // told once; the transaction works again
    EXPECT_EQ(name(1), u"Bärbel"_s);
}

} // namespace
