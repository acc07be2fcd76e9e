/*
 * Drives the data module m_dm, which the shared fixture hands over already connected, through
 * connecting, disconnecting, change events, single-value queries and the farm site setup. The
 * tests put rows into the database through exec, outside the module's own transactions, then ask
 * m_dm or listen to its signals, and use rows to look at the tables directly. Tests that need a
 * fresh connection call DeInitDB before InitDB, since the texts, the program date and the
 * transactions all belong to the connection. The last test needs no database and only swaps the
 * global DM pointer.
 */
#include <support/Testumgebung.h>

#include <common/HVDebug.h>
#include <controls/DBTools.h>
#include <controls/LongWordList.h>
#include <db/Database.h>
#include <db/Error.h>
#include <support/ScriptedResponder.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

using DatenmodulTest = Testumgebung;

TEST_F(DatenmodulTest, ConnectLoadsTheConstraintTextsAndHoldsNoTransaction)
{
    EXPECT_TRUE(m_dm.IsDBAktiv());
    QString text;
    // The lookup gets a server message that contains a constraint name and fills text with the
    // German wording; the return value says whether one was found.
    EXPECT_TRUE(DBFehlerText(u"constraint \"I_STAMMDATEN_NUMMER\""_s, text));
    EXPECT_EQ(text, u"Ein Tier mit dieser Ohrmarkennummer ist bereits vorhanden."_s);
    // Loading the texts at connect must have ended its transaction, otherwise one of these would
    // still be active. The trace names the culprit.
    for (db::Transaction *ta : {&m_dm.TAStammdaten(), &m_dm.TATierarzt(), &m_dm.TATierarztEdit(),
             &m_dm.TADBFehler(), &m_dm.TABetriebsstaette()}) {
        SCOPED_TRACE(ta->name().toStdString());
        EXPECT_FALSE(ta->isActive());
    }

    // Every connect tells the settings object to load its database settings.
    QSignalSpy einstellungen(&m_dm, &TDM::EinstellungenChange);
    // The spy was attached after the fixture's connect, so the single signal counted below comes
    // from this disconnect and reconnect together.
    m_dm.DeInitDB();
    EXPECT_FALSE(m_dm.IsDBAktiv());
    // The texts do not outlive the connection: the lookup that worked above now finds nothing.
    EXPECT_FALSE(DBFehlerText(u"constraint \"I_STAMMDATEN_NUMMER\""_s, text));
    ASSERT_TRUE(m_dm.InitDB(verbindung()));
    EXPECT_EQ(einstellungen.count(), 1);
}

// Procedures count from the program date on every connection the program makes, not only on
// those of the list windows: a fresh connection knows it before its first statement. The server's
// date is never one of the days below.
TEST_F(DatenmodulTest, EveryConnectionTellsProceduresTheProgramDate)
{
    // Each call opens its own short transaction on the current connection, so after a reconnect
    // the lambda reads what the new session was told. It asks a stored procedure, because the date
    // has to be known on the server side.
    const auto heute = [this] {
        db::Transaction ta(m_dm.Datenbank(), {.isolation = db::Isolation::ReadCommitted});
        return m_dm.GetSQLValueDate(ta, u"SELECT HEUTE FROM P_GET_PROGRAMMDATUM"_s);
    };
    EXPECT_EQ(heute(), QDate(2024, 3, 15)) << "the fixture's first connection";
    // A leap day, the last day of a year and the day after the fixture's date.
    for (const char *tag : {"2000-02-29", "2031-12-31", "2024-03-16"}) {
        SCOPED_TRACE(tag);
        // The variable has to be set before InitDB, because the new session must know the date
        // before its first statement.
        const Umgebungsvariable programmDatum("HV_BOVARO_HEUTE", tag);
        m_dm.DeInitDB();
        ASSERT_TRUE(m_dm.InitDB(verbindung()));
        EXPECT_EQ(heute(), QDate::fromString(QString::fromLatin1(tag), Qt::ISODate));
    }
}

