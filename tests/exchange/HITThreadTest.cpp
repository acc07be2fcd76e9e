/*
 * Runs whole sessions of a THITThread against a fake service on the local machine and checks what
 * both sides saw. SetUp points the thread at the fake and wires its events to recording lists; a
 * test then scripts the service's replies and the user's answers, queues commands, and calls
 * laufen, which starts the thread and serves events until it ends. Script, settings and answers
 * therefore have to be in place before laufen. Afterwards the tests compare the lines the service
 * received with the log, the questions, the message boxes, and the reports recorded as sent or
 * dequeued. The last test checks a character filter without any thread.
 */
#include <exchange/HITBefehle.h>
#include <exchange/HITThread.h>
#include <fakes/FakeHitServer.h>
#include <support/ScriptedResponder.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

using Zeile = FakeHitServer::Zeile;
using Antwort = FakeHitServer::Antwort;

constexpr const char *kBetrieb = "276091234567890";
constexpr const char *kPinFalsch = "1111";
constexpr const char *kPinRichtig = "4711";

// Builds a birth report. Feld and Daten run in parallel, so the date is always Daten[1], which the
// correction in the first test relies on. The ear tag is a mere letter because the scripted
// service decides by it.
THITPBefehl geburt(const std::string &lom, const std::string &datum = "01.03.2024")
{
    THITPBefehl b;
    b.Meldung = hit::kMeldungGeburt;
    b.Feld = {hit::feldIndex("LOM"), hit::feldIndex("GEB_DATR"), hit::feldIndex("BNR15")};
    b.Daten = {lom, datum, kBetrieb};
    return b;
}

// Builds the closing line of an answer, marked '='; lines marked '%' come before it and leave the
// answer open. Passing z on ties the reply to the command it answers.
QByteArray ende(const Zeile &z, int schwere, int code, const QList<QByteArray> &werte = {},
    const QList<QByteArray> &felder = {})
{
    return FakeHitServer::antwort('=', z, schwere, code, z.meldung, felder, werte);
}

// The service: a login with the right PIN, births by ear tag: "A" accepted, "B" asked back
// until its date is corrected, "C" refused; anything else accepted.
Antwort dienst(const Zeile &z)
{
    if (z.meldung == "LOGON") {
        if (z.wert("PIN") == kPinRichtig)
            return {{ende(z, 0, 0)}};
        return {{ende(z, 3, 171, {"PIN ist falsch"})}};
    }
    if (z.meldung == "GEBURT") {
        const QByteArray lom = z.wert("LOM");
        // Severity 2 asks back and 3 refuses. B passes once its date is 02.03.2024, so a test can
        // follow one report from question to correction to acceptance.
        if (lom == "B" && z.wert("GEB_DATR") != "02.03.2024")
            return {{ende(z, 2, 300, {"Geburtsdatum unplausibel"}, {"GEB_DATR"})}};
        if (lom == "C")
            return {{ende(z, 3, 410, {"Ohrmarke unbekannt"}, {"LOM"})}};
    }
    return {{ende(z, 0, 0)}};
}

class HITThreadTest : public ::testing::Test
{
protected:
    // One call of OnMeldungProtokoll, that is, a report the thread counts as sent. datNr is the id
    // given to AddBefehl, or -1 if the thread no longer links the report to its queue entry.
    struct Gesendet
    {
        int datNr;
        THITPBefehl befehl;
        THITPAntwort antwort;
    };

    // Some tests call this again for each case to get a fresh thread. It also puts the default
    // script back, so a case sets its own script afterwards. The recording lists and the lines
    // held by the fake service are not reset; such tests clear the lists they check and count
    // lines from a remembered size.
    void SetUp() override
    {
        m_hit.setSkript(dienst);
        m_thread = std::make_unique<THITThread>();
        THITVerbindung v;
        v.primIP = u"127.0.0.1"_s;
        v.normPort = m_hit.port();
        v.normServer = true;
        v.timeOut = 5000;
        m_thread->setVerbindung(v);
        auto &e = m_thread->ereignisse();
        e.OnProtokoll = [this](const QString &text, TProtokollArt art) {
            m_log << text;
            m_arten << art;
        };
        e.OnMeldungStatus = [this](int datNr, int status) { m_status << qMakePair(datNr, status); };
        e.OnMeldungLoschen = [this](int datNr) { m_geloescht << datNr; };
        e.OnMeldungProtokoll = [this](int datNr, const THITPBefehl &b, const THITPAntwort &a) {
            m_gesendet.push_back({datNr, b, a});
        };
        e.OnRetrieve = [this](const THITPAntwort &a) { m_abgerufen.push_back(a); };
        e.Nachfrage = [this](const QString &text, bool mitRichtig) {
            m_nachfragen << text;
            m_mitRichtig << mitRichtig;
            // Answers are taken in the order they were queued. A question without a queued answer
            // is discarded, so an unexpected one cannot hang the run.
            return m_wahlen.empty() ? HITWahl::Verwerfen : m_wahlen.takeFirst();
        };
    }

