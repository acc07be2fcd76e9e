/*
 * Drives the backup, restore and automatic backup windows against a test database and checks what
 * the user would meet: message texts, log, button states and files on disk. The fixture creates a
 * probe table with one row, and the number of rows found later shows whether a restore replaced
 * the data. ScriptedResponder answers and records the message boxes, while a timer object closes
 * the modal log; both must exist before StartClick, which runs those windows inside the call. The
 * restore's hooks for closing, opening and ending the program append to a shared list, so the
 * tests can compare their order.
 */
#include "core/GrundeinstellungenFixture.h"

#include <controls/ProgrammDatum.h>
#include <core/backup/DBBackup.h>
#include <core/backup/FAutoBackup.h>
#include <core/backup/FBackup.h>
#include <core/backup/FProtokoll.h>
#include <core/backup/FRestore.h>
#include <schema/ArchiveWriter.h>
#include <support/ScriptedResponder.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace {

using db::Query;
using db::Transaction;

// Closes the log window whenever it opens and keeps its text.
class ProtokollSchliesser final : public QObject
{
public:
    // The log runs modally inside the call under test, so the test itself cannot close it. The
    // timer keeps firing in the dialog's own event loop and does it from there.
    ProtokollSchliesser()
    {
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            // With no modal window, or one of another type, the cast gives null and the tick does
            // nothing, so other dialogs stay untouched.
            if (auto *f = qobject_cast<TfrmProtokoll *>(QApplication::activeModalWidget())) {
                texte.append(f->Protokoll()->toPlainText());
                f->reject();
            }
        });
        m_timer.start();
    }
    // One entry per log window closed, so the size also tells how often the log was opened.
    QStringList texte;

private:
    QTimer m_timer;
};

// Counts the probe rows over a connection of its own, which ends on return, so the result doesn't
// depend on any connection of the fixture. -1 means that no row came back and can't be confused
// with an empty table, which gives 0.
int anzahlProbe(const QString &pfad)
{
    db::Database datenbank;
    datenbank.attach(pfad, {QStringLiteral("SYSDBA"), {}, {}});
    Transaction ta(datenbank);
    Query q(ta, QStringLiteral("SELECT COUNT(*) FROM T_SICHERUNG_PROBE"));
    q.execute();
    return q.next() ? q.field(0).asInt(0) : -1;
}

// The windows with the program's settings object on a test database; a restore's program
// hooks only record.
class FSicherungTest : public GrundeinstellungenFixture
{
protected:
    void SetUp() override
    {
        GrundeinstellungenFixture::SetUp();
        exec(QStringLiteral("CREATE TABLE T_SICHERUNG_PROBE (ID INTEGER NOT NULL PRIMARY KEY)"));
        exec(QStringLiteral("INSERT INTO T_SICHERUNG_PROBE VALUES (1)"));
        // The table and its row are committed by now; the fixture's connections are let go before
        // the windows work on the same database.
        m_database.detachAll();
        IniFile ini(QDir(m_home.path()).filePath(QStringLiteral("Bovaro.ini")));
        ini.setValue(QStringLiteral("Datenbank"), QStringLiteral("Pfad"), m_database.path());
        // Saved before the settings object is made, so the file already names the test database
        // when settings are read.
        ini.save();
        m_einstellungen = std::make_unique<TEinstellungen>(
            m_leer, std::make_unique<FakeAutostart>(m_autostart));
        // The global is only a borrowed pointer; m_einstellungen owns the object. TearDown
        // therefore sets it back to null.
        Einstellungen = m_einstellungen.get();
        // Kept for TearDown: the hooks set next capture this fixture and must not outlive it.
        m_alteUmgebung = RuecksicherungUmgebung();
        RuecksicherungUmgebung() = {[this] { m_ablauf.append(QStringLiteral("schliessen")); },
            [this] { m_ablauf.append(QStringLiteral("oeffnen")); },
            [this] { m_ablauf.append(QStringLiteral("beenden")); }};
    }
    void TearDown() override
    {
        RuecksicherungUmgebung() = m_alteUmgebung;
        Einstellungen = nullptr;
        GrundeinstellungenFixture::TearDown();
    }