// A run through midnight: the module's timer is set for the next day and then tells the session
// the new program date.
TEST_F(DatenmodulTest, AtMidnightTheSessionLearnsTheNewDay)
{
    // The timer is looked up by its object name, so renaming it in the module breaks this test.
    auto *mitternacht = m_dm.findChild<QTimer *>(u"Mitternacht"_s);
    ASSERT_TRUE(mitternacht);
    ASSERT_TRUE(mitternacht->isActive());
    const QDateTime jetzt = QDateTime::currentDateTime();
    // The timer should aim at one second past midnight, with 1000 ms of tolerance. At 23:59:00
    // that is 61000 ms away, so up to 62000 ms are accepted.
    EXPECT_LE(mitternacht->remainingTime(),
        jetzt.msecsTo(QDateTime(jetzt.date().addDays(1), QTime(0, 0, 1))) + 1000);
    const Umgebungsvariable naechsterTag("HV_BOVARO_HEUTE", "2024-03-16");
    // An interval of zero fires on the next pass of the event loop, which stands in for midnight.
    // The new date is set first, as the handler reads it when it runs.
    mitternacht->start(0);
    // The remaining time stays near zero until the handler sets the timer for the next day, so a
    // value above one second shows that the handler has run.
    QTRY_VERIFY_WITH_TIMEOUT(mitternacht->remainingTime() > 1000, 20000);
    // No reconnect happened in between: the running session itself must have been given the new
    // date.
    db::Transaction ta(m_dm.Datenbank(), {.isolation = db::Isolation::ReadCommitted});
    EXPECT_EQ(m_dm.GetSQLValueDate(ta, u"SELECT HEUTE FROM P_GET_PROGRAMMDATUM"_s),
        QDate(2024, 3, 16));
}

TEST_F(DatenmodulTest, AFailedConnectIsReportedOnce)
{
    m_dm.DeInitDB();
    // Has to exist before InitDB, so that the message box is recorded here instead of waiting for
    // a user.
    ScriptedResponder boxes;
    QTemporaryDir folder;
    // A path inside a new temporary folder cannot exist. The other connection values remain the
    // working ones, so the absent file is the only reason to fail.
    const QString missing = folder.filePath(u"Fehlt.fdb"_s);
    DatenbankVerbindung v = verbindung();
    v.datenbankname = missing;
    EXPECT_FALSE(m_dm.InitDB(v));
    EXPECT_FALSE(m_dm.IsDBAktiv());
    // The whole list of messages is compared, so a second box would fail the test as well as a
    // wrong text.
    EXPECT_EQ(boxes.texts(),
        QStringList{u"Zur Datenbank\n>> "_s + missing
            + u" <<\nkonnte nicht verbunden werden.\n\nDie Datei ist nicht vorhanden."_s});
}