    // Starts the thread and keeps this thread's event loop turning, which the fake service needs
    // to reply. If the thread hangs, the loop ends after 30 seconds and the assertion fails; that
    // assertion leaves this helper only, so the calling test still runs on.
    void laufen()
    {
        QEventLoop schleife;
        // Connected before the start: the thread may finish before exec() is reached, and the
        // queued quit then still ends the loop.
        QObject::connect(m_thread.get(), &QThread::finished, &schleife, &QEventLoop::quit);
        QTimer::singleShot(30000, &schleife, &QEventLoop::quit);
        m_thread->start();
        schleife.exec();
        ASSERT_TRUE(m_thread->isFinished());
    }

    // Condenses what the service received, repeats included, into texts such as "GEBURT A", or
    // "GEBURT/T A" for a re-send with a sub-code. Lines without an ear tag show just their name,
    // such as "LOGOFF".
    QList<QByteArray> gesendeteMeldungen() const
    {
        QList<QByteArray> m;
        for (const Zeile &z : m_hit.zeilen()) {
            QByteArray text = z.meldung + z.subCode;
            if (!z.wert("LOM").isEmpty())
                text += " " + z.wert("LOM");
            m << text;
        }
        return m;
    }

    // The ids in the order of acceptance, with -1 for reports sent on without their id.
    QList<int> gesendeteIds() const
    {
        QList<int> ids;
        for (const Gesendet &g : m_gesendet)
            ids << g.datNr;
        return ids;
    }

    FakeHitServer m_hit;
    ScriptedResponder m_boxen;
    std::unique_ptr<THITThread> m_thread;
    QStringList m_log;
    QList<TProtokollArt> m_arten;
    QList<QPair<int, int>> m_status;
    QList<int> m_geloescht;
    std::vector<Gesendet> m_gesendet;
    std::vector<THITPAntwort> m_abgerufen;
    QStringList m_nachfragen;
    QList<bool> m_mitRichtig;
    // Filled by a test before laufen, one entry for each question it expects.
    QList<HITWahl> m_wahlen;
};

