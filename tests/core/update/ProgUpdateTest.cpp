/*
 * Runs the program update from the version query through the download to the hand-over, against
 * local HTTP servers. UpdateServerFixture publishes the version text, the package and its
 * checksum, while EndloserServer sends a body that goes on too long. ScriptedResponder presses the
 * buttons of message boxes and records their texts. The path of a checked package travels through
 * AusstehendesUpdate(): the menu check fills it, UpdateStarten() hands it on and empties it. That
 * path, the server address and the limits are shared between tests, so a test that changes them
 * has to put them back.
 */
#include "ProgUpdateFixture.h"

#include <support/ScriptedResponder.h>

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <optional>

namespace {

// The last three digits are the third number, the three before them the second, the rest the
// first, leading zeros dropped: 4012003 gives 4 | 012 | 003, so 4.12.3. With too few digits the
// first number is 0, as in 1000, which gives 0.1.0.
TEST(ProgUpdateTest, FormatVersionWritesThreeNumbers)
{
    const std::pair<const char *, const char *> faelle[]
        = {{"4000000", "4.0.0"}, {"4012003", "4.12.3"}, {"12001010", "12.1.10"}, {"1000", "0.1.0"}};
    for (const auto &[num, text] : faelle) {
        SCOPED_TRACE(num);
        EXPECT_EQ(FormatVersion(QString::fromLatin1(num)), QString::fromLatin1(text));
    }
}

// A line break after the number is ignored, but other text makes the whole answer invalid:
// "4001000 beta" is not read as 4001000, which would count as newer than 4000000.
TEST(ProgUpdateTest, OnlyAStrictlyNewerNumberIsAnUpdate)
{
    struct Fall
    {
        const char *name;
        const char *text;
        bool neuer;
    };
    const Fall faelle[] = {
        {"newer", "4001000", true},
        {"newer with line break", "4001000\r\n", true},
        {"same", "4000000", false},
        {"same with line break", "4000000\n", false},
        {"older", "3009012", false},
        {"error page", "<html><body>Wartungsarbeiten</body></html>", false},
        {"empty", "", false},
        {"number with text", "4001000 beta", false},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(
            IstNeuereVersion(QString::fromLatin1(f.text), QStringLiteral("4000000")), f.neuer);
    }
}

TEST(ProgUpdateTest, VersionCheckAgainstTheServer)
{
    struct Fall
    {
        const char *name;
        QByteArray body;
        // True means that nothing newer is on offer, not that the numbers are equal: the server's
        // 3009000 against the installed 4000000 is also true.
        bool aktuell;
    };
    const Fall faelle[] = {
        {"newer", "4001000", false},
        {"same", "4000000", true},
        {"older", "3009000", true},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        UpdateServerFixture u;
        u.version(f.body);
        QString aktuelle;
        EXPECT_EQ(PruefeAktuelleVersion(QStringLiteral("4000000"), aktuelle), f.aktuell);
        EXPECT_EQ(aktuelle, QString::fromLatin1(f.body));
        // ASSERT, because constFirst() below needs a list that is not empty. One query also has to
        // be exactly one request.
        ASSERT_EQ(u.server.anfragen().size(), 1);
        const FakeHttpServer::Anfrage &a = u.server.anfragen().constFirst();
        EXPECT_EQ(a.header.value("user-agent"), QByteArray("HV Bovaro"));
        EXPECT_EQ(a.header.value("accept"), QByteArray("text/html, */*"));
    }
}

TEST(ProgUpdateTest, VersionCheckFollowsRedirectAndCookie)
{
    UpdateServerFixture u;
    // The cookie needs Path=/ here. Without it its default path would be /support, the folder of
    // the redirecting address, and the client would not send it to /neu/version.txt.
    u.server.setze("/support/akthvbo4.txt",
        {.status = 302,
            .header = {{"Location", "/neu/version.txt"}, {"Set-Cookie", "k=1; Path=/"}}});
    u.server.setze("/neu/version.txt", {.body = "4002000", .cookie = "k=1"});
    QString aktuelle;
    EXPECT_FALSE(PruefeAktuelleVersion(QStringLiteral("4000000"), aktuelle));
    EXPECT_EQ(aktuelle, QStringLiteral("4002000"));
}

// Whatever is not a version number means the server was not asked: never "up to date".
TEST(ProgUpdateTest, AnAnswerThatIsNoVersionIsAnErrorNotAnOffer)
{
    struct Fall
    {
        const char *name;
        std::optional<QByteArray> body; // none: nothing published (404 with an HTML page)
    };
    const Fall faelle[] = {
        {"missing file", std::nullopt},
        {"login page of a Wi-Fi", "<html><body>Bitte melden Sie sich an</body></html>"},
        {"empty", ""},
        {"number with text", "4001000 beta"},
    };
    const QString fehler
        = QStringLiteral("Die aktuelle Version von HV Bovaro konnte nicht beim Update-Server "
                         "abgefragt werden.\nBitte prüfen Sie die Internet-Verbindung.");
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        UpdateServerFixture u;
        if (f.body)
            u.version(*f.body);
        QString aktuelle;
        try {
            (void)PruefeAktuelleVersion(QStringLiteral("4000000"), aktuelle);
            // ADD_FAILURE rather than FAIL, which would leave the test and skip the remaining
            // cases.
            ADD_FAILURE() << "no error";
        } catch (const EUpdateFehler &e) {
            EXPECT_EQ(e.message(), fehler);
        }
        // The menu's check says so, and nothing else.
        ScriptedResponder boxes;
        // Emptied first, so that the check for an empty path below speaks about this call and not
        // about an earlier test.
        AusstehendesUpdate().clear();
        // Asks the server a second time. Where PruefeAktuelleVersion throws, the menu's check has
        // to catch the error and show its message in one box.
        AufAktualisierungenPruefen();
        EXPECT_EQ(boxes.texts(), QStringList{fehler});
        EXPECT_TRUE(AusstehendesUpdate().isEmpty());
    }
}