TEST_F(DatenmodulTest, EachCommittedChangeReachesEverySubscriberOnce)
{
    // Each case names the statements to commit and the one signal they must cause. The signal is a
    // member pointer so that it can be found again in the list of all signals.
    struct Case
    {
        const char *name;
        QStringList sql;
        void (TDM::*signal)();
    };
    // The cases build on each other in one database: the animal inserted first is the one later
    // cases rename and give a period to.
    const QString animal = u"INSERT INTO T_STAMMDATEN (ID, NUMMER, GEBDAT, GESCHLECHT, STATUS, "
                           "STATUSEXT, RASSE) VALUES (1, 'DE 1', '2020-01-01', 'W', 'J', 'N', 1)"_s;
    const Case cases[] = {
        {"animal", {animal}, &TDM::StammdatenChange},
        {"animal changed", {u"UPDATE T_STAMMDATEN SET NAME = 'Berta'"_s}, &TDM::StammdatenChange},
        {"settings", {u"UPDATE T_EINSTELLUNGEN SET WERT = WERT WHERE NAME = 'Version'"_s},
            &TDM::EinstellungenChange},
        {"farm group", {u"INSERT INTO T_BETRIEBSGRUPPEN (ID, BEZEICHNUNG) VALUES (1, 'Hof')"_s},
            &TDM::EinstellungenChange},
        {"farm site", {u"INSERT INTO T_BETRIEBSSTAETTEN (ID, BEZEICHNUNG) VALUES (1, 'A')"_s},
            &TDM::EinstellungenChange},
        {"period", {u"INSERT INTO T_STAELLE (TIER, STALL, VON) VALUES (1, 1, '2020-01-01')"_s},
            &TDM::StammdatenChange},
        {"treatments", {u"EXECUTE BLOCK AS BEGIN POST_EVENT 'CHANGE_TIERARZT'; END"_s},
            &TDM::TierarztChange},
        {"milk recording", {u"EXECUTE BLOCK AS BEGIN POST_EVENT 'CHANGE_MLP'; END"_s},
            &TDM::MLPChange},
        {"fixed appointment",
            {u"INSERT INTO T_TERMINE (ID, DATUM, TEXT) VALUES (1, '2024-03-20', 'Tierarzt')"_s},
            &TDM::TermineChange},
        {"appointment rule done",
            {u"INSERT INTO T_TERMINE_ERLEDIGEN (TERMIN_ID, TERMIN, TIER) "
             "VALUES (5, '2024-03-15', 1)"_s},
            &TDM::TermineChange},
        {"two changes, one commit",
            {u"UPDATE T_STAMMDATEN SET NAME = 'Clara'"_s, u"UPDATE T_STAELLE SET BIS = NULL"_s},
            &TDM::StammdatenChange},
    };
    // The order matters: the marker event further down relies on TierarztChange at position 1 and
    // MLPChange at position 3.
    void (TDM::*const changes[])() = {&TDM::StammdatenChange, &TDM::TierarztChange,
        &TDM::EinstellungenChange, &TDM::MLPChange, &TDM::TermineChange};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // New spies for each case start from zero. Two on each signal stand for two subscribers,
        // and watching all five signals also catches one sent by mistake.
        std::vector<std::unique_ptr<QSignalSpy>> first, second; // any number of receivers
        for (auto signal : changes) {
            first.push_back(std::make_unique<QSignalSpy>(&m_dm, signal));
            second.push_back(std::make_unique<QSignalSpy>(&m_dm, signal));
        }
        {
            // A rolled-back change never arrives.
            db::Transaction undone(m_database.admin());
            for (const QString &s : c.sql) {
                db::Query q(undone, s);
                q.execute();
            }
            undone.rollback();
        }
        exec(c.sql);
        // Turns the expected signal into its position, which the count check below compares with.
        const auto index
            = std::find(std::begin(changes), std::end(changes), c.signal) - std::begin(changes);
        // The count is looked at first because wait() only notices signals sent after it was
        // called.
        ASSERT_TRUE(first[index]->count() > 0 || first[index]->wait(20000));
        // A later committed event of another kind has passed once everything before it did.
        const int sentinel = c.signal == &TDM::MLPChange ? 1 : 3;
        exec({u"EXECUTE BLOCK AS BEGIN POST_EVENT '%1'; END"_s.arg(
            sentinel == 1 ? u"CHANGE_TIERARZT"_s : u"CHANGE_MLP"_s)});
        ASSERT_TRUE(first[sentinel]->count() > 0 || first[sentinel]->wait(20000));
        for (int i = 0; i < int(std::size(changes)); ++i) {
            // For "animal" the index is 0 and the marker 3, so the expected counts are 1, 0, 0, 1,
            // 0. A rolled-back change that got through would raise the first to 2.
            const int expected = (i == index) + (i == sentinel);
            EXPECT_EQ(first[i]->count(), expected) << "signal " << i;
            EXPECT_EQ(second[i]->count(), expected) << "signal " << i;
        }
    }
}