TEST_F(HITThreadTest, LogsOnWithAWrongThenTheRightPinAndSendsThreeReports)
{
    QStringList anmeldeFehler;
    // Called after the service has refused the first PIN; the PIN returned here goes out in a
    // second LOGON.
    m_thread->ereignisse().Anmeldung = [&](const QString &bnr, const QString &fehler) {
        anmeldeFehler << bnr + u" / "_s + fehler;
        return std::optional<HITPin>(HITPin(kPinRichtig));
    };
    m_thread->ereignisse().Korrektur = [](THITPBefehl &b) {
        b.Daten[1] = "02.03.2024";
        return true;
    };
    // The first choice is for B, which is asked back, the second for C, which is refused.
    m_wahlen = {HITWahl::Aendern, HITWahl::Verwerfen};
    // The 2 makes a log-on, the 1 further down a log-off. Neither belongs to a stored report,
    // hence the id -1.
    m_thread->AddBefehl(BefehlAnAbmelden(2, kBetrieb, HITPin(kPinFalsch)), -1);
    m_thread->AddBefehl(geburt("A"), 11);
    m_thread->AddBefehl(geburt("B"), 12);
    m_thread->AddBefehl(geburt("C"), 13);
    m_thread->AddBefehl(BefehlAnAbmelden(1, kBetrieb, {}), -1);
    laufen();

    EXPECT_EQ(gesendeteMeldungen(),
        (QList<QByteArray>{
            "LOGON", "LOGON", "GEBURT A", "GEBURT B", "GEBURT B", "GEBURT C", "LOGOFF"}));
    EXPECT_EQ(m_hit.zeilen().first().roh.left(3), "*1:");
    // The command number counts each line sent, repeats too: two log-ons, A, B twice and C make
    // the log-off number 7.
    EXPECT_EQ(m_hit.zeilen().last().roh, "*7:XS:LOGOFF:");
    EXPECT_EQ(anmeldeFehler, QStringList{u"276091234567890 / PIN ist falsch"_s});

    // Accepted: A and the corrected B, each with its id; C stays queued.
    EXPECT_EQ(gesendeteIds(), (QList<int>{11, 12}));
    EXPECT_EQ(m_gesendet[1].befehl.Daten[1], "02.03.2024");
    EXPECT_TRUE(m_geloescht.contains(11));
    EXPECT_TRUE(m_geloescht.contains(12));
    EXPECT_FALSE(m_geloescht.contains(13));
    EXPECT_TRUE(m_status.contains(qMakePair(12, int(swNachfrage))));
    EXPECT_TRUE(m_status.contains(qMakePair(13, int(swFehler))));
    // "Richtig" is offered for B, where the service merely doubts the date, but not for C, which
    // it refuses outright.
    EXPECT_EQ(m_mitRichtig, (QList<bool>{true, false}));
    EXPECT_TRUE(m_nachfragen[1].contains(u">> Ohrmarke unbekannt <<"_s))
        << m_nachfragen[1].toStdString();
    EXPECT_TRUE(m_log.contains(u"> Anmeldung 276091234567890"_s));
    EXPECT_TRUE(m_log.contains(u"< OK: Geburt A"_s));
    EXPECT_TRUE(m_log.contains(u"Meldung wurde verworfen"_s));
    EXPECT_TRUE(m_boxen.shown().isEmpty());

    // The PIN appears nowhere the user or a log file could see it.
    for (const QString &text : m_log + m_nachfragen + anmeldeFehler) {
        EXPECT_FALSE(text.contains(QString::fromLatin1(kPinFalsch))) << text.toStdString();
        EXPECT_FALSE(text.contains(QString::fromLatin1(kPinRichtig))) << text.toStdString();
    }
}

TEST_F(HITThreadTest, UsesTheBackupServerWhenThePrimaryIsDown)
{
    // Starts from the settings made in SetUp and changes the addresses alone, so the backup is
    // reached on the port of the fake service.
    THITVerbindung v = m_thread->verbindung();
    v.primIP = u"127.0.0.2"_s; // nothing listens there
    v.backIP = u"127.0.0.1"_s;
    m_thread->setVerbindung(v);
    m_thread->AddBefehl(BefehlAnAbmelden(1, kBetrieb, {}), -1);
    laufen();

    EXPECT_EQ(m_log.first(), u"Verbinde zum HIT - Server..."_s);
    EXPECT_TRUE(m_log.contains(u"Verbindung zum HIT - Server gescheitert"_s));
    EXPECT_TRUE(m_log.contains(u"Verbinde zum HIT - Backup - Server..."_s));
    EXPECT_TRUE(m_log.contains(u"Verbinden mit dem HIT - Backup - Server"_s));
    // The closing message has to name the server that was really in use, not the one tried first.
    EXPECT_EQ(m_log.last(), u"Getrennt vom HIT - Backup - Server"_s);
    // The failed attempt leaves no trace at the service, and the command goes out once.
    EXPECT_EQ(gesendeteMeldungen(), QList<QByteArray>{"LOGOFF"});
}

TEST_F(HITThreadTest, ServerClosingMidAnswerIsToldAndNothingIsRecordedAsSent)
{
    m_hit.setSkript([](const Zeile &z) {
        // One '%' line and then the end of the connection: the answer has begun, but its '=' line
        // never comes.
        if (z.meldung == "GEBURT")
            return Antwort{{FakeHitServer::antwort('%', z, 0, 0, "GEBURT", {}, {"Teil"})}, true};
        return dienst(z);
    });
    m_boxen.press(MsgDlgBtn::OK);
    m_thread->AddBefehl(geburt("A"), 11);
    m_thread->AddBefehl(BefehlAnAbmelden(1, kBetrieb, {}), -1);
    laufen();

    ASSERT_EQ(m_boxen.texts().size(), 1);
    EXPECT_TRUE(m_boxen.texts()[0].startsWith(
        u"Die Verbindung zum HIT-Server wurde unterbrochen, bevor seine Antwort vollständig war."_s))
        << m_boxen.texts()[0].toStdString();
    EXPECT_TRUE(m_boxen.texts()[0].contains(u"Meldung: Geburt"_s));
    EXPECT_TRUE(m_gesendet.empty());
    EXPECT_FALSE(m_geloescht.contains(11));
    // Whether the service stored the report is unknown at this point. It gets the transmission
    // status and stays queued instead of counting as sent or refused.
    EXPECT_EQ(m_status.last(), qMakePair(11, int(swUebertragung)));
    // The queued log-off is not sent either, as there is no connection left to carry it.
    EXPECT_EQ(gesendeteMeldungen(), QList<QByteArray>{"GEBURT A"});
}

