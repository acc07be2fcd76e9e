// Exceptions that escape a slot, under the program's own application object.
#include <core/start/BovaroApplication.h>
#include <core/start/GlobalExceptionHandler.h>

#include <common/HVDebug.h>
#include <controls/DBTools.h>
#include <controls/SilentAbort.h>
#include <db/Error.h>

#include <support/ScriptedResponder.h>

#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// Each test creates a ScriptedResponder, throws through wirfImSlot and then compares the boxes
// shown with what log() reads back. The log lies in a temporary folder of the fixture, so every
// test starts with an empty one.
class GlobalerHandler : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_ordner.isValid());
        m_log = m_ordner.filePath(u"debug.txt"_s);
        SetDebugLogFile(QFile::encodeName(m_log).toStdString());
    }
    // Log file, constraint sentences and the session flag are global and outlive the fixture; left
    // set, they would change the outcome of later tests. This runs before m_ordner is destroyed,
    // so the log no longer points into the folder when that is deleted.
    void TearDown() override
    {
        SetDebugLogFile({});
        ClearDBFehlerTexte();
        GlobalExceptionHandler::setSitzungEndet(false);
    }

    // Throws from a slot that the event loop calls, as a clicked action does.
    template <class F> void wirfImSlot(F werfen)
    {
        // The timer only queues the functor; the throw happens inside processEvents below. It must
        // be caught beneath that call: an exception coming out of processEvents would end the test
        // as failed.
        QTimer::singleShot(0, qApp, werfen);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    // Gives an empty string when the file cannot be opened, so an isEmpty() check also holds if
    // nothing was ever written.
    QString log() const
    {
        QFile datei(m_log);
        return datei.open(QIODevice::ReadOnly) ? QString::fromUtf8(datei.readAll()) : QString();
    }

private:
    QTemporaryDir m_ordner;
    QString m_log;
};

// The constraint name is the key into the sentences set with SetDBFehlerTexte. The first argument,
// the operation, reappears in brackets in the general sentence when no entry matches.
db::Error constraintFehler(const QString &constraint)
{
    db::Error::Status status;
    status.gdsCode = 335544665L;
    status.sqlCode = -803;
    status.constraintName = constraint;
    status.engineText = u"violation of PRIMARY or UNIQUE KEY constraint"_s;
    return db::Error(u"Datensatz speichern"_s, status.engineText, status,
        u"INSERT INTO T_STAMMDATEN (ID) VALUES (?)"_s);
}

// The server gone (stopped, network down): what the engine reports on the next statement.
db::Error verbindungWeg(long gdsCode)
{
    // connectionFault keeps its default here, so these errors are told apart from keineAntwort()
    // by that field.
    db::Error::Status status;
    status.gdsCode = gdsCode;
    status.sqlCode = -902;
    status.engineText = u"Error reading data from the connection."_s;
    return db::Error(u"Abfrage vorbereiten"_s, status.engineText, status, u"SELECT 1"_s);
}

// The watchdog ended a wait on a server that did not answer.
db::Error keineAntwort()
{
    // Same gdsCode as the case "connection lost while reading", yet another sentence is expected:
    // the connectionFault has to win over the code.
    db::Error::Status status;
    status.gdsCode = 335544726L;
    status.engineText = u"Error reading data from the connection."_s;
    status.connectionFault = db::Error::ConnectionFault::NoAnswer;
    return db::Error(u"Abfrage ausführen"_s, status.engineText, status, u"UPDATE T"_s);
}

db::Error arbeitVerloren()
{
    // Carries neither engine code nor SQL, so the fault alone must select the sentence; the short
    // text "verloren" must not reach the box.
    db::Error::Status status;
    status.connectionFault = db::Error::ConnectionFault::WorkLost;
    return db::Error(u"Transaktion TAStammdaten"_s, u"verloren"_s, status);
}

// The box text is compared as a whole with these constants, so a change of wording in the program
// has to be repeated here.
const QString kVerbindungWeg
    = u"Die Verbindung zum Datenbank-Server ist unterbrochen (Netzwerk oder Server).\n"
      "Was Sie noch nicht gespeichert haben, bleibt im Fenster. Sobald der Server wieder "
      "erreichbar ist, verbindet sich das Programm beim nächsten Schritt von selbst neu; "
      "speichern Sie dann noch einmal."_s;
