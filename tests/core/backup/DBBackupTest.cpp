/*
 * Runs backups and restores of a real database through TBackupRestore and checks the archive, the
 * restored rows and settings, and what lies on the disk after failures, kills and full file
 * systems. The fixture supplies a live database, a settings file and an archive path; engine()
 * configures an engine, sichern() makes an archive and stand() turns a database into comparable
 * lines. Tests change the live data after the backup so that old and restored state can be told
 * apart. Tracing and killing tests start this program again as a child, steered by environment
 * variables.
 */
#include <core/backup/DBBackup.h>
#include <core/start/ProgrammStartAufraeumen.h>

#include <controls/IniFile.h>
#include <db/Database.h>
#include <db/Query.h>
#include <db/Transaction.h>
#include <schema/ArchiveWriter.h>
#include <support/TestDatabase.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>

#include <zip.h>

namespace {

using db::Query;
using db::Transaction;

// Each value has a use in the checks: the folder has an umlaut that must survive, HotsyncAction=1
// has to come back as 3 after a restore, and Listenmuster=4 differs from the 9 that tests write
// into the live file.
const QString kIniText = QStringLiteral("[Sicherung]\nVerzeichnis=/home/bauer/Sicherungen Grün\n"
                                        "[Palm]\nHotsyncAction=1\n[Farbe]\nListenmuster=4\n");

// Returns an empty array for a file that cannot be opened as well as for an empty one, so a test
// that needs the difference has to check for it separately.
QByteArray inhalt(const QString &datei)
{
    QFile f(datei);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces the whole content of an existing file but does not create its folder. The ASSERT leaves
// just this helper: the test is marked as failed, yet the caller runs on.
void schreibe(const QString &datei, const QByteArray &text)
{
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// Commits in a transaction of its own, so that a backup or another connection afterwards sees the
// change.
void exec(db::Database &datenbank, const QString &sql)
{
    Transaction ta(datenbank);
    Query q(ta, sql);
    q.execute();
    ta.commit();
}

// Every row of the tables a restore must give back, and the row count of every other table.
QStringList stand(const QString &pfad)
{
    db::Database datenbank;
    datenbank.attach(pfad, {QStringLiteral("SYSDBA"), {}, {}});
    Transaction ta(datenbank);
    QStringList ergebnis;
    // Leaves out system tables and views. The names are trimmed because the system table pads
    // them, and sorted so that two databases give their lines in the same order.
    Query tabellen(ta,
        QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                       "WHERE RDB$SYSTEM_FLAG = 0 AND RDB$VIEW_BLR IS NULL ORDER BY 1"));
    tabellen.execute();
    while (tabellen.next()) {
        const QString tabelle = tabellen.field(0).asString();
        Query anzahl(ta, QStringLiteral("SELECT COUNT(*) FROM ") + tabelle);
        anzahl.execute();
        EXPECT_TRUE(anzahl.next());
        // Gives lines such as "T_SICHERUNG_PROBE=2"; several tests filter for exactly this line to
        // tell the backed-up state from a later one.
        ergebnis.append(tabelle + u'=' + anzahl.field(0).asString());
    }
    // These two tables are compared value by value. T_SICHERUNG_PROBE exists because SetUp creates
    // it, so stand() works on the test's database and on copies or restores of it.
    for (const char *sql : {"SELECT NAME, WERT FROM T_EINSTELLUNGEN ORDER BY NAME",
             "SELECT ID, DATUM, MENGE, NAME FROM T_SICHERUNG_PROBE ORDER BY ID"}) {
        Query q(ta, QString::fromLatin1(sql));
        q.execute();
        while (q.next()) {
            QStringList zeile;
            // A null is written as a word, so that a restore turning it into an empty string would
            // show up as a difference.
            for (int i = 0; i < q.columnCount(); ++i)
                zeile.append(q.field(i).isNull() ? QStringLiteral("NULL") : q.field(i).asString());
            ergebnis.append(zeile.join(u'|'));
        }
    }
    return ergebnis;
}

// Holds one live database, its settings file and the path of the archive. m_ordner collects the
// files the tests make, which lets them list a folder and find anything left behind.
class DBBackupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_ordner.isValid());
        db::Database &admin = m_datenbank.admin();
        // One column for each kind of value that could suffer on the way through the archive: a
        // date, a number with four decimals and a text with an umlaut. The second row holds nulls
        // in all of them.
        exec(admin,
            QStringLiteral("CREATE TABLE T_SICHERUNG_PROBE (ID INTEGER NOT NULL PRIMARY KEY, "
                           "DATUM DATE, MENGE NUMERIC(15,4), NAME VARCHAR(30))"));
        exec(admin,
            QStringLiteral("INSERT INTO T_SICHERUNG_PROBE VALUES "
                           "(1, DATE '2024-03-15', 12345.6789, 'Kuh Bärbel')"));
        exec(admin, QStringLiteral("INSERT INTO T_SICHERUNG_PROBE VALUES (2, NULL, NULL, NULL)"));
        // A restore has to set this entry to 'T', as the test with the fresh folder expects.
        exec(admin,
            QStringLiteral("INSERT INTO T_EINSTELLUNGEN (NAME, WERT) VALUES "
                           "('Android-Dev-7-FirstSync', 'F')"));
        // A similar name with the same value that a restore must leave at 'F'. It shows that the
        // change picks its entries by more than the common prefix.
        exec(admin,
            QStringLiteral("INSERT INTO T_EINSTELLUNGEN (NAME, WERT) VALUES "
                           "('Android-Dev-Name', 'F')"));
        // The engine works on the file through its own connections, so the ones this test opened
        // are closed first. Tests that write through admin() later have to repeat this before the
        // engine runs.
        m_datenbank.detachAll();
        m_ini = m_ordner.filePath(QStringLiteral("Bovaro.ini"));
        schreibe(m_ini, kIniText.toUtf8());
        // The folder "sicherung" does not exist yet; the first backup has to create it, and a test
        // checks the permissions it gets.
        m_archiv = m_ordner.filePath(QStringLiteral("sicherung/2024-03-15.zip"));
    }

    // An engine set up as the windows do; temporary files go to the test's own folder.
    std::unique_ptr<TBackupRestore> engine(const QString &datenbank, const QString &ini)
    {
        auto e = std::make_unique<TBackupRestore>();
        e->SetDBName(datenbank);
        e->IniDatei = ini;
        e->TempOrdner = temp();
        e->SetBackupDatei(m_archiv);
        e->Ueberschreiben = true; // like a slot of the rotation: the tests back up again
        // Both callbacks just note their call. In the program they would close and reopen the
        // connection; here m_ablauf shows whether and in which order the engine asked for that.
        e->OnDeinit = [this] { m_ablauf.append(QStringLiteral("Deinit")); };
        e->OnInit = [this] { m_ablauf.append(QStringLiteral("Init")); };
        return e;
    }

    // A folder apart from the test's other files, so that an empty listing proves the engine
    // cleaned up. It is created on first use, and a repeated call finds it there.
    QString temp()
    {
        const QString pfad = m_ordner.filePath(QStringLiteral("tmp"));
        QDir().mkpath(pfad);
        return pfad;
    }

    // Uses a new engine for every backup, so nothing carries over from one run to the next. It
    // backs up the live database and settings as they are at that moment.
    void sichern()
    {
        auto e = engine(m_datenbank.path(), m_ini);
        e->StartBackup();
    }

    QTemporaryDir m_ordner;
    TestDatabase m_datenbank;
    QString m_ini;
    QString m_archiv;
    // The order of the engine's callbacks: "Deinit", "Init" for a restore that went through, empty
    // for one that ended before touching the live connection.
    QStringList m_ablauf;
};