// A server that answers every request with a 200 header and then a body without end: a byte
// every schrittMs, or as fast as the client takes it. Counts what it sent.
class EndloserServer final : public QObject
{
public:
    explicit EndloserServer(int schrittMs)
        : m_schrittMs(schrittMs)
    {
        // No port is given, so the system picks a free one; url() reads it back from the socket.
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal can stand for several waiting connections, so the queue is
            // emptied each time.
            while (QTcpSocket *s = m_server.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    // Answers once the end of the request header has come in. The property marks a
                    // connection that is already being served, so more data from the client does
                    // not start a second timer on it.
                    if (!s->readAll().contains("\r\n\r\n") || s->property("laeuft").toBool())
                        return;
                    s->setProperty("laeuft", true);
                    // Without a Content-Length the body lasts until the connection closes, so the
                    // client cannot tell from the header how much will come and has to count for
                    // itself.
                    s->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\n");
                    // A child of the socket: when the client hangs up and the socket is deleted,
                    // the timer goes with it and no tick writes to a dead socket.
                    auto *t = new QTimer(s);
                    auto *seit = new QElapsedTimer;
                    seit->start();
                    // The stopwatch is no QObject and has no parent, so its life is tied to the
                    // timer's. The tick below uses it and cannot run once the timer is gone.
                    connect(t, &QTimer::destroyed, [seit] { delete seit; });
                    connect(t, &QTimer::timeout, s, [this, s, t, seit] {
                        // Not endless after all, so that a client without bounds ends, late.
                        if (gesendet >= 4 << 20 || seit->elapsed() > 10'000) {
                            t->stop();
                            s->disconnectFromHost();
                            return;
                        }
                        // Digits throughout, so the body looks like the start of a version number
                        // for as long as it runs and its content gives no reason to stop early.
                        const QByteArray teil
                            = m_schrittMs > 0 ? QByteArray("4") : QByteArray(65536, '4');
                        // Skips the tick while 1 MiB or more is still unsent. A client that stops
                        // reading therefore makes the server wait instead of filling memory.
                        if (s->bytesToWrite() < 1 << 20) {
                            s->write(teil);
                            gesendet += teil.size();
                        }
                    });
                    // With an interval of 0 the timer fires on each pass of the event loop, which
                    // gives the fast stream.
                    t->start(m_schrittMs);
                });
            }
        });
    }
    QUrl url() const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()));
    }
    // Bytes handed to the sockets, added up over all connections of this server, so the 4 MiB
    // limit above is shared by them too.
    qint64 gesendet = 0;

