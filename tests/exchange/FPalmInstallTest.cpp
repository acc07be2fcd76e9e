/*
 * Runs the handheld installation wizard and the checks before it against a fake desktop software,
 * so no device and no real HotSync are needed. The fixture installs the fake as the current
 * Handheld and puts the previous one back afterwards. A test sets the fake's fields, moves the
 * wizard on with weiter() or zeitgeberTick(), and then reads the page, the fake's record and the
 * values the wizard handed to its save callbacks. Message boxes are answered and recorded by a
 * ScriptedResponder, which has to exist before the call that opens the box. The last test covers
 * the dialog for the next sync action and uses none of this.
 */
#include <exchange/FPalmInstall.h>
#include <platform/Handheld.h>
#include <platform/HandheldLinux.h>

#include <support/ScriptedResponder.h>

#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// The handheld desktop software as a test drives it: users, a HotSync that runs when the test
// says so, the conduit's marker and a record of what the wizard asked.
class FakeHandheld final : public Handheld
{
public:
    QString nichtVerfuegbar() const override { return {}; }
    // One field decides both things: an empty ladeFehler means success, any other text means
    // failure and is also the message.
    bool bibliothekenLaden(QString &fehler) override
    {
        fehler = ladeFehler;
        return fehler.isEmpty();
    }
    // The path is filled in even when the answer is -1, so a caller has to go by the return value,
    // where 0 means found.
    int desktopPfad(QString &pfad) override
    {
        pfad = QStringLiteral("/opt/palm");
        return installiert ? 0 : -1;
    }
    int benutzerAnzahl() override { return int(nutzer.size()); }
    bool benutzer(int index, QString &name) override
    {
        // value() gives an empty string for an index outside the list, which turns into the answer
        // false instead of a crash.
        name = nutzer.value(index);
        return !name.isEmpty();
    }
    bool dateiInstallieren(const QString &benutzer, const QString &datei) override
    {
        // Keeps the file name without its folder, as the temporary path differs from run to run.
        // An entry reads "Hofhandy: pnoJpegLib.prc".
        vorgemerkt << benutzer + QStringLiteral(": ") + datei.section(u'/', -1);
        return true;
    }
    unsigned apiStatus() override { return status; }
    bool synchronisiertGerade() override { return synchronisiert; }
    void hotsyncManagerBeenden() override { manager = false; }
    void hotsyncManagerStarten() override { manager = true; }
    void conduitRegistrieren() override
    {
        // Failure is reported by an exception, not by a return value; conduit then stays false.
        if (!conduitFehler.isEmpty())
            throw std::runtime_error(conduitFehler.toStdString());
        conduit = true;
    }
    bool markerVorhanden() override { return marker; }
    void markerLoeschen() override { marker = false; }
    void installationSperren() override { gesperrt = true; }
    void installationFreigeben() override { gesperrt = false; }

    // The defaults describe a machine on which everything is ready: software installed, one user,
    // manager running, no HotSync and no marker. A test changes just what its case needs.
    QString ladeFehler;
    bool installiert = true;
    QStringList nutzer{QStringLiteral("Hofhandy")};
    unsigned status = Handheld::kApiBereit;
    bool synchronisiert = false;
    bool manager = true;
    bool conduit = false;
    bool marker = false;
    bool gesperrt = false;
    QString conduitFehler;
    QStringList vorgemerkt;
};