TEST_F(HITThreadTest, AConnectionClosedBetweenRepliesIsToldAtOnce)
{
    // The line is gone before the report goes out: a failed write or a lost reply, told now and
    // not as a time-out a minute later.
    m_hit.setGruss({"=0:0/0::Bereit"}, true);
    m_boxen.press(MsgDlgBtn::OK);
    m_thread->AddBefehl(geburt("A"), 11);
    laufen();

    ASSERT_EQ(m_boxen.texts().size(), 1);
    EXPECT_TRUE(m_boxen.texts()[0].contains(u"Meldung: Geburt"_s));
    EXPECT_TRUE(m_gesendet.empty());
    EXPECT_EQ(m_status.last(), qMakePair(11, int(swUebertragung)));
    EXPECT_FALSE(m_log.join(u'\n').contains(u"Zeitüberschreitung"_s));
}

TEST_F(HITThreadTest, OnlyARightedReportIsDequeuedWhenTheReSendIsAccepted)
{
    // "Richtig" re-sends with the report's id; "Verbindung trennen" without it, as the service
    // may not have stored the report: that one stays queued even when accepted.
    struct Fall
    {
        const char *name;
        HITWahl wahl;
        QByteArray subCode;
        int id;
    };
    const Fall faelle[] = {
        {"Richtig", HITWahl::Richtig, "/T", 21},
        {"Verbindung trennen", HITWahl::VerbindungTrennen, "/P", -1},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        // A new thread for each case, in addition to the one the framework has already set up.
        SetUp();
        m_gesendet.clear();
        m_geloescht.clear();
        m_hit.setSkript([](const Zeile &z) {
            // Only the first, plain line is questioned. The re-send carries a sub-code, falls
            // through to the default script and is accepted, so both cases differ in nothing but
            // the user's choice.
            if (z.meldung == "GEBURT" && z.subCode.isEmpty())
                return Antwort{{ende(z, 2, 300, {"Geburtsdatum unplausibel"})}};
            return dienst(z);
        });
        // The fake service keeps the lines of earlier cases, so the check below counts from here.
        const qsizetype vorher = m_hit.zeilen().size();
        m_wahlen = {f.wahl};
        // Disconnecting asks for confirmation first; without a Yes the re-send with /P would not
        // be reached.
        if (f.wahl == HITWahl::VerbindungTrennen)
            m_boxen.press(MsgDlgBtn::Yes);
        m_thread->AddBefehl(geburt("A"), 21);
        laufen();

        // The report and its re-send, and no log-off, as none was queued.
        ASSERT_EQ(m_hit.zeilen().size(), vorher + 2);
        EXPECT_EQ(m_hit.zeilen().last().subCode, f.subCode);
        // The accepted re-send is recorded in both cases; after a disconnect it comes with -1, so
        // nothing ties it to entry 21.
        EXPECT_EQ(gesendeteIds(), QList<int>{f.id});
        EXPECT_EQ(m_geloescht.contains(21), f.id == 21);
    }
    EXPECT_EQ(m_boxen.texts(),
        QStringList{u"Wollen Sie wirklich die Verbindung\nzum HIT - Server trennen?"_s});
}

