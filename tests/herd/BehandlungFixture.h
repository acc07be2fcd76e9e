#pragma once

// Treatments on a real database: the cow of HerdEreignisFixture (id 10, at "Stall") and two
// more cows (11, 12), two medicines with withdrawal periods, helpers for treatments entered by
// hand. Today is 2024-03-15.

#include "HerdEreignisFixture.h"

#include <core/data/Datenmodul.h>
#include <db/Transaction.h>

class BehandlungFixture : public HerdEreignisFixture
{
protected:
    void SetUp() override
    {
        HerdEreignisFixture::SetUp();
        exec({QStringLiteral("INSERT INTO T_STAMMDATEN (ID, NUMMER, NAME, GEBDAT, GESCHLECHT, "
                             "STATUS, STATUSEXT, RASSE) VALUES (11, 'DE 09 000 00011', 'Clara', "
                             "'2019-02-01', 'W', 'B', 'N', 2)"),
            QStringLiteral("INSERT INTO T_STAMMDATEN (ID, NUMMER, NAME, GEBDAT, GESCHLECHT, "
                           "STATUS, STATUSEXT, RASSE) VALUES (12, 'DE 09 000 00012', 'Doris', "
                           "'2019-03-01', 'W', 'B', 'N', 2)"),
            QStringLiteral("INSERT INTO T_MEDIKAMENTE (BEZEICHNUNG, WMILCH, WMILCHKALB, WFLEISCH) "
                           "VALUES ('Mastisan', 5, 0, 7)"),
            QStringLiteral("INSERT INTO T_MEDIKAMENTE (BEZEICHNUNG, WMILCH, WMILCHKALB, WFLEISCH) "
                           "VALUES ('Trockenstellerin', 0, 4, 28)")});
    }

    void TearDown() override
    {
        if (m_dm.TATierarztEdit().isActive())
            m_dm.TATierarztEdit().rollback();
        HerdEreignisFixture::TearDown();
    }

    // A treatment with one administration per date, linked to the animals; returns its id.
    int behandlung(const QList<int> &tiere, const QStringList &daten,
        const QString &stand = QStringLiteral("J"), int wMilch = 0, int wMilchKalb = 0,
        int wFleisch = 0, const QString &belegnummer = QStringLiteral("B-1"))
    {
        const int id = ++m_naechste;
        // A booked or cancelled treatment is entered in J and booked afterwards, as the program
        // does it: the database refuses any change to a booked one.
        const bool gebucht = stand == u"B" || stand == u"S";
        exec({QStringLiteral("INSERT INTO T_TIERARZTLEISTUNG (ID, BESTANDSBUCH, STANDORT, "
                             "ANWENDER, ARZNEIMITTEL, WMILCH, WMILCHKALB, WFLEISCH, BELEGNUMMER) "
                             "VALUES (%1, '%2', 'Stall', 'Dr. Huber', 'Mastisan', %3, %4, %5, "
                             "%6)")
                  .arg(id)
                  .arg(gebucht ? QStringLiteral("J") : stand)
                  .arg(wMilch)
                  .arg(wMilchKalb)
                  .arg(wFleisch)
                  .arg(belegnummer.isEmpty()
                          ? QStringLiteral("NULL")
                          : QStringLiteral("'") + belegnummer + QStringLiteral("'"))});
        for (const QString &datum : daten) {
            exec({QStringLiteral("INSERT INTO T_TIERARZTANWENDUNG (LEISTUNG, DATUM, MENGE, "
                                 "VERABREICHUNG) VALUES (%1, '%2', '10 ml', 'i. m.')")
                      .arg(id)
                      .arg(datum)});
        }
        for (int tier : tiere) {
            exec({QStringLiteral("INSERT INTO T_TIERARZTGRUPPE (TIER, LEISTUNG) VALUES (%1, %2)")
                      .arg(tier)
                      .arg(id)});
        }
        if (gebucht)
            exec({QStringLiteral("UPDATE T_TIERARZTLEISTUNG SET BESTANDSBUCH = 'B' WHERE ID = %1")
                      .arg(id)});
        if (stand == u"S")
            exec({QStringLiteral("UPDATE T_TIERARZTLEISTUNG SET BESTANDSBUCH = 'S' WHERE ID = %1")
                      .arg(id)});
        return id;
    }

    int m_naechste = 100;
};