    // Runs one statement in its own committed transaction. Firebird shows a new table to other
    // transactions only after the commit, so CREATE TABLE and INSERT need separate calls. The
    // admin connection is open afterwards; callers follow up with detachAll() before a window
    // works on the database.
    void exec(const QString &sql)
    {
        Transaction ta(m_database.admin());
        Query q(ta, sql);
        q.execute();
        ta.commit();
    }

    // Makes a good archive through the backup window itself and returns its path. The check is
    // EXPECT because a fatal gtest assertion can't be used in a function that returns a value. The
    // window and the responder are gone on return, so the caller sets up its own.
    QString sichern(const QString &name)
    {
        TfrmBackup fenster;
        const QString datei = QDir(m_home.path()).filePath(name);
        fenster.Sicherungsdatei()->setText(datei);
        ScriptedResponder boxes;
        fenster.StartClick();
        EXPECT_EQ(boxes.texts(),
            QStringList{QStringLiteral("Das Backup ist erfolgreich durchgeführt worden.")});
        return datei;
    }

    // Handed to the settings object and never attached in these tests.
    db::Database m_leer;
    // Hook calls in the order they came, for example "schliessen", "oeffnen" after a good restore.
    QStringList m_ablauf;
    TRuecksicherungUmgebung m_alteUmgebung;
};

// A finished backup leaves Start disabled, so another one needs a new window. The log button is
// the reverse: disabled until a run has produced something to show.
TEST_F(FSicherungTest, BackupWindowMakesOneBackupPerOpening)
{
    TfrmBackup fenster;
    EXPECT_TRUE(fenster.Sicherungsdatei()->text().startsWith(
        einstellungen().Datenverzeichnis() + QStringLiteral("sicherung/")))
        << "the Windows default \"A:\\\" is no folder here";
    EXPECT_FALSE(fenster.Protokoll()->isEnabled());
    const QString datei = QDir(m_home.path()).filePath(QStringLiteral("hand.zip"));
    fenster.Sicherungsdatei()->setText(datei);
    ScriptedResponder boxes;
    fenster.StartClick();
    EXPECT_EQ(boxes.texts(),
        QStringList{QStringLiteral("Das Backup ist erfolgreich durchgeführt worden.")});
    EXPECT_EQ(fenster.Fortschritt()->text(), QStringLiteral("Fertig"));
    EXPECT_FALSE(fenster.Start()->isEnabled());
    EXPECT_TRUE(fenster.Protokoll()->isEnabled());
    EXPECT_TRUE(fenster.Schliesen()->isEnabled());
    QString kommentar;
    // Reads the archive back with the same check the restore uses, so success means a usable file
    // and not just the message. The comment it fills in isn't looked at here.
    EXPECT_EQ(TBackupRestore::TestValidSicherung(datei, kommentar), zfKeinFehler);
}

TEST_F(FSicherungTest, FailedBackupShowsTheMessageAndTheLog)
{
    TfrmBackup fenster;
    // Nobody can create folders under /proc, not even root, so the backup fails whatever rights
    // the test run has.
    fenster.Sicherungsdatei()->setText(QStringLiteral("/proc/hv-bovaro/kein.zip"));
    ScriptedResponder boxes;
    ProtokollSchliesser protokoll;
    fenster.StartClick();
    EXPECT_EQ(boxes.texts(),
        QStringList{QStringLiteral("Es ist ein Fehler beim Backup aufgetreten.\n"
                                   "Eine mögliche Ursache ist,\ndass der Datenträger nicht "
                                   "genügend Platz bietet.\nIm Protokoll finden Sie Details.")});
    EXPECT_EQ(fenster.Fortschritt()->text(), QStringLiteral("Fehler!"));
    // Fatal, because the next check reads entry 0.
    ASSERT_EQ(protokoll.texte.size(), 1);
    EXPECT_TRUE(protokoll.texte.at(0).endsWith(
        QStringLiteral("EBackupError: Erstellung der Backup-Datei war nicht erfolgreich")));
    // A failed run uses up the window just as a good one does.
    EXPECT_FALSE(fenster.Start()->isEnabled());
    EXPECT_TRUE(fenster.Protokoll()->isEnabled());
}