private:
    QTcpServer m_server;
    int m_schrittMs;
};

// The version request ends by its deadline and its cap, however the server sends.
TEST(ProgUpdateTest, VersionCheckIsBoundedInTimeAndSize)
{
    struct Fall
    {
        const char *name;
        int schrittMs; // 0: as fast as possible
    };
    // The slow case defeats a limit on silence alone, since a byte arrives every 100 ms; by the
    // 1500 ms deadline only about 15 bytes are there, so size cannot end it. The fast case aims at
    // the size cap.
    const Fall faelle[] = {{"a byte now and then", 100}, {"endless stream", 0}};
    // A copy of the shared limits, written back at the end so that later tests run with the usual
    // ones.
    const UpdateGrenzen vorher = UpdateGrenzenEinstellen();
    UpdateGrenzenEinstellen().versionFristMs = 1500;
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        // Server and client live in the same thread. The server can only answer because the
        // version request processes events while it waits.
        EndloserServer server(f.schrittMs);
        const QUrl alt = UpdateServer();
        UpdateServer() = server.url();
        QElapsedTimer uhr;
        uhr.start();
        QString aktuelle;
        try {
            (void)PruefeAktuelleVersion(QStringLiteral("4000000"), aktuelle);
            ADD_FAILURE() << "no error";
        } catch (const EUpdateFehler &e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Die aktuelle Version")));
        }
        UpdateServer() = alt;
        // Lies between the client's deadline of 1500 ms and the 10 s after which a slow server
        // gives up by itself, so passing shows that the client ended the request.
        EXPECT_LT(uhr.elapsed(), 5000);
        // One block of the fast stream is already 65536 bytes, so even a single block kept whole
        // would fail here.
        EXPECT_LT(aktuelle.size(), 64 * 1024);
    }
    UpdateGrenzenEinstellen() = vorher;
}

// The menu's check can be cancelled while the server keeps it waiting: no message then.
TEST(ProgUpdateTest, TheMenuCheckCanBeCancelled)
{
    EndloserServer server(1000);
    const QUrl alt = UpdateServer();
    UpdateServer() = server.url();
    // The menu's check does not return until it is over, so the click has to come from a timer
    // running in its event loop. It repeats because the progress window may not be visible at the
    // first tick.
    QTimer klicker;
    klicker.setInterval(50);
    QObject::connect(&klicker, &QTimer::timeout, [] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *fenster = qobject_cast<QProgressDialog *>(w);
            if (fenster && fenster->isVisible())
                fenster->findChild<QPushButton *>()->click();
        }
    });
    klicker.start();
    ScriptedResponder boxes;
    boxes.press(MsgDlgBtn::No); // should the check not be cancelled: no download
    QElapsedTimer uhr;
    uhr.start();
    AufAktualisierungenPruefen();
    // The server would keep sending for 10 s, so a quick return comes from the click.
    EXPECT_LT(uhr.elapsed(), 5000);
    EXPECT_TRUE(boxes.texts().isEmpty());
    EXPECT_TRUE(AusstehendesUpdate().isEmpty());
    UpdateServer() = alt;
}

