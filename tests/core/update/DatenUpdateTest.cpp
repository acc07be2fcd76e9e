/*
 * Runs the check a program start makes on its database: read the stored version, apply the missing
 * steps from the archive, migrate data, or offer a program update when the start cannot go on. The
 * fixture builds a small database in a temporary folder, sets a start version, writes an archive
 * of stub scripts and then hands the file over to TDMUpdate. Message boxes are answered from a
 * queue filled beforehand, and results are read back over the fixture's own connection. The last
 * two tests use no fixture, because there the database file has to be missing at first.
 */
#include "ProgUpdateFixture.h"

#include <core/update/DatenUpdate.h>

#include <common/HVDebug.h>

#include <db/Database.h>
#include <db/Error.h>
#include <db/Query.h>
#include <db/Transaction.h>
#include <schema/ArchiveWriter.h>
#include <schema/SchemaUpdater.h>
#include <schema/UpdateSteps.h>

#include <support/ScriptedResponder.h>
#include <support/TestDatabase.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Ergebnis = TDMUpdate::Ergebnis;

// A small database of its own: the settings table with the version rows and, when asked, the
// tables the data migrations work on (as an older installation has them), with rows to migrate.
class DatenUpdateTest : public ::testing::Test
{
protected:
    // A failed assertion here keeps the test body from running. The settings table stays empty;
    // each test picks its start version with setVersion().
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_path = m_folder.filePath(QStringLiteral("Bovaro.fdb"));
        m_db.create(m_path, m_admin);
        exec(QStringLiteral("CREATE TABLE T_EINSTELLUNGEN (NAME VARCHAR(50) NOT NULL PRIMARY KEY, "
                            "WERT VARCHAR(1000))"));
    }

    // The test's own attachment; let go before each check, which needs the file to itself.
    db::Database &db()
    {
        // Attaches on demand, so exec(), wert() and version() get the connection back by
        // themselves after options() has dropped it.
        if (!m_db.isAttached())
            m_db.attach(m_path, m_admin);
        return m_db;
    }

    // One committed transaction per statement, so that a table or generator made by one call can
    // be used by the next.
    void exec(const QString &sql)
    {
        db::Transaction tr(db());
        db::Query q(tr, sql);
        q.execute();
        tr.commit();
    }

    // Creates what the three migrations work on. The stub scripts from archiv() create no tables,
    // so a test that wants to see migrated rows has to call this first.
    void datenTabellen()
    {
        exec(QStringLiteral("CREATE TABLE T_TIERARZTGRUPPE (ID INTEGER, TIER INTEGER, "
                            "LEISTUNG INTEGER)"));
        exec(QStringLiteral("CREATE GENERATOR G_TIERARZTGRUPPE"));
        // New ids start at 101 and so cannot collide with the valid id 77 below. The other three
        // group rows, two NULL and one 0, are the ones that need an id.
        exec(QStringLiteral("SET GENERATOR G_TIERARZTGRUPPE TO 100"));
        exec(QStringLiteral("INSERT INTO T_TIERARZTGRUPPE VALUES (NULL, 1, 1)"));
        exec(QStringLiteral("INSERT INTO T_TIERARZTGRUPPE VALUES (0, 1, 1)"));
        exec(QStringLiteral("INSERT INTO T_TIERARZTGRUPPE VALUES (77, 2, 2)"));
        exec(QStringLiteral("INSERT INTO T_TIERARZTGRUPPE VALUES (NULL, 2, 2)"));
        exec(QStringLiteral("CREATE TABLE T_STAMMDATEN (ID INTEGER, VERKAUFT DATE, "
                            "VERKAUFTBEM VARCHAR(50), ABGANGSGRUND INTEGER)"));
        // Rows 1 to 3 are departed without a reason, with a padded, a plain and no remark. Row 4
        // has not departed and row 5 already has a reason, so the migration must leave both alone.
        exec(QStringLiteral("INSERT INTO T_STAMMDATEN VALUES "
                            "(1, '2020-05-01', ' Verk. Zucht, Nutzung ', NULL)"));
        exec(QStringLiteral("INSERT INTO T_STAMMDATEN VALUES (2, '2020-05-01', 'Alter', NULL)"));
        exec(QStringLiteral("INSERT INTO T_STAMMDATEN VALUES (3, '2020-05-01', NULL, NULL)"));
        exec(QStringLiteral("INSERT INTO T_STAMMDATEN VALUES (4, NULL, 'Alter', NULL)"));
        exec(QStringLiteral("INSERT INTO T_STAMMDATEN VALUES (5, '2020-05-01', 'Alter', 3)"));
        exec(QStringLiteral("CREATE TABLE T_MEDIKAMENTE (ID INTEGER, WMILCHKALB INTEGER)"));
        exec(QStringLiteral("INSERT INTO T_MEDIKAMENTE VALUES (1, NULL)"));
        exec(QStringLiteral("CREATE TABLE T_TIERARZTLEISTUNG (ID INTEGER, WMILCHKALB INTEGER)"));
        exec(QStringLiteral("INSERT INTO T_TIERARZTLEISTUNG VALUES (1, NULL)"));
    }

    void setVersion(const SchemaVersion &v, bool mitUnterversion = true)
    {
        // Emptied first because NAME is the primary key: a second call in the same test would
        // otherwise fail on the duplicate 'Version' row.
        exec(QStringLiteral("DELETE FROM T_EINSTELLUNGEN"));
        exec(QStringLiteral("INSERT INTO T_EINSTELLUNGEN VALUES ('Version', '%1')").arg(v.version));
        if (mitUnterversion) {
            exec(QStringLiteral("INSERT INTO T_EINSTELLUNGEN VALUES ('Unterversion', '%1')")
                     .arg(v.subversion));
        }
    }

    // Reads a single value as text. NULL comes back as an empty string, which is how the tests
    // recognise a column no migration has filled.
    QString wert(const QString &sql)
    {
        db::Transaction tr(db());
        db::Query q(tr, sql);
        return db::Field({}, q.scalar()).asString();
    }

    // One script per step of the chain; a step may be left out or fail.
    QString archiv(const QString &fehlt = {}, const QString &scheitert = {})
    {
        ArchiveWriter::Entries entries;
        for (const UpdateStep &step : UpdateSteps::chain()) {
            const QString name = step.entryName();
            if (name == fehlt)
                continue;
            // T_FEHLT is created nowhere, so this insert fails when the step is run. The other
            // scripts hold nothing but an SQL comment: their step succeeds without changing the
            // schema.
            const QString script = name == scheitert
                ? QStringLiteral("INSERT INTO T_FEHLT (ID) VALUES (1);")
                : QStringLiteral("-- ") + name;
            entries.append({name, script.toUtf8()});
        }
        const QString path = m_folder.filePath(QStringLiteral("dbupd.db"));
        ArchiveWriter::write(path, entries);
        return path;
    }

    // Call this after the last setup statement: it drops the fixture's connection, and an exec()
    // or wert() between here and CheckVersion() would open it again.
    TDMUpdate::Options options(const QString &archivePath)
    {
        m_db.detach();
        TDMUpdate::Options o;
        o.datenbankname = m_path;
        o.admin = m_admin;
        o.archivePath = archivePath;
        return o;
    }

    SchemaVersion version() { return SchemaUpdater::readVersion(db()); }

    // Declared before m_db, so the database object is destroyed before the folder that holds its
    // file is removed.
    QTemporaryDir m_folder;
    QString m_path;
    db::Credentials m_admin{QStringLiteral("SYSDBA"), {}, {}};
    db::Database m_db;
};