const QString kKeineAntwort
    = u"Der Datenbank-Server antwortet nicht. Das Warten wurde abgebrochen.\n"
      "Was Sie noch nicht gespeichert haben, bleibt im Fenster. Sobald der Server wieder "
      "antwortet, verbindet sich das Programm beim nächsten Schritt von selbst neu; "
      "speichern Sie dann noch einmal."_s;
const QString kArbeitVerloren
    = u"Die Verbindung zum Datenbank-Server war unterbrochen und ist wiederhergestellt.\n"
      "Änderungen, die vor der Unterbrechung noch nicht gespeichert waren, sind dabei "
      "verloren gegangen. Bitte prüfen Sie die Daten und geben Sie sie neu ein."_s;

} // namespace

TEST_F(GlobalerHandler, AnExceptionInASlotIsLoggedAndShownOnce)
{
    // Must exist before the throw, since it stands in for the person who would answer the box.
    ScriptedResponder boxen;
    wirfImSlot([] { throw std::runtime_error("Die Datei Bestand.csv ist leer."); });

    ASSERT_EQ(boxen.shown().size(), 1);
    EXPECT_EQ(boxen.shown()[0].type, MsgDlgType::Error);
    EXPECT_EQ(boxen.shown()[0].text, u"Die Datei Bestand.csv ist leer."_s);
    const QString text = log();
    const QStringList zeilen = text.split(u"\r\n"_s);
    // "dd/mm/yyyy hh:nn:ss " before each message
    QStringList nachrichten;
    // The prefix is 10 + 1 + 8 + 1 = 20 characters. An entry with an empty message still has its
    // prefix and yields "", while the empty piece after the last line end is skipped.
    for (const QString &zeile : zeilen)
        if (!zeile.isEmpty())
            nachrichten << zeile.mid(20);
    // Comparing the complete list, not single entries, is what shows that the exception was logged
    // once and in this order, followed by the box and its answer.
    EXPECT_EQ(nachrichten,
        (QStringList{QString(59, u'!'), u""_s, u"Exception: std::runtime_error"_s,
            u"Die Datei Bestand.csv ist leer."_s, u""_s, QString(59, u'x'),
            u"Meldung (Fehler): Die Datei Bestand.csv ist leer."_s, u"Antwort: OK"_s}))
        << text.toStdString();
}

