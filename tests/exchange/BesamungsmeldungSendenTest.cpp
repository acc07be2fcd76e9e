// The sending dialog against the SMTP sink: the mail with its file, the user told either way,
// the login asked before sending, and a dialog closed while nothing went out.
#include "HITFixture.h"
#include "support/Bildschirmfoto.h"

#include <exchange/FBesamungsmeldungSenden.h>
#include <exchange/FHITAnmeld.h>
#include <fakes/FakeSmtpServer.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// SetUp writes the file to be attached, and senden() runs the modal dialog while a timer plays the
// user. The dialog's log is copied into a member, because a test gets back only the result of
// Senden and has no dialog left to ask.
class BesamungsmeldungSenden : public HITFixture
{
protected:
    void SetUp() override
    {
        HITFixture::SetUp();
        datei = m_home.filePath(u"Bes-Meldungen/0-17.12.2026-10-00-00.txt"_s);
        // Opening a file for writing does not create its folder, so the path has to exist first.
        QDir().mkpath(QFileInfo(datei).absolutePath());
        QFile f(datei);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Besamungsliste\r\n");
    }
    void TearDown() override
    {
        // The answer function is global and may hold references to a test's local variables, which
        // are gone by now; it must not survive into the next test.
        HITAnmeldungAntwort = nullptr;
        HITFixture::TearDown();
    }

    // Runs Senden; while the dialog is up, amEnde decides each tick whether to close it now
    // (it may close it itself and answer true).
    bool senden(const TMailServer &server, bool promtUser,
        const std::function<bool(TfrmBesamungsmeldungSenden &)> &amEnde)
    {
        // Senden blocks until the dialog closes, so everything the "user" does has to come from
        // this timer, started before the call.
        QTimer takt;
        takt.setInterval(10);
        QObject::connect(&takt, &QTimer::timeout, [&] {
            auto *d = qobject_cast<TfrmBesamungsmeldungSenden *>(QApplication::activeModalWidget());
            // Nothing to do while no window is modal or while another one, such as a message box,
            // is in front: the cast then gives null.
            if (!d)
                return;
            if (amEnde(*d)) {
                // Taken after amEnde, so the log also holds lines written while closing. This
                // relies on the dialog object still existing after it was told to close.
                log.clear();
                for (const auto &e : d->Log().Protokoll())
                    log << e.Text;
                // Without this a further tick could call amEnde again for a dialog that is already
                // closing.
                takt.stop();
            }
        });
        takt.start();
        return TfrmBesamungsmeldungSenden::Senden(nullptr,
            {u"Besamungsmeldungen"_s, u"Betrieb:"_s, u"Hof Müller"_s}, datei,
            u"0-17.12.2026-10-00-00.txt"_s, u"hof@example.org"_s, u"station@example.org"_s,
            u"Besamungsmeldungen, Station Grub"_s, server, promtUser);
    }

    // Closes with "Schließen" once the mail run is over.
    static bool schliessenWennFertig(TfrmBesamungsmeldungSenden &d)
    {
        // The button becomes enabled only when the run is over, so answering false just waits for
        // the next tick.
        if (!d.Schliessen->isEnabled())
            return false;
        // The number of log lines is part of the picture's name, so runs with logs of different
        // length do not overwrite each other's picture.
        bildschirmfoto(d, u"BesamungsmeldungSenden-"_s + QString::number(d.Log().Protokoll().size()));
        d.Schliessen->click();
        return true;
    }

    // The login is the same for every test; whether it is accepted is decided by how the test sets
    // up its sink.
    TMailServer server(const FakeSmtpServer &sink) const
    {
        return {.Host = u"127.0.0.1"_s,
            .Port = sink.port(),
            .Username = u"bauer"_s,
            .Password = u"geheim"_s};
    }

    QString datei;
    QStringList log;
};

} // namespace

TEST_F(BesamungsmeldungSenden, DieMailGehtHinausUndDerBenutzerErfaehrtEs)
{
    FakeSmtpServer sink({.auth = true, .benutzer = "bauer", .passwort = "geheim"});
    ScriptedResponder boxen;
    EXPECT_TRUE(senden(server(sink), false, schliessenWennFertig));
    EXPECT_EQ(boxen.texts(), QStringList{u"Die e-Mail wurde versandt"_s});
    ASSERT_EQ(sink.mails().size(), 1);
    const QByteArray daten = sink.mails().first().daten;
    // The single byte FC is "ü" in Latin-1, where UTF-8 would give the two bytes C3 BC. The check
    // therefore also fixes the encoding of the text.
    EXPECT_TRUE(daten.contains("\r\nHof M\xFCller\r\n"));
    EXPECT_TRUE(daten.contains("begin 644 0-17.12.2026-10-00-00.txt\r\n"));
    EXPECT_TRUE(daten.contains("Subject: Besamungsmeldungen, Station Grub\r\n"));
    ASSERT_FALSE(log.isEmpty());
    EXPECT_EQ(log.last(), u"Fertig"_s);
    EXPECT_TRUE(log.contains(u"e-Mail gesendet"_s));
    // The log of this sending is on disk as well, without the password.
    const QStringList dateien = QDir(m_home.filePath(u"Protokolle"_s)).entryList(QDir::Files);
    ASSERT_EQ(dateien.size(), 1);
    EXPECT_TRUE(dateien.first().startsWith(u"BesMeldung Protokoll "_s));
}