// The text of an offer box: the reason, a line break, then the standard question. An offer without
// a reason shows the standard text alone.
QString angebot(const QString &grund)
{
    return grund + u'\n' + TDMUpdate::standardText();
}

} // namespace

TEST_F(DatenUpdateTest, StartVersionDecidesStepsMigrationsAndResult)
{
    struct Row
    {
        const char *name;
        SchemaVersion start;
        bool ok;
        Ergebnis ergebnis;
        SchemaVersion ende;
        bool tierarztgruppe; // TierarztgruppeIDs ran
        bool abgang; // Abgangsgruende ran
        bool milchkalb; // WMilchkalbNull ran
        QStringList meldungen;
    };
    // The start versions lie on both sides of each limit. Group ids are still assigned from 1.17
    // but not from 1.20, departure reasons from 1.20 but not from 1.24. The milk calf column is
    // filled even at 2.1, where no step is due. A file newer than 2.1 is refused and nothing in it
    // is migrated.
    const Row rows[] = {
        {"2.1", {2, 1}, true, Ergebnis::Aktuell, {2, 1}, false, false, true, {}},
        {"2.2", {2, 2}, false, Ergebnis::ZuNeu, {2, 2}, false, false, false,
            {angebot(TDMUpdate::kZuAlt)}},
        {"3.0", {3, 0}, false, Ergebnis::ZuNeu, {3, 0}, false, false, false,
            {angebot(TDMUpdate::kZuAlt)}},
        {"1.0", {1, 0}, true, Ergebnis::Aktualisiert, {2, 1}, true, true, true, {}},
        {"1.17", {1, 17}, true, Ergebnis::Aktualisiert, {2, 1}, true, true, true, {}},
        {"1.20", {1, 20}, true, Ergebnis::Aktualisiert, {2, 1}, false, true, true, {}},
        {"1.24", {1, 24}, true, Ergebnis::Aktualisiert, {2, 1}, false, false, true, {}},
    };
    datenTabellen();
    const QString path = archiv();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // All rows of the table share one database, so the effects of the previous run are undone
        // here. Three of the four group rows go back to NULL, which is the "3" expected below when
        // the migration does not run; the valid id 77 stays.
        exec(QStringLiteral("UPDATE T_TIERARZTGRUPPE SET ID = NULL WHERE ID <> 77"));
        exec(QStringLiteral("UPDATE T_STAMMDATEN SET ABGANGSGRUND = NULL WHERE ID < 5"));
        exec(QStringLiteral("UPDATE T_MEDIKAMENTE SET WMILCHKALB = NULL"));
        setVersion(row.start);
        ScriptedResponder boxes;
        // One answer for each box expected; No declines the offer, so no download begins.
        for (int i = 0; i < row.meldungen.size(); ++i)
            boxes.press(MsgDlgBtn::No);

        TDMUpdate update(options(path));
        EXPECT_EQ(update.CheckVersion(), row.ok);
        EXPECT_EQ(update.ergebnis(), row.ergebnis);
        EXPECT_EQ(boxes.texts(), row.meldungen);
        EXPECT_EQ(version(), row.ende);
        EXPECT_EQ(wert(QStringLiteral("SELECT COUNT(*) FROM T_TIERARZTGRUPPE WHERE ID IS NULL")),
            row.tierarztgruppe ? u"0" : u"3");
        EXPECT_EQ(wert(QStringLiteral("SELECT ABGANGSGRUND FROM T_STAMMDATEN WHERE ID = 1")),
            row.abgang ? u"1" : u"");
        EXPECT_EQ(wert(QStringLiteral("SELECT WMILCHKALB FROM T_MEDIKAMENTE")),
            row.milchkalb ? u"0" : u"");
    }
}

