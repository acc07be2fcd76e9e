/*
 * Tests the client for the HIT service over real loopback connections to a fake server. A test
 * chooses what the fake sends as its greeting, then connects and reads inside imEigenenThread(),
 * and looks at the collected results once that call is back. The order within the thread matters:
 * Verbinden() first, then GetData() for the greeting, and only then a command, because replies are
 * matched to the number of the line they answer. Status messages arrive through OnStatus and are
 * collected for comparison.
 */
#include "HITTestLauf.h"

#include <exchange/HITCom2.h>
#include <fakes/FakeHitServer.h>

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One status call without its text. The defaulted comparison lets a whole sequence of calls be
// checked with a single EXPECT_EQ.
struct Meldung
{
    THITServer server;
    THITStatus status;
    bool operator==(const Meldung &) const = default;
};

// GoogleTest finds this function through the argument's namespace and uses it in failure messages,
// which would otherwise show raw bytes.
void PrintTo(const Meldung &m, std::ostream *os)
{
    *os << "{server " << m.server << ", status " << m.status << "}";
}

// A client with its status calls recorded. OnStatus captures this, so the object must stay where
// it was built and must not be copied or moved.
struct Client
{
    THITCom2 com;
    std::vector<Meldung> meldungen;
    std::vector<std::string> fehler;

    explicit Client(quint16 port)
    {
        com.NormServer = true;
        // With NormServer set, this port is the one that counts.
        com.NormPort = port;
        com.TestPort = 1; // never used here
        com.TimeOut = 5000;
        com.OnStatus = [this](THITServer server, THITStatus status, const std::string &text) {
            meldungen.push_back({server, status});
            // Only the texts of hsError are kept. A failed address yields two of them, so address
            // i has its texts at 2 * i and 2 * i + 1.
            if (status == hsError)
                fehler.push_back(text);
        };
    }
};

TEST(HITCom2, TriesPrimaryAndBackupServerInTheDesignedOrder)
{
    // Nothing listens on 127.0.0.2..5; the fake listens on 127.0.0.1 only.
    struct Fall
    {
        const char *name;
        // The addresses in the order they are tried: first IP and name of the primary server, then
        // those of the backup. Empty ones are passed over.
        QString primIP, primAdr, backIP, backAdr;
        THITServer ergebnis;
        std::vector<Meldung> meldungen;
        std::vector<std::string> versucht; // addresses in the error texts, in order
    };
    const Fall faelle[] = {
        {"Primaer erreichbar", "127.0.0.1", "127.0.0.2", "", "", hsNormal,
            {{hsNormal, hsConnecting}, {hsNormal, hsConnected}}, {}},
        {"Primaer aus, Backup benutzt", "127.0.0.2", "127.0.0.3", "127.0.0.1", "", hsBackup,
            {{hsNormal, hsConnecting}, {hsNormal, hsError}, {hsNormal, hsError},
                {hsNormal, hsConnectErr}, {hsNormal, hsError}, {hsNormal, hsError},
                {hsBackup, hsConnecting}, {hsBackup, hsConnected}},
            {"127.0.0.2", "127.0.0.3"}},
        {"alle vier Versuche scheitern", "127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5",
            hsNotConn,
            {{hsNormal, hsConnecting}, {hsNormal, hsError}, {hsNormal, hsError},
                {hsNormal, hsConnectErr}, {hsNormal, hsError}, {hsNormal, hsError},
                {hsBackup, hsConnecting}, {hsBackup, hsError}, {hsBackup, hsError},
                {hsBackup, hsConnectErr}, {hsBackup, hsError}, {hsBackup, hsError}},
            {"127.0.0.2", "127.0.0.3", "127.0.0.4", "127.0.0.5"}},
        {"ohne Primaer-IP wird der Name angesagt", "", "127.0.0.1", "", "", hsNormal,
            {{hsNormal, hsConnecting}, {hsNormal, hsConnected}}, {}},
        {"nur der Backup-Name", "", "", "", "127.0.0.2", hsNotConn,
            {{hsBackup, hsConnecting}, {hsBackup, hsError}, {hsBackup, hsError},
                {hsBackup, hsConnectErr}},
            {"127.0.0.2"}},
        {"keine Adresse", "", "", "", "", hsNotConn, {}, {}},
    };
    FakeHitServer hit;
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        Client c(hit.port());
        c.com.PrimIP = f.primIP;
        c.com.PrimAdr = f.primAdr;
        c.com.BackIP = f.backIP;
        c.com.BackAdr = f.backAdr;
        THITServer ergebnis = hsNotConn;
        ASSERT_TRUE(imEigenenThread([&] { ergebnis = c.com.Verbinden(); }));
        EXPECT_EQ(ergebnis, f.ergebnis);
        EXPECT_EQ(c.com.ServerConn(), f.ergebnis);
        EXPECT_EQ(c.meldungen, f.meldungen);
        // Checked with ASSERT because the loop below reads up to index 2 * i + 1.
        ASSERT_EQ(c.fehler.size(), 2 * f.versucht.size());
        for (std::size_t i = 0; i < f.versucht.size(); ++i) {
            EXPECT_NE(c.fehler[2 * i].find(f.versucht[i]), std::string::npos) << c.fehler[2 * i];
            // The reason in German, naming where: never the socket's English text.
            EXPECT_EQ(
                c.fehler[2 * i + 1].rfind("Der HIT-Server " + f.versucht[i] + " Port ", 0), 0u)
                << c.fehler[2 * i + 1];
        }
    }
}

