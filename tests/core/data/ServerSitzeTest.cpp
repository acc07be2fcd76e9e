// Several seats on one herd through a real Firebird server (the test run's own, see
// tests/support/FirebirdServer.h): the connection path with the wait for the server and the
// program's own user, a database brought to the program's version through the server, change
// events and lock conflicts between seats (also between processes), and seats under load.
#include <core/update/DatenUpdate.h>
#include <core/data/DatenbankVerbindung.h>
#include <core/data/Datenmodul.h>
#include <core/data/FWarten.h>
#include <core/start/GlobalExceptionHandler.h>
#include <core/data/Grundeinstellungen.h>

#include <controls/DBTools.h>
#include <db/DataSet.h>
#include <db/Database.h>
#include <db/Error.h>
#include <db/Query.h>
#include <db/Service.h>
#include <db/Transaction.h>
#include <schema/DBScript.h>
#include <schema/SchemaUpdater.h>
#include <schema/UpdateArchive.h>
#include <schema/UpdateSteps.h>
#include <support/AndererSitz.h>
#include <support/FakeAutostart.h>
#include <support/FirebirdServer.h>
#include <support/MehrplatzLast.h>
#include <support/ScriptedResponder.h>
#include <support/TestDatabase.h>
#include <support/Umgebung.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <iostream>
#include <string>

using namespace Qt::StringLiterals;

namespace {

// A farmer's password may hold umlauts.
const QString kProgrammPasswort = u"Stall-Paßwort Kühe 1"_s;

// A database on the server: the program's template copied into a folder of its own (the
// server opens it; this process never attaches it embedded).
class ServerFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
#ifdef BOVARO_UDF_NICHT_INSTALLIERT
        GTEST_SKIP() << "sanitizer build: the server is not instrumented and cannot load this "
                        "build's instrumented server library";
#endif
    }

    DatenbankVerbindung verbindung(const QString &adminPasswort = {}) const
    {
        return {m_server.remote(m_database.path()),
            {TestDatabase::programUserName(), kProgrammPasswort, {}},
            {u"SYSDBA"_s, adminPasswort.isNull() ? m_server.admin().password : adminPasswort, {}}};
    }

    void programmBenutzerAnlegen()
    {
        m_server.addUser(TestDatabase::programUserName(), kProgrammPasswort);
    }

    db::Service service() const
    {
        return db::Service(
            {.host = m_server.host(), .user = u"SYSDBA"_s, .password = m_server.admin().password});
    }

    // The seat of the administrator, for preparing and checking rows.
    db::Database &admin()
    {
        if (!m_admin.isAttached())
            m_admin.attach(m_server.remote(m_database.path()), m_server.admin());
        return m_admin;
    }

    void exec(const QString &sql)
    {
        db::Transaction ta(admin());
        db::Query(ta, sql).execute();
        ta.commit();
    }

    QString wert(const QString &sql)
    {
        db::Transaction ta(admin(), {.isolation = db::Isolation::ReadCommitted});
        db::Query q(ta, sql);
        q.execute();
        return q.next() ? q.field(0).asString() : QString();
    }

    FirebirdServer m_server;
    TestDatabase m_database;
    db::Database m_admin;
};

// ---------------------------------------------------------------------------------------------
// The connection path

