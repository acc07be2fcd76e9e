// The report window mailing through the real sending dialog to the SMTP sink: the reports are
// marked only when the mail went out.
#include "BesMeldungFixture.h"

#include <core/mainwindow/Openers.h>
#include <exchange/BesMeldungMail.h>
#include <exchange/ExchangeOeffner.h>
#include <exchange/FBesamungsmeldung.h>
#include <exchange/FBesamungsmeldungSenden.h>
#include <fakes/FakeSmtpServer.h>

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {

// Runs the whole path from the report window to an SMTP server on this machine. SetUp gives
// station GRUB complete mail settings except the port, which mailen() adds once a test has its
// sink.
class BesamungsmeldungMail : public BesMeldungFixture
{
protected:
    void SetUp() override
    {
        BesMeldungFixture::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so without this check the
        // settings below would be written into a half-built environment.
        if (HasFatalFailure())
            return;
        Einstellungen->StartUpdate();
        Einstellungen->SetEigenbesamungStationen(u"GRUB"_s);
        Einstellungen->EndeUpdate();
        setzeStation(u"GRUB"_s, u"EMail-To"_s, u"meldung@station.example"_s);
        setzeStation(u"GRUB"_s, u"EMail-From"_s, u"hof@huber.example"_s);
        setzeStation(u"GRUB"_s, u"EMail-Host"_s, u"127.0.0.1"_s);
        setzeStation(u"GRUB"_s, u"EMail-Username"_s, u"huber"_s);
        setzeStation(u"GRUB"_s, u"EMail-Password"_s, u"geheim"_s);
        m_herde = herde(u"GRUB"_s);
        // The copy is taken before registering, so that TearDown can put the table back and no
        // later test sees the openers added here.
        m_alteOeffner = Oeffner();
        RegistriereExchangeOeffner(); // sets the mail hook as the program does at start-up
    }
    void TearDown() override
    {
        // The hook is global and outlives the fixture; left set, it would still be there for the
        // next test in this process.
        BesMeldungMailSenden = nullptr;
        Oeffner() = m_alteOeffner;
        BesMeldungFixture::TearDown();
    }

    QStringList gesendet()
    {
        // Rows with an empty GESENDET fail the comparison as well, so both unsent reports and
        // those marked before February 2024 stay out of the list.
        return rows(u"SELECT ID FROM T_BESAMUNGSMELDUNG WHERE GESENDET > "
                    "TIMESTAMP '2024-02-01 00:00:00' ORDER BY ID"_s);
    }

    // "Melden" by mail; the sending dialog is closed once it is done.
    void mailen(const FakeSmtpServer &sink)
    {
        // Each sink has its own port, so the setting has to be written for every mailing and
        // before the window starts to send.
        setzeStation(u"GRUB"_s, u"EMail-Port"_s, QString::number(sink.port()));
        // The click below returns only after the modal dialog has closed. The timer therefore has
        // to be running beforehand; it ticks inside the dialog's own event loop and closes it from
        // there.
        QTimer takt;
        QObject::connect(&takt, &QTimer::timeout, [] {
            auto *d = qobject_cast<TfrmBesamungsmeldungSenden *>(QApplication::activeModalWidget());
            if (d && d->Schliessen->isEnabled())
                d->Schliessen->click();
        });
        takt.start(10);
        TfrmBesamungsmeldung f;
        f.MeldungEMail->setChecked(true);
        f.MeldenKnopf->click();
    }

    Herde m_herde;
    TOeffner m_alteOeffner;
    ScriptedResponder boxes;
};

} // namespace

TEST_F(BesamungsmeldungMail, DieDateiKommtAnUndDieMeldungenSindGesendet)
{
    FakeSmtpServer sink({.auth = true, .benutzer = "huber", .passwort = "geheim"});
    mailen(sink);
    // Has to be fatal, because first() below must not be called on an empty list.
    ASSERT_EQ(sink.mails().size(), 1);
    const QString datei
        = Einstellungen->Datenverzeichnis() + u"Bes-Meldungen/9876543210-15.03.2024-10-20-30.txt"_s;
    const QByteArray mail = sink.mails().first().daten;
    EXPECT_TRUE(mail.contains("begin 644 9876543210-15.03.2024-10-20-30.txt\r\n"));
    EXPECT_TRUE(mail.contains(UUEBlock(lies(datei), datei)));
    EXPECT_EQ(boxes.texts().last(), u"Die e-Mail wurde versandt"_s);
    EXPECT_EQ(gesendet().size(), 3);
}

TEST_F(BesamungsmeldungMail, AbgelehnteAnmeldungOderAbgebrocheneVerbindungMarkiertNichts)
{
    // In the first case the station logs in with "geheim" while the sink wants "anders"; in the
    // second the connection breaks while the mail's data is being sent.
    const FakeSmtpServer::Einstellung faelle[] = {
        {.auth = true, .benutzer = "huber", .passwort = "anders"},
        {.abbruch = FakeSmtpServer::Abbruch::ImData},
    };
    for (const auto &fall : faelle) {
        FakeSmtpServer sink(fall);
        mailen(sink);
        EXPECT_TRUE(sink.mails().isEmpty());
        // The responder belongs to the fixture and collects the boxes of both cases, so the checks
        // look at the last one.
        ASSERT_FALSE(boxes.shown().isEmpty());
        EXPECT_EQ(boxes.shown().last().type, MsgDlgType::Error);
        EXPECT_TRUE(
            boxes.texts().last().startsWith(u"Die e-Mail wurde nicht erfolgreich versandt."_s));
        EXPECT_TRUE(gesendet().isEmpty());
    }
}
