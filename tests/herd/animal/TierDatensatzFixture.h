#pragma once

// The animal record on the data module's TAStammdaten of a fresh database: two breeds (only
// the second in use) and helpers that store animals, calvings and inseminations through the
// second connection.

#include <support/Testumgebung.h>

#include <controls/DBTools.h>
#include <controls/SilentAbort.h>
#include <herd/animal/TierDatensatz.h>
#include <support/ScriptedResponder.h>

#include <QDate>

#include <memory>

class TierDatensatzFixture : public Testumgebung
{
protected:
    TierDatensatzFixture()
        : Testumgebung({.rassen = {Rasse{.id = 1, .bezeichnung = QStringLiteral("Alt"),
                                       .verwendet = QStringLiteral("F"),
                                       .kurz = QStringLiteral("ALT"), .trockenstellen = 225,
                                       .sollKalben = 285},
                            Rasse{.id = 2, .trockenstellen = 225}}})
    {
    }

    void SetUp() override
    {
        Testumgebung::SetUp();
        // The helpers below store animals with ids of their own, below the generator's.
        exec({QStringLiteral("ALTER SEQUENCE G_STAMMDATEN RESTART WITH 1000")});
        m_tier = std::make_unique<QTier>(m_dm.TAStammdaten());
    }

    void TearDown() override
    {
        m_tier.reset();
        Testumgebung::TearDown();
    }

    // An animal stored and committed by someone else; dates as 'YYYY-MM-DD' or "" for NULL.
    void tier(int id, const QString &geschlecht, const QString &status,
        const QString &gekauft = {}, const QString &verkauft = {})
    {
        auto datum = [](const QString &d) {
            return d.isEmpty() ? QStringLiteral("NULL") : QStringLiteral("'%1'").arg(d);
        };
        exec({QStringLiteral("INSERT INTO T_STAMMDATEN (ID, NUMMER, NAME, GEBDAT, GEKAUFT, "
                             "VERKAUFT, GESCHLECHT, STATUS, STATUSEXT, RASSE) VALUES (%1, "
                             "'DE 09 000 0000%1', 'Tier%1', '2020-04-01', %2, %3, '%4', '%5', "
                             "'N', 2)")
                .arg(id)
                .arg(datum(gekauft), datum(verkauft), geschlecht, status)});
    }

    void kalbung(int tier, const QString &datum = QStringLiteral("2022-06-01"))
    {
        exec({QStringLiteral("INSERT INTO T_KALBUNGEN (TIER, DATUM, NR, GESCHLECHT) "
                             "VALUES (%1, '%2', 1, 'W')")
                .arg(tier)
                .arg(datum)});
    }

    void besamung(int tier, const QString &datum = QStringLiteral("2023-09-01"))
    {
        exec({QStringLiteral("INSERT INTO T_BESAMUNGEN (TIER, DATUM, NR, STIER, NUMMER) "
                             "VALUES (%1, '%2', 1, 'Stier', '123')")
                .arg(tier)
                .arg(datum)});
    }

    // Saves as the animal page does; false when the save was aborted (after its message).
    bool speichern()
    {
        try {
            SafePost(*m_tier);
            return true;
        } catch (const SilentAbort &) {
            return false;
        }
    }

    std::unique_ptr<QTier> m_tier;
};