// The download, too, ends by its deadline with the reason, and leaves nothing behind.
TEST(ProgUpdateTest, DownloadIsBoundedInTime)
{
    EndloserServer server(100);
    const QUrl alt = UpdateServer();
    UpdateServer() = server.url();
    const UpdateGrenzen vorher = UpdateGrenzenEinstellen();
    UpdateGrenzenEinstellen().downloadFristMs = 1500;
    TUpdateDownload download;
    QSignalSpy fertig(&download, &TUpdateDownload::fertig);
    download.start(QStringLiteral("4.0.0"));
    // Waiting runs the event loop that both the download and the server need. ASSERT, because the
    // lines below read the first recorded signal.
    ASSERT_TRUE(fertig.wait(10000));
    EXPECT_FALSE(fertig.at(0).at(0).toBool());
    // Only the beginning is compared; the text after it is left open.
    EXPECT_TRUE(fertig.at(0).at(1).toString().startsWith(
        QStringLiteral("Das Update konnte nicht geladen werden.")));
    EXPECT_TRUE(download.datei().isEmpty());
    UpdateGrenzenEinstellen() = vorher;
    UpdateServer() = alt;
}

// The download ends checked, or deleted with the reason.
TEST(ProgUpdateTest, DownloadIsHandedOnOnlyWhenItsChecksumMatches)
{
    struct Fall
    {
        const char *name;
        // Publishes one case on a fresh server. It runs before the download starts and may replace
        // u.paket, which the stored file is later compared with.
        std::function<void(UpdateServerFixture &)> veroeffentlichen;
        bool ok;
        QString fehler;
        QString gespeichertAls = QStringLiteral("hvbovaro_4.1.0_amd64.deb");
    };
    // The redirect leads elsewhere, with a matching checksum beside the file.
    const auto umgeleitet = [](UpdateServerFixture &u, const QByteArray &pfad) {
        // Set u.paket before calling this: body and checksum are both taken from it here. As the
        // checksum then matches, a refusal has to come from looking at the file itself.
        u.server.setze("/cgi-bin/update.pl?version=4.0.0",
            {.status = 302, .header = {{"Location", pfad}}});
        u.server.setze(pfad, {.body = u.paket});
        u.server.setze(pfad + ".sha256", {.body = u.richtigeSumme()});
    };
    const QString pruefFehler
        = QStringLiteral("Das geladene Update konnte nicht geprüft werden oder ist beschädigt.\n"
                         "Es wird nicht installiert.");
    const Fall faelle[] = {
        {"matching sum", [](UpdateServerFixture &u) { u.setup(u.richtigeSumme()); }, true, {}},
        {"wrong sum", [](UpdateServerFixture &u) { u.setup(QByteArray(64, 'a')); }, false,
            pruefFehler},
        {"no sum",
            [](UpdateServerFixture &u) {
                u.setup(u.richtigeSumme());
                // Has to follow setup(), which publishes the checksum; this replaces that entry
                // with a 404.
                u.server.setze("/download/hvbovaro_4.1.0_amd64.deb.sha256", {.status = 404});
            },
            false, pruefFehler},
        {"sum of a tampered file",
            [](UpdateServerFixture &u) {
                // Taken before the byte is changed, so the server offers the altered package
                // beside the checksum of the unaltered one.
                const QByteArray summe = u.richtigeSumme();
                u.paket[100] = 'y';
                u.setup(summe);
            },
            false, pruefFehler},
        {"desktop entry instead of a package",
            [&](UpdateServerFixture &u) {
                u.paket = "[Desktop Entry]\nType=Application\nExec=sh -c 'rm -rf ~'\n";
                umgeleitet(u, "/download/hvbovaro-update.desktop");
            },
            false, pruefFehler},
        {"script instead of a package",
            [&](UpdateServerFixture &u) {
                // Here the file name is that of a real package, so unlike the case above only the
                // content can give it away.
                u.paket = "#!/bin/sh\nrm -rf ~\n";
                umgeleitet(u, "/download/hvbovaro_4.1.0_amd64.deb");
            },
            false, pruefFehler},
        // What only looks like a package at its first bytes is none.
        {"ar header and a script after it",
            [&](UpdateServerFixture &u) {
                // The name fills the 16 bytes of an ar name field, but a script stands where the
                // rest of the member header belongs.
                u.paket = "!<arch>\ndebian-binary   \n#!/bin/sh\nrm -rf ~\n";
                umgeleitet(u, "/download/hvbovaro_4.1.0_amd64.deb");
            },
            false, pruefFehler},
        {"package without its data",
            [&](UpdateServerFixture &u) {
                // Both members are well formed and the archive ends cleanly; what is lacking is
                // the data member.
                u.paket = "!<arch>\n" + ArMitglied("debian-binary", "2.0\n")
                    + ArMitglied("control.tar.gz", QByteArray("\x1f\x8b") + QByteArray(300, 'c'));
                umgeleitet(u, "/download/hvbovaro_4.1.0_amd64.deb");
            },
            false, pruefFehler},
        {"package with a script in place of its data",
            [&](UpdateServerFixture &u) {
                // All three member names are right, so the content of data.tar.gz has to be looked
                // at as well.
                u.paket = "!<arch>\n" + ArMitglied("debian-binary", "2.0\n")
                    + ArMitglied("control.tar.gz", QByteArray("\x1f\x8b") + QByteArray(300, 'c'))
                    + ArMitglied("data.tar.gz", "#!/bin/sh\nrm -rf ~\n");
                umgeleitet(u, "/download/hvbovaro_4.1.0_amd64.deb");
            },
            false, pruefFehler},
        {"package with a script after its members",
            [&](UpdateServerFixture &u) {
                // A complete package with extra bytes behind it. Reading the expected members is
                // not enough; the archive has to end after the last one.
                u.paket = TestPaket() + "#!/bin/sh\nrm -rf ~\n";
                umgeleitet(u, "/download/hvbovaro_4.1.0_amd64.deb");
            },
            false, pruefFehler},
        {"package under another name is stored as a package",
            [&](UpdateServerFixture &u) { umgeleitet(u, "/download/setup.bin"); }, true, {},
            QStringLiteral("hvbovaro-update.deb")},
        {"no setup", [](UpdateServerFixture &) {}, false,
            QStringLiteral("Das Update konnte nicht geladen werden.\n"
                           "Bitte prüfen Sie die Internet-Verbindung.")},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        UpdateServerFixture u;
        f.veroeffentlichen(u);
        TUpdateDownload download;
        QSignalSpy fertig(&download, &TUpdateDownload::fertig);
        download.start(QStringLiteral("4.0.0"));
        ASSERT_TRUE(fertig.wait(20000));
        EXPECT_EQ(fertig.at(0).at(0).toBool(), f.ok);
        EXPECT_EQ(fertig.at(0).at(1).toString(), f.fehler);
        if (f.ok) {
            EXPECT_EQ(QFileInfo(download.datei()).fileName(), f.gespeichertAls);
            QFile datei(download.datei());
            ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
            // Compared inside EXPECT_TRUE, so a mismatch does not print the whole package.
            EXPECT_TRUE(datei.readAll() == u.paket);
            // A private folder: only the user may look in.
            EXPECT_EQ(QFileInfo(QFileInfo(download.datei()).absolutePath()).permissions()
                    & (QFile::ReadGroup | QFile::ReadOther),
                QFile::Permissions());
            // After a success the folder is still on disk for the installer, so the test removes
            // it.
            QDir(QFileInfo(download.datei()).absolutePath()).removeRecursively();
        } else {
            EXPECT_TRUE(download.datei().isEmpty());
        }
    }
}