TEST(HITCom2, TheTestPortIsUsedUnlessTheProductionServerIsChosen)
{
    FakeHitServer hit;
    // Port 1 goes in as the production port. The connection to the fake can then succeed only
    // through TestPort.
    Client c(1);
    c.com.NormServer = false;
    c.com.TestPort = hit.port();
    c.com.PrimIP = "127.0.0.1";
    THITServer ergebnis = hsNotConn;
    ASSERT_TRUE(imEigenenThread([&] { ergebnis = c.com.Verbinden(); }));
    EXPECT_EQ(ergebnis, hsNormal);
}

// One greeting and what reading it must give. The defaults stand for a reply read in full, so a
// case names only what differs. A maxZeilen of 0 sets no limit for the call.
struct Lesefall
{
    const char *name;
    QList<QByteArray> gruss;
    bool schliessen = false;
    int maxZeilen = 0;
    bool ok = true;
    THITCom2::LeseEnde ende = THITCom2::LeseEnde::Ende;
    std::size_t zeilen = 0;
    bool unlesbar = false;
    const char *grund = ""; // start of the last record's text for an unreadable reply
};

TEST(HITCom2, ReadsOneReplyAndTellsHowTheReadingEnded)
{
    QList<QByteArray> viele;
    // A line starting with "%" is followed by more, one starting with "=" ends the reply. The 120
    // parts and the final line make the 121 records expected for this case.
    for (int i = 0; i < 120; ++i)
        viele << "%0:-1/0:BETRD:" + QByteArray::number(i);
    viele << "=0:0/0:BETRD:";
    // Past the bounds a reply is a transmission error, read no further.
    constexpr int kGrenze = 500; // instead of 100000, to keep the test quick
    QList<QByteArray> zuViele(kGrenze + 1, QByteArray("%0:-1/0:BETRD:1"));
    zuViele << "=0:0/0:BETRD:";
    // The text after the prefix alone fills the permitted length, so the 14 characters in front
    // push the line over it. It is also larger than kBytes, but the message about the line length
    // is the one expected.
    const QByteArray zuLang = "%0:-1/0:BETRD:" + QByteArray(THITCom2::kMaxZeilenLaenge, 'x');
    constexpr qint64 kBytes = 20000; // bytes of one reply, instead of the real bound
    // 30 lines of 1014 characters are 30420 bytes. That passes the limit of 20000 while the number
    // of lines stays far below 500.
    const QList<QByteArray> zuGross(30, "%0:-1/0:BETRD:" + QByteArray(1000, 'x'));
    // Breaking a limit leaves a single error record: the part "a" read before the overlong line is
    // gone. A wrong number is added behind the records already read, hence 2 in the case with
    // "%1".
    const Lesefall faelle[] = {
        {"Gruss", {"=0:0/0::Bereit"}, false, 0, true, THITCom2::LeseEnde::Ende, 1},
        {"leere Zeilen und Teile", {"%0:0/0::a", "", "=0:0/0::b"}, false, 0, true,
            THITCom2::LeseEnde::Ende, 2},
        {"Zeilenzahl begrenzt", {"%0:0/0::a", "%0:0/0::b", "=0:0/0::c"}, false, 2, true,
            THITCom2::LeseEnde::Zeilenzahl, 2},
        {"Buchstabe vorn beendet", {"Hallo", "=0:0/0::b"}, false, 0, true, THITCom2::LeseEnde::Ende,
            1, true, "Fehler: Unbekannter Antwortkenner"},
        {"Zeile ueber 1 MB", {"%0:0/0::a", zuLang, "=0:0/0::b"}, false, 0, true,
            THITCom2::LeseEnde::Ende, 1, true,
            "Fehler: Eine Zeile der Antwort des HIT-Servers ist l\344nger als 1 MB"},
        {"zu viele Zeilen", zuViele, false, 0, true, THITCom2::LeseEnde::Ende, 1, true,
            "Fehler: Die Antwort des HIT-Servers hat mehr als 500 Zeilen"},
        {"zu viele Bytes", zuGross, false, 0, true, THITCom2::LeseEnde::Ende, 1, true,
            "Fehler: Die Antwort des HIT-Servers ist gr\366\337er als 20000 Bytes"},
        // A reply carries the number of the line it answers; the greeting answers number 0.
        {"andere Nummer", {"=3:0/0::Bereit"}, false, 0, true, THITCom2::LeseEnde::Ende, 1, true,
            "Fehler: Die Antwort des HIT-Servers geh\366rt zu Befehl 3"},
        {"andere Nummer in einem Teil", {"%0:0/0::a", "%1:0/0::b", "=0:0/0::c"}, false, 0, true,
            THITCom2::LeseEnde::Ende, 2, true,
            "Fehler: Die Antwort des HIT-Servers geh\366rt zu Befehl 1"},
        {"Unternummer und Teil zaehlen nicht", {"%0+1%2:0/0::a", "=0%3:0/0::b"}, false, 0, true,
            THITCom2::LeseEnde::Ende, 2},
        {"Server schliesst mitten in der Antwort", {"%0:0/0::a"}, true, 0, false,
            THITCom2::LeseEnde::Getrennt, 1},
        {"kein Gruss", {}, false, 0, false, THITCom2::LeseEnde::Zeitueberschreitung, 0},
        {"viele Zeilen", viele, false, 0, true, THITCom2::LeseEnde::Ende, 121},
    };
    for (const Lesefall &f : faelle) {
        SCOPED_TRACE(f.name);
        FakeHitServer hit;
        // Has to be set before the client connects, since the greeting is what GetData() reads
        // first.
        hit.setGruss(f.gruss, f.schliessen);
        Client c(hit.port());
        c.com.PrimIP = "127.0.0.1";
        // Kept short because the case without a greeting has to wait until it runs out.
        c.com.TimeOut = 300;
        c.com.MaxAntwortZeilen = kGrenze;
        c.com.MaxAntwortBytes = kBytes;
        THITPAntworten antworten;
        bool ok = false;
        // Starts as true, so the check for false below holds only if LogOff() really ran and
        // failed.
        bool schreibt = true;
        ASSERT_TRUE(imEigenenThread([&] {
            c.com.Verbinden();
            ok = c.com.GetData(antworten, f.maxZeilen);
            if (f.schliessen)
                schreibt = c.com.LogOff();
        }));
        EXPECT_EQ(ok, f.ok);
        // An unreadable reply still gives true and LeseEnde::Ende. A caller has to ask unlesbar()
        // to tell it from a good one.
        EXPECT_EQ(c.com.letztesLeseEnde(), f.ende);
        EXPECT_EQ(antworten.size(), f.zeilen);
        EXPECT_EQ(c.com.unlesbar(), f.unlesbar);
        EXPECT_FALSE(c.com.zuLangsam()); // a silent server is not a slow one
        if (f.unlesbar && !antworten.empty()) {
            // The reason for an unreadable reply is passed on as a last record with Schwere -3 and
            // the message as its first text line.
            EXPECT_EQ(antworten.back().Ergebnis.Schwere, -3);
            ASSERT_FALSE(antworten.back().TextListe.empty());
            // The expected texts hold umlauts as single Latin-1 bytes, \344 for example, so the
            // record's text must be in that encoding too.
            EXPECT_EQ(antworten.back().TextListe.front().rfind(f.grund, 0), 0u)
                << antworten.back().TextListe.front();
        }
        if (f.schliessen) {
            // A write on the closed line fails at once, with a reason.
            EXPECT_FALSE(schreibt);
            EXPECT_FALSE(c.com.schreibFehler().isEmpty());
        }
    }
}