TEST_F(HITThreadTest, UnknownSeverityIsToldAndTheReportStaysQueued)
{
    m_hit.setSkript([](const Zeile &z) {
        // Severity 5 is none of those the other tests use. The line itself is well formed, so the
        // session stays in step.
        if (z.meldung == "GEBURT")
            return Antwort{{ende(z, 5, 1, {"neue Regel"})}};
        return dienst(z);
    });
    m_boxen.press(MsgDlgBtn::OK);
    m_thread->AddBefehl(geburt("A"), 31);
    m_thread->AddBefehl(BefehlAnAbmelden(1, kBetrieb, {}), -1);
    laufen();

    ASSERT_EQ(m_boxen.texts().size(), 1);
    EXPECT_TRUE(
        m_boxen.texts()[0].startsWith(u"Unbekannte Antwort des HIT-Servers (Schwere 5):"_s));
    EXPECT_TRUE(m_boxen.texts()[0].contains(u">> neue Regel <<"_s));
    EXPECT_TRUE(m_gesendet.empty());
    EXPECT_FALSE(m_geloescht.contains(31));
    // The status passes on the number as the service sent it.
    EXPECT_TRUE(m_status.contains(qMakePair(31, 5)));
    // Unlike an unreadable reply, an unknown severity does not end the connection: the log-off
    // still goes out.
    EXPECT_EQ(gesendeteMeldungen(), (QList<QByteArray>{"GEBURT A", "LOGOFF"}));
}

TEST_F(HITThreadTest, AnUnreadableReplyIsToldAndEndsTheRun)
{
    m_hit.setSkript([](const Zeile &z) {
        // The first line has a letter where the severity belongs. The second would read as a plain
        // OK for the same command and tempts the thread to go on as if nothing had happened.
        if (z.meldung == "GEBURT")
            return Antwort{{"=1:x/0:GEBURT:", "=1:0/0:GEBURT:"}};
        return dienst(z);
    });
    m_boxen.press(MsgDlgBtn::OK);
    m_thread->AddBefehl(geburt("A"), 41);
    m_thread->AddBefehl(geburt("D"), 42);
    laufen();

    ASSERT_EQ(m_boxen.texts().size(), 1);
    EXPECT_TRUE(m_boxen.texts()[0].startsWith(u"Fehler: Ungültige Zahl (Schwere"_s))
        << m_boxen.texts()[0].toStdString();
    EXPECT_TRUE(m_boxen.texts()[0].contains(u"Bitte überprüfen Sie manuell"_s));
    EXPECT_TRUE(m_gesendet.empty());
    // Report 41 may or may not have been stored, so it keeps the transmission status; the box asks
    // the user to check by hand.
    EXPECT_TRUE(m_status.contains(qMakePair(41, int(swUebertragung))));
    // The stray end line is not taken as the answer to the next report.
    EXPECT_EQ(gesendeteMeldungen(), QList<QByteArray>{"GEBURT A"});
    EXPECT_TRUE(m_log.contains(
        u"Die Antwort des HIT-Servers ist nicht lesbar, die Verbindung wird getrennt"_s));
}

TEST_F(HITThreadTest, NoGreetingEndsTheRunWithoutSendingAnything)
{
    m_hit.setGruss({});
    THITVerbindung v = m_thread->verbindung();
    // Shortened from the 5000 of SetUp, as this test has to sit out the whole time.
    v.timeOut = 300;
    m_thread->setVerbindung(v);
    m_thread->AddBefehl(geburt("A"), 51);
    laufen();

    // The thread waits for the greeting before it writes, so a silent service never receives the
    // report.
    EXPECT_TRUE(m_hit.zeilen().isEmpty());
    EXPECT_TRUE(m_log.contains(u"Fehler: Zeitüberschreitung,"_s));
    EXPECT_TRUE(m_log.contains(u"           der Server antwortet nicht"_s));
}

TEST_F(HITThreadTest, TerminateStopsAWaitingReadLongBeforeItsTimeOut)
{
    // A window that closes while the service is silent does not wait out the minute.
    m_hit.setGruss({});
    THITVerbindung v = m_thread->verbindung();
    v.timeOut = 60000;
    m_thread->setVerbindung(v);
    m_thread->AddBefehl(geburt("A"), 71);
    // Fires from the event loop inside laufen, 100 ms into the run, while the thread is waiting
    // for the greeting.
    QTimer::singleShot(100, m_thread.get(), [this] { m_thread->Terminate(); });
    QElapsedTimer uhr;
    uhr.start();
    laufen();

    // The bound lies well above the 100 ms and well below the 60 seconds of the time-out, so a
    // slow machine passes and a read that ignores the stop does not.
    EXPECT_LT(uhr.elapsed(), 10000);
    EXPECT_TRUE(m_hit.zeilen().isEmpty());
    // A stop requested from outside must not look like a fault of the server.
    EXPECT_FALSE(m_log.join(u'\n').contains(u"Zeitüberschreitung"_s));
}

