/*
 * Seeds the herd by plain SQL and turns the outcome of a dialog call into a value a test can
 * check. SetUp writes the base rows once Testumgebung is up; a test then adds the calvings,
 * inseminations or semen portion it needs, scripts the answers in boxes and can run the dialog
 * code through gelingt(). TearDown ends an open transaction before the base class does its own
 * part.
 */
#pragma once

// The insemination, calving and pregnancy-check dialogs on a real database: the data module
// and a settings object as the program's user, a breed, two farm sites and a cow (id 10, born
// 2019-01-01, standing at "Stall") with helpers for her records. Today is 2024-03-15.

#include <support/Testumgebung.h>

#include <controls/SilentAbort.h>
#include <core/data/Grundeinstellungen.h>
#include <db/DataSet.h>
#include <support/ScriptedResponder.h>

#include <QDate>

#include <memory>

class HerdEreignisFixture : public Testumgebung
{
protected:
    // The SQL below writes this id as the literal 10, so a new value has to be changed there as
    // well.
    static constexpr int kuh = 10;

    HerdEreignisFixture()
        : Testumgebung({.einstellungen = Einstellungsart::Geladen,
            .rassen = {Rasse{.id = 2, .trockenstellen = 225}}})
    {
    }

    void SetUp() override
    {
        Testumgebung::SetUp();
        // Rows that others name by id come first: the group before its two sites, the cow before
        // her period in T_STAELLE. Breed 2 comes from the constructor.
        exec({QStringLiteral("INSERT INTO T_BETRIEBSGRUPPEN (ID, BEZEICHNUNG, NUMMER, GV) "
                             "VALUES (1, 'Hof', '276091111111111', 'T')"),
            QStringLiteral("INSERT INTO T_BETRIEBSSTAETTEN (ID, BEZEICHNUNG, GRUPPE, STANDARD) "
                           "VALUES (1, 'Stall', 1, 'T')"),
            QStringLiteral("INSERT INTO T_BETRIEBSSTAETTEN (ID, BEZEICHNUNG, GRUPPE) "
                           "VALUES (2, 'Weide', 1)"),
            QStringLiteral("INSERT INTO T_STAMMDATEN (ID, NUMMER, NAME, GEBDAT, GESCHLECHT, "
                           "STATUS, STATUSEXT, RASSE) VALUES (10, 'DE 09 000 00010', 'Berta', "
                           "'2019-01-01', 'W', 'B', 'N', 2)"),
            QStringLiteral(
                "INSERT INTO T_STAELLE (TIER, STALL, VON) VALUES (10, 1, '2019-01-01')")});
    }

    void TearDown() override
    {
        for (db::Transaction *ta : {&m_dm.TAStammdaten()}) {
            if (ta->isActive())
                ta->rollback();
        }
        Testumgebung::TearDown();
    }

    // The stations of own insemination ("" switches it off).
    void stationen(const QString &codes)
    {
        m_einstellungen->StartUpdate();
        m_einstellungen->SetEigenbesamungStationen(codes);
        m_einstellungen->EndeUpdate();
    }

    void kalbung(const QString &datum, int nr)
    {
        exec({QStringLiteral("INSERT INTO T_KALBUNGEN (TIER, DATUM, NR, GESCHLECHT) "
                             "VALUES (10, '%1', %2, 'W')")
                  .arg(datum)
                  .arg(nr)});
    }

    void besamung(const QString &datum, int nr)
    {
        // The bull is stored by name; this adds no row for him, which is what portion() does.
        exec({QStringLiteral("INSERT INTO T_BESAMUNGEN (TIER, DATUM, NR, STIER) "
                             "VALUES (10, '%1', %2, 'ROMEO')")
                  .arg(datum)
                  .arg(nr)});
    }

    // A delivery with one portion (id 1) of the bull ROMEO for the station's code.
    void portion(const QString &station, const QString &pruefbulleBis = QStringLiteral("NULL"))
    {
        // pruefbulleBis goes in without quotes so that the default becomes SQL NULL; a date has to
        // bring its own quotes. The ids are fixed at 1, so a second call in one test would insert
        // the same ids again.
        exec({QStringLiteral("INSERT INTO T_BULLEN_STAMM (ID, NAME, HBNR, RASSE, PRUEFBULLE_BIS) "
                             "VALUES (1, 'ROMEO', 'DE 0001', 2, %1)")
                  .arg(pruefbulleBis),
            QStringLiteral(
                "INSERT INTO T_CONTAINER_LIEFERUNG (ID, DATUM) VALUES (1, '2024-01-10')"),
            QStringLiteral("INSERT INTO T_CONTAINER_PORTION (ID, LIEFERUNG, BULLE, ANZAHL_GESAMT, "
                           "EJAKULAT_NR, STATION) VALUES (1, 1, 1, 10, 4711, '%1')")
                .arg(station)});
    }

    template <class F> bool gelingt(F &&f)
    {
        // Only SilentAbort becomes false; another exception passes through to the caller.
        try {
            f();
            return true;
        } catch (const SilentAbort &) {
            return false;
        }
    }

    ScriptedResponder boxes;
};