TEST_F(DatenUpdateTest, MigrationsTouchOnlyTheRowsTheyAreFor)
{
    datenTabellen();
    setVersion({1, 17});
    TDMUpdate update(options(archiv()));
    ASSERT_TRUE(update.CheckVersion());
    // Every group row has an id of its own; a valid id stays.
    EXPECT_EQ(wert(QStringLiteral("SELECT COUNT(DISTINCT ID) FROM T_TIERARZTGRUPPE "
                                  "WHERE ID > 0")),
        u"4");
    // The four distinct ids above are three new ones and this one, which was valid before.
    EXPECT_EQ(wert(QStringLiteral("SELECT COUNT(*) FROM T_TIERARZTGRUPPE WHERE ID = 77")), u"1");
    // The generator stood at 100, so the first id given out is 101. A group row left at 0 would
    // show up here as the minimum.
    EXPECT_EQ(wert(QStringLiteral("SELECT MIN(ID) FROM T_TIERARZTGRUPPE WHERE ID <> 77")), u"101");
    // Departure reasons: only departed animals without a reason.
    const std::pair<int, QString> abgang[] = {{1, QStringLiteral("1")}, {2, QStringLiteral("2")},
        {3, QStringLiteral("9")}, {4, QString()}, {5, QStringLiteral("3")}};
    // Traced by row: the padded sale remark gives 1, 'Alter' gives 2 and a missing remark gives 9.
    // Row 4 has no departure date and stays NULL. Row 5 keeps its 3, although its remark 'Alter'
    // would give 2.
    for (const auto &[id, code] : abgang) {
        EXPECT_EQ(
            wert(QStringLiteral("SELECT ABGANGSGRUND FROM T_STAMMDATEN WHERE ID = %1").arg(id)),
            code)
            << id;
    }
    EXPECT_EQ(wert(QStringLiteral("SELECT WMILCHKALB FROM T_TIERARZTLEISTUNG")), u"0");
}