TEST_F(HITThreadTest, QueryRepliesGoToTheOwnerLineByLine)
{
    m_hit.setSkript([](const Zeile &z) {
        // Two data lines and the closing line. The second value contains a semicolon, the
        // character that separates values in a line, so it arrives intact only if it is escaped
        // and unescaped.
        if (z.aktion == "RS")
            return Antwort{{FakeHitServer::antwort('%', z, -1, 0, "BETRD", {"LOM"}, {"DE 1"}),
                FakeHitServer::antwort('%', z, -1, 0, "BETRD", {"LOM"}, {"DE;2"}),
                FakeHitServer::antwort('=', z, 0, 0, "BETRD")}};
        return dienst(z);
    });
    m_thread->AddAnfrage(
        AnfrageBestandsregister(kBetrieb, "01.01.2024", "31.03.2024"), u"Bestandsregister"_s);
    laufen();

    // The closing line is handed over as well, which makes three. Its severity 0 tells the owner
    // that the list is complete.
    ASSERT_EQ(m_abgerufen.size(), 3u);
    EXPECT_EQ(m_abgerufen[1].TextListe, std::vector<std::string>{"DE;2"});
    EXPECT_EQ(m_abgerufen[2].Ergebnis.Schwere, 0);
    EXPECT_TRUE(m_log.contains(u"> Abfrage Bestandsregister"_s));
    // Query replies go through OnRetrieve alone and must not show up as sent reports.
    EXPECT_TRUE(m_gesendet.empty());
}

TEST_F(HITThreadTest, AForcedPinChangeDeclinedLogsOffAtOnce)
{
    m_hit.setSkript([](const Zeile &z) {
        // Code 173 forces a change of the PIN. Without one the session is of no use, so declining
        // ends it.
        if (z.meldung == "LOGON")
            return Antwort{{ende(z, 1, 173, {"Die PIN ist abgelaufen"})}};
        return dienst(z);
    });
    m_boxen.press(MsgDlgBtn::No);
    m_thread->AddBefehl(BefehlAnAbmelden(2, kBetrieb, HITPin(kPinRichtig)), -1);
    m_thread->AddBefehl(geburt("A"), 61);
    laufen();

    EXPECT_EQ(m_boxen.texts(),
        QStringList{u"Die PIN ist abgelaufen\n\nWollen Sie die PIN jetzt ändern?"_s});
    // No log-off was queued: the thread sends it by itself and leaves report 61 unsent.
    EXPECT_EQ(gesendeteMeldungen(), (QList<QByteArray>{"LOGON", "LOGOFF"}));
}

TEST_F(HITThreadTest, APinChangeIsSentAndItsRefusalNeverShowsThePin)
{
    m_hit.setSkript([](const Zeile &z) {
        // Same severity as the expired PIN but another code: here the service merely asks for a
        // change soon.
        if (z.meldung == "LOGON")
            return Antwort{{ende(z, 1, 175, {"Bitte PIN bald ändern"})}};
        // The refusal quotes the new PIN as the value of the field PIN, which would carry it
        // straight into the question shown to the user.
        if (z.meldung == "BTR_H")
            return Antwort{{ende(z, 3, 999, {"9876", "nicht erlaubt"}, {"PIN", "*"})}};
        return dienst(z);
    });
    m_boxen.press(MsgDlgBtn::Yes);
    m_thread->ereignisse().PinAenderung = [](const QString &) {
        return std::optional<HITPinAenderung>({HITPin("9876"), HITPin("9876")});
    };
    m_thread->AddBefehl(BefehlAnAbmelden(2, kBetrieb, HITPin(kPinRichtig)), -1);
    m_thread->AddBefehl(BefehlAnAbmelden(1, kBetrieb, {}), -1);
    laufen();

    ASSERT_EQ(m_hit.zeilen().size(), 3);
    EXPECT_EQ(m_hit.zeilen()[1].meldung, "BTR_H");
    EXPECT_EQ(m_hit.zeilen()[1].wert("PIN2"), "9876");
    ASSERT_EQ(m_nachfragen.size(), 1);
    // The field is still named so that the user knows what was refused, but its value is replaced
    // by five asterisks.
    EXPECT_TRUE(m_nachfragen[0].contains(u"PIN:  *****"_s)) << m_nachfragen[0].toStdString();
    for (const QString &text : m_log + m_nachfragen + m_boxen.texts())
        EXPECT_FALSE(text.contains(u"9876"_s)) << text.toStdString();
}

