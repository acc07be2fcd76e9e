#pragma once

// The surroundings of a test of the program's windows and logic, as the program has them after
// its start: a fresh database of the real schema, the data module connected to it as the
// program's user (DM points at it), a data folder of its own (HV_BOVARO_HOME), and on request
// the settings object (Einstellungen), breeds and another program date. The test's admin
// connection (m_database.admin()) stands for another window or seat.
//
//   class MeinTest : public Testumgebung
//   {
//   protected:
//       MeinTest()
//           : Testumgebung({.einstellungen = Einstellungsart::Geladen, .rassen = {Rasse{}}})
//       {
//       }
//       void SetUp() override
//       {
//           Testumgebung::SetUp();
//           exec({"INSERT INTO T_STAMMDATEN ..."});
//       }
//   };
//
// Header only: the data module is in bovaro_core, which the support library does not link;
// every test program that includes this links it.

#include <core/data/DatenbankVerbindung.h>
#include <core/data/Datenmodul.h>
#include <core/data/Grundeinstellungen.h>
#include <db/Query.h>
#include <db/Transaction.h>
#include <support/FakeAutostart.h>
#include <support/QtPrinters.h>
#include <support/TestDatabase.h>
#include <support/Umgebung.h>
#include <support/ZeilenText.h>

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

class Testumgebung : public ::testing::Test
{
public:
    // How the settings object (the global Einstellungen) is made; its autostart entry is
    // always m_autostart's.
    enum class Einstellungsart {
        Keine, // Einstellungen stays null
        Geladen, // loaded once after the connect; later changes only by EinstellungenChange()
        MitDatenmodul, // as in the program: loaded by the connect and on every change event
    };

    struct Aufbau
    {
        bool datenmodul = true; // false: nothing connected, DM stays null
        Einstellungsart einstellungen = Einstellungsart::Keine;
        QList<Rasse> rassen = {}; // inserted by the admin before the connect
    };

protected:
    Testumgebung() = default;
    explicit Testumgebung(Aufbau aufbau)
        : m_aufbau(std::move(aufbau))
    {
    }

    void SetUp() override
    {
        if (!m_aufbau.rassen.isEmpty())
            RassenAnlegen(m_database.admin(), m_aufbau.rassen);
        if (!m_aufbau.datenmodul)
            return;
        DM = &m_dm;
        if (m_aufbau.einstellungen != Einstellungsart::Keine) {
            m_einstellungen = std::make_unique<TEinstellungen>(
                m_dm.Datenbank(), std::make_unique<FakeAutostart>(m_autostart));
            Einstellungen = m_einstellungen.get();
        }
        if (m_aufbau.einstellungen == Einstellungsart::MitDatenmodul) {
            QObject::connect(&m_dm, &TDM::EinstellungenChange, m_einstellungen.get(),
                &TEinstellungen::EinstellungenChange);
        }
        ASSERT_TRUE(m_dm.InitDB(verbindung()));
        if (m_aufbau.einstellungen == Einstellungsart::Geladen)
            m_einstellungen->EinstellungenChange();
    }

    void TearDown() override
    {
        Einstellungen = nullptr;
        m_einstellungen.reset();
        m_dm.DeInitDB();
        DM = nullptr;
    }

    // The program's user on the test's database.
    DatenbankVerbindung verbindung() const
    {
        return {m_database.path(), {TestDatabase::programUserName(), {}, {}},
            {QStringLiteral("SYSDBA"), {}, {}}};
    }

    // Runs the statements in one transaction of the admin connection and commits.
    void exec(const QStringList &sql)
    {
        db::Transaction ta(m_database.admin());
        for (const QString &s : sql) {
            db::Query q(ta, s);
            q.execute();
        }
        ta.commit();
    }

    // The rows of a select as the admin connection sees them: fields joined by "|", rows in
    // the select's order.
    QStringList rows(const QString &sql)
    {
        db::Transaction ta(m_database.admin(), {.isolation = db::Isolation::ReadCommitted});
        return ZeilenAlsText(ta, sql);
    }

    Datenordner m_home;
    TestDatabase m_database;
    TDM m_dm;
    FakeAutostart::State m_autostart;
    std::unique_ptr<TEinstellungen> m_einstellungen;

private:
    Aufbau m_aufbau;
};