TEST_F(DatenUpdateTest, SaleRemarksGiveTheirDepartureReason)
{
    struct Row
    {
        QString bemerkung;
        int code;
    };
    // Case and surrounding blanks do not matter: "ALTER" gives the same 2 as 'Alter' does in the
    // migration test. An empty remark ends at 9, and so does the spelling with "SS", since upper
    // and lower case are matched without turning it into "ß".
    const Row rows[] = {
        {QStringLiteral("  Verk. Zucht, Nutzung "), 1},
        {QStringLiteral("Verkauf zur Zucht"), 1},
        {QStringLiteral("Stoffwechsel Krankheit"), 10},
        {QStringLiteral("Abgang des Betriebes"), 11},
        {QStringLiteral("ALTER"), 2},
        {QStringLiteral("geringe Leistung"), 3},
        {QStringLiteral("Unfruchtbarkeit"), 4},
        {QStringLiteral("Sonstige Krankheiten"), 5},
        {QStringLiteral("Euterkrankheiten"), 6},
        {QStringLiteral("Melkbarkeit"), 7},
        {QStringLiteral("Klauen und Gliedmaßen"), 8},
        {QStringLiteral("KLAUEN, GLIEDMASSENERKRANKUNG"), 9}, // "ss" is not "ß"
        {QStringLiteral("Klauen, Gliedmaßenerkrankung"), 8},
        {QStringLiteral("Schlachtung"), 9},
        {QString(), 9},
    };
    for (const Row &row : rows)
        EXPECT_EQ(TDMUpdate::AbgangsgrundCode(row.bemerkung), row.code)
            << row.bemerkung.toStdString();
}

// datenTabellen() is left out on purpose, and the stub scripts create nothing, so the tables are
// absent for the whole run. From 1.17 all three migrations are due, so each of them has to cope
// with that.
TEST_F(DatenUpdateTest, MigrationsSkipTablesThatDoNotExistYet)
{
    // A new database passes the migrations' steps before its last step creates their tables.
    setVersion({1, 17});
    TDMUpdate update(options(archiv()));
    EXPECT_TRUE(update.CheckVersion());
    EXPECT_EQ(version(), (SchemaVersion{2, 1}));
}

TEST_F(DatenUpdateTest, MissingArchiveOrEntryEndsTheStartWithTheOffer)
{
    // Only the 'Version' row is written, so that the check further down can tell whether the
    // failed start added a subversion.
    setVersion({1, 0}, false);
    const QString ohne = m_folder.filePath(QStringLiteral("fehlt.db"));
    {
        ScriptedResponder boxes;
        boxes.press(MsgDlgBtn::No);
        TDMUpdate update(options(ohne));
        EXPECT_FALSE(update.CheckVersion());
        EXPECT_EQ(update.ergebnis(), Ergebnis::ArchivFehlt);
        EXPECT_EQ(boxes.texts(),
            QStringList{angebot(QStringLiteral("Die Datei\n\n%1\n\nexistiert nicht.\n"
                                               "Die Installation von HV Bovaro ist korrupt.")
                                    .arg(ohne))});
        EXPECT_EQ(boxes.shown().at(0).type, MsgDlgType::Error);
    }
    // Without the archive the file is not touched: still no subversion row.
    EXPECT_TRUE(
        wert(QStringLiteral("SELECT WERT FROM T_EINSTELLUNGEN WHERE NAME = 'Unterversion'"))
            .isEmpty());
    // The first step due from 1.0. The name comes from entryName(), just as in archiv(), so
    // exactly this entry is left out.
    const QString fehlt = UpdateStep{{1, 0}, {1, 1}, 1}.entryName();
    {
        ScriptedResponder boxes;
        boxes.press(MsgDlgBtn::No);
        TDMUpdate update(options(archiv(fehlt)));
        EXPECT_FALSE(update.CheckVersion());
        EXPECT_EQ(update.ergebnis(), Ergebnis::SchrittFehlt);
        EXPECT_EQ(boxes.texts(),
            QStringList{angebot(QStringLiteral("Fehler während des Datenupdates.\n"
                                               "Die Datei %1 wurde nicht gefunden.")
                                    .arg(fehlt))});
    }
    EXPECT_EQ(version(), (SchemaVersion{1, 0})); // the step is not recorded
}