TEST(HITCom2, ASlowServerIsGivenOneDeadlineForTheWholeReply)
{
    // Every line comes well within the line time-out, the reply as a whole does not.
    QList<QByteArray> zeilen(40, QByteArray("%0:-1/0::a"));
    zeilen << "=0:0/0::b";
    FakeHitServer hit;
    hit.setGruss(zeilen);
    hit.setTropfen(10);
    Client c(hit.port());
    c.com.PrimIP = "127.0.0.1";
    c.com.TimeOut = 5000;
    // Shorter than TimeOut, so the reading can end this early only through the limit for the whole
    // reply.
    c.com.AntwortFrist = 1000;
    THITPAntworten antworten;
    bool ok = true;
    QElapsedTimer uhr;
    uhr.start();
    ASSERT_TRUE(imEigenenThread([&] {
        c.com.Verbinden();
        ok = c.com.GetData(antworten, 0);
    }));
    EXPECT_FALSE(ok);
    // A silent server ends with the same value. zuLangsam() is what tells the two apart.
    EXPECT_EQ(c.com.letztesLeseEnde(), THITCom2::LeseEnde::Zeitueberschreitung);
    EXPECT_TRUE(c.com.zuLangsam());
    // Generous for a loaded machine; unbounded, the read took the whole drip.
    EXPECT_LT(uhr.elapsed(), 10000);
}

