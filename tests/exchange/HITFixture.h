#pragma once

// The data module and the settings object over a fresh database with a breed, a farm group
// with its holding number and farm site, and the data folder in a temporary home, as the
// animal-tracing windows find them after the start.

#include <db/Field.h>
#include <db/Query.h>
#include <db/Transaction.h>
#include <exchange/Protokoll.h>

#include <support/ScriptedResponder.h>
#include <support/Testumgebung.h>
#include <support/ZeilenText.h>

#include <gtest/gtest.h>

class HITFixture : public Testumgebung
{
protected:
    static constexpr const char *kBetrieb = "276090000000001";

    HITFixture()
        : Testumgebung({.einstellungen = Einstellungsart::MitDatenmodul,
            .rassen = {Rasse{},
                Rasse{.id = 2,
                    .bezeichnung = QStringLiteral("Holstein-Schwarzbunt"),
                    .verwendet = QStringLiteral("F"),
                    .kurz = QStringLiteral("SBT")}}})
    {
    }

    void SetUp() override
    {
        // Before the connect: the settings load the holding number with it.
        Testumgebung::exec({QStringLiteral("INSERT INTO T_BETRIEBSGRUPPEN (ID, BEZEICHNUNG, "
                                           "NUMMER) VALUES (11, 'Hof', '276090000000001')"),
            QStringLiteral("INSERT INTO T_BETRIEBSSTAETTEN (ID, BEZEICHNUNG, GRUPPE, STANDARD) "
                           "VALUES (21, 'Stall', 11, 'T')")});
        ASSERT_NO_FATAL_FAILURE(Testumgebung::SetUp());
        TProtokoll::Ordner = [this] { return m_home.filePath(QStringLiteral("Protokolle")); };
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
};