TEST_F(DatenUpdateTest, AFailingStepPassesOutAndTheNextStartResumes)
{
    setVersion({1, 17});
    // A step in the middle of the chain: from 1.17 the steps up to 1.19 come before it. The
    // version still reading 1.17 afterwards shows that those are taken back together with the
    // failed one.
    const QString scheitert = UpdateStep{{1, 19}, {1, 20}, 2}.entryName();
    // A database error is not turned into a result or a message box; it reaches the caller as an
    // exception.
    EXPECT_THROW((void)TDMUpdate(options(archiv({}, scheitert))).CheckVersion(), db::Error);
    EXPECT_EQ(version(), (SchemaVersion{1, 17})); // the file is updated whole or not at all
    // archiv() writes to the same path again, so the failing archive is replaced by a complete
    // one. options() also drops the connection that version() has just opened.
    TDMUpdate update(options(archiv()));
    EXPECT_TRUE(update.CheckVersion());
    EXPECT_EQ(version(), (SchemaVersion{2, 1}));
}

TEST_F(DatenUpdateTest, YesToTheOfferDownloadsTheUpdateForTheProgramsEnd)
{
    UpdateServerFixture u;
    // The published checksum matches the package, so the download passes its check.
    u.setup(u.richtigeSumme());
    ScriptedResponder boxes;
    boxes.press(MsgDlgBtn::Yes);
    // Has to exist before the offer is made: UpdateAnbieten() returns only after the modal
    // download window is closed, and the timer in this object is what presses its button.
    UpdateFensterBediener bediener;
    // The pending update is state shared by the whole process. It is cleared first, so that a
    // leftover path cannot satisfy the check below, and again at the end for the tests that
    // follow.
    AusstehendesUpdate().clear();
    TDMUpdate::UpdateAnbieten(QString());
    ASSERT_EQ(boxes.shown().size(), 2);
    EXPECT_EQ(boxes.shown().at(0).text, TDMUpdate::standardText());
    EXPECT_EQ(boxes.shown().at(0).buttons, MsgDlgBtn::Yes | MsgDlgBtn::No);
    // Neither the version file is asked for nor the user asked again.
    EXPECT_TRUE(boxes.shown().at(1).text.startsWith(u"Das Update wurde geladen und geprüft."));
    EXPECT_EQ(
        u.server.anfragen().constFirst().ziel, QByteArray("/cgi-bin/update.pl?version=4.0.0"));
    ASSERT_FALSE(AusstehendesUpdate().isEmpty());
    // The folder around the downloaded file goes too, not just the file.
    QDir(QFileInfo(AusstehendesUpdate()).absolutePath()).removeRecursively();
    AusstehendesUpdate().clear();
}

TEST_F(DatenUpdateTest, RefusedConnectionEndsTheStartQuietly)
{
    // 2.1 is the current version, with which a start succeeds, so only the refused connection can
    // make this one fail.
    setVersion({2, 1});
    TDMUpdate::Options o = options(archiv());
    int versuche = 0;
    // Stands in for the routine that opens the database. It must be given the configured path and
    // the admin login, and its false must end the start after a single attempt.
    o.connect = [&](db::Database &, const QString &name, const db::Credentials &admin) {
        ++versuche;
        EXPECT_EQ(name, m_path);
        EXPECT_EQ(admin.user, u"SYSDBA");
        return false; // the connect routine has told the user
    };
    TDMUpdate update(o);
    EXPECT_FALSE(update.CheckVersion());
    EXPECT_EQ(update.ergebnis(), Ergebnis::KeineVerbindung);
    EXPECT_EQ(versuche, 1);
}