TEST_F(BesamungsmeldungSenden, AbgelehnteAnmeldungUndAbgebrocheneVerbindungMeldenDenFehler)
{
    struct Fall
    {
        const char *name;
        FakeSmtpServer::Einstellung sink;
        // The part of the message that differs between the cases; the opening sentences are the
        // same for both.
        QString grund;
    };
    // In the first case name and password are right, but the sink is told to refuse the login
    // anyway. In the second the connection ends after the sender was given, before there is a mail
    // to deliver.
    const Fall faelle[] = {
        {"Anmeldung",
            {.auth = true, .benutzer = "bauer", .passwort = "geheim", .anmeldungAblehnen = true},
            u"Der e-Mail Server hat die Anmeldung abgelehnt."_s},
        {"Verbindung", {.abbruch = FakeSmtpServer::Abbruch::NachMailFrom},
            u"wurde unterbrochen."_s},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        FakeSmtpServer sink(f.sink);
        // A new responder for each case, so that the count of exactly one box holds for the second
        // case too.
        ScriptedResponder boxen;
        EXPECT_FALSE(senden(server(sink), false, schliessenWennFertig));
        ASSERT_EQ(boxen.shown().size(), 1);
        EXPECT_EQ(boxen.shown().first().type, MsgDlgType::Error);
        EXPECT_TRUE(boxen.texts().first().startsWith(
            u"Die e-Mail wurde nicht erfolgreich versandt.\nEin Fehler ist aufgetreten.\n\n"_s));
        EXPECT_TRUE(boxen.texts().first().contains(f.grund)) << boxen.texts().first().toStdString();
        EXPECT_TRUE(sink.mails().isEmpty());
        EXPECT_EQ(log.last(), u"Fertig"_s);
        // contains() on the list would compare whole lines; joined to one text, the password is
        // also found in the middle of a line.
        EXPECT_FALSE(log.join(u'\n').contains(u"geheim"_s));
    }
}

TEST_F(BesamungsmeldungSenden, DieAnmeldungWirdVorDemSendenErfragt)
{
    // The sink accepts only anna with "neu", while the settings hold bauer with "geheim". A mail
    // can arrive only if the values typed at the question replace the stored ones.
    FakeSmtpServer sink({.auth = true, .benutzer = "anna", .passwort = "neu"});
    QString titel;
    int gefragt = 0;
    // Name and password are passed by reference: they come in pre-filled and go back changed.
    // Returning true confirms the login.
    HITAnmeldungAntwort = [&](QString &name, QString &passwort, const QString &, bool istHIT) {
        ++gefragt;
        EXPECT_FALSE(istHIT);
        EXPECT_EQ(name, u"bauer"_s); // pre-filled from the settings
        EXPECT_EQ(passwort, u"geheim"_s);
        name = u"anna"_s;
        passwort = u"neu"_s;
        return true;
    };
    ScriptedResponder boxen;
    EXPECT_TRUE(senden(server(sink), true, schliessenWennFertig));
    EXPECT_EQ(gefragt, 1);
    ASSERT_EQ(sink.mails().size(), 1);
    EXPECT_EQ(sink.mails().first().benutzer, "anna");
}

TEST_F(BesamungsmeldungSenden, AbgebrocheneAnmeldungSendetNichts)
{
    FakeSmtpServer sink({.auth = true, .benutzer = "bauer", .passwort = "geheim"});
    HITAnmeldungAntwort = [](QString &, QString &, const QString &, bool) { return false; };
    // The dialog is left open for 20 ticks of 10 ms, about 200 ms, so that a mail sent in spite of
    // the cancelled login would have time to reach the sink.
    int ticks = 0;
    // Starts with the value the test does not expect, so the check below also fails if the dialog
    // was never looked at.
    bool schliessenAn = true;
    EXPECT_FALSE(senden(server(sink), true, [&](TfrmBesamungsmeldungSenden &d) {
        if (++ticks < 20)
            return false;
        // With no mail run finished the button stays disabled. schliessenWennFertig would wait for
        // ever here, which is why the test closes the dialog with reject().
        schliessenAn = d.Schliessen->isEnabled();
        d.reject(); // the close box
        return true;
    }));
    EXPECT_FALSE(schliessenAn);
    // Not even a greeting may arrive: the login is asked before the server is contacted.
    EXPECT_TRUE(sink.befehle().isEmpty());
    EXPECT_TRUE(sink.mails().isEmpty());
}