// The server is not up when the program starts: the wait window probes its port until it
// answers, the administrator creates the program's missing user, and the second attempt
// connects as that user over TCP, with the build's server functions loaded by the server.
TEST_F(ServerFixture, TheWaitWindowWaitsForTheServerAndTheProgramsUserIsCreated)
{
    EXPECT_FALSE(service().userExists(TestDatabase::programUserName()));
    m_server.stop();
    ScriptedResponder boxes;
    int gewartet = 0;
    bool fensterOk = false;
    const auto warten = [&](const QString &host, int port) {
        ++gewartet;
        EXPECT_EQ(host, u"localhost"_s);
        EXPECT_EQ(port, m_server.port());
        TfrmWarten fenster(host, port, nullptr, 150, 200);
        // The server comes up while the window counts down.
        QTimer::singleShot(500, [&] { m_server.start(); });
        fensterOk = fenster.exec() == QDialog::Accepted;
        return fensterOk;
    };

    db::Database datenbank;
    ASSERT_TRUE(ConnectDatabase(datenbank, verbindung(), true, warten));
    EXPECT_EQ(gewartet, 1);
    EXPECT_TRUE(fensterOk);
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join(u"\n"_s).toStdString();
    EXPECT_TRUE(service().userExists(u"bovaro"_s));

    db::Transaction ta(datenbank, {.isolation = db::Isolation::ReadCommitted});
    db::Query q(ta,
        u"SELECT TRIM(MON$USER), TRIM(MON$REMOTE_PROTOCOL), HVBO_STR_CAT('Kuh ', 'Berta') "
        "FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION"_s);
    q.execute();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.field(0).asString(), u"BOVARO"_s);
    EXPECT_EQ(q.field(1).asString(), u"TCPv4"_s);
    EXPECT_EQ(q.field(2).asString(), u"Kuh Berta"_s) << "bovaro_udf.so from the server's UDF/";
    ta.commit();

    // A second start finds the user and connects at once, without waiting.
    db::Database zweiter;
    EXPECT_TRUE(ConnectDatabase(zweiter, verbindung(), true, warten));
    EXPECT_EQ(gewartet, 1);
}

// With a wrong administrator password the missing user cannot be created: one message names
// the database and both reasons, and no password appears in it.
TEST_F(ServerFixture, AWrongAdministratorPasswordGivesTheDesignedMessage)
{
    ScriptedResponder boxes;
    db::Database datenbank;
    const DatenbankVerbindung v = verbindung(u"falsches Admin-Passwort"_s);
    EXPECT_FALSE(ConnectDatabase(datenbank, v, true, [](const QString &, int) {
        ADD_FAILURE() << "the server answers; no wait";
        return false;
    }));
    EXPECT_FALSE(datenbank.isAttached());
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.texts().at(0),
        u"Zur Datenbank\n>> %1 <<\nkonnte nicht verbunden werden.\n\n"
        "Die Anmeldung als Benutzer BOVARO wurde abgelehnt.\n\n"
        "Der Benutzer BOVARO konnte auf dem Datenbank-Server\n"
        "nicht geprüft oder angelegt werden."_s.arg(v.datenbankname));
    EXPECT_FALSE(boxes.texts().at(0).contains(v.admin.password));
    EXPECT_FALSE(boxes.texts().at(0).contains(kProgrammPasswort));
    EXPECT_FALSE(service().userExists(TestDatabase::programUserName()));
}