TEST_F(DBBackupTest, BackupMakesArchiveWithCommentAndBothEntries)
{
    auto e = engine(m_datenbank.path(), m_ini);
    // Collects the progress texts in order; the first and last are compared exactly, including the
    // two blanks at the end of the first.
    QStringList fortschritt;
    e->OnProgress = [&](const QString &text) { fortschritt.append(text); };
    e->StartBackup();

    QString kommentar;
    EXPECT_EQ(TBackupRestore::TestValidSicherung(m_archiv, kommentar), zfKeinFehler);
    EXPECT_TRUE(kommentar.startsWith(QStringLiteral("HV Bovaro Sicherung, Erstellt: ")));
    EXPECT_EQ(fortschritt.first(), QStringLiteral("Backup ausführen  "));
    EXPECT_TRUE(fortschritt.contains(QStringLiteral("Zip Datei erstellen")));
    EXPECT_EQ(fortschritt.last(), QStringLiteral("Fertig"));
    EXPECT_GT(e->Log().size(), 10) << "the service's output is logged";

    int fehler = 0;
    // Reads the archive with libzip directly, so the check does not depend on the engine's own
    // reading code.
    zip_t *z = zip_open(QFile::encodeName(m_archiv).constData(), ZIP_RDONLY, &fehler);
    ASSERT_NE(z, nullptr);
    // Exactly two entries, the database backup first. A third would mean that something else got
    // into the archive.
    EXPECT_EQ(zip_get_num_entries(z, 0), 2);
    EXPECT_STREQ(zip_get_name(z, 0, 0), "bovaro.gbk");
    EXPECT_STREQ(zip_get_name(z, 1, 0), "Bovaro.ini");
    zip_stat_t st;
    // The entry has to be compressed; names and count alone would also fit an archive that merely
    // stores its data.
    ASSERT_EQ(zip_stat_index(z, 0, 0, &st), 0);
    EXPECT_EQ(st.comp_method, ZIP_CM_DEFLATE);
    // Closes the archive without writing anything back to it.
    zip_discard(z);
    // No temporary file is left anywhere.
    EXPECT_TRUE(QDir(temp()).isEmpty());
    // Only the finished archive may lie in its folder, with no partly written file beside it.
    EXPECT_EQ(QDir(QFileInfo(m_archiv).absolutePath()).entryList(QDir::Files),
        QStringList{QStringLiteral("2024-03-15.zip")});
}

// The archive holds the herd and the settings file with its passwords: only its owner reads
// it, whatever the process's umask, also when it replaces an older, readable archive.
TEST_F(DBBackupTest, ArchiveAndTheFolderMadeForItArePrivate)
{
    // With this mask an ordinary new file would become 0644 and a new folder 0755. The modes
    // expected below can therefore only come from the engine itself.
    const mode_t alt = ::umask(022);
    sichern();
    // Puts a file readable by everyone in the archive's place, to see that the second backup does
    // not take over the permissions of the file it replaces.
    schreibe(m_archiv, "altes Archiv");
    QFile::setPermissions(m_archiv,
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    sichern();
    ::umask(alt);
    // Keeps the permission bits and drops the file type, so the result compares directly with
    // values such as 0600.
    const auto modus = [](const QString &pfad) {
        struct stat st {};
        EXPECT_EQ(::stat(QFile::encodeName(pfad).constData(), &st), 0) << pfad.toStdString();
        return st.st_mode & 07777;
    };
    EXPECT_EQ(modus(m_archiv), 0600u);
    EXPECT_EQ(modus(QFileInfo(m_archiv).absolutePath()), 0700u);
}

// The restored herd is its owner's alone: in a fresh folder, and in place of a live file that
// others could read.
TEST_F(DBBackupTest, TheRestoredDatabaseIsPrivate)
{
    const auto modus = [](const QString &pfad) {
        struct stat st {};
        EXPECT_EQ(::stat(QFile::encodeName(pfad).constData(), &st), 0) << pfad.toStdString();
        return st.st_mode & 07777;
    };
    // With no mask at all, whatever mode a file is created with takes full effect; a missing
    // restriction in the engine would show as extra bits.
    const mode_t alt = ::umask(0);
    sichern();
    {
        QTemporaryDir neu;
        const QString datenbank = neu.filePath(QStringLiteral("Bovaro.fdb"));
        // The target folder is empty, so there is no older file whose permissions the restored one
        // could have taken over.
        engine(datenbank, neu.filePath(QStringLiteral("Bovaro.ini")))->StartRestore(true);
        EXPECT_EQ(modus(datenbank), 0600u) << "fresh folder";
    }
    m_datenbank.detachAll();
    // Group access on the live file must not carry over to the restored database that takes its
    // place.
    QFile::setPermissions(m_datenbank.path(),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
    engine(m_datenbank.path(), m_ini)->StartRestore(false);
    ::umask(alt);
    EXPECT_EQ(modus(m_datenbank.path()), 0600u) << "in place of a readable file";
}

TEST_F(DBBackupTest, DefaultArchiveNameFollowsTheCreationTime)
{
    TBackupRestore e;
    // No archive path is set here, so BackupDatei() has to build one from this folder and a time,
    // in the form 2024-03-15-10-00-00.zip. Neither a backup nor a database is needed for it.
    e.Sicherungsverzeichnis = QStringLiteral("/daten/sicherung");
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^/daten/sicherung/"
                                          "\\d{4}-\\d\\d-\\d\\d-\\d\\d-\\d\\d-\\d\\d\\.zip$"))
            .match(e.BackupDatei())
            .hasMatch())
        << e.BackupDatei().toStdString();
}

TEST_F(DBBackupTest, RestoreIntoFreshFolderGivesBackEveryRowAndTheSettings)
{
    // Taken before the backup, as the reference for every row that has to come back.
    const QStringList vorher = stand(m_datenbank.path());
    sichern();

    QTemporaryDir neu;
    const QString datenbank = neu.filePath(QStringLiteral("Bovaro.fdb"));
    const QString ini = neu.filePath(QStringLiteral("Bovaro.ini"));
    auto e = engine(datenbank, ini);
    e->StartRestore(true);

    // Each callback comes once: the program lets go of the database, the files are exchanged, and
    // the program connects again.
    EXPECT_EQ(m_ablauf, (QStringList{QStringLiteral("Deinit"), QStringLiteral("Init")}));
    QStringList erwartet = vorher;
    // The restored database differs from the backed-up one in this single line: 'F' has become
    // 'T'. Replacing it in the expected list also proves that 'Android-Dev-Name' and all other
    // lines stayed the same.
    erwartet.replace(erwartet.indexOf(QStringLiteral("Android-Dev-7-FirstSync|F")),
        QStringLiteral("Android-Dev-7-FirstSync|T"));
    EXPECT_EQ(stand(datenbank), erwartet);
    const IniFile einstellungen(ini);
    EXPECT_EQ(einstellungen.value(QStringLiteral("Sicherung"), QStringLiteral("Verzeichnis")),
        QStringLiteral("/home/bauer/Sicherungen Grün"));
    // The archive holds 1; the restore changes it to 3 in the settings it writes.
    EXPECT_EQ(einstellungen.value(QStringLiteral("Palm"), QStringLiteral("HotsyncAction")),
        QStringLiteral("3"));
    // Neither a work file nor a lock file may stay in the folder after the restore.
    EXPECT_EQ(QDir(neu.path()).entryList(QDir::Files),
        (QStringList{QStringLiteral("Bovaro.fdb"), QStringLiteral("Bovaro.ini")}));
}