TEST_F(HITThreadTest, RepliesQuotingTheLoginNeverCarryItsPinOn)
{
    struct Fall
    {
        const char *name;
        const char *pin;
        // The answer to a line; anmeldung is the log-on line as the service received it.
        std::function<Antwort(const Zeile &, const QByteArray &anmeldung)> antwort;
        QString erwartet; // what the user reads instead of the PIN
    };
    // The log-on line as the user may read it: field names, then the values, with the PIN masked
    // and the rest left legible.
    const QString zitiert = u"LOGON/BNR15;PIN;MELD_WG:276091234567890;*****;4"_s;
    // Four ways for the PIN to come back: the command echoed as an unreadable reply, the same with
    // a PIN that is escaped on the line, a refusal that spells it out, and the log-on line
    // repeated in answer to the later log-off. The last one needs the PIN to be remembered for
    // masking after the log-on is done.
    const Fall faelle[] = {
        {"unlesbar, der Befehl zitiert", "4711",
            [](const Zeile &z, const QByteArray &) {
                return z.meldung == "LOGON" ? Antwort{{z.roh, "=1:0/0:LOGON:"}} : dienst(z);
            },
            zitiert},
        {"unlesbar, maskierte Zeichen", "47;1",
            [](const Zeile &z, const QByteArray &) {
                return z.meldung == "LOGON" ? Antwort{{z.roh, "=1:0/0:LOGON:"}} : dienst(z);
            },
            zitiert},
        {"Ablehnung nennt die PIN", "4711",
            [](const Zeile &z, const QByteArray &) {
                return z.meldung == "LOGON"
                    ? Antwort{{ende(z, 3, 171, {"Die PIN 4711 ist falsch"})}}
                    : dienst(z);
            },
            u"Die PIN ***** ist falsch"_s},
        {"Anmeldung nach spaeterem Befehl wiederholt", "4711",
            [](const Zeile &z, const QByteArray &anmeldung) {
                return z.meldung == "LOGOFF" ? Antwort{{anmeldung, "=2:0/0:LOGOFF:"}} : dienst(z);
            },
            zitiert},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        SetUp();
        m_log.clear();
        QByteArray anmeldung;
        m_hit.setSkript([&](const Zeile &z) {
            if (z.meldung == "LOGON")
                anmeldung = z.roh;
            return f.antwort(z, anmeldung);
        });
        QStringList anmeldeTexte;
        // No new PIN is returned, as if the user had cancelled, so a refused log-on is not tried
        // again.
        m_thread->ereignisse().Anmeldung = [&](const QString &, const QString &fehler) {
            anmeldeTexte << fehler;
            return std::optional<HITPin>();
        };
        // Local to the pass, so its texts hold nothing from earlier cases.
        ScriptedResponder boxen;
        m_thread->AddBefehl(BefehlAnAbmelden(2, kBetrieb, HITPin(f.pin)), -1);
        m_thread->AddBefehl(BefehlAnAbmelden(1, kBetrieb, {}), -1);
        laufen();

        const QString alles = (m_log + boxen.texts() + anmeldeTexte).join(u'\n');
        // The masked text has to be present. Otherwise a thread that reported nothing at all would
        // pass the checks for the PIN below.
        EXPECT_TRUE(alles.contains(f.erwartet)) << alles.toStdString();
        // "47;1" travels as "47%3B1", so the masking has to know the PIN in both spellings.
        for (const char *geheim : {"4711", "47;1", "47%3B1"})
            EXPECT_FALSE(alles.contains(QLatin1StringView(geheim))) << alles.toStdString();
    }
}

