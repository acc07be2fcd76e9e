#pragma once

// The data module and settings on a fresh database with one cow (id 1, "Berta", born
// 2020-01-01), for the pages and dialogs on her milkings, feeding, milk recording, remarks
// and picture. Every box is answered by the scripted responder.

#include <support/Testumgebung.h>

#include <core/data/Grundeinstellungen.h>
#include <herd/animal/FrameStammBaseTypen.h>
#include <support/ScriptedResponder.h>

#include <memory>

class HerdSeitenFixture : public Testumgebung
{
protected:
    static constexpr int kKuh = 1;

    HerdSeitenFixture()
        : Testumgebung({.einstellungen = Einstellungsart::MitDatenmodul})
    {
    }

    void SetUp() override
    {
        Testumgebung::SetUp();
        exec({QStringLiteral("INSERT INTO T_STAMMDATEN (ID, NUMMER, KNR, NAME, GEBDAT, "
                             "GESCHLECHT, STATUS, STATUSEXT, RASSE) VALUES (1, 'DE 0100000001', "
                             "7, 'Berta', '2020-01-01', 'W', 'L', 'N', 1)")});
        m_info.TierID = kKuh;
    }

    void TearDown() override
    {
        if (m_dm.TAStammdaten().isActive())
            m_dm.TAStammdaten().rollback();
        Testumgebung::TearDown();
    }

    // A calving of the cow; its NR is the lactation.
    void kalbung(const char *datum, int nr)
    {
        exec({QStringLiteral("INSERT INTO T_KALBUNGEN (TIER, DATUM, NR, GESCHLECHT) "
                             "VALUES (1, '%1', %2, 'W')")
                  .arg(QString::fromLatin1(datum))
                  .arg(nr)});
    }
    // One milking day of the cow; an amount "NULL" is missing.
    void melkung(const char *datum, const char *morgen, const char *abend)
    {
        exec({QStringLiteral("INSERT INTO T_MELKEN (TIER, DATUM, MENGE1, MENGE2) "
                             "VALUES (1, '%1', %2, %3)")
                  .arg(QString::fromLatin1(datum), QString::fromLatin1(morgen),
                      QString::fromLatin1(abend))});
    }

    TAktTierInfo m_info;
    ScriptedResponder boxes;
};