// A database made through the server at the first schema version is brought to the
// program's version by the start's schema check, over the server; the program's user then
// works in it (P_INIT_DATEN, the settings).
TEST_F(ServerFixture, ADatabaseIsCreatedAndBroughtToTheProgramsVersionThroughTheServer)
{
    const QString pfad = QFileInfo(m_database.path()).absolutePath() + u"/Neu Größe.fdb"_s;
    {
        db::Database neu;
        neu.create(m_server.remote(pfad), m_server.admin());
        const UpdateArchive archive(TestDatabase::archivePath());
        db::Transaction ta(neu);
        ExecuteDBScript(ta, *archive.script(UpdateSteps::baseEntryName()));
        ta.commit();
        EXPECT_LT(SchemaUpdater::readVersion(neu), UpdateSteps::programVersion);
    }
    TDMUpdate::Options o;
    o.datenbankname = m_server.remote(pfad);
    o.admin = m_server.admin();
    o.archivePath = TestDatabase::archivePath();
    o.programUser = TestDatabase::programUserName();
    TDMUpdate update(o);
    ASSERT_TRUE(update.CheckVersion());
    EXPECT_EQ(update.ergebnis(), TDMUpdate::Ergebnis::Aktualisiert);
    EXPECT_TRUE(QFile::exists(pfad)) << "the server wrote the file where it was asked to";

    programmBenutzerAnlegen();
    TDM dm;
    DM = &dm;
    ScriptedResponder boxes;
    ASSERT_TRUE(dm.InitDB({o.datenbankname, {o.programUser, kProgrammPasswort, {}}, {}}));
    dm.InitData();
    EXPECT_EQ(SchemaUpdater::readVersion(dm.Datenbank()), UpdateSteps::programVersion);
    db::Transaction ta(dm.Datenbank());
    EXPECT_EQ(dm.GetSQLValueInteger(ta, u"SELECT COUNT(*) FROM T_BETRIEBSSTAETTEN"_s), 1);
    ta.commit();
    dm.DeInitDB();
    DM = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Two seats

TEST(AndererSitzProzess, DISABLED_Lauf)
{
    const QString datenbank = qEnvironmentVariable("BOVARO_SITZ_DB");
    if (datenbank.isEmpty())
        GTEST_SKIP() << "started only by AndererSitz";
    db::Database db;
    db.attach(datenbank,
        {qEnvironmentVariable("BOVARO_SITZ_BENUTZER"), qEnvironmentVariable("BOVARO_SITZ_PASSWORT"),
            {}});
    db::Transaction ta(db, {.isolation = db::Isolation::ReadCommitted, .wait = false});
    std::string zeile;
    while (std::getline(std::cin, zeile)) {
        const QString befehl = QString::fromStdString(zeile).trimmed();
        if (befehl == u"ENDE"_s)
            break;
        try {
            if (befehl == u"COMMIT"_s)
                ta.commit();
            else if (befehl.startsWith(u"SQL "_s))
                db::Query(ta, befehl.mid(4)).execute();
            std::cout << "SITZ OK" << std::endl;
        } catch (const db::Error &e) {
            std::cout << "SITZ FEHLER " << e.status().gdsCode << std::endl;
        }
    }
    if (ta.isActive())
        ta.rollback();
}

class ZweiSitze : public ServerFixture
{
protected:
    void SetUp() override
    {
        ServerFixture::SetUp();
        if (IsSkipped())
            return;
        programmBenutzerAnlegen();
        RassenAnlegen(admin(), {Rasse{.kuhBesamen = 50, .trockenstellen = 230}});
        for (int id : {1, 2, 3}) {
            exec(u"INSERT INTO T_STAMMDATEN (ID, NUMMER, NAME, GEBDAT, GESCHLECHT, STATUS, "
                 "STATUSEXT, RASSE) VALUES (%1, 'DE 09 000 0000%1', 'Kuh %1', DATE '2019-02-01', "
                 "'W', 'J', 'N', 1)"_s.arg(id));
        }
        m_admin.detach();
        DM = &m_b;
        ASSERT_TRUE(m_a.InitDB(verbindung()));
        ASSERT_TRUE(m_b.InitDB(verbindung()));
    }
    void TearDown() override
    {
        m_a.DeInitDB();
        m_b.DeInitDB();
        DM = nullptr;
    }

    db::Credentials programmBenutzer() const
    {
        return {TestDatabase::programUserName(), kProgrammPasswort, {}};
    }

    QString name(int id) { return wert(u"SELECT NAME FROM T_STAMMDATEN WHERE ID = %1"_s.arg(id)); }

    ScriptedResponder m_boxes;
    TDM m_a;
    TDM m_b;
};

// A master-data change committed on one seat reaches the other through CHANGE_STAMMDATEN,
// from a seat in this process and from one in another process; the open animal list of the
// receiving seat, refreshed on the signal, shows the change. Nothing arrives for a rollback.
TEST_F(ZweiSitze, AMasterDataChangeReachesTheOtherSeatAndItsAnimalList)
{
    // Seat B's open animal list: re-read on each change signal, as the animal window does.
    db::Transaction liste(m_b.Datenbank(), {.isolation = db::Isolation::ReadCommitted});
    db::DataSet tiere(liste);
    tiere.setSql({.select = u"SELECT ID, NAME FROM T_STAMMDATEN ORDER BY ID"_s});
    tiere.open();
    QObject::connect(&m_b, &TDM::StammdatenChange, &tiere, [&] {
        liste.commit();
        tiere.open();
    });
    const auto namen = [&] {
        QStringList out;
        for (int row = 0; row < tiere.rowCount(); ++row) {
            tiere.setCurrentRow(row);
            out.append(tiere.field(u"NAME"_s).asString());
        }
        return out.join(u',');
    };
    EXPECT_EQ(namen(), u"Kuh 1,Kuh 2,Kuh 3"_s);

    QSignalSpy b(&m_b, &TDM::StammdatenChange);
    QSignalSpy a(&m_a, &TDM::StammdatenChange);
    {
        db::Transaction ta(m_a.Datenbank());
        db::Query(ta, u"UPDATE T_STAMMDATEN SET NAME = 'Bärbel' WHERE ID = 2"_s).execute();
        ta.rollback();
    }
    {
        db::Transaction ta(m_a.Datenbank());
        db::Query(ta, u"UPDATE T_STAMMDATEN SET NAME = 'Berta' WHERE ID = 1"_s).execute();
        ta.commit();
    }
    ASSERT_TRUE(b.wait(10000)) << "CHANGE_STAMMDATEN from seat A";
    EXPECT_EQ(b.size(), 1) << "once per commit; none for the rollback";
    EXPECT_EQ(namen(), u"Berta,Kuh 2,Kuh 3"_s);
    EXPECT_TRUE(a.size() == 1 || a.wait(5000)) << "the writing seat hears it too";

    AndererSitz prozess(m_server.remote(m_database.path()), programmBenutzer());
    EXPECT_EQ(
        prozess.befehl(u"SQL UPDATE T_STAMMDATEN SET NAME = 'Clara' WHERE ID = 3"_s), u"OK"_s);
    EXPECT_EQ(prozess.befehl(u"COMMIT"_s), u"OK"_s);
    ASSERT_TRUE(b.wait(10000)) << "CHANGE_STAMMDATEN from another process";
    EXPECT_EQ(namen(), u"Berta,Kuh 2,Clara"_s);
    liste.commit();
}

// The same animal edited on both seats: the seat that comes second hears at once, in German,
// that another seat is working on it; its edit stays in the form (it may save again once the
// other seat is done), its other work of the same transaction is kept, and the first seat's
// work is stored too.
TEST_F(ZweiSitze, TheSameAnimalEditedOnBothSeatsGivesTheSecondSeatAClearMessage)
{
    AndererSitz a(m_server.remote(m_database.path()), programmBenutzer());
    ASSERT_EQ(a.befehl(u"SQL UPDATE T_STAMMDATEN SET NAME = 'A-Eins' WHERE ID = 1"_s), u"OK"_s);
    ASSERT_EQ(a.befehl(u"SQL UPDATE T_STAMMDATEN SET NAME = 'A-Drei' WHERE ID = 3"_s), u"OK"_s);

    db::Transaction &ta = m_b.TAStammdaten();
    db::DataSet tier(ta);
    tier.setSql({.select = u"SELECT ID, NAME FROM T_STAMMDATEN WHERE ID = :ID"_s,
        .update = u"UPDATE T_STAMMDATEN SET NAME = :NAME WHERE ID = :OLD_ID"_s});
    const auto bearbeite = [&](int id, const QString &neu) {
        tier.close();
        tier.setParam(u"ID"_s, id);
        tier.open();
        tier.edit();
        tier.setValue(u"NAME"_s, neu);
        SafePost(tier);
    };
    bearbeite(2, u"B-Zwei"_s); // seat B's other work

    QElapsedTimer uhr;
    uhr.start();
    try {
        bearbeite(1, u"B-Eins"_s);
        FAIL() << "the animal is locked by seat A";
    } catch (const db::Error &e) {
        EXPECT_TRUE(e.isLockConflict()) << e.what();
        EXPECT_EQ(GlobalExceptionHandler::text(std::current_exception()),
            u"Die Daten werden gerade an einem anderen Arbeitsplatz bearbeitet.\n"
            "Bitte versuchen Sie es in einem Augenblick noch einmal."_s);
    }
    EXPECT_LT(uhr.elapsed(), 3000) << "no wait on the animal window's transaction";
    EXPECT_EQ(tier.state(), db::DataSetState::Edit) << "the edit stays in the form";
    EXPECT_TRUE(m_boxes.shown().isEmpty());

    EXPECT_EQ(a.befehl(u"COMMIT"_s), u"OK"_s);
    SafePost(tier); // saved again once seat A is done
    ta.commit();

    EXPECT_EQ(name(1), u"B-Eins"_s);
    EXPECT_EQ(name(2), u"B-Zwei"_s);
    EXPECT_EQ(name(3), u"A-Drei"_s);
}

// Seat B has the animal open while seat A (another process) changes its name. B's save of
// another column meets A's lock first ("... an einem anderen Arbeitsplatz bearbeitet ..."); once
// A has committed, B saves again, and A's name is still there: B's window writes the whole row,
// but the row is read again before it is written.
TEST_F(ZweiSitze, ASecondSaveAfterTheLockMessageKeepsTheOtherSeatsChange)
{
    db::Transaction &ta = m_b.TAStammdaten();
    db::DataSet tier(ta);
    const QString zeile = u"SELECT ID, NAME, VATER FROM T_STAMMDATEN WHERE ID = :ID"_s;
    tier.setSql({.select = zeile,
        .refresh = zeile,
        .update = u"UPDATE T_STAMMDATEN SET NAME = :NAME, VATER = :VATER WHERE ID = :OLD_ID"_s});
    tier.setKeyFields({u"ID"_s});
    tier.setParam(u"ID"_s, 1);
    tier.open();

    AndererSitz a(m_server.remote(m_database.path()), programmBenutzer());
    ASSERT_EQ(a.befehl(u"SQL UPDATE T_STAMMDATEN SET NAME = 'A-Eins' WHERE ID = 1"_s), u"OK"_s);
    tier.setValue(u"VATER"_s, u"Bulle B"_s);
    try {
        SafePost(tier);
        FAIL() << "the animal is locked by seat A";
    } catch (const db::Error &e) {
        EXPECT_EQ(GlobalExceptionHandler::text(std::current_exception()),
            u"Die Daten werden gerade an einem anderen Arbeitsplatz bearbeitet.\n"
            "Bitte versuchen Sie es in einem Augenblick noch einmal."_s)
            << e.what();
    }
    EXPECT_EQ(a.befehl(u"COMMIT"_s), u"OK"_s);
    SafePost(tier);
    ta.commit();
    EXPECT_EQ(name(1), u"A-Eins"_s);
    EXPECT_EQ(wert(u"SELECT VATER FROM T_STAMMDATEN WHERE ID = 1"_s), u"Bulle B"_s);
}

// A settings change saved on one seat reaches the other through CHANGE_EINSTELLUNGEN.
TEST_F(ZweiSitze, ASettingsChangeReachesTheOtherSeat)
{
    const Datenordner home;
    FakeAutostart::State autostart;
    {
        TEinstellungen a(m_a.Datenbank(), std::make_unique<FakeAutostart>(autostart));
        TEinstellungen b(m_b.Datenbank(), std::make_unique<FakeAutostart>(autostart));
        QObject::connect(&m_b, &TDM::EinstellungenChange, &b, &TEinstellungen::EinstellungenChange);
        a.EinstellungenChange();
        b.EinstellungenChange();
        EXPECT_TRUE(b.GetValueBool(sMeldungAuto));

        QSignalSpy geladen(&b, &TEinstellungen::EinstellungenGeladen);
        a.StartUpdate();
        a.SetValueBool(sMeldungAuto, false);
        a.SetValueInt(sHarnstoffAnzeigen, 17);
        a.EndeUpdate();
        ASSERT_TRUE(geladen.wait(10000)) << "CHANGE_EINSTELLUNGEN from seat A";
        EXPECT_FALSE(b.GetValueBool(sMeldungAuto));
        EXPECT_EQ(b.GetValueInt(sHarnstoffAnzeigen), 17);
    }
}

// ---------------------------------------------------------------------------------------------
// Load: four seats save and read animals, calvings and milkings at once for a few seconds (the
// benchmark runs the same for a minute): every committed row is there exactly once, no seat
// hangs, and every save ends within the lock wait.
TEST_F(ServerFixture, FourSeatsUnderLoadLoseAndDuplicateNothing)
{
    programmBenutzerAnlegen();
    MehrplatzLast::Optionen o;
    o.datenbank = m_server.remote(m_database.path());
    o.benutzer = {TestDatabase::programUserName(), kProgrammPasswort, {}};
    o.sitze = 4;
    o.dauer = std::chrono::seconds(4);
    const MehrplatzLast::Ergebnis e = MehrplatzLast::laufen(o);
    EXPECT_TRUE(e.probleme.isEmpty()) << e.probleme.join(u"\n"_s).toStdString();
    EXPECT_GT(e.speicherungen, 4 * 5) << "every seat got work done";
    for (int sitz = 0; sitz < o.sitze; ++sitz)
        EXPECT_GT(e.speicherungenJeSitz.value(sitz), 0) << "seat " << sitz;
    EXPECT_LT(e.p95SpeichernMs, 1000.0 * (db::kSperrWartezeit + 1));
}

} // namespace