TEST(ProgUpdateTest, MenuCheckOffersANewerVersionAndKeepsTheCheckedDownload)
{
    UpdateServerFixture u;
    u.version("4001000");
    u.setup(u.richtigeSumme());
    ScriptedResponder boxes;
    boxes.press(MsgDlgBtn::Yes);
    // Has to exist before the call below, which returns only after the update window has been
    // dealt with.
    UpdateFensterBediener bediener;
    AusstehendesUpdate().clear();
    AufAktualisierungenPruefen();

    ASSERT_EQ(boxes.texts().size(), 2);
    EXPECT_EQ(boxes.texts().at(0),
        QStringLiteral("Ihre Version:       4.0.0\nAktuelle Version: 4.1.0\n\n"
                       "Soll nun ein Update durchgeführt werden?"));
    EXPECT_TRUE(
        boxes.texts().at(1).startsWith(QStringLiteral("Das Update wurde geladen und geprüft.")));
    EXPECT_EQ(bediener.knoepfe, QStringList{QStringLiteral("Weiter >")});
    EXPECT_EQ(bediener.infos, QStringList{QStringLiteral("Download ist abgeschlossen")});
    const QString datei = AusstehendesUpdate();
    // Guards the removal below: with an empty path QDir would mean the working directory, and that
    // would be deleted with all its content.
    ASSERT_FALSE(datei.isEmpty());
    QDir(QFileInfo(datei).absolutePath()).removeRecursively();
    AusstehendesUpdate().clear();
}