TEST_F(DBBackupTest, RestoreReplacesLiveDataAndKeepsSettingsUnlessAsked)
{
    const QStringList vorher = stand(m_datenbank.path());
    sichern();
    // Added after the backup, so the live table has three rows and the archive two. The count
    // afterwards tells which state is in place.
    exec(m_datenbank.admin(), QStringLiteral("INSERT INTO T_SICHERUNG_PROBE (ID) VALUES (3)"));
    m_datenbank.detachAll();
    // Differs from the archived settings in Listenmuster (9 against 4) and has no HotsyncAction at
    // all.
    schreibe(m_ini, "[Farbe]\nListenmuster=9\n");

    auto e = engine(m_datenbank.path(), m_ini);
    // False leaves the archived settings out: the live file keeps its own values.
    e->StartRestore(false);

    EXPECT_EQ(stand(m_datenbank.path()).filter(QStringLiteral("T_SICHERUNG_PROBE=")),
        QStringList{QStringLiteral("T_SICHERUNG_PROBE=2")});
    const IniFile einstellungen(m_ini);
    EXPECT_EQ(einstellungen.value(QStringLiteral("Farbe"), QStringLiteral("Listenmuster")),
        QStringLiteral("9"));
    // Even when the live settings are kept, the restore writes this value into them, here into a
    // file that had no such entry.
    EXPECT_EQ(einstellungen.value(QStringLiteral("Palm"), QStringLiteral("HotsyncAction")),
        QStringLiteral("3"));
    // The old file was kept only until the restored one had opened.
    const QStringList rest = QDir(QFileInfo(m_datenbank.path()).absolutePath())
                                 .entryList({QStringLiteral("*.fdb*")}, QDir::Files);
    EXPECT_EQ(rest, QStringList{QFileInfo(m_datenbank.path()).fileName()});
}

// The schema's own texts (procedure sources with umlauts, messages) come back byte for byte,
// however often the herd goes through a backup and a restore.
TEST_F(DBBackupTest, RestoreKeepsTheSchemaTextsOverRepeatedRoundTrips)
{
    // Reads name and source text of each procedure in a fixed order, through a connection of its
    // own that does not outlive the call.
    const auto quellen = [](const QString &pfad) {
        db::Database datenbank;
        datenbank.attach(pfad, {QStringLiteral("SYSDBA"), {}, {}});
        Transaction ta(datenbank);
        QStringList ergebnis;
        Query q(ta,
            QStringLiteral("SELECT TRIM(RDB$PROCEDURE_NAME), RDB$PROCEDURE_SOURCE "
                           "FROM RDB$PROCEDURES WHERE RDB$SYSTEM_FLAG = 0 ORDER BY 1"));
        q.execute();
        while (q.next())
            ergebnis.append(q.field(0).asString() + u'=' + q.field(1).asString());
        return ergebnis;
    };
    const QStringList vorher = quellen(m_datenbank.path());
    // Guards against a hollow success: without procedures, or without one containing an umlaut,
    // the comparison below would hold but prove nothing.
    ASSERT_FALSE(vorher.filter(QStringLiteral("P_GET_AKT_BES_TU=")).isEmpty());
    ASSERT_TRUE(vorher.join(u'\n').contains(QStringLiteral("'Trächtig'")));
    // The second round backs up the database the first one restored, so a text that is converted
    // wrongly in either direction would be damaged further or show up at the latest here.
    for (int runde = 1; runde <= 2; ++runde) {
        SCOPED_TRACE(runde);
        sichern();
        auto e = engine(m_datenbank.path(), m_ini);
        e->StartRestore(false);
        const QStringList nachher = quellen(m_datenbank.path());
        // Checked first because the loop below uses the indexes of vorher on nachher. Comparing
        // entry by entry limits a failure's output to the procedure concerned.
        ASSERT_EQ(nachher.size(), vorher.size());
        for (qsizetype i = 0; i < vorher.size(); ++i)
            EXPECT_EQ(nachher[i], vorher[i]);
    }
}

// When the program lets go of the database, the restored herd and its settings file lie
// complete beside the live ones under names of the restore's own (never the ".neu" a new
// database is created under); afterwards nothing of them remains.
TEST_F(DBBackupTest, RestoreSwapsFromCompleteWorkFilesOfItsOwn)
{
    sichern();
    // Makes the live settings differ from the archived ones, so the work file seen during the
    // restore cannot be mistaken for a copy of the live file.
    schreibe(m_ini, "[Farbe]\nListenmuster=9\n");
    const QDir daten(QFileInfo(m_datenbank.path()).absolutePath());
    const QString name = QFileInfo(m_datenbank.path()).fileName();
    auto e = engine(m_datenbank.path(), m_ini);
    QStringList beimTrennen;
    QByteArray iniBeimTrennen;
    // Replaces the fixture's callback with a look into the folder at the moment the program is
    // asked to disconnect. The live files are still in place then, and the new ones have to be
    // ready.
    e->OnDeinit = [&] {
        beimTrennen = daten.entryList({name + u'*'}, QDir::Files);
        iniBeimTrennen = inhalt(m_ini + QStringLiteral(".ruecksicherung"));
    };
    e->StartRestore(true);
    // The lock says to any other program that the restore is at work on the file.
    EXPECT_EQ(beimTrennen,
        (QStringList{name, name + QStringLiteral(".lock"), name + QStringLiteral(".ruecksicherung")}));
    EXPECT_TRUE(iniBeimTrennen.contains("Verzeichnis=/home/bauer/Sicherungen Gr"));
    // The changed HotsyncAction is already in the work file, so the settings are complete before
    // the exchange and need no later edit.
    EXPECT_TRUE(iniBeimTrennen.contains("HotsyncAction=3"));
    // The lock and the work file, both seen beside the database a moment ago, have to be gone
    // again.
    EXPECT_EQ(daten.entryList({name + u'*'}, QDir::Files), QStringList{name});
    // The live settings end up byte for byte as the work file was at the disconnect: it has only
    // been moved into place.
    EXPECT_EQ(inhalt(m_ini), iniBeimTrennen);
    EXPECT_FALSE(QFileInfo::exists(m_ini + QStringLiteral(".ruecksicherung")));
}