// The members used by the tests are public because the lambdas in the table of checks reach them
// through a PalmInstallTest reference, which protected access would not allow.
class PalmInstallTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        // Done before the ASSERT: TearDown runs even after a failed SetUp and would otherwise
        // install a null pointer.
        m_vorher = Handheld::install(&palm);
        ASSERT_TRUE(m_programm.isValid());
        frisch();
    }
    // A fresh desktop software and a complete program folder.
    void frisch()
    {
        // Assigns a new state to the same object, so the pointer given to Handheld::install()
        // stays valid.
        palm = FakeHandheld();
        // Empty files are enough to pass the checks. Opening for writing also brings back a file
        // that an earlier case removed.
        for (const char *datei : {"HVBovaroMobil.prc", "pnoJpegLib.prc"}) {
            QFile f(m_programm.filePath(QString::fromLatin1(datei)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
    }
    void TearDown() override { Handheld::install(m_vorher); }

    // An empty frueherUser stands for no earlier installation. The callbacks write into the
    // fixture instead of the settings, so the wizard must not outlive it.
    std::unique_ptr<TfrmPalmInstall> wizard(const QString &frueherUser = {})
    {
        TPalmEinstellungen e;
        e.palmUser = frueherUser;
        e.speichereUser = [this](const QString &u) { gespeicherterUser = u; };
        e.speichereAktion = [this](int a) { gespeicherteAktion = a; };
        return std::make_unique<TfrmPalmInstall>(nullptr, m_programm.path(), std::move(e));
    }

    FakeHandheld palm;
    QTemporaryDir m_programm;
    QString gespeicherterUser;
    int gespeicherteAktion = 0;

private:
    Handheld *m_vorher = nullptr;
};

} // namespace

TEST_F(PalmInstallTest, TheChecksStopWithTheirMessageBeforeTheWizardOpens)
{
    // One case: vorbereiten spoils one thing in a complete setup, and an empty meldung means that
    // no box may appear.
    struct Fall
    {
        const char *name;
        std::function<void(PalmInstallTest &)> vorbereiten;
        bool ergebnis;
        QString meldung;
    };
    const Fall faelle[] = {
        {"everything there", [](PalmInstallTest &) {}, true, {}},
        {"a library missing",
            [](PalmInstallTest &t) {
                // The check looks for the part before the line break only, so the rest of the
                // message does not matter to it.
                t.palm.ladeFehler = QStringLiteral("Kann DLL hsapi.dll nicht laden.\r"
                                                   "Die Installation ist defekt.");
            },
            false, QStringLiteral("Kann DLL hsapi.dll nicht laden.")},
        {"no desktop software", [](PalmInstallTest &t) { t.palm.installiert = false; }, false,
            QStringLiteral("Konnte die Installation der Palm Desktop Software nicht finden.")},
        {"the handheld program missing",
            [](PalmInstallTest &t) {
                QFile::remove(t.m_programm.filePath(QStringLiteral("HVBovaroMobil.prc")));
            },
            false, QStringLiteral("Die Datei HVBovaroMobil.prc fehlt")},
        {"the picture library missing",
            [](PalmInstallTest &t) {
                QFile::remove(t.m_programm.filePath(QStringLiteral("pnoJpegLib.prc")));
            },
            false, QStringLiteral("Die Datei pnoJpegLib.prc fehlt")},
    };
    for (const Fall &fall : faelle) {
        SCOPED_TRACE(fall.name);
        // Has to come before vorbereiten(), or it would repair what the case has just spoiled.
        frisch();
        fall.vorbereiten(*this);
        // One responder for each case, so that the count of boxes starts at zero every time.
        ScriptedResponder boxen;
        EXPECT_EQ(PalmInstallPruefen(m_programm.path()), fall.ergebnis);
        if (fall.meldung.isEmpty())
            EXPECT_TRUE(boxen.shown().isEmpty());
        else {
            ASSERT_EQ(boxen.shown().size(), 1);
            EXPECT_TRUE(boxen.shown()[0].text.contains(fall.meldung))
                << boxen.texts()[0].toStdString();
        }
    }
}

TEST(PalmInstallLinux, LinuxAnswersThatTheDesktopSoftwareIsNotInstalled)
{
    HandheldLinux linux;
    // The installed object lives on this function's stack, so the previous one has to be put back
    // before the test returns.
    Handheld *vorher = Handheld::install(&linux);
    ScriptedResponder boxen;
    // The folder does not exist either, yet the single message is about the desktop software: that
    // check comes before the one for the program files.
    EXPECT_FALSE(PalmInstallPruefen(QStringLiteral("/nirgends")));
    ASSERT_EQ(boxen.shown().size(), 1);
    EXPECT_TRUE(boxen.shown()[0].text.startsWith(
        u"Konnte die Installation der Palm Desktop Software nicht finden."));
    EXPECT_THROW(linux.conduitRegistrieren(), std::runtime_error);
    Handheld::install(vorher);
}

TEST_F(PalmInstallTest, OneUserAndNoEarlierInstallationGoStraightToTheInstallation)
{
    auto w = wizard();
    // With one user and nothing to save, both optional pages are skipped. The next click already
    // installs, and the button says so.
    EXPECT_EQ(w->weiterKnopf()->text(), u"&Installieren");
    EXPECT_FALSE(w->seiteAktiv(TfrmPalmInstall::Benutzer));
    EXPECT_FALSE(w->seiteAktiv(TfrmPalmInstall::HotsyncSicherung));

    w->weiter();
    EXPECT_EQ(w->seite(), TfrmPalmInstall::Hotsync);
    EXPECT_EQ(palm.vorgemerkt,
        (QStringList{QStringLiteral("Hofhandy: HVBovaroMobil.prc"),
            QStringLiteral("Hofhandy: pnoJpegLib.prc")}));
    // The configuration dialog shows action 3 as "nur PC -> Palm", as the last test of this file
    // checks.
    EXPECT_EQ(gespeicherteAktion, 3);
    EXPECT_TRUE(palm.conduit);
    EXPECT_TRUE(palm.manager);
    // The lock is taken when the installation starts and is held until the wizard is closed, here
    // by accept().
    EXPECT_TRUE(palm.gesperrt);
    EXPECT_EQ(w->status(), TfrmPalmInstall::isVorSync2);

    // The conduit served the HotSync (its marker), the run ends: the wizard moves on by itself.
    palm.marker = true;
    palm.synchronisiert = true;
    // Each tick looks at the fake once. The first sees the HotSync running and changes the status,
    // the second finds it still running and stays on the page, the third finds it ended with the
    // marker set and goes to the last page.
    w->zeitgeberTick();
    EXPECT_EQ(w->status(), TfrmPalmInstall::isSync2);
    w->zeitgeberTick();
    EXPECT_EQ(w->seite(), TfrmPalmInstall::Hotsync);
    palm.synchronisiert = false;
    w->zeitgeberTick();
    EXPECT_EQ(w->seite(), TfrmPalmInstall::Fertig);
    // The user is stored at the end, not when the files are queued: in the test for closing early
    // it is still empty on the HotSync page.
    EXPECT_EQ(gespeicherterUser, u"Hofhandy");
    EXPECT_FALSE(palm.marker); // taken as confirmed

    w->accept();
    EXPECT_FALSE(palm.gesperrt);
}

TEST_F(PalmInstallTest, AnEarlierInstallationIsSavedFirstAndTheUserIsChosen)
{
    // Two users and an earlier user bring in both optional pages, the saving HotSync and the
    // choice of the user.
    palm.nutzer = {QStringLiteral("Anna"), QStringLiteral("Bernd")};
    auto w = wizard(QStringLiteral("Anna"));
    EXPECT_EQ(w->weiterKnopf()->text(), u"&Weiter");
    w->weiter();
    EXPECT_EQ(w->seite(), TfrmPalmInstall::HotsyncSicherung);
    EXPECT_EQ(w->status(), TfrmPalmInstall::isVorSync1);

    // The saving HotSync runs and ends: on to the user page without a click.
    palm.synchronisiert = true;
    w->zeitgeberTick();
    EXPECT_EQ(w->status(), TfrmPalmInstall::isSync1);
    // The marker stays false in this test, so the end of the saving HotSync is enough to move on;
    // no confirmation by the conduit is needed.
    palm.synchronisiert = false;
    w->zeitgeberTick();
    EXPECT_EQ(w->seite(), TfrmPalmInstall::Benutzer);
    EXPECT_EQ(w->weiterKnopf()->text(), u"&Installieren");
    // Nothing may be queued yet, as the files are recorded for a particular user and none has been
    // chosen so far.
    EXPECT_TRUE(palm.vorgemerkt.isEmpty());

    // Picks Bernd although Anna was the earlier user, which shows that the choice on the page
    // wins.
    w->users()->setCurrentRow(1);
    w->weiter();
    EXPECT_EQ(w->seite(), TfrmPalmInstall::Hotsync);
    EXPECT_EQ(w->palmUser(), u"Bernd");
    EXPECT_TRUE(palm.vorgemerkt.first().startsWith(u"Bernd: "));
}

TEST_F(PalmInstallTest, ClosingBeforeTheHotSyncAsksWhetherToAbort)
{
    auto w = wizard();
    // The wizard has to be shown, or the checks of isVisible() below would say nothing about
    // reject().
    w->show();
    w->weiter();
    ASSERT_EQ(w->seite(), TfrmPalmInstall::Hotsync);
    {
        // The block ends this responder before the next one is made, so each step has its own
        // answer and its own count.
        ScriptedResponder boxen;
        boxen.press(MsgDlgBtn::No);
        w->reject();
        ASSERT_EQ(boxen.shown().size(), 1);
        EXPECT_TRUE(
            boxen.shown()[0].text.startsWith(u"Es sind noch keine bzw. nicht ausreichende"));
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(gespeicherterUser.isEmpty());
    }
    {
        // "Weiter" asks the same and stays.
        ScriptedResponder boxen;
        boxen.press(MsgDlgBtn::No);
        w->weiter();
        EXPECT_EQ(w->seite(), TfrmPalmInstall::Hotsync);
    }
    ScriptedResponder boxen;
    boxen.press(MsgDlgBtn::Yes);
    w->reject();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(gespeicherterUser, u"Hofhandy"); // as designed: the user is kept
    EXPECT_FALSE(palm.gesperrt);
}

TEST_F(PalmInstallTest, AFailingConduitRegistrationStopsOnTheWelcomePage)
{
    // Set before weiter(), which registers the conduit. The text of the exception has to reach the
    // user unchanged, as the one box of this test.
    palm.conduitFehler = QStringLiteral("Zugriff verweigert");
    auto w = wizard();
    ScriptedResponder boxen;
    w->weiter();
    EXPECT_EQ(w->seite(), TfrmPalmInstall::Willkommen);
    EXPECT_EQ(boxen.texts(), QStringList{QStringLiteral("Zugriff verweigert")});
}

TEST(Konfiguration, TheNextSyncShowsTheActionAndTheButtonsSetIt)
{
    // Actions 0 and 4 share one text, so syncAction() is compared too: the number set must survive
    // although the text cannot tell the two apart.
    const std::pair<int, const char16_t *> faelle[]
        = {{3, u"nur PC -> Palm"}, {5, u"Datensicherung, keine Synchronisation"},
            {0, u"beide Richtungen, PC <-> Palm"}, {4, u"beide Richtungen, PC <-> Palm"}};
    TfrmKonfiguration dialog;
    for (const auto &[aktion, text] : faelle) {
        dialog.setSyncAction(aktion);
        EXPECT_EQ(dialog.nSync(), QStringView(text));
        EXPECT_EQ(dialog.syncAction(), aktion);
    }
    const auto knoepfe = dialog.findChildren<QPushButton *>();
    // The button is found by its caption. The table leaves the dialog at action 4, so the 5 read
    // afterwards comes from the click.
    for (QPushButton *knopf : knoepfe) {
        if (knopf->text() == u"Datensicherung")
            knopf->click();
    }
    EXPECT_EQ(dialog.syncAction(), 5);
}