TEST(HITCom2, ReportsProgressEveryFiftyLines)
{
    QList<QByteArray> zeilen;
    // 120 parts and a final line: messages are due after 50 and 100 lines, and the remaining 21
    // bring none.
    for (int i = 0; i < 120; ++i)
        zeilen << "%0:-1/0:BETRD:" + QByteArray::number(i);
    zeilen << "=0:0/0:BETRD:";
    FakeHitServer hit;
    hit.setGruss(zeilen);
    THITCom2 com;
    com.PrimIP = "127.0.0.1";
    com.NormServer = true;
    com.NormPort = hit.port();
    std::vector<std::string> fortschritt;
    com.OnStatus = [&](THITServer, THITStatus status, const std::string &text) {
        // Verbinden() reports through the same callback, so its messages are filtered out here.
        if (status == hsProgress)
            fortschritt.push_back(text);
    };
    ASSERT_TRUE(imEigenenThread([&] {
        com.Verbinden();
        THITPAntworten antworten;
        com.GetData(antworten, 0);
    }));
    EXPECT_EQ(fortschritt,
        (std::vector<std::string>{"< Fortschritt: 50 Zeilen von HIT erhalten",
            "< Fortschritt: 100 Zeilen von HIT erhalten"}));
}

TEST(HITCom2, WritesNumberedAsciiLinesAndReadsTheReply)
{
    FakeHitServer hit;
    THITCom2 com;
    com.PrimIP = "127.0.0.1";
    com.NormServer = true;
    com.NormPort = hit.port();
    THITPAntworten gruss, antwort;
    bool geschrieben = false;
    ASSERT_TRUE(imEigenenThread([&] {
        com.Verbinden();
        com.GetData(gruss, 0);
        // An octal escape takes at most three digits, so the PIN is "12", the byte \344 and "4".
        // It goes out as "12?4".
        geschrieben = com.LogOn("276091234567890", "12\3444");
        com.GetData(antwort, 0);
    }));
    EXPECT_TRUE(geschrieben);
    ASSERT_EQ(hit.zeilen().size(), 1);
    // Outside ASCII becomes "?", as the service reads only ASCII.
    EXPECT_EQ(hit.zeilen()[0].roh, "*1:XS:LOGON/BNR15;PIN;MELD_WG:276091234567890;12?4;4");
    ASSERT_EQ(antwort.size(), 1u);
    // The reply is tied to its message type by index, here the one the fake's table gives for
    // LOGON.
    EXPECT_EQ(antwort[0].Meldung, hit::entitaetIndex("LOGON"));
    EXPECT_TRUE(com.LetztesWarBefehl());
}

} // namespace
