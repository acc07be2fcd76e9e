#include <core/data/DatenbankVerbindung.h>
#include <core/data/FWarten.h>
#include <db/Database.h>
#include <db/Error.h>
#include <support/ScriptedResponder.h>

#include <QElapsedTimer>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

TEST(DatenbankVerbindung, NamesSplitIntoServerAndPath)
{
    struct Case
    {
        QString name;
        QString host;
        int port;
        QString pfad;
        std::optional<QString> falscherPort = {}; // the text after the slash that is no port
    };
    const Case cases[] = {
        {u"/var/lib/hv-bovaro/Bovaro.fdb"_s, {}, 3050, u"/var/lib/hv-bovaro/Bovaro.fdb"_s},
        {u"Bovaro.fdb"_s, {}, 3050, u"Bovaro.fdb"_s},
        {u"./daten:alt/Bovaro.fdb"_s, {}, 3050, u"./daten:alt/Bovaro.fdb"_s},
        {u"C:\\Daten\\Bovaro.fdb"_s, {}, 3050, u"C:\\Daten\\Bovaro.fdb"_s},
        {u"stall-pc:/srv/Bovaro.fdb"_s, u"stall-pc"_s, 3050, u"/srv/Bovaro.fdb"_s},
        {u"localhost:/srv/Bovaro.fdb"_s, u"localhost"_s, 3050, u"/srv/Bovaro.fdb"_s},
        {u"10.0.0.5/3051:bovaro"_s, u"10.0.0.5"_s, 3051, u"bovaro"_s},
        {u"server/xyz:/a.fdb"_s, u"server"_s, 3050, u"/a.fdb"_s, u"xyz"_s},
        {u"localhost/99999:/x/Bovaro.fdb"_s, u"localhost"_s, 3050, u"/x/Bovaro.fdb"_s,
            u"99999"_s},
        {u"localhost/0:/x/Bovaro.fdb"_s, u"localhost"_s, 3050, u"/x/Bovaro.fdb"_s, u"0"_s},
        {u"localhost/:/x/Bovaro.fdb"_s, u"localhost"_s, 3050, u"/x/Bovaro.fdb"_s, u""_s},
        {u"localhost/65535:/x/Bovaro.fdb"_s, u"localhost"_s, 65535, u"/x/Bovaro.fdb"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const DatenbankOrt ort = ZerlegeDatenbankname(c.name);
        EXPECT_EQ(ort.host, c.host);
        EXPECT_EQ(ort.istServer(), !c.host.isEmpty());
        EXPECT_EQ(ort.port, c.port);
        EXPECT_EQ(ort.pfad, c.pfad);
        EXPECT_EQ(!ort.falscherPort.isNull(), c.falscherPort.has_value());
        EXPECT_EQ(ort.falscherPort, c.falscherPort.value_or(QString()));
    }
}

// A port that is no number is refused naming it: no attempt on the standard port, no wait.
TEST(DatenbankVerbindung, APortThatIsNoNumberIsRefusedNamingIt)
{
    ScriptedResponder boxes;
    db::Database datenbank;
    bool gewartet = false;
    const DatenbankVerbindung v{u"localhost/99999:/x/Bovaro.fdb"_s,
        {u"BOVARO"_s, u"geheim"_s, {}}, {u"SYSDBA"_s, u"auchgeheim"_s, {}}};
    EXPECT_FALSE(ConnectDatabase(datenbank, v, true, [&](const QString &, int) {
        gewartet = true;
        return false;
    }));
    EXPECT_FALSE(gewartet);
    EXPECT_FALSE(datenbank.isAttached());
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.texts().at(0).endsWith(
        u"\n\nDie Portnummer \"99999\" in der Einstellung Datenbankname ist ungültig "
        "(erlaubt sind 1 bis 65535)."_s))
        << boxes.texts().at(0).toStdString();
}

// A server that does not answer: the wait is offered for its host and port, no user is
// created, and one message says what is wrong. No traffic leaves this machine.
TEST(DatenbankVerbindung, AServerThatDoesNotAnswerIsReportedClearly)
{
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const int port = probe.serverPort();
    probe.close(); // the port is now closed

    ScriptedResponder boxes;
    QString gewartetHost;
    int gewartetPort = 0;
    db::Database datenbank;
    const DatenbankVerbindung v{u"127.0.0.1/%1:/srv/Bovaro.fdb"_s.arg(port),
        {u"BOVARO"_s, u"geheim"_s, {}}, {u"SYSDBA"_s, u"auchgeheim"_s, {}}};
    const bool verbunden = ConnectDatabase(datenbank, v, true, [&](const QString &host, int p) {
        gewartetHost = host;
        gewartetPort = p;
        return false; // cancelled
    });
    EXPECT_FALSE(verbunden);
    EXPECT_EQ(gewartetHost, u"127.0.0.1"_s);
    EXPECT_EQ(gewartetPort, port);
    ASSERT_EQ(boxes.shown().size(), 1);
    const QString text = boxes.texts().at(0);
    EXPECT_TRUE(text.startsWith(u"Zur Datenbank\n>> 127.0.0.1/"_s)) << text.toStdString();
    EXPECT_TRUE(text.endsWith(
        u"\n\nDer Datenbank-Server 127.0.0.1 antwortet nicht auf Port %1."_s.arg(port)))
        << text.toStdString();
    EXPECT_FALSE(text.contains(u"geheim"_s));

    // Without messages nothing is shown.
    EXPECT_FALSE(ConnectDatabase(datenbank, v, false, [](const QString &, int) { return false; }));
    EXPECT_EQ(boxes.shown().size(), 1);
}

// A server that takes the connection and never answers (a stopped server process) does not
// hold the seat: the attach gives up within a bounded time.
TEST(DatenbankVerbindung, AServerThatNeverAnswersDoesNotHoldTheSeat)
{
    QTcpServer stumm; // the kernel accepts the connection; nobody ever answers
    ASSERT_TRUE(stumm.listen(QHostAddress::LocalHost));
    db::Database datenbank;
    QElapsedTimer uhr;
    uhr.start();
    EXPECT_THROW(datenbank.attach(u"127.0.0.1/%1:/srv/Bovaro.fdb"_s.arg(stumm.serverPort()),
                     {u"BOVARO"_s, u"geheim"_s, {}}),
        db::Error);
    EXPECT_LT(uhr.elapsed(), 40000);
}

TEST(WaitWindow, ClosesWhenThePortAnswers)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    TfrmWarten warten(u"127.0.0.1"_s, server.serverPort(), nullptr, 120, 10);
    EXPECT_EQ(warten.windowTitle(), u"Warte..."_s);
    EXPECT_EQ(warten.exec(), QDialog::Accepted);
}

TEST(WaitWindow, GivesUpWhenTheCountdownEnds)
{
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const int port = probe.serverPort();
    probe.close();
    TfrmWarten warten(u"127.0.0.1"_s, port, nullptr, 3, 10);
    EXPECT_EQ(warten.restzeitText(), u"Restzeit: 3 Sekunden"_s);
    EXPECT_EQ(warten.exec(), QDialog::Rejected);
    EXPECT_EQ(warten.restzeit(), 0);
}

} // namespace
