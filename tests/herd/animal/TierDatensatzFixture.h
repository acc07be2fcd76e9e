#pragma once

// The animal record on the data module's TAStammdaten of a fresh database: two breeds (only
// the second in use) and helpers that store animals, calvings and inseminations through the
// second connection.

#include "core/DatenmodulFixture.h"

#include <controls/DBTools.h>
#include <controls/SilentAbort.h>
#include <herd/animal/TierDatensatz.h>
#include <support/ScriptedResponder.h>

#include <QDate>

#include <memory>

class TierDatensatzFixture : public DatenmodulFixture
{
protected:
    void SetUp() override
    {
        DatenmodulFixture::SetUp();
        exec({QStringLiteral("INSERT INTO T_RASSEN (ID, BEZEICHNUNG, VERWENDET, RASSE_KURZ, "
                             "KALB_BESAMEN_ANZEIGEN, NAECHSTES_RINDERN, KUH_BESAMEN_ANZEIGEN, "
                             "TRAECHTIG_UNTERSUCHUNG, TROCKENSTELLEN, SOLL_KALBEN) VALUES "
                             "(1, 'Alt', 'F', 'ALT', 450, 21, 60, 42, 225, 285)"),
            QStringLiteral("INSERT INTO T_RASSEN (ID, BEZEICHNUNG, VERWENDET, RASSE_KURZ, "
                           "KALB_BESAMEN_ANZEIGEN, NAECHSTES_RINDERN, KUH_BESAMEN_ANZEIGEN, "
                           "TRAECHTIG_UNTERSUCHUNG, TROCKENSTELLEN, SOLL_KALBEN) VALUES "
                           "(2, 'Fleckvieh', 'T', 'FV', 450, 21, 60, 42, 225, 290)")});
        // The helpers below store animals with ids of their own, below the generator's.
        exec({QStringLiteral("ALTER SEQUENCE G_STAMMDATEN RESTART WITH 1000")});
        m_tier = std::make_unique<QTier>(m_dm.TAStammdaten());
    }

    void TearDown() override
    {
        m_tier.reset();
        DatenmodulFixture::TearDown();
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