TEST_F(HITThreadTest, AReplyToAnotherCommandEndsTheRunAndTheReportStaysQueued)
{
    struct Fall
    {
        const char *name;
        std::function<Antwort(const Zeile &)> skript;
    };
    const Fall faelle[] = {
        // The log-on is answered twice: the second end line is no answer to the report.
        {"doppelte Endzeile",
            [](const Zeile &z) {
                // The second end line still waits in the connection when the report goes out.
                // Taken as its answer, this OK would dequeue report 81, although the service
                // refuses it.
                if (z.meldung == "LOGON")
                    return Antwort{{ende(z, 0, 0), ende(z, 0, 0)}};
                if (z.meldung == "GEBURT")
                    return Antwort{{ende(z, 3, 600, {"Tier unbekannt"})}};
                return dienst(z);
            }},
        {"OK mit fremder Nummer",
            [](const Zeile &z) {
                if (z.meldung == "GEBURT") {
                    // The report is command 2 of this session, but the reply claims to answer
                    // command 10. Everything else about it looks like a success.
                    Zeile andere = z;
                    andere.haupt = 10;
                    return Antwort{{FakeHitServer::antwort('=', andere, 0, 0, "GEBURT")}};
                }
                return dienst(z);
            }},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        SetUp();
        m_gesendet.clear();
        m_geloescht.clear();
        // Both cases use id 81, so a status left over from the first would satisfy the check in
        // the second.
        m_status.clear();
        m_log.clear();
        m_hit.setSkript(f.skript);
        const qsizetype vorher = m_hit.zeilen().size();
        ScriptedResponder boxen;
        m_thread->AddBefehl(BefehlAnAbmelden(2, kBetrieb, HITPin(kPinRichtig)), -1);
        m_thread->AddBefehl(geburt("A"), 81);
        m_thread->AddBefehl(BefehlAnAbmelden(1, kBetrieb, {}), -1);
        laufen();

        EXPECT_TRUE(m_gesendet.empty());
        EXPECT_FALSE(m_geloescht.contains(81));
        EXPECT_TRUE(m_status.contains(qMakePair(81, int(swUebertragung))));
        ASSERT_EQ(boxen.texts().size(), 1);
        EXPECT_TRUE(boxen.texts()[0].contains(u"gehört zu Befehl"_s))
            << boxen.texts()[0].toStdString();
        // Out of step: nothing more is sent on this connection.
        EXPECT_EQ(m_hit.zeilen().size(), vorher + 2);
    }
}

TEST_F(HITThreadTest, ASlowServerIsToldAsSlowNotAsSilent)
{
    // Forty '%' lines before the closing one. Data keeps arriving, so a limit on silence alone
    // would never end this read.
    QList<QByteArray> gruss(40, QByteArray("%0:0/0::a"));
    gruss << "=0:0/0::Bereit";
    m_hit.setGruss(gruss);
    m_hit.setTropfen(10);
    THITVerbindung v = m_thread->verbindung();
    // Limits the answer as a whole, whereas timeOut keeps its 5000 from SetUp. The first being
    // exceeded gives "antwortet zu langsam", not the "antwortet nicht" of a silent server.
    v.antwortFrist = 1000;
    m_thread->setVerbindung(v);
    m_thread->AddBefehl(geburt("A"), 91);
    QElapsedTimer uhr;
    uhr.start();
    laufen();

    // Generous for a loaded machine; unbounded, the read took the whole drip.
    EXPECT_LT(uhr.elapsed(), 10000);
    EXPECT_TRUE(m_hit.zeilen().isEmpty());
    EXPECT_TRUE(m_log.contains(u"           der Server antwortet zu langsam"_s))
        << m_log.join(u'\n').toStdString();
}

TEST_F(HITThreadTest, LogLinesAreCutToAReadableLength)
{
    m_hit.setSkript([](const Zeile &z) {
        if (z.meldung == "GEBURT")
            return Antwort{{ende(z, 3, 600, {QByteArray(200000, 'x')})}};
        return dienst(z);
    });
    m_thread->AddBefehl(geburt("A"), 95);
    laufen();

    ASSERT_FALSE(m_log.isEmpty());
    bool lang = false;
    for (const QString &zeile : m_log) {
        // The limit applies to the finished line, including the "…" that marks the cut.
        EXPECT_LE(zeile.size(), 1000);
        lang = lang || zeile.endsWith(u"…"_s);
    }
    EXPECT_TRUE(lang) << "the cut line says it was cut";
}

TEST(HITNichtSendbareZeichen, NamesEachCharacterThatWouldBecomeAQuestionMark)
{
    // Each character is named once, in the order of its first appearance: ü occurs three times and
    // is listed once, before € and ß.
    EXPECT_EQ(HITNichtSendbareZeichen(u"Müller €, Grünstraße ü"_s), u"ü€ß"_s);
    // Semicolon and colon structure a line but can still be sent as part of a value, so they are
    // not reported.
    EXPECT_TRUE(HITNichtSendbareZeichen(u"Mueller; 12:30"_s).isEmpty());
}

} // namespace