TEST_F(DatenmodulTest, OneValueHelpers)
{
    // The three numbers are one with blanks around it, one that is NULL and one plain, for
    // trimming, the NULL rule and conversion to an integer.
    exec({u"INSERT INTO T_BETRIEBSGRUPPEN (ID, BEZEICHNUNG, NUMMER) VALUES "
          "(1, 'Hof', ' 276090001 ')"_s,
        u"INSERT INTO T_BETRIEBSGRUPPEN (ID, BEZEICHNUNG) VALUES (2, 'Alm')"_s,
        u"INSERT INTO T_BETRIEBSGRUPPEN (ID, BEZEICHNUNG, NUMMER) VALUES (3, 'Weide', '42')"_s});
    db::Transaction &ta = m_dm.TAStammdaten();
    const QString one = u"SELECT BEZEICHNUNG, NUMMER, ID FROM T_BETRIEBSGRUPPEN WHERE ID = :ID"_s;
    // Only the first column of the row is returned, and a parameter that the statement does not
    // use is ignored. The false says that the text is SQL and not a file name.
    EXPECT_EQ(m_dm.GetSQLValueString(ta, one, false, {{u"ID"_s, 2}, {u"UNUSED"_s, 5}}), u"Alm"_s);
    // No matching row gives an empty string, not an error.
    EXPECT_EQ(m_dm.GetSQLValueString(ta, one, false, {{u"ID"_s, 99}}), QString());
    EXPECT_EQ(m_dm.GetSQLValueInteger(ta, u"SELECT COUNT(*) FROM T_BETRIEBSGRUPPEN"_s), 3);
    EXPECT_EQ(m_dm.GetSQLValueInteger(ta, u"SELECT NUMMER FROM T_BETRIEBSGRUPPEN WHERE ID = 3"_s),
        42); // a number stored as text
    EXPECT_EQ(m_dm.GetSQLValueInteger(ta, u"SELECT NUMMER FROM T_BETRIEBSGRUPPEN WHERE ID = 2"_s),
        0); // NULL
    EXPECT_EQ(m_dm.GetSQLValueDate(ta, u"SELECT CAST('2024-02-29' AS DATE) FROM RDB$DATABASE"_s),
        QDate(2024, 2, 29));
    // A query without rows yields an invalid date.
    EXPECT_FALSE(m_dm.GetSQLValueDate(ta,
                         u"SELECT CURRENT_DATE FROM T_BETRIEBSGRUPPEN "
                         "WHERE ID = 0"_s)
                     .isValid());

    // The old entry shows that the call replaces the list instead of appending to it.
    QStringList werte{u"alt"_s};
    // The 1 picks the second column, counted from zero. As NULL is skipped, positions in the
    // result do not match row numbers: ID 3 ends up at index 1.
    m_dm.GetSQLValuesString(
        ta, u"SELECT ID, NUMMER FROM T_BETRIEBSGRUPPEN ORDER BY ID"_s, false, {}, 1, werte);
    EXPECT_EQ(werte, (QStringList{u"276090001"_s, u"42"_s})); // trimmed, NULL left out

    QTemporaryDir folder;
    QFile file(folder.filePath(u"abfrage.sql"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("SELECT BEZEICHNUNG FROM T_BETRIEBSGRUPPEN WHERE ID = :ID");
    // Closing writes the buffered text to disk before the helper opens the file.
    file.close();
    EXPECT_EQ(m_dm.GetSQLValueString(ta, file.fileName(), true, {{u"ID"_s, 3}}), u"Weide"_s);
    // Unlike a missing row, a missing SQL file is an error.
    EXPECT_THROW((void)m_dm.GetSQLValueString(ta, folder.filePath(u"fehlt.sql"_s), true),
        std::runtime_error);
    ta.rollback();
}

TEST_F(DatenmodulTest, FarmSiteListAndNames)
{
    // Order of insertion, of ID and of name all differ, so the result reveals which one the list
    // is sorted by. One site has no name.
    exec({u"INSERT INTO T_BETRIEBSSTAETTEN (ID, BEZEICHNUNG) VALUES (5, 'Weide')"_s,
        u"INSERT INTO T_BETRIEBSSTAETTEN (ID, BEZEICHNUNG) VALUES (6, NULL)"_s,
        u"INSERT INTO T_BETRIEBSSTAETTEN (ID, BEZEICHNUNG) VALUES (7, 'Altstall')"_s});
    QStringList liste{u"alt"_s};
    TLongWordList ids;
    ids.Add(99);
    m_dm.SetBetriebsstaettenliste(m_dm.TAStammdaten(), liste, &ids);
    EXPECT_EQ(liste, (QStringList{u"Alle Betriebsstätten"_s, u"Altstall"_s, u"Weide"_s, {}}));
    // Both lists run in parallel, with ID 0 for "all sites" in front. Names are sorted, and the
    // nameless site 6 comes last.
    EXPECT_EQ(std::vector<quint32>(ids.begin(), ids.end()), (std::vector<quint32>{0, 7, 5, 6}));
    // The ID list is optional.
    m_dm.SetBetriebsstaettenliste(m_dm.TAStammdaten(), liste, nullptr);
    EXPECT_EQ(liste.size(), 4);
    m_dm.TAStammdaten().commit();

    EXPECT_EQ(m_dm.GetBetriebsstaetteName(5), u"Weide"_s);
    EXPECT_EQ(m_dm.GetBetriebsstaetteName(8), QString());
    // The name lookup takes no transaction from the caller and must not leave the module's own one
    // open.
    EXPECT_FALSE(m_dm.TABetriebsstaette().isActive());
    // No query for "all sites": works without a connection.
    m_dm.DeInitDB();
    EXPECT_EQ(m_dm.GetBetriebsstaetteName(0), u"Alle Betriebsstätten"_s);
    EXPECT_EQ(m_dm.GetBetriebsstaetteName(-3), u"Alle Betriebsstätten"_s);
}

TEST_F(DatenmodulTest, InitDataPreparesOneStandardSite)
{
    m_dm.InitData();
    m_dm.InitData(); // a second start changes nothing
    EXPECT_EQ(rows(u"SELECT ID, BEZEICHNUNG, GV FROM T_BETRIEBSGRUPPEN"_s),
        QStringList{u"1|Betrieb|T"_s});
    EXPECT_EQ(rows(u"SELECT BEZEICHNUNG, GRUPPE, STANDARD FROM T_BETRIEBSSTAETTEN"_s),
        QStringList{u"Stall|1|T"_s});

    // A new standard site takes the flag from the old one; without any, the first gets it.
    exec({u"INSERT INTO T_BETRIEBSSTAETTEN (BEZEICHNUNG, GRUPPE, STANDARD) "
          "VALUES ('Weide', 1, 'T')"_s});
    // No call to m_dm came between the insert and this check, so the database itself takes the
    // flag from the old site.
    EXPECT_EQ(rows(u"SELECT BEZEICHNUNG, STANDARD FROM T_BETRIEBSSTAETTEN ORDER BY ID"_s),
        (QStringList{u"Stall|F"_s, u"Weide|T"_s}));
    // With no standard site left, InitData picks the one with the lowest ID, although "Weide" held
    // the flag last.
    exec({u"UPDATE T_BETRIEBSSTAETTEN SET STANDARD = 'F'"_s});
    m_dm.InitData();
    EXPECT_EQ(rows(u"SELECT BEZEICHNUNG, STANDARD FROM T_BETRIEBSSTAETTEN ORDER BY ID"_s),
        (QStringList{u"Stall|T"_s, u"Weide|F"_s}));
}

TEST_F(DatenmodulTest, DisconnectLogsAndRollsBackActiveTransactions)
{
    QTemporaryDir folder;
    const std::string logFile = folder.filePath(u"debug.txt"_s).toStdString();
    // A log file of its own keeps messages from elsewhere out of the check.
    SetDebugLogFile(logFile);
    {
        // The insert leaves TAStammdaten active with an uncommitted row. The block ends the
        // query's life before the disconnect.
        db::Query q(m_dm.TAStammdaten(),
            u"INSERT INTO T_BETRIEBSGRUPPEN (ID, BEZEICHNUNG) VALUES (1, 'Hof')"_s);
        q.execute();
    }
    // Started without any statement, which must be reported just the same.
    m_dm.TATierarzt().start();
    m_dm.DeInitDB();
    SetDebugLogFile("/dev/null");
    QFile log(QString::fromStdString(logFile));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(log.readAll());
    EXPECT_TRUE(text.contains(u"Transaktion TAStammdaten ist noch aktiv!"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Transaktion TATierarzt ist noch aktiv!"_s));
    // This transaction was never started, so it must not be named.
    EXPECT_FALSE(text.contains(u"TATierarztEdit"_s));
    // The insert was rolled back, not committed, when the connection closed.
    EXPECT_TRUE(rows(u"SELECT * FROM T_BETRIEBSGRUPPEN"_s).isEmpty());
}

TEST(FormatKuhNummer, PadsToTheConfiguredLength)
{
    struct Case
    {
        int knr;
        int laenge;
        QString text;
    };
    // A number too long for the configured length is padded to six digits: 1000 with length 3
    // becomes "001000", not "1000". Zero and negative numbers give an empty text.
    const Case cases[] = {
        {7, 3, u"007"_s},
        {7, 6, u"000007"_s},
        {999, 3, u"999"_s},
        {1000, 3, u"001000"_s},
        {1234, 3, u"001234"_s},
        {123456, 3, u"123456"_s},
        {0, 3, {}},
        {-5, 6, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.knr);
        EXPECT_EQ(FormatKuhNummer(c.knr, c.laenge), c.text);
    }
    EXPECT_EQ(FormatKuhNummer(7), u"007"_s); // no data module: 3 digits
    TDM dm;
    DM = &dm;
    // The length comes from a replaceable function, so the module needs neither a connection nor a
    // settings object here.
    dm.KNRLaenge = [] { return 6; };
    EXPECT_EQ(FormatKuhNummer(7), u"000007"_s);
    // DM must be reset before dm goes out of scope, or the global would point to a destroyed
    // object.
    DM = nullptr;
}

} // namespace