// Walks through the restore's questions with one file per obstacle. The boxes expected in each
// case also fix the order of the checks: the file's existence, extension, format and comment come
// before the final question.
TEST_F(FSicherungTest, RestoreWindowAsksAsDesignedAndRestores)
{
    const QString archiv = sichern(QStringLiteral("gut.zip"));
    const QString falscheEndung = QDir(m_home.path()).filePath(QStringLiteral("gut.bak"));
    // The content stays a valid backup, so only the extension gives cause for a question.
    QFile::copy(archiv, falscheEndung);
    const QString ohneKommentar = QDir(m_home.path()).filePath(QStringLiteral("ohne.zip"));
    // A real zip with the expected entry but no archive comment: it passes the format check and
    // stops at the comment question.
    ArchiveWriter::write(ohneKommentar, {{QStringLiteral("bovaro.gbk"), "x"}});
    const QString text = QDir(m_home.path()).filePath(QStringLiteral("text.zip"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("kein Archiv");
    // Closing flushes the text to disk before the window reads the file.
    f.close();

    const QString existiertNicht = QStringLiteral("Die angegebene Sicherungsdatei existiert nicht");
    const QString endung = QStringLiteral(
        "Die ausgewählte Datei ist möglicherweise keine Sicherungsdatei.\nGrund: Falsche "
        "Erweiterung\nSoll dennoch die Rücksicherung fortgesetzt werden?");
    const QString format = QStringLiteral("Die Datei hat nicht das erforderliche Dateiformat");
    const QString kommentarFehlt = QStringLiteral(
        "Die Datei ist möglicherweise keine Sicherungsdatei.\nGrund: Fehlender oder falscher "
        "Kommentar\nSoll dennoch die Rücksicherung fortgesetzt werden?");
    const auto starten = [](const QString &kommentar) -> QString {
        return QStringLiteral("Soll die Rücksicherung gestartet werden?\nEs werden alle aktuellen "
                              "Daten gelöscht und auf den Stand\nder Sicherung zurückgesetzt.\n\n"
                              "Der Archiv-Kommentar lautet:\n")
            + kommentar + QStringLiteral("\n\nZum Starten bestätigen Sie mit >Ja<");
    };
    QString kommentar;
    // Fetches the archive's comment, which the final question quotes and the expected texts below
    // need.
    ASSERT_EQ(TBackupRestore::TestValidSicherung(archiv, kommentar), zfKeinFehler);
    const QString erfolg = QStringLiteral("Die Rücksicherung ist erfolgreich durchgeführt worden.");

    // antworten are the buttons pressed, in box order; texte are all boxes expected, including
    // those that need no scripted answer. restauriert decides the expected row count, hooks and
    // Start button.
    struct Fall
    {
        const char *name;
        QString datei;
        bool rechner;
        QList<MsgDlgBtn> antworten;
        QStringList texte;
        bool restauriert;
    };
    const QString rechner
        = QStringLiteral("Sie haben den Punkt \"Rechner-Einstellungen rücksichern\" ausgewählt.\n"
                         "Möchten Sie wirklich neben den eigentlichen Daten auch die\n"
                         "Einstellungen des PC's wiederherstellen, auf dem die\n"
                         "Datensicherung durchgeführt wurde?\n\n"
                         "Dies ist nur sinnvoll, wenn dies der selbe PC ist.\n"
                         "Andernfalls kann es sein, dass HV Bovaro anschl. nicht mehr startet!");
    // In the last case, two Yes answers meet three boxes: extension, final question, success. The
    // row is back, the hooks ran "schliessen", "oeffnen", and Start is disabled. In the others a
    // No or an unusable file ends it earlier, and no hook runs.
    const Fall faelle[] = {
        {"missing file", archiv + QStringLiteral(".fehlt"), false, {}, {existiertNicht}, false},
        {"not a zip", text, false, {}, {format}, false},
        {"no comment, final No", ohneKommentar, false, {MsgDlgBtn::Yes, MsgDlgBtn::No},
            {kommentarFehlt, starten({})}, false},
        {"settings refused", archiv, true, {MsgDlgBtn::No}, {rechner}, false},
        {"final question refused", archiv, false, {MsgDlgBtn::No}, {starten(kommentar)}, false},
        {"other extension, Yes", falscheEndung, false, {MsgDlgBtn::Yes, MsgDlgBtn::Yes},
            {endung, starten(kommentar), erfolg}, true},
    };
    for (const Fall &fall : faelle) {
        SCOPED_TRACE(fall.name);
        // The backup holds one row, so after this a count of 1 can only come from the restore, and
        // 0 means the data was left alone.
        exec(QStringLiteral("DELETE FROM T_SICHERUNG_PROBE"));
        m_database.detachAll();
        m_ablauf.clear();
        // A new window for each case, since a restore leaves Start disabled.
        TfrmRestore fenster;
        fenster.Sicherungsdatei()->setText(fall.datei);
        fenster.RechnerEinstellungen()->setChecked(fall.rechner);
        ScriptedResponder boxes;
        for (MsgDlgBtn a : fall.antworten)
            boxes.press(a);
        fenster.StartClick();
        EXPECT_EQ(boxes.texts(), fall.texte);
        EXPECT_EQ(anzahlProbe(m_database.path()), fall.restauriert ? 1 : 0);
        const QStringList ablauf = fall.restauriert
            ? QStringList{QStringLiteral("schliessen"), QStringLiteral("oeffnen")}
            : QStringList();
        EXPECT_EQ(m_ablauf, ablauf);
        // After a refusal Start stays enabled, so the user can choose another file and try again.
        EXPECT_EQ(fenster.Start()->isEnabled(), !fall.restauriert);
    }
}

// Tells apart a failure that leaves the program its connection, where it goes on, from one after
// the connection was closed, where it has to end.
TEST_F(FSicherungTest, RestoreFailuresEndTheProgramOnlyWithoutConnection)
{
    const QString archiv = sichern(QStringLiteral("gut.zip"));
    const QString kaputt = QDir(m_home.path()).filePath(QStringLiteral("kaputt.zip"));
    // A proper zip whose entry is no database backup. It also lacks the comment, hence one
    // question more than for the good archive.
    ArchiveWriter::write(kaputt, {{QStringLiteral("bovaro.gbk"), "keine Sicherung"}});
    struct Fall
    {
        const char *name;
        QString datei;
        std::function<void()> oeffnen;
        QStringList texte;
        int protokolle;
        QStringList ablauf;
    };
    const QString weiter = QStringLiteral(
        "Es ist ein Fehler bei der Rücksicherung aufgetreten.\nIm Protokoll finden Sie Details.");
    const QString ende
        = QStringLiteral("Es ist ein Fehler bei der Rücksicherung aufgetreten.\n"
                         "Das Programm wird nach der Anzeige des Protokolls beendet.");
    // With the bad backup not even the close hook runs. When reopening throws, the program is
    // closed a second time and then ended; the two throwing cases differ in whether the user sees
    // a message and the log.
    const Fall faelle[] = {
        {"bad backup: the program goes on", kaputt, {}, {weiter}, 1, {}},
        {"reconnect fails", archiv,
            [] { throw EBackupError(QStringLiteral("DB-Verbindungsfehler"), true, true); }, {ende},
            1,
            {QStringLiteral("schliessen"), QStringLiteral("schliessen"),
                QStringLiteral("beenden")}},
        {"schema check refused: quietly", archiv, [] { throw EBackupError({}, true, false); }, {},
            0,
            {QStringLiteral("schliessen"), QStringLiteral("schliessen"),
                QStringLiteral("beenden")}},
    };
    for (const Fall &fall : faelle) {
        SCOPED_TRACE(fall.name);
        m_ablauf.clear();
        // Replaces the recording hook, so "oeffnen" doesn't appear in these lists. TearDown puts
        // the earlier hooks back.
        RuecksicherungUmgebung().ProgrammOeffnen = fall.oeffnen;
        TfrmRestore fenster;
        fenster.Sicherungsdatei()->setText(fall.datei);
        ScriptedResponder boxes;
        boxes.press(MsgDlgBtn::Yes); // the comment question or the final one
        if (fall.datei == kaputt)
            boxes.press(MsgDlgBtn::Yes);
        ProtokollSchliesser protokoll;
        fenster.StartClick();
        QStringList texte = boxes.texts();
        // Drops the questions, two for the broken file and one otherwise, so that only the
        // messages about the outcome are compared. The quiet case is left with an empty list.
        texte.removeFirst();
        if (fall.datei == kaputt)
            texte.removeFirst();
        EXPECT_EQ(texte, fall.texte);
        EXPECT_EQ(protokoll.texte.size(), fall.protokolle);
        EXPECT_EQ(m_ablauf, fall.ablauf);
        EXPECT_EQ(fenster.Fortschritt()->text(), QStringLiteral("Fehler!"));
        EXPECT_EQ(anzahlProbe(m_database.path()), 1) << "the data the program had";
    }
}

// Goes through three states in order: switched off, switched on and due, already done today. The
// files in the folder confirm each return value.
TEST_F(FSicherungTest, TheDailyBackupAtTheEndRunsOnceADayAndOnlyWhenSet)
{
    einstellungen();
    const QDir ordner(Einstellungen->AutoSicherungVerzeichnis());
    Einstellungen->SetValueBool(sAutoSicherungDo, false);
    EXPECT_FALSE(TfrmAutoBackup::TagesSicherung());
    EXPECT_FALSE(ordner.exists(QStringLiteral("sicherung1.zip")));

    Einstellungen->SetValueBool(sAutoSicherungDo, true);
    EXPECT_TRUE(TfrmAutoBackup::TagesSicherung());
    EXPECT_TRUE(ordner.exists(QStringLiteral("sicherung1.zip")));
    EXPECT_EQ(Einstellungen->GetValueDate(sAutoSicherungLetzte), ProgrammDatum());
    EXPECT_FALSE(TfrmAutoBackup::TagesSicherung()) << "once a day";
    // The refused call also left no second file in the rotation.
    EXPECT_FALSE(ordner.exists(QStringLiteral("sicherung2.zip")));
}

// An empty name lets the rotation choose the file, so two runs give sicherung1.zip and
// sicherung2.zip. A given path is used as it is; if that fails, the user gets one message and the
// log, and the caller gets false instead of an exception.
TEST_F(FSicherungTest, AutomaticBackupUsesTheRotationAndSwallowsItsFailure)
{
    einstellungen(); // loaded
    EXPECT_TRUE(TfrmAutoBackup::Execute({}));
    const QString ordner = Einstellungen->AutoSicherungVerzeichnis();
    EXPECT_TRUE(QFileInfo::exists(QDir(ordner).filePath(QStringLiteral("sicherung1.zip"))));
    EXPECT_TRUE(TfrmAutoBackup::Execute({}));
    EXPECT_TRUE(QFileInfo::exists(QDir(ordner).filePath(QStringLiteral("sicherung2.zip"))));

    ScriptedResponder boxes;
    ProtokollSchliesser protokoll;
    EXPECT_FALSE(TfrmAutoBackup::Execute(QStringLiteral("/proc/hv-bovaro/Update.zip")));
    EXPECT_EQ(boxes.texts(),
        QStringList{QStringLiteral("Es ist ein Fehler beim Backup aufgetreten.\n"
                                   "Eine mögliche Ursache ist,\ndass nicht genügend freier Platz "
                                   "vorhanden ist.\nIm Protokoll finden Sie Details.")});
    EXPECT_EQ(protokoll.texte.size(), 1);
}

} // namespace