TEST_F(DBBackupTest, ArchiveFromAnotherToolWithCapitalNamesIsRestored)
{
    sichern();
    QByteArray gbk;
    {
        int fehler = 0;
        zip_t *z = zip_open(QFile::encodeName(m_archiv).constData(), ZIP_RDONLY, &fehler);
        ASSERT_NE(z, nullptr);
        zip_stat_t st;
        ASSERT_EQ(zip_stat(z, "bovaro.gbk", 0, &st), 0);
        // The size is that of the unpacked entry, so the whole backup fits into the buffer and can
        // be read in one call.
        gbk.resize(qsizetype(st.size));
        zip_file_t *f = zip_fopen(z, "bovaro.gbk", 0);
        ASSERT_EQ(zip_fread(f, gbk.data(), st.size), zip_int64_t(st.size));
        zip_fclose(f);
        zip_discard(z);
    }
    const QString fremd = m_ordner.filePath(QStringLiteral("windows.zip"));
    // Writes the same backup under capital names and without the comment the engine gives its own
    // archives.
    ArchiveWriter::write(
        fremd, {{QStringLiteral("BOVARO.GBK"), gbk}, {QStringLiteral("BOVARO.INI"), "[Palm]\n"}});
    QString kommentar;
    // A missing comment is reported as an error of its own kind, yet the restore below accepts the
    // archive all the same.
    EXPECT_EQ(TBackupRestore::TestValidSicherung(fremd, kommentar), zfKommentarFehler);
    EXPECT_TRUE(kommentar.isEmpty());

    // Empties the table so that the two rows found afterwards can only come from the archive.
    exec(m_datenbank.admin(), QStringLiteral("DELETE FROM T_SICHERUNG_PROBE"));
    m_datenbank.detachAll();
    auto e = engine(m_datenbank.path(), m_ini);
    e->SetBackupDatei(fremd);
    e->StartRestore(true);
    EXPECT_EQ(stand(m_datenbank.path()).filter(QStringLiteral("T_SICHERUNG_PROBE=")),
        QStringList{QStringLiteral("T_SICHERUNG_PROBE=2")});
}

TEST_F(DBBackupTest, TestValidSicherungTellsArchivesApart)
{
    sichern();
    const QString text = m_ordner.filePath(QStringLiteral("text.zip"));
    schreibe(text, "kein Archiv");
    const QString ohne = m_ordner.filePath(QStringLiteral("ohne.zip"));
    // A proper zip file with an expected entry name but no comment, which separates this case from
    // a file that is no zip at all.
    ArchiveWriter::write(ohne, {{QStringLiteral("bovaro.gbk"), "x"}});
    struct Fall
    {
        const char *name;
        QString datei;
        TZipFehler ergebnis;
    };
    const Fall faelle[] = {
        {"ours", m_archiv, zfKeinFehler},
        {"missing", m_ordner.filePath(QStringLiteral("fehlt.zip")), zfKeineZipDatei},
        {"text", text, zfKeineZipDatei},
        {"plain zip", ohne, zfKommentarFehler},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        // A leftover text from before the call: on an error the function has to clear it,
        // otherwise a caller would show the comment of another archive.
        QString kommentar = QStringLiteral("alt");
        EXPECT_EQ(TBackupRestore::TestValidSicherung(f.datei, kommentar), f.ergebnis);
        EXPECT_EQ(kommentar.isEmpty(), f.ergebnis != zfKeinFehler);
    }
}