// The box says the details are in debug.txt: they are, also in a run without the DEBUG switch
// (no log file set), in the data folder.
TEST_F(GlobalerHandler, TheEntriesReachDebugTxtAlsoWithoutTheDebugSwitch)
{
    QTemporaryDir daten;
    SetDebugDefaultFolder(QFile::encodeName(daten.path()).toStdString());
    // Undoes the log file chosen in SetUp, so that the default folder set above decides where the
    // entries go.
    ResetDebugLogFile();
    ScriptedResponder boxen;
    wirfImSlot([] { throw std::logic_error("Zähler außerhalb"); });
    ASSERT_EQ(boxen.shown().size(), 1);
    EXPECT_TRUE(boxen.texts()[0].contains(u"debug.txt"_s));
    QFile datei(daten.filePath(u"debug.txt"_s));
    ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(datei.readAll());
    EXPECT_TRUE(text.contains(u"Exception: std::logic_error"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Zähler außerhalb"_s)) << text.toStdString();
    SetDebugDefaultFolder({});
}

TEST_F(GlobalerHandler, ASilentAbortShowsAndLogsNothing)
{
    ScriptedResponder boxen;
    wirfImSlot([] { throw SilentAbort(); });
    EXPECT_TRUE(boxen.shown().isEmpty());
    EXPECT_TRUE(log().isEmpty());
}

TEST_F(GlobalerHandler, DatabaseErrorsShowGermanSentencesNeverTheEngineText)
{
    // Only this one constraint has a sentence; UNQ_X therefore falls through to the general text
    // with the operation in it.
    SetDBFehlerTexte({{u"PK_STAMMDATEN"_s, u"Dieses Tier gibt es schon."_s}});
    const struct
    {
        const char *name;
        db::Error fehler;
        QString soll;
    } faelle[] = {
        {"known constraint", constraintFehler(u"PK_STAMMDATEN"_s), u"Dieses Tier gibt es schon."_s},
        {"unknown constraint", constraintFehler(u"UNQ_X"_s),
            u"Die Datenbank hat einen Fehler gemeldet (Datensatz speichern).\n"
            u"Die Einzelheiten stehen in der Datei debug.txt."_s},
        {"own German text", db::Error(u"Zahl umwandeln"_s, u"Die Zahl ist zu groß."_s),
            u"Die Zahl ist zu groß."_s},
        {"connection lost while reading", verbindungWeg(335544726L), kVerbindungWeg},
        {"connection lost while writing", verbindungWeg(335544727L), kVerbindungWeg},
        {"network error", verbindungWeg(335544721L), kVerbindungWeg},
        {"connection lost to database", verbindungWeg(335544741L), kVerbindungWeg},
        {"connection shut down by a restarted server", verbindungWeg(335544856L),
            kVerbindungWeg},
        {"server does not answer", keineAntwort(), kKeineAntwort},
        {"unsaved work lost with the connection", arbeitVerloren(), kArbeitVerloren},
    };
    for (const auto &fall : faelle) {
        SCOPED_TRACE(fall.name);
        // A fresh responder for each case, so the count of one box does not include those of
        // earlier cases.
        ScriptedResponder boxen;
        const db::Error fehler = fall.fehler;
        // The lambda holds its own copy of the error, and throw copies it again as a db::Error, so
        // the table entry stays untouched.
        wirfImSlot([fehler] { throw fehler; });
        ASSERT_EQ(boxen.shown().size(), 1);
        EXPECT_EQ(boxen.shown()[0].text, fall.soll);
        EXPECT_FALSE(boxen.shown()[0].text.contains(u"violation"_s));
    }
    // The log keeps what support needs: class, engine text and SQL.
    EXPECT_TRUE(log().contains(u"Exception: db::Error"_s));
    // The log has grown over all cases; this text and the INSERT come from the two constraint
    // cases.
    EXPECT_TRUE(log().contains(u"violation of PRIMARY or UNIQUE KEY constraint"_s));
    EXPECT_TRUE(log().contains(u"INSERT INTO T_STAMMDATEN"_s));
}

TEST_F(GlobalerHandler, WhileTheSessionEndsErrorsAreOnlyLogged)
{
    // Has to be set before the throw; TearDown takes it back.
    GlobalExceptionHandler::setSitzungEndet(true);
    ScriptedResponder boxen;
    wirfImSlot([] { throw std::logic_error("broken invariant"); });
    EXPECT_TRUE(boxen.shown().isEmpty());
    EXPECT_TRUE(log().contains(u"Exception: std::logic_error"_s));
}

TEST_F(GlobalerHandler, ForeignExceptionsGetAGermanSentence)
{
    ScriptedResponder boxen;
    // Unlike the runtime_error in the first test, a logic_error's text is withheld from the box.
    wirfImSlot([] { throw std::logic_error("vector::_M_range_check"); });
    // An int has no what() to ask for, and still must end in the same sentence.
    wirfImSlot([] { throw 42; });
    EXPECT_EQ(boxen.texts(),
        (QStringList{u"Im Programm ist ein unerwarteter Fehler aufgetreten.\n"
                     u"Die Einzelheiten stehen in der Datei debug.txt."_s,
            u"Im Programm ist ein unerwarteter Fehler aufgetreten.\n"
            u"Die Einzelheiten stehen in der Datei debug.txt."_s}));
}

int main(int argc, char **argv)
{
    // The last argument 0 keeps a value already set in the environment. Qt reads the platform when
    // the application object is built, so this must come first.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("HV_BOVARO_HEUTE", "2024-03-15", 0);
    // Keeps QLocale's default formatting independent of the machine's language.
    QLocale::setDefault(QLocale::c());
    BovaroApplication app(argc, argv);
    // A named object, so it lives until all tests have run.
    const UnexpectedMessages noPersonToAnswer;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
