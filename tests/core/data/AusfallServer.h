// What the outage tests of a seat share: the test run's own Firebird server (killed, stopped and
// started again), a relay between it and the seat that can lose the server's answers, a herd
// written over a connection of its own, and a commit the server can be made to take seconds
// over, so that an outage falls while it runs.
#pragma once

#include <core/data/Datenmodul.h>

#include <db/Database.h>
#include <db/Field.h>
#include <db/Query.h>
#include <db/Transaction.h>
#include <support/FirebirdServer.h>
#include <support/TestDatabase.h>
#include <support/Zwischenstelle.h>

#include <gtest/gtest.h>

#include <chrono>
#include <initializer_list>
#include <thread>

class AusfallServer : public ::testing::Test
{
protected:
    static inline const QString kPasswort = QStringLiteral("Stall-Paßwort 2");
    // Short bounds, so that a test of a silent server takes seconds.
    static constexpr db::Database::Timeouts kKurz{
        .connectSeconds = 2, .answerSeconds = 1, .probeSeconds = 1};

    // A derived SetUp calls this first and returns when the test IsSkipped().
    void SetUp() override
    {
#ifdef BOVARO_UDF_NICHT_INSTALLIERT
        GTEST_SKIP() << "sanitizer build: the server cannot load this build's instrumented "
                        "server library";
#endif
        m_server.addUser(TestDatabase::programUserName(), kPasswort);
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

    // What is stored now, read over a connection of its own.
    template <class Lesen> auto gespeichert(Lesen &&lesen)
    {
        db::Database admin;
        admin.attach(m_server.remote(m_database.path()), m_server.admin());
        db::Transaction ta(admin, {.isolation = db::Isolation::ReadCommitted});
        return lesen(ta);
    }
    int zahl(const QString &sql)
    {
        return gespeichert([&](db::Transaction &ta) {
            return db::Field({}, db::Query(ta, sql).scalar()).asInt(-1);
        });
    }

    // One breed and these cows (ear tag DE 09 000 0000<id>, born 01.02.2019, heifers).
    void rasseUndKuehe(std::initializer_list<int> kuehe)
    {
        exec(QStringLiteral("INSERT INTO T_RASSEN (ID, BEZEICHNUNG, VERWENDET, RASSE_KURZ, "
                            "KALB_BESAMEN_ANZEIGEN, NAECHSTES_RINDERN, KUH_BESAMEN_ANZEIGEN, "
                            "TRAECHTIG_UNTERSUCHUNG, TROCKENSTELLEN, SOLL_KALBEN) "
                            "VALUES (1, 'Fleckvieh', 'T', 'FV', 450, 21, 50, 42, 230, 290)"));
        for (int id : kuehe) {
            exec(QStringLiteral("INSERT INTO T_STAMMDATEN (ID, NUMMER, NAME, GEBDAT, GESCHLECHT, "
                                "STATUS, STATUSEXT, RASSE) VALUES (%1, 'DE 09 000 0000%1', "
                                "'Kuh %1', DATE '2019-02-01', 'W', 'J', 'N', 1)")
                     .arg(id));
        }
    }

    // After langsam(n), the commit of a transaction that wrote a row of one of these tables
    // takes the server n seconds (a database trigger, so it is in place before the seat
    // attaches): time to lose its answer, or to stop or kill the server while it runs.
    void langsamerCommit(std::initializer_list<const char *> tabellen)
    {
        QStringList geschrieben;
        for (const char *t : tabellen)
            geschrieben.append(QStringLiteral("EXISTS (SELECT 1 FROM %1 WHERE "
                                              "RDB$RECORD_VERSION = CURRENT_TRANSACTION)")
                                   .arg(QString::fromLatin1(t)));
        exec(QStringLiteral("CREATE TABLE T_TEST_LANGSAM (SEKUNDEN INTEGER)"));
        exec(QStringLiteral("CREATE TRIGGER TR_TEST_LANGSAM ACTIVE ON TRANSACTION COMMIT AS\n"
                            "DECLARE ENDE TIMESTAMP;\n"
                            "DECLARE SEKUNDEN INTEGER;\n"
                            "BEGIN\n"
                            "  SELECT MAX(SEKUNDEN) FROM T_TEST_LANGSAM INTO SEKUNDEN;\n"
                            "  IF (SEKUNDEN IS NOT NULL AND (%1)) THEN\n"
                            "  BEGIN\n"
                            "    ENDE = DATEADD(SEKUNDEN SECOND TO CAST('NOW' AS TIMESTAMP));\n"
                            "    WHILE (CAST('NOW' AS TIMESTAMP) < ENDE) DO ENDE = ENDE;\n"
                            "  END\n"
                            "END")
                 .arg(geschrieben.join(QStringLiteral(" OR "))));
    }
    void langsam(int sekunden = 5)
    {
        exec(QStringLiteral("INSERT INTO T_TEST_LANGSAM (SEKUNDEN) VALUES (%1)").arg(sekunden));
    }
    void schnell()
    {
        exec(QStringLiteral("DELETE FROM T_TEST_LANGSAM"));
    }

    // The next slow commit takes this long; 1.5 s after this call, while it runs on the server,
    // the relay starts to swallow the server's answers: the server carries the commit out, the
    // seat never hears of it. Join the thread before wiederDa().
    std::thread antwortVerlieren(int sekunden = 5)
    {
        langsam(sekunden);
        return std::thread([this] {
            std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            m_relay.schlucken(true);
        });
    }
    // The network is back; commits are quick again.
    void wiederDa()
    {
        m_relay.schlucken(false);
        schnell();
    }

    // The seat's data module attaches through the relay, with the short bounds.
    void sitzVerbinden(TDM &dm)
    {
        DM = &dm;
        dm.Datenbank().setTimeouts(kKurz);
        ASSERT_TRUE(
            dm.InitDB({QStringLiteral("localhost/%1:%2").arg(m_relay.port()).arg(m_database.path()),
                {TestDatabase::programUserName(), kPasswort, {}}, {}}));
    }

    FirebirdServer m_server;
    Zwischenstelle m_relay{m_server.port()};
    TestDatabase m_database;
};