// Every bad archive ends before the program's connection is closed, with the live database
// and settings file as they were and nothing written outside the engine's own folder.
TEST_F(DBBackupTest, BadArchivesLeaveEverythingUntouched)
{
    sichern();
    const QByteArray gut = inhalt(m_archiv);
    QByteArray kaputt = gut;
    // Flips bits in every 97th byte and leaves the first and last 200 bytes alone, so damage lies
    // in the data between. Exclusive-or with a non-zero value changes each byte it hits.
    for (qsizetype i = 200; i < kaputt.size() - 200; i += 97)
        kaputt[i] = char(kaputt[i] ^ 0x5a);
    struct Fall
    {
        const char *name;
        // Writes the bad archive of this case to the path it is given.
        std::function<void(const QString &)> machen;
        bool inclIni;
        QString meldung;
    };
    const QString nichtAlle = QStringLiteral("Das Backup enthält nicht alle notwendigen Dateien");
    const Fall faelle[] = {
        {"corrupt archive", [&](const QString &d) { schreibe(d, kaputt); }, false,
            QStringLiteral("Die Sicherungsdatei kann nicht gelesen werden")},
        {"truncated archive", [&](const QString &d) { schreibe(d, gut.left(gut.size() / 2)); },
            false, QStringLiteral("Die Sicherungsdatei kann nicht gelesen werden")},
        {"wrong zip",
            [](const QString &d) {
                ArchiveWriter::write(d, {{QStringLiteral("liste.txt"), "Kuh"}});
            },
            false, nichtAlle},
        {"no settings entry",
            [](const QString &d) {
                // The backup entry is there, but the settings were asked for and are missing: that
                // alone has to stop the restore.
                ArchiveWriter::write(d, {{QStringLiteral("bovaro.gbk"), "x"}});
            },
            true, nichtAlle},
        {"entries with paths",
            [](const QString &d) {
                // The wanted names appear only behind "../". They must not count as the expected
                // entries, and nothing may be unpacked to where they point; the folder listings
                // below would show such a file.
                ArchiveWriter::write(d,
                    {{QStringLiteral("../bovaro.gbk"), "x"}, {QStringLiteral("../Bovaro.ini"), "x"},
                        {QStringLiteral("../../Bovaro.fdb"), "x"}});
            },
            true, nichtAlle},
        {"no database backup",
            [](const QString &d) {
                // Both names are right, so this case passes the check for entries and fails later,
                // when the content turns out to be no database backup. Hence the different
                // message.
                ArchiveWriter::write(d,
                    {{QStringLiteral("bovaro.gbk"), "keine Sicherung"},
                        {QStringLiteral("Bovaro.ini"), "[Palm]\n"}});
            },
            true,
            QStringLiteral(
                "Die Datenbank konnte aus der Sicherung nicht wiederhergestellt werden")},
    };
    const QByteArray datenbankVorher = inhalt(m_datenbank.path());
    // Taken after the backup, so the folders for archives and temporary files are already part of
    // the list.
    const QStringList dateienVorher
        = QDir(m_ordner.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        // All cases use the same path, each overwriting the one before, inside the folder that the
        // backup above created.
        const QString datei = m_ordner.filePath(QStringLiteral("sicherung/fall.zip"));
        f.machen(datei);
        m_ablauf.clear();
        auto e = engine(m_datenbank.path(), m_ini);
        e->SetBackupDatei(datei);
        try {
            e->StartRestore(f.inclIni);
            ADD_FAILURE() << "restored";
        } catch (const EBackupError &fehler) {
            EXPECT_EQ(fehler.message(), f.meldung);
            // The program's connection was not closed yet, so it can keep running after this
            // error.
            EXPECT_FALSE(fehler.ProgHalt());
            EXPECT_TRUE(fehler.Protokoll());
        }
        // An empty list means the engine did not even ask the program to disconnect.
        EXPECT_TRUE(m_ablauf.isEmpty());
        // Compared as a plain truth value: a mismatch then does not print two whole databases.
        EXPECT_TRUE(inhalt(m_datenbank.path()) == datenbankVorher);
        EXPECT_EQ(inhalt(m_ini), kIniText.toUtf8());
        EXPECT_TRUE(QDir(temp()).isEmpty());
        EXPECT_EQ(QDir(m_ordner.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            dateienVorher);
        EXPECT_EQ(QDir(QFileInfo(m_datenbank.path()).absolutePath())
                      .entryList({QStringLiteral("*.fdb*")}, QDir::Files),
            QStringList{QFileInfo(m_datenbank.path()).fileName()});
    }
}

TEST_F(DBBackupTest, FailedReopenPutsTheOldDatabaseAndSettingsBack)
{
    sichern();
    exec(m_datenbank.admin(), QStringLiteral("INSERT INTO T_SICHERUNG_PROBE (ID) VALUES (3)"));
    m_datenbank.detachAll();
    // Here the reference is the live state with the third row, not the archived one, because the
    // old database is the one that has to be back at the end.
    const QStringList vorher = stand(m_datenbank.path());
    schreibe(m_ini, "[Farbe]\nListenmuster=9\n");

    auto e = engine(m_datenbank.path(), m_ini);
    // Stands in for a program that cannot open the restored database: the callback notes its call
    // and then throws.
    e->OnInit = [this] {
        m_ablauf.append(QStringLiteral("Init"));
        throw EBackupError(QStringLiteral("DB-Verbindungsfehler"), true, true);
    };
    try {
        e->StartRestore(true);
        ADD_FAILURE() << "restored";
    } catch (const EBackupError &fehler) {
        // The callback's own exception has to reach the caller unchanged, with its request to stop
        // the program.
        EXPECT_EQ(fehler.message(), QStringLiteral("DB-Verbindungsfehler"));
        EXPECT_TRUE(fehler.ProgHalt());
    }
    // The second "Deinit" follows the failed "Init": the program is asked to let go once more
    // before the old files come back.
    EXPECT_EQ(m_ablauf,
        (QStringList{QStringLiteral("Deinit"), QStringLiteral("Init"), QStringLiteral("Deinit")}));
    EXPECT_EQ(stand(m_datenbank.path()), vorher);
    EXPECT_EQ(inhalt(m_ini), QByteArray("[Farbe]\nListenmuster=9\n"));
}

// The restore (or backup) of the tests below, run as a child program (skipped unless a test
// starts it).
TEST(RuecksicherungKind, StelltAusDerUmgebungWiederHer)
{
    // An ordinary run has no such variable and skips this test. The parent sets it together with
    // the paths, so the child works on the files the parent prepared.
    const QString archiv = qEnvironmentVariable("HV_BOVARO_KIND_ARCHIV");
    if (archiv.isEmpty())
        GTEST_SKIP() << "only as the child of a kill test";
    TBackupRestore e;
    e.SetDBName(qEnvironmentVariable("HV_BOVARO_KIND_DB"));
    e.IniDatei = qEnvironmentVariable("HV_BOVARO_KIND_INI");
    e.TempOrdner = qEnvironmentVariable("HV_BOVARO_KIND_TEMP");
    e.SetBackupDatei(archiv);
    // The variable's presence decides, not its value. An exception from either call fails the test
    // and gives the child an exit code other than zero.
    if (qEnvironmentVariableIsSet("HV_BOVARO_KIND_SICHERN"))
        e.StartBackup();
    else
        e.StartRestore(true);
}

bool straceDa()
{
    // Traces a trivial command. A missing strace and a refused trace both give a result other than
    // zero, so the callers can skip instead of failing.
    return QProcess::execute(QStringLiteral("strace"),
               {QStringLiteral("-qq"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                   QStringLiteral("true")})
        == 0;
}

// One system call as strace -f -y wrote it: the thread, the call, the paths it names (file
// descriptors shown with their paths).
struct Aufruf
{
    QString thread;
    QString name;
    // In the order of the call's arguments: for a rename the old path first, then the new one.
    QStringList pfade;
};

QList<Aufruf> aufrufeLesen(const QString &protokoll)
{
    // Expects the thread number at the start, as in: 4711 rename("/a", "/b") = 0. Lines of another
    // form, such as the resumed half of an interrupted call or an exit notice, do not match and
    // are skipped.
    static const QRegularExpression zeile(QStringLiteral("^(\\d+)\\s+(\\w+)\\((.*)$"));
    // Finds a descriptor with its path, 7</lauf/Bovaro.fdb>, or a quoted path. AT_FDCWD has no
    // digits before its bracket, so renameat also yields just its two file names.
    static const QRegularExpression pfad(QStringLiteral("\\d+<([^>]*)>|\"([^\"]*)\""));
    QList<Aufruf> aufrufe;
    for (const QString &text : protokoll.split(u'\n')) {
        const QRegularExpressionMatch m = zeile.match(text);
        if (!m.hasMatch())
            continue;
        Aufruf a{m.captured(1), m.captured(2), {}};
        for (auto it = pfad.globalMatch(m.captured(3)); it.hasNext();) {
            const QRegularExpressionMatch p = it.next();
            // Only one of the two groups is filled in a match: the first for a descriptor, the
            // second for a quoted path.
            a.pfade.append(p.captured(1).isEmpty() ? p.captured(2) : p.captured(1));
        }
        aufrufe.append(a);
    }
    return aufrufe;
}

bool istSync(const Aufruf &a)
{
    return a.name == u"fsync" || a.name == u"fdatasync";
}

bool istRename(const Aufruf &a)
{
    // The prefix covers rename, renameat and renameat2, whichever of them the libraries use.
    return a.name.startsWith(u"rename");
}

// Where the call that gives ziel its new name is, and whether the file was synced by the same
// thread before and the folder after it (before the next name in that folder goes).
void pruefeDauerhaft(const QList<Aufruf> &aufrufe, const QString &ziel)
{
    SCOPED_TRACE(ziel.toStdString());
    qsizetype umbenannt = -1;
    // Runs to the end without stopping, so the last rename to the target counts, the one that left
    // the file under its final name.
    for (qsizetype i = 0; i < aufrufe.size(); ++i) {
        if (istRename(aufrufe[i]) && aufrufe[i].pfade.size() == 2
            && aufrufe[i].pfade[1] == ziel)
            umbenannt = i;
    }
    ASSERT_GE(umbenannt, 0) << "no rename to it";
    const Aufruf &rename = aufrufe[umbenannt];
    const QString quelle = rename.pfade[0];
    bool dateiSynchron = false;
    for (qsizetype i = umbenannt - 1; i >= 0; --i) {
        const Aufruf &a = aufrufe[i];
        // Expected order in one thread, for example: fsync of Bovaro.fdb.ruecksicherung, its
        // rename to Bovaro.fdb, fsync of the folder. The search walks back from the rename to the
        // sync of the old name.
        if (a.thread == rename.thread && istSync(a) && a.pfade.value(0) == quelle) {
            dateiSynchron = true;
            break;
        }
        // Anything the file got after a sync is not on the disk: look no further back.
        if (a.thread == rename.thread && !istSync(a) && a.pfade.contains(quelle))
            break;
    }
    EXPECT_TRUE(dateiSynchron) << "the file is not synced before its rename";
    const QString ordner = QFileInfo(ziel).absolutePath();
    bool ordnerSynchron = false;
    for (qsizetype i = umbenannt + 1; i < aufrufe.size(); ++i) {
        const Aufruf &a = aufrufe[i];
        if (a.thread != rename.thread)
            continue;
        if (istSync(a) && a.pfade.value(0) == ordner) {
            ordnerSynchron = true;
            break;
        }
        // The next rename or unlink of this thread ends the search: a folder sync after it would
        // come too late to secure the first name.
        if (a.name.startsWith(u"unlink") || istRename(a))
            break;
    }
    EXPECT_TRUE(ordnerSynchron) << "the folder is not synced after the rename";
}

// A power cut right after a restore or a backup: what has taken a name is on the disk with it.
// The restored database and settings file are synced before they take the live names, their
// folder after (before the old database's second name goes); the same for the archive.
TEST_F(DBBackupTest, RestoreAndBackupReachTheDiskBeforeTheirNames)
{
    if (!straceDa())
        GTEST_SKIP() << "needs strace and the right to trace";
    sichern();
    m_datenbank.detachAll();
    // strace shows descriptors with their resolved paths. A link in the temporary folder's path
    // would make the comparison of strings fail, hence the canonical form.
    const QString lauf = QFileInfo(m_ordner.path()).canonicalFilePath() + QStringLiteral("/lauf");
    const QString db = lauf + QStringLiteral("/Bovaro.fdb");
    const QString ini = lauf + QStringLiteral("/Bovaro.ini");
    QDir().mkpath(lauf + QStringLiteral("/tmp"));
    // The child restores into a copy in a folder of its own, away from the fixture's database.
    ASSERT_TRUE(QFile::copy(m_datenbank.path(), db));
    schreibe(ini, "[Farbe]\nListenmuster=9\n");
    // Starts this program under strace with just the child test, waits for it and returns its
    // parsed calls. The flag chooses backup or restore.
    const auto verfolgt = [&](bool sichern, const QString &archiv) {
        const QString aufrufe = m_ordner.filePath(QStringLiteral("aufrufe.txt"));
        QProcess p;
        QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
        umgebung.insert(QStringLiteral("HV_BOVARO_KIND_ARCHIV"), archiv);
        umgebung.insert(QStringLiteral("HV_BOVARO_KIND_DB"), db);
        umgebung.insert(QStringLiteral("HV_BOVARO_KIND_INI"), ini);
        umgebung.insert(QStringLiteral("HV_BOVARO_KIND_TEMP"), lauf + QStringLiteral("/tmp"));
        if (sichern)
            umgebung.insert(QStringLiteral("HV_BOVARO_KIND_SICHERN"), QStringLiteral("1"));
        const QString asan = umgebung.value(QStringLiteral("ASAN_OPTIONS"));
        // Options already set are kept: "a=1" becomes "a=1:detect_leaks=0", and an empty value
        // becomes "detect_leaks=0" without a colon.
        umgebung.insert(QStringLiteral("ASAN_OPTIONS"),
            asan + (asan.isEmpty() ? QString() : QStringLiteral(":")) + QStringLiteral("detect_leaks=0"));
        p.setProcessEnvironment(umgebung);
        // The parser relies on two of these options: -f follows all threads and puts their number
        // in front, -y adds the paths to the descriptors. The trace is limited to the calls that
        // the checks look at.
        p.start(QStringLiteral("strace"),
            {QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-y"),
                QStringLiteral("-s"), QStringLiteral("4096"), QStringLiteral("-o"), aufrufe,
                QStringLiteral("-e"),
                QStringLiteral("trace=fsync,fdatasync,rename,renameat,renameat2,link,linkat,"
                               "unlink,unlinkat"),
                QCoreApplication::applicationFilePath(),
                QStringLiteral("--gtest_filter=RuecksicherungKind.*")});
        EXPECT_TRUE(p.waitForFinished(120000));
        // strace passes on the exit code of the child, so zero means that the backup or restore
        // itself succeeded.
        EXPECT_EQ(p.exitCode(), 0);
        return aufrufeLesen(QString::fromUtf8(inhalt(aufrufe)));
    };

    {
        SCOPED_TRACE("restore");
        const QList<Aufruf> aufrufe = verfolgt(false, m_archiv);
        // Both files take their live names by a rename, so both have to pass the same check.
        pruefeDauerhaft(aufrufe, db);
        pruefeDauerhaft(aufrufe, ini);
    }
    {
        SCOPED_TRACE("backup");
        const QString archiv = lauf + QStringLiteral("/sicherung.zip");
        pruefeDauerhaft(verfolgt(true, archiv), archiv);
    }
}

// A database reached through a symbolic link (on another disk): the restore replaces the real
// file and its settings file; the links stay and name the restored state.
TEST_F(DBBackupTest, ALinkedDatabaseIsRestoredInItsRealFile)
{
    sichern();
    exec(m_datenbank.admin(), QStringLiteral("INSERT INTO T_SICHERUNG_PROBE (ID) VALUES (3)"));
    m_datenbank.detachAll();
    const QString anderePlatte = m_ordner.filePath(QStringLiteral("andere-platte"));
    QDir().mkpath(anderePlatte);
    const QString echt = QDir(anderePlatte).filePath(QStringLiteral("herde.fdb"));
    const QString echteIni = QDir(anderePlatte).filePath(QStringLiteral("einstellungen.ini"));
    // File and folder names both change, so work files placed next to the link instead of the real
    // file, or named after it, would be noticed.
    ASSERT_TRUE(QFile::rename(m_datenbank.path(), echt));
    ASSERT_TRUE(QFile::link(echt, m_datenbank.path()));
    ASSERT_TRUE(QFile::rename(m_ini, echteIni));
    ASSERT_TRUE(QFile::link(echteIni, m_ini));

    auto e = engine(m_datenbank.path(), m_ini);
    e->StartRestore(true);
    // A restore that renamed its result onto the given path would have replaced the link by a
    // file.
    EXPECT_TRUE(QFileInfo(m_datenbank.path()).isSymLink());
    EXPECT_TRUE(QFileInfo(m_ini).isSymLink());
    EXPECT_EQ(stand(echt).filter(QStringLiteral("T_SICHERUNG_PROBE=")),
        QStringList{QStringLiteral("T_SICHERUNG_PROBE=2")});
    EXPECT_EQ(IniFile(echteIni).value(QStringLiteral("Sicherung"), QStringLiteral("Verzeichnis")),
        QStringLiteral("/home/bauer/Sicherungen Grün"));
    // The real folder holds just the two real files again, without work files, lock or the old
    // database.
    EXPECT_EQ(QDir(anderePlatte).entryList(QDir::Files),
        (QStringList{QStringLiteral("einstellungen.ini"), QStringLiteral("herde.fdb")}));
}

// Two backups into one folder within the same second (two windows, two programs): the second
// never replaces the first one's archive; it is refused naming the file. Only a slot of the
// rotation is replaced.
TEST_F(DBBackupTest, AnArchiveIsNeverReplacedUnlessItIsASlot)
{
    const QString archiv = m_ordner.filePath(QStringLiteral("sicherung/2024-03-15-10-00-00.zip"));
    auto erste = engine(m_datenbank.path(), m_ini);
    // Switches off what engine() sets by default, so this archive is treated like one with a time
    // in its name.
    erste->Ueberschreiben = false;
    erste->SetBackupDatei(archiv);
    erste->StartBackup();
    const QByteArray ersteInhalt = inhalt(archiv);
    // Without this, a first backup that wrote nothing would make the comparison with the second
    // one pass for the wrong reason.
    ASSERT_FALSE(ersteInhalt.isEmpty());

    auto zweite = engine(m_datenbank.path(), m_ini);
    zweite->Ueberschreiben = false;
    zweite->SetBackupDatei(archiv);
    try {
        zweite->StartBackup();
        ADD_FAILURE() << "the second backup replaced the first";
    } catch (const EBackupError &fehler) {
        // The message has to name the file, so the user knows which archive is in the way.
        EXPECT_TRUE(fehler.message().contains(QDir::toNativeSeparators(archiv)))
            << fehler.message().toStdString();
        EXPECT_FALSE(fehler.ProgHalt());
    }
    // The first archive is unchanged, and the folder listing below shows that the refused backup
    // left no file of its own.
    EXPECT_TRUE(inhalt(archiv) == ersteInhalt);
    EXPECT_EQ(QDir(QFileInfo(archiv).absolutePath()).entryList(QDir::Files),
        QStringList{QFileInfo(archiv).fileName()});

    // Another herd state: two archives of one state within one second can be equal byte for byte.
    exec(m_datenbank.admin(), QStringLiteral("INSERT INTO T_SICHERUNG_PROBE (ID) VALUES (3)"));
    m_datenbank.detachAll();
    auto slot = engine(m_datenbank.path(), m_ini);
    slot->SetBackupDatei(archiv); // Ueberschreiben as a slot of the rotation
    slot->StartBackup();
    EXPECT_FALSE(inhalt(archiv) == ersteInhalt);
}

// Another program at work on the file (its lock held): the restore touches nothing.
TEST_F(DBBackupTest, ARestoreLeavesAFileAnotherProgramIsAtWorkOnAlone)
{
    sichern();
    m_datenbank.detachAll();
    const QByteArray vorher = inhalt(m_datenbank.path());
    QProcess halter;
    // A separate process takes the lock, prints a word once it holds it and then keeps it for up
    // to 60 seconds.
    halter.start(QStringLiteral("flock"),
        {m_datenbank.path() + QStringLiteral(".lock"), QStringLiteral("-c"),
            QStringLiteral("echo da; sleep 60")});
    // The word on the output is the signal that the lock is held. Starting the restore without
    // waiting for it could let the restore take the lock first.
    if (!halter.waitForReadyRead(20000))
        GTEST_SKIP() << "needs flock(1)";
    auto e = engine(m_datenbank.path(), m_ini);
    try {
        e->StartRestore(true);
        ADD_FAILURE() << "restored";
    } catch (const EBackupError &fehler) {
        EXPECT_TRUE(fehler.message().startsWith(QStringLiteral("Ein Datenupdate läuft bereits")))
            << fehler.message().toStdString();
        EXPECT_FALSE(fehler.ProgHalt());
    }
    halter.kill();
    halter.waitForFinished(10000);
    // The restore gave up before asking the program to disconnect, and the database is unchanged
    // byte for byte.
    EXPECT_TRUE(m_ablauf.isEmpty());
    EXPECT_TRUE(inhalt(m_datenbank.path()) == vorher);
}

// A restore killed before any of its renames and links: the next start goes on with one whole
// herd and the settings file that belongs to it, never with none or a new empty one.
TEST_F(DBBackupTest, RestoreKilledAtAnyRenameLeavesOneWholeHerd)
{
    if (QProcess::execute(QStringLiteral("strace"),
            {QStringLiteral("-qq"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                QStringLiteral("true")})
        != 0)
        GTEST_SKIP() << "needs strace and the right to trace";
    sichern(); // two rows, settings with the folder "Sicherungen Grün"
    // Three rows mark the old herd, two the archived one. After each kill this count tells which
    // of them survived.
    exec(m_datenbank.admin(), QStringLiteral("INSERT INTO T_SICHERUNG_PROBE (ID) VALUES (3)"));
    m_datenbank.detachAll();
    schreibe(m_ini, "[Farbe]\nListenmuster=9\n");
    const QByteArray dbVorher = inhalt(m_datenbank.path());
    const QByteArray iniVorher = inhalt(m_ini);

    const QString lauf = m_ordner.filePath(QStringLiteral("lauf"));
    const QString db = QDir(lauf).filePath(QStringLiteral("Bovaro.fdb"));
    const QString ini = QDir(lauf).filePath(QStringLiteral("Bovaro.ini"));
    const QString aufrufe = m_ordner.filePath(QStringLiteral("aufrufe.txt"));
    const QString syscalls = QStringLiteral("link,linkat,rename,renameat,renameat2");
    // Rebuilds the run folder from the saved bytes before every start, so each kill meets the same
    // initial state, and returns the child's exit code.
    const auto kind = [&](const QStringList &straceOptionen) {
        QDir(lauf).removeRecursively();
        QDir().mkpath(lauf);
        QDir().mkpath(QDir(lauf).filePath(QStringLiteral("tmp")));
        schreibe(db, dbVorher);
        schreibe(ini, iniVorher);
        QProcess p;
        QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
        umgebung.insert(QStringLiteral("HV_BOVARO_KIND_ARCHIV"), m_archiv);
        umgebung.insert(QStringLiteral("HV_BOVARO_KIND_DB"), db);
        umgebung.insert(QStringLiteral("HV_BOVARO_KIND_INI"), ini);
        umgebung.insert(QStringLiteral("HV_BOVARO_KIND_TEMP"), QDir(lauf).filePath(QStringLiteral("tmp")));
        // LeakSanitizer refuses to run under ptrace and would end a sanitizer build's child.
        const QString asan = umgebung.value(QStringLiteral("ASAN_OPTIONS"));
        umgebung.insert(QStringLiteral("ASAN_OPTIONS"),
            asan + (asan.isEmpty() ? QString() : QStringLiteral(":")) + QStringLiteral("detect_leaks=0"));
        p.setProcessEnvironment(umgebung);
        p.start(QStringLiteral("strace"),
            straceOptionen
                + QStringList{QCoreApplication::applicationFilePath(),
                    QStringLiteral("--gtest_filter=RuecksicherungKind.*")});
        EXPECT_TRUE(p.waitForFinished(120000));
        return p.exitCode();
    };

    // Which of these calls the restore makes, in order.
    ASSERT_EQ(kind({QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"), aufrufe,
                  QStringLiteral("-e"), QStringLiteral("trace=") + syscalls}),
        0);
    const QString protokoll = QString::fromUtf8(inhalt(aufrufe));
    // The thread number at the start of a line is optional. Only the names are collected, in the
    // order of their calls.
    static const QRegularExpression aufruf(
        QStringLiteral("(?:^|\\n)(?:\\d+ +)?(link|linkat|rename|renameat|renameat2)\\("));
    QStringList folge;
    for (auto it = aufruf.globalMatch(protokoll); it.hasNext();)
        folge.append(it.next().captured(1));
    ASSERT_FALSE(folge.isEmpty());

    QMap<QString, int> gezaehlt;
    int alteHerde = 0;
    int neueHerde = 0;
    for (const QString &name : std::as_const(folge)) {
        // The injection counts calls of one name, so the position is counted by name as well:
        // link, rename, rename is tried as link 1, rename 1 and rename 2.
        const int n = ++gezaehlt[name];
        SCOPED_TRACE(QString(name + u' ' + QString::number(n)).toStdString());
        (void)kind({QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"),
            QStringLiteral("/dev/null"), QStringLiteral("-e"),
            QStringLiteral("inject=%1:signal=KILL:when=%2").arg(name).arg(n)});

        // Does what the next program start would do with the remains of the killed restore. The
        // checks below apply to the state after it, not to the one right after the kill.
        AufraeumOrte orte{db, ini, {}, QDir(lauf).filePath(QStringLiteral("tmp"))};
        (void)StartAufraeumen(orte, QDateTime::currentDateTime());
        ASSERT_TRUE(QFileInfo::exists(db));
        const QStringList zeilen = stand(db).filter(QStringLiteral("T_SICHERUNG_PROBE="));
        const IniFile einstellungen(ini);
        // Database and settings have to belong together: with three rows the settings must be the
        // old bytes, otherwise there must be two rows and the archived folder setting.
        if (zeilen == QStringList{QStringLiteral("T_SICHERUNG_PROBE=3")}) {
            ++alteHerde;
            EXPECT_EQ(inhalt(ini), iniVorher);
        } else {
            ++neueHerde;
            EXPECT_EQ(zeilen, QStringList{QStringLiteral("T_SICHERUNG_PROBE=2")});
            EXPECT_EQ(einstellungen.value(QStringLiteral("Sicherung"), QStringLiteral("Verzeichnis")),
                QStringLiteral("/home/bauer/Sicherungen Grün"));
        }
        EXPECT_TRUE(QDir(lauf).entryList({QStringLiteral("*.ruecksicherung")}, QDir::Files).isEmpty());
    }
    // Both outcomes have to occur, which shows that the kills fell on both sides of the exchange.
    EXPECT_GT(alteHerde, 0);
    EXPECT_GT(neueHerde, 0) << "a kill after the database's swap";
}

// A full disk, made by a tiny file system of its own (needs the right to mount one).
class KleinesLaufwerk
{
public:
    KleinesLaufwerk(const QString &pfad, qint64 bytes)
        : m_pfad(pfad)
    {
        QDir().mkpath(pfad);
        const QByteArray optionen = "size=" + QByteArray::number(bytes) + ",mode=0700";
        // Without the right to mount this fails, and ok() lets the test skip instead of filling
        // the real disk's folder.
        m_ok = ::mount(
                   "tmpfs", QFile::encodeName(pfad).constData(), "tmpfs", 0, optionen.constData())
            == 0;
    }
    // Unmounts only what was mounted here. Detaching works even if a file in it is still open, and
    // it happens before the fixture removes the folder that holds the mount point.
    ~KleinesLaufwerk()
    {
        if (m_ok)
            ::umount2(QFile::encodeName(m_pfad).constData(), MNT_DETACH);
    }
    bool ok() const { return m_ok; }

private:
    QString m_pfad;
    bool m_ok = false;
};

TEST_F(DBBackupTest, FullDiskEndsWithTheMessageAndLosesNothing)
{
    sichern();
    const qint64 groesse = QFileInfo(m_datenbank.path()).size();
    const QString voll = m_ordner.filePath(QStringLiteral("voll"));
    // Room for one copy of the database and 64 KiB more: the live file fits, but a second one of
    // about the same size does not.
    KleinesLaufwerk laufwerk(voll, groesse + 64 * 1024);
    if (!laufwerk.ok())
        GTEST_SKIP() << "no right to mount a small file system here";

    // Restore: the live database fits, the restored one beside it does not.
    const QString datenbank = QDir(voll).filePath(QStringLiteral("Bovaro.fdb"));
    ASSERT_TRUE(QFile::copy(m_datenbank.path(), datenbank));
    const QByteArray vorher = inhalt(datenbank);
    {
        auto e = engine(datenbank, m_ini);
        try {
            e->StartRestore(false);
            ADD_FAILURE() << "restored";
        } catch (const EBackupError &fehler) {
            EXPECT_EQ(fehler.message(),
                QStringLiteral(
                    "Die Datenbank konnte aus der Sicherung nicht wiederhergestellt werden"));
            EXPECT_FALSE(fehler.ProgHalt());
        }
        EXPECT_TRUE(inhalt(datenbank) == vorher);
        // The partly written database has been removed; only the live one remains.
        EXPECT_EQ(QDir(voll).entryList(QDir::Files), QStringList{QStringLiteral("Bovaro.fdb")});
    }

    // Restore: the temporary folder cannot take the unpacked backup; the message names it.
    {
        const QString tempVoll = m_ordner.filePath(QStringLiteral("tmpvoll"));
        KleinesLaufwerk kleinerTemp(tempVoll, 16 * 1024);
        // An assertion, not a skip: the first mount worked, so the right to mount is there.
        ASSERT_TRUE(kleinerTemp.ok());
        auto e = engine(m_datenbank.path(), m_ini);
        // Overrides the folder set by engine(), so unpacking is what runs out of space while the
        // database's own folder has enough.
        e->TempOrdner = tempVoll;
        const QByteArray datenbankVorher = inhalt(m_datenbank.path());
        try {
            e->StartRestore(false);
            ADD_FAILURE() << "restored";
        } catch (const EBackupError &fehler) {
            EXPECT_EQ(fehler.message(),
                QStringLiteral("Die Sicherung konnte nicht in den temporären Ordner %1 "
                               "ausgepackt werden.\nEine mögliche Ursache ist, dass dieses "
                               "Laufwerk nicht genügend Platz bietet.")
                    .arg(tempVoll));
            EXPECT_FALSE(fehler.ProgHalt());
        }
        EXPECT_TRUE(inhalt(m_datenbank.path()) == datenbankVorher);
        EXPECT_TRUE(QDir(tempVoll).isEmpty());
    }

    // Backup: the archive does not fit; the older archive of that name survives.
    const QString klein = m_ordner.filePath(QStringLiteral("klein"));
    KleinesLaufwerk kleinesLaufwerk(klein, 16 * 1024);
    ASSERT_TRUE(kleinesLaufwerk.ok());
    const QString slot = QDir(klein).filePath(QStringLiteral("sicherung1.zip"));
    // A few bytes that fit easily, standing for the slot's previous archive. Replacing it is
    // allowed here, so only the lack of space can save it.
    schreibe(slot, "altes Archiv");
    {
        auto e = engine(m_datenbank.path(), m_ini);
        e->SetBackupDatei(slot);
        try {
            e->StartBackup();
            ADD_FAILURE() << "backed up";
        } catch (const EBackupError &fehler) {
            EXPECT_EQ(fehler.message(),
                QStringLiteral("Erstellung der Backup-Datei war nicht erfolgreich"));
            EXPECT_FALSE(fehler.ProgHalt());
        }
        // The old archive may give way only to a complete new one; the listing shows that the
        // partial one is gone.
        EXPECT_EQ(inhalt(slot), QByteArray("altes Archiv"));
        EXPECT_EQ(
            QDir(klein).entryList(QDir::Files), QStringList{QStringLiteral("sicherung1.zip")});
    }
    // Covers the failed restore and the failed backup that used the common temporary folder: both
    // have to clean up after an error too.
    EXPECT_TRUE(QDir(temp()).isEmpty());
}

} // namespace