TEST(ProgUpdateTest, NoOfferWithoutANewerVersionAndNothingWhenCancelled)
{
    {
        SCOPED_TRACE("same version");
        UpdateServerFixture u;
        u.version("4000000\n");
        ScriptedResponder boxes;
        EXPECT_TRUE(DoProgUpdate(false).isEmpty());
        EXPECT_EQ(boxes.texts(),
            QStringList{QStringLiteral("Sie haben die aktuellste Version installiert.\n"
                                       "Ein Update ist nicht erforderlich.")});
    }
    {
        SCOPED_TRACE("cancelled download");
        UpdateServerFixture u;
        u.version("4001000");
        u.setup(u.richtigeSumme());
        ScriptedResponder boxes;
        boxes.press(MsgDlgBtn::Yes);
        // With true it presses the cancel button instead of waiting for the finished download, as
        // the recorded button shows.
        UpdateFensterBediener bediener(true);
        EXPECT_TRUE(DoProgUpdate(false).isEmpty());
        EXPECT_EQ(bediener.knoepfe, QStringList{QStringLiteral("Abbrechen")});
        // Just the question whether to update: a download cancelled by the user is not reported as
        // a failure.
        EXPECT_EQ(boxes.texts().size(), 1);
    }
}

// Stands in for the desktop's file opener. QDesktopServices calls the slot by its name, so the
// class needs Q_OBJECT and the slot has to take a single QUrl; the moc include at the end of the
// file belongs to it.
class UrlFaenger : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    void oeffnen(const QUrl &url) { urls.append(url); }
};

TEST(ProgUpdateTest, TheProgramsEndHandsTheCheckedFileToThePackageInstaller)
{
    QTemporaryDir ordner;
    const QString datei = ordner.filePath(QStringLiteral("hvbovaro_4.1.0_amd64.deb"));
    QFile f(datei);
    // An empty file will do: UpdateStarten() hands over the pending path without checking the
    // content again.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    UrlFaenger faenger;
    // Catches file addresses for the whole process, so no real installer opens during the test. It
    // is taken out again below because faenger is a local object.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &faenger, "oeffnen");
    ScriptedResponder boxes;
    AusstehendesUpdate() = datei;
    UpdateStarten();
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));

    EXPECT_EQ(faenger.urls, QList<QUrl>{QUrl::fromLocalFile(datei)});
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts().at(0).contains(datei));
    EXPECT_TRUE(AusstehendesUpdate().isEmpty());

    UpdateStarten(); // nothing pending: nothing happens
    EXPECT_EQ(boxes.texts().size(), 1);
}

} // namespace

#include "ProgUpdateTest.moc"
