#pragma once

// The data module and the settings object over a fresh database with a breed, a farm group
// with its holding number and farm site, and the data folder in a temporary home, as the
// animal-tracing windows find them after the start.

#include "../core/GrundeinstellungenFixture.h"

#include <core/DatenbankVerbindung.h>
#include <core/Datenmodul.h>
#include <core/Grundeinstellungen.h>
#include <db/Field.h>
#include <db/Query.h>
#include <db/Transaction.h>
#include <exchange/Protokoll.h>

#include <support/ScriptedResponder.h>
#include <support/TestDatabase.h>
#include <support/ZeilenText.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

class HITFixture : public ::testing::Test
{
protected:
    static constexpr const char *kBetrieb = "276090000000001";

    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        qputenv("HV_BOVARO_HOME", m_home.path().toLocal8Bit());
        {
            db::Transaction ta(m_database.admin());
            const auto x = [&](const char *sql) {
                db::Query q(ta, QString::fromUtf8(sql));
                q.execute();
            };
            x("INSERT INTO T_RASSEN (ID, BEZEICHNUNG, VERWENDET, RASSE_KURZ, "
              "KALB_BESAMEN_ANZEIGEN, NAECHSTES_RINDERN, KUH_BESAMEN_ANZEIGEN, "
              "TRAECHTIG_UNTERSUCHUNG, TROCKENSTELLEN, SOLL_KALBEN) "
              "VALUES (1, 'Fleckvieh', 'T', 'FV', 450, 21, 60, 42, 220, 290)");
            x("INSERT INTO T_RASSEN (ID, BEZEICHNUNG, VERWENDET, RASSE_KURZ, "
              "KALB_BESAMEN_ANZEIGEN, NAECHSTES_RINDERN, KUH_BESAMEN_ANZEIGEN, "
              "TRAECHTIG_UNTERSUCHUNG, TROCKENSTELLEN, SOLL_KALBEN) "
              "VALUES (2, 'Holstein-Schwarzbunt', 'F', 'SBT', 450, 21, 60, 42, 220, 290)");
            x("INSERT INTO T_BETRIEBSGRUPPEN (ID, BEZEICHNUNG, NUMMER) "
              "VALUES (11, 'Hof', '276090000000001')");
            x("INSERT INTO T_BETRIEBSSTAETTEN (ID, BEZEICHNUNG, GRUPPE, STANDARD) "
              "VALUES (21, 'Stall', 11, 'T')");
            ta.commit();
        }
        DM = &m_dm;
        m_einstellungen = std::make_unique<TEinstellungen>(
            m_dm.Datenbank(), std::make_unique<FakeAutostart>(m_autostart));
        Einstellungen = m_einstellungen.get();
        QObject::connect(
            &m_dm, &TDM::EinstellungenChange, Einstellungen, &TEinstellungen::EinstellungenChange);
        ASSERT_TRUE(m_dm.InitDB({m_database.path(), {TestDatabase::programUserName(), {}, {}},
            {QStringLiteral("SYSDBA"), {}, {}}}));
        TProtokoll::Ordner = [this] { return m_home.filePath(QStringLiteral("Protokolle")); };
    }

    void TearDown() override
    {
        Einstellungen = nullptr;
        m_einstellungen.reset();
        m_dm.DeInitDB();
        DM = nullptr;
        qunsetenv("HV_BOVARO_HOME");
    }

    // Rows of a select over a connection of its own, fields joined by "|".
    QStringList rows(const QString &sql)
    {
        db::Transaction ta(DM->Datenbank(), {.isolation = db::Isolation::ReadCommitted});
        return ZeilenAlsText(ta, sql);
    }

    void exec(const QString &sql, const QList<std::pair<QString, db::Value>> &p = {})
    {
        db::Transaction ta(DM->Datenbank());
        db::Query q(ta, sql);
        for (const auto &[n, v] : p)
            q.setParam(n, v);
        q.execute();
        ta.commit();
    }

    int tier(const QString &nummer, const QString &name, QDate gebdat, const char *g = "W")
    {
        db::Transaction ta(DM->Datenbank());
        db::Query q(ta,
            QStringLiteral("INSERT INTO T_STAMMDATEN (NUMMER, NAME, GEBDAT, GESCHLECHT, STATUS, "
                           "STATUSEXT, RASSE, MUTTERNR) VALUES (:N, :NAME, :G, :S, 'J', 'N', 1, "
                           "'DE 09 111 11111') RETURNING ID"));
        q.setParam(QStringLiteral("N"), nummer);
        q.setParam(QStringLiteral("NAME"), name);
        q.setParam(QStringLiteral("G"), gebdat);
        q.setParam(QStringLiteral("S"), QString::fromLatin1(g));
        q.execute();
        const int id = q.next() ? q.field(0).asInt(0) : 0;
        q.close();
        ta.commit();
        return id;
    }

    QTemporaryDir m_home;
    TestDatabase m_database;
    TDM m_dm;
    FakeAutostart::State m_autostart;
    std::unique_ptr<TEinstellungen> m_einstellungen;
};