TEST(DatenUpdate, AMissingDatabaseIsCreatedAtTheProgramVersion)
{
    QTemporaryDir folder;
    TDMUpdate::Options o;
    o.datenbankname = folder.filePath(QStringLiteral("Bovaro.fdb"));
    o.admin = {QStringLiteral("SYSDBA"), {}, {}};
    // The real archive, not the stub scripts of the fixture: a new database gets its tables from
    // it.
    o.archivePath = TestDatabase::archivePath();
    o.programUser = TestDatabase::programUserName();
    o.fehlend = TDMUpdate::Fehlend::Anlegen; // the default database in the data folder
    TDMUpdate update(o);
    EXPECT_TRUE(update.CheckVersion());
    EXPECT_EQ(update.ergebnis(), Ergebnis::Angelegt);
    // Reads the version over a connection of its own, so what counts is what was stored in the
    // file.
    db::Database database;
    database.attach(o.datenbankname, o.admin);
    EXPECT_EQ(SchemaUpdater::readVersion(database), (SchemaVersion{2, 1}));
}

// A configured database that is missing (an unmounted share) is never replaced by an empty one
// without the user's word, twice; a run without questions only logs and ends.
TEST(DatenUpdate, AMissingConfiguredDatabaseIsCreatedOnlyAfterTwoYes)
{
    struct Case
    {
        const char *name;
        TDMUpdate::Fehlend fehlend;
        // Pressed in this order, one per box; boxen below is the number of boxes that must really
        // appear.
        QList<MsgDlgBtn> antworten;
        int boxen;
        bool angelegt;
    };
    const Case cases[] = {
        {"the user ends", TDMUpdate::Fehlend::Fragen, {MsgDlgBtn::No}, 1, false},
        {"the second question stops it", TDMUpdate::Fehlend::Fragen,
            {MsgDlgBtn::Yes, MsgDlgBtn::No}, 2, false},
        {"yes twice", TDMUpdate::Fehlend::Fragen, {MsgDlgBtn::Yes, MsgDlgBtn::Yes}, 2, true},
        {"-dbupdate", TDMUpdate::Fehlend::Melden, {}, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const QString log = folder.filePath(QStringLiteral("debug.txt"));
        // Each case logs into its own temporary folder, so the path looked for below cannot come
        // from an earlier case.
        SetDebugLogFile(QFile::encodeName(log).toStdString());
        TDMUpdate::Options o;
        // The umlaut makes sure that a name outside ASCII survives file creation, message text and
        // log; the log is searched for its UTF-8 form.
        o.datenbankname = folder.filePath(QStringLiteral("Bestände.fdb"));
        o.admin = {QStringLiteral("SYSDBA"), {}, {}};
        o.archivePath = TestDatabase::archivePath();
        o.programUser = TestDatabase::programUserName();
        o.fehlend = c.fehlend;
        ScriptedResponder boxen;
        for (const MsgDlgBtn antwort : c.antworten)
            boxen.press(antwort);
        TDMUpdate update(o);
        EXPECT_EQ(update.CheckVersion(), c.angelegt);
        EXPECT_EQ(update.ergebnis(), c.angelegt ? Ergebnis::Angelegt : Ergebnis::Fehlt);
        EXPECT_EQ(QFileInfo::exists(o.datenbankname), c.angelegt);
        ASSERT_EQ(boxen.shown().size(), c.boxen);
        if (c.boxen > 0) {
            EXPECT_TRUE(boxen.texts()[0].contains(o.datenbankname));
            // No has the focus in both questions, so confirming without reading does not create an
            // empty database.
            EXPECT_EQ(boxen.shown()[0].focusedButton(), MsgDlgBtn::No);
        }
        if (c.boxen > 1)
            EXPECT_EQ(boxen.shown()[1].focusedButton(), MsgDlgBtn::No);
        QFile datei(log);
        ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
        EXPECT_TRUE(datei.readAll().contains(o.datenbankname.toUtf8()));
        // Turns the log away from the folder before that is deleted at the end of this pass.
        SetDebugLogFile("/dev/null");
    }
}
