/*
 * Runs the program's start against fakes and checks which steps happen, in which order and with
 * which exit code. umgebung() builds the fakes: the step fakes add their name to schritte, obey
 * the settings a test has made (such as fehlerIn, signalIn or pruefenOk) and note what they see in
 * fields of the fixture. run() builds one ProgrammStart, lends it to the fakes through the pointer
 * start, and checks afterwards that nothing of it is left. A test therefore makes its settings
 * first, calls run(), and then reads schritte, the recorded boxes, debug.txt or the captured
 * standard error. The tests of TParameter and StartStandard need none of this and call their code
 * directly.
 */
#include <support/Testumgebung.h>

#include <common/HVDebug.h>
#include <controls/Meldungen.h>
#include <controls/ProgrammDatum.h>
#include <core/start/FSplash.h>
#include <core/start/Parameter.h>
#include <core/start/ProgrammStart.h>
#include <core/start/StartStandard.h>
#include <db/Database.h>
#include <support/ScriptedResponder.h>

#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <stdexcept>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// What the program writes to standard error while it lives.
class StandardFehler
{
public:
    // Descriptor 2 itself is redirected, not just the C stream, so output written past stdio is
    // caught as well.
    StandardFehler()
    {
        // Text still buffered belongs to the time before; without the flush it would end up in the
        // file.
        std::fflush(stderr);
        // The second descriptor keeps the original target open, because dup2 below closes
        // descriptor 2 before reusing it. The destructor needs it to put things back.
        m_alt = ::dup(STDERR_FILENO);
        m_datei = std::tmpfile();
        ::dup2(::fileno(m_datei), STDERR_FILENO);
    }
    // Undoes the constructor: standard error gets its old target back, and the copy and the file
    // are closed.
    ~StandardFehler()
    {
        // Must come before dup2: what is still buffered belongs to the file and would otherwise
        // appear on the real standard error.
        std::fflush(stderr);
        ::dup2(m_alt, STDERR_FILENO);
        ::close(m_alt);
        // A file from tmpfile() has no name to clean up and is removed when it is closed.
        std::fclose(m_datei);
    }
    // A copy would restore and close the same descriptors a second time.
    StandardFehler(const StandardFehler &) = delete;
    StandardFehler &operator=(const StandardFehler &) = delete;

    // Can be called while the redirection is active. Descriptor 2 shares its file position with
    // m_datei, so rewinding also moves the place where the next output would be written; reading
    // up to the end puts it back behind the last byte.
    QByteArray text() const
    {
        std::fflush(stderr);
        QByteArray out;
        std::rewind(m_datei);
        char puffer[4096];
        // Appends exactly the n bytes read, so the short last block brings no leftovers of the one
        // before; a count of 0 ends the loop.
        for (size_t n; (n = std::fread(puffer, 1, sizeof puffer, m_datei)) > 0;)
            out.append(puffer, qsizetype(n));
        return out;
    }

private:
    int m_alt = -1;
    std::FILE *m_datei = nullptr;
};

// Returns an empty array when the file cannot be opened, so a missing log fails the caller's
// contains() check and does not stop the test.
QByteArray dateiInhalt(const QString &pfad)
{
    QFile datei(pfad);
    return datei.open(QIODevice::ReadOnly) ? datei.readAll() : QByteArray();
}

// Holds uncommitted work in a transaction of its own on the data module's connection, as a
// list window would, and notes at its end whether the connection was still there.
class TransaktionsFenster final : public QWidget
{
public:
    // The insert is executed but not committed: row 77 stays pending in m_ta until the window is
    // destroyed.
    TransaktionsFenster(bool &verbundenAmEnde)
        : m_verbundenAmEnde(verbundenAmEnde)
    {
        db::Query q(m_ta, u"INSERT INTO T_BETRIEBSGRUPPEN (ID, BEZEICHNUNG) VALUES (77, 'X')"_s);
        q.execute();
    }
    // The body runs before the members are destroyed, so the connection is checked at the moment
    // when m_ta still has to be ended on it. A DM that is already null counts as not connected.
    ~TransaktionsFenster() override { m_verbundenAmEnde = DM && DM->Datenbank().isAttached(); }

private:
    // Dereferences DM, so the window may only be created while the data module exists.
    db::Transaction m_ta{DM->Datenbank()};
    // Refers to a field of the fixture, because the result is written when the window dies and has
    // to be readable after that.
    bool &m_verbundenAmEnde;
};

// The start with every outside part replaced by a fake that writes what happens into a log.
class ProgrammStartTest : public ::testing::Test
{
protected:
    // The lambdas capture the fixture and some dereference start, so they may only be called while
    // run() has that pointer set.
    StartUmgebung umgebung()
    {
        StartUmgebung u;
        // The step is logged before the throw, so a failing step still appears in schritte.
        u.einzigeInstanz = [this] {
            schritte << u"einzigeInstanz"_s;
            if (fehlerIn == u"einzigeInstanz")
                throw std::runtime_error("Die Sperrdatei /daten/HV_Bovaro.lock kann nicht "
                                         "angelegt werden.");
            return einzig;
        };
        // Notes the time of the screen check; the minimum time of the splash is measured from
        // here.
        u.bildschirm = [this] {
            schritte << u"bildschirm"_s;
            bildschirmZeit = QDeadlineTimer::current();
            return bildschirm;
        };
        // Not a step, so it leaves no entry in schritte. The debug log of a run lands in this
        // folder.
        u.datenordner = [this] { return ordner.path(); };
        // The returned object is the context of the connection: once the start destroys it,
        // EinstellungenChange is no longer counted.
        u.einstellungenErzeugen = [this](TDM &dm) {
            schritte << u"einstellungen"_s;
            auto objekt = std::make_unique<QObject>();
            QObject::connect(
                &dm, &TDM::EinstellungenChange, objekt.get(), [this] { ++einstellungenGeladen; });
            return objekt;
        };
        // Looks at what is still alive at this point of the shutdown. The main window should be
        // gone already and the database still connected; both fields start with the opposite
        // value, so a skipped step cannot pass for a correct one.
        u.einstellungenFreigeben = [this](TDM &dm) {
            schritte << u"einstellungenFreigeben"_s;
            fensterBeimFreigeben = start && start->hauptfenster();
            verbundenBeimFreigeben = dm.IsDBAktiv();
        };
        u.titelbild = [] { return QStringLiteral(BOVARO_SOURCE_DIR "/resources/Titel.jpg"); };
        // The order matters: the test's hook runs first, then the splash and the number of boxes
        // are noted, and only then may the step fail. Boxes opened by the hook are therefore
        // included in meldungenVorPruefen.
        u.datenbankPruefen = [this](bool ohneFragen) {
            schritte << u"datenbankPruefen"_s;
            ohneFragenBeimPruefen = ohneFragen;
            if (beimPruefen)
                beimPruefen();
            splashBeimPruefen = start->splash() && start->splash()->hatBild();
            meldungenVorPruefen = boxes.shown().size();
            if (fehlerIn == u"datenbankPruefen")
                throw std::runtime_error("Die Prüfung ging schief.");
            return pruefenOk;
        };
        // The window carries a QMdiArea because the fake message loop looks for one to put its
        // child window in.
        u.hauptfensterErzeugen = [this] {
            schritte << u"hauptfenster"_s;
            if (fehlerIn == u"hauptfenster")
                throw std::runtime_error("kein Fenster");
            auto fenster = std::make_unique<QMainWindow>();
            fenster->setCentralWidget(new QMdiArea(fenster.get()));
            return fenster;
        };
        // Three outcomes: a termination signal in the middle of connecting, a plain refusal, or a
        // real connection to the test database.
        u.datenbankVerbinden = [this](TDM &dm) {
            schritte << u"verbinden"_s;
            if (signalIn == u"verbinden") {
                // The session ends while the wait window probes the server: the windows close,
                // then the connection's failure would open a box nobody closes.
                SetzeProgrammEndet();
                ZeigeFehler(u"Die Verbindung zur Datenbank ist fehlgeschlagen."_s);
                return false;
            }
            // With verbindenOk false InitDB() is not called at all, so the refusal leaves no
            // half-open connection.
            return verbindenOk && dm.InitDB(verbindung());
        };
        u.hauptfensterFuellen = [this](QMainWindow &) {
            schritte << u"fuellen"_s;
            if (fehlerIn == u"fuellen")
                throw std::runtime_error("Statusleiste");
        };
        // After the signal the step returns normally; the start has to notice by itself that the
        // program is ending.
        u.terminlisteOeffnen = [this](QMainWindow &) {
            schritte << u"terminliste"_s;
            if (signalIn == u"terminliste")
                SetzeProgrammEndet();
            if (fehlerIn == u"terminliste")
                throw std::runtime_error("Liste");
        };
        // Does not wait, it only keeps the deadline it was given, so the tests lose no second per
        // run.
        u.wartenBis = [this](const QDeadlineTimer &bis) {
            schritte << u"warten"_s;
            splashBis = bis;
            splashBeimWarten = start->splash() && start->splash()->isVisible();
            fensterBeimWarten = start->hauptfenster()->isVisible();
        };
        // Stands for the user's session. It leaves two pieces of uncommitted work behind, row 77
        // in a child window's own transaction and row 78 in TAStammdaten, which the shutdown then
        // has to deal with.
        u.nachrichtenschleife = [this] {
            schritte << u"schleife"_s;
            splashInSchleife = start->splash() != nullptr;
            auto *mdi = start->hauptfenster()->findChild<QMdiArea *>();
            // The MDI area takes ownership, so the child window dies together with the main
            // window.
            mdi->addSubWindow(new TransaktionsFenster(kindVerbundenAmEnde))->show();
            db::Query q(DM->TAStammdaten(),
                u"INSERT INTO T_BETRIEBSGRUPPEN (ID, BEZEICHNUNG) VALUES (78, 'Y')"_s);
            q.execute();
            // Differs from the 0 and 1 of the other endings, so a test can tell that the code of
            // the loop is passed through.
            return 5;
        };
        return u;
    }

    DatenbankVerbindung verbindung() const
    {
        return {database.path(), {TestDatabase::programUserName(), {}, {}}, {u"SYSDBA"_s, {}, {}}};
    }

    // Performs one complete start and shutdown with the given switches and returns the exit code.
    // The three checks hold for every ending, also a refused or failed one: no data module, splash
    // or main window may remain. It does not clear schritte; a test with several runs does that
    // itself.
    int run(const QStringList &schalter = {})
    {
        SetDebugLogFile("/dev/null"); // each run decides about the log file anew
        ProgrammStart programm(QStringList{u"HV_Bovaro"_s} + schalter, umgebung());
        // Has to be set before programm.run(), because the fakes reach the splash and the main
        // window through it, and is reset before the local object goes out of scope.
        start = &programm;
        const int code = programm.run();
        EXPECT_EQ(DM, nullptr);
        EXPECT_EQ(programm.splash(), nullptr);
        EXPECT_EQ(programm.hauptfenster(), nullptr);
        start = nullptr;
        return code;
    }

    QString debugDatei() const { return ordner.filePath(u"debug.txt"_s); }

    // The flag does not belong to the fixture, so it would outlive the test and make the next
    // start believe that the program is ending.
    void TearDown() override { SetzeProgrammEndet(false); }

    // Records the message boxes of a run. Tests that loop over cases put a responder of their own
    // into the loop, so that each case starts with an empty record.
    ScriptedResponder boxes;
    TestDatabase database;
    QTemporaryDir ordner;
    ProgrammStart *start = nullptr;
    QStringList schritte;

    bool einzig = true;
    // Obeyed by the steps verbinden and terminliste.
    QString signalIn; // the step during which a termination signal arrives
    // Optional code of the test that runs inside the database check, for example to open a box
    // there.
    std::function<void()> beimPruefen;
    bool ohneFragenBeimPruefen = false;
    QSize bildschirm{1280, 800};
    bool pruefenOk = true;
    bool verbindenOk = true;
    // Name of the step whose fake throws. It is obeyed by einzigeInstanz, datenbankPruefen,
    // hauptfenster, fuellen and terminliste.
    QString fehlerIn;

    QDeadlineTimer bildschirmZeit;
    QDeadlineTimer splashBis;
    int einstellungenGeladen = 0;
    // -1 means that the check was not reached, as opposed to 0 for no box before it.
    qsizetype meldungenVorPruefen = -1;
    bool splashBeimPruefen = false;
    bool splashBeimWarten = false;
    bool fensterBeimWarten = false;
    // Starts as true, so the expected false can only come from the loop itself.
    bool splashInSchleife = true;
    bool fensterBeimFreigeben = true;
    bool verbundenBeimFreigeben = false;
    bool kindVerbundenAmEnde = false;
};

// A leading minus or slash makes an argument a switch and is removed; the rest counts as
// parameters. Both lists are upper-cased, which turns ß into SS, and a lone dash still gives one
// switch with no text.
TEST(TParameter, SwitchTable)
{
    struct Case
    {
        const char *name;
        QStringList argumente;
        QStringList switches;
        QStringList params;
    };
    const Case cases[] = {
        {"minus, any case", {u"-hinweise"_s, u"-Debug"_s}, {u"HINWEISE"_s, u"DEBUG"_s}, {}},
        {"slash", {u"/DBUPDATE"_s, u"/protokoll"_s}, {u"DBUPDATE"_s, u"PROTOKOLL"_s}, {}},
        {"parameters kept whole", {u"datei.txt"_s, u"-updated"_s, u"zwei worte"_s}, {u"UPDATED"_s},
            {u"DATEI.TXT"_s, u"ZWEI WORTE"_s}},
        {"quotes are not glued", {u"\"eins"_s, u"zwei\""_s}, {}, {u"\"EINS"_s, u"ZWEI\""_s}},
        {"umlauts upper-cased", {u"-größe"_s}, {u"GRÖSSE"_s}, {}},
        {"a lone dash", {u"-"_s}, {QString()}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The first element is the program's path and has to be skipped: starting with a slash, it
        // would otherwise be listed as a switch.
        const TParameter p(QStringList{u"/usr/bin/HV_Bovaro"_s} + c.argumente);
        EXPECT_EQ(p.SwitchList(), c.switches);
        EXPECT_EQ(p.ParamList(), c.params);
    }
    const TParameter p({u"HV_Bovaro"_s, u"-hinweise"_s});
    EXPECT_TRUE(p.IsSwitch(u"HINWEISE"_s));
    EXPECT_FALSE(p.IsSwitch(u"hinweise"_s)); // callers ask in upper case
    EXPECT_FALSE(p.IsParam(u"HINWEISE"_s));
    // With true as second argument the spelling is kept: -Debug becomes Debug and not DEBUG.
    const TParameter exakt({u"HV_Bovaro"_s, u"-Debug"_s}, true);
    EXPECT_EQ(exakt.SwitchList(), QStringList{u"Debug"_s});
}

TEST_F(ProgrammStartTest, ARunGoesThroughThePhasesAndShutsDownInOrder)
{
    EXPECT_EQ(run(), 5);
    EXPECT_EQ(schritte,
        (QStringList{u"einzigeInstanz"_s, u"bildschirm"_s, u"einstellungen"_s,
            u"datenbankPruefen"_s, u"hauptfenster"_s, u"verbinden"_s, u"fuellen"_s, u"warten"_s,
            u"terminliste"_s, u"schleife"_s, u"einstellungenFreigeben"_s}));
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_EQ(einstellungenGeladen, 1); // after the connect
    // The splash stands from the settings to the appointment list, at least one second after
    // the screen check.
    EXPECT_TRUE(splashBeimPruefen);
    EXPECT_TRUE(splashBeimWarten);
    EXPECT_TRUE(fensterBeimWarten);
    EXPECT_FALSE(splashInSchleife);
    // Dividing nanoseconds by 1e6 gives milliseconds. A screen check at 5.000 s and a splash
    // deadline of 6.000 s give 1000; the tolerance of 50 covers the time that passes between the
    // two clock readings.
    EXPECT_NEAR(
        double(splashBis.deadlineNSecs() - bildschirmZeit.deadlineNSecs()) / 1e6, 1000.0, 50.0);
    // Windows go before the settings, the settings before the connection.
    EXPECT_FALSE(fensterBeimFreigeben);
    EXPECT_TRUE(verbundenBeimFreigeben);
    EXPECT_TRUE(kindVerbundenAmEnde);
    // Nothing uncommitted was kept; the data were initialised.
    EXPECT_EQ(database.admin().isAttached(), true);
    // A separate connection sees only what was committed. Had the shutdown committed the open
    // work, the list would also hold 77 or 78.
    db::Transaction ta(database.admin());
    db::Query q(ta, u"SELECT LIST(ID) FROM T_BETRIEBSGRUPPEN"_s);
    EXPECT_EQ(db::Field({}, q.scalar()).asString(), u"1"_s);
}

TEST_F(ProgrammStartTest, TheScreenMustHaveAtLeast1024x600)
{
    struct Case
    {
        QSize groesse;
        bool passt;
    };
    // Each refused size misses the limit by one pixel in one direction; 1024 x 600 itself is still
    // accepted.
    const Case cases[]
        = {{{1024, 599}, false}, {{1023, 600}, false}, {{1024, 600}, true}, {{1920, 1080}, true}};
    for (const Case &c : cases) {
        // Packs both numbers into one for the failure message: 1024 x 599 becomes 10240599.
        SCOPED_TRACE(c.groesse.width() * 10000 + c.groesse.height());
        ScriptedResponder meldungen;
        schritte.clear();
        bildschirm = c.groesse;
        pruefenOk = false; // ends the start right after the check when the screen passes
        // Both outcomes end with 1, here through the screen and there through pruefenOk, so only
        // schritte shows which check ended the start.
        EXPECT_EQ(run(), 1);
        EXPECT_EQ(schritte.contains(u"datenbankPruefen"_s), c.passt);
        if (c.passt) {
            EXPECT_TRUE(meldungen.shown().isEmpty());
        } else {
            EXPECT_EQ(meldungen.texts(),
                QStringList{u"Um das Programm verwenden zu können ist mindestens\neine "
                            "Bildschirmauflösung von\n\n         1024 x 600 Bildpunkten in "
                            "256 Farben\n\nerforderlich!"_s});
            EXPECT_FALSE(schritte.contains(u"einstellungen"_s));
        }
    }
}

// The switch works with minus or slash and in any case. The list of steps also shows that the
// screen is not asked about, and that the settings are released although no main window was ever
// built.
TEST_F(ProgrammStartTest, DbUpdateEndsBeforeTheMainWindow)
{
    for (const QString &schalter : {u"-dbupdate"_s, u"/DBUPDATE"_s, u"-DbUpdate"_s}) {
        SCOPED_TRACE(schalter.toStdString());
        schritte.clear();
        pruefenOk = true;
        EXPECT_EQ(run({schalter}), 0);
        EXPECT_EQ(schritte,
            (QStringList{u"einzigeInstanz"_s, u"einstellungen"_s, u"datenbankPruefen"_s,
                u"einstellungenFreigeben"_s}));
        EXPECT_FALSE(splashBeimPruefen);
        EXPECT_TRUE(ohneFragenBeimPruefen); // nobody would answer a question
    }
    schritte.clear();
    pruefenOk = false;
    EXPECT_EQ(run({u"-dbupdate"_s}), 1); // a refused check ends with an error code
    EXPECT_FALSE(schritte.contains(u"hauptfenster"_s));
}

// -dbupdate runs unattended (a package's install step): no box waits for a click. Each box is
// logged and printed and counts as closed; a failure ends with a non-zero code.
TEST_F(ProgrammStartTest, DbUpdateNeverWaitsForAClick)
{
    // Starts with None, so the No expected below must have been given as the answer to the
    // question.
    int antwort = ModalResult::None;
    // The question is asked inside the check, and the same step throws right afterwards, so one
    // run covers both a box with buttons and an exception.
    beimPruefen = [&antwort] {
        antwort = ZeigeMeldung(u"Wollen Sie das Update jetzt direkt starten?"_s,
            MsgDlgType::Error, MsgDlgBtn::Yes | MsgDlgBtn::No);
    };
    fehlerIn = u"datenbankPruefen"_s;
    QByteArray fehler;
    {
        StandardFehler umgeleitet;
        EXPECT_EQ(run({u"-dbupdate"_s}), 1);
        // The text has to be fetched before the scope ends, because the destructor closes the file
        // that holds it.
        fehler = umgeleitet.text();
    }
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join(u'|').toStdString();
    // Unattended, a Yes/No question is answered with No, so nothing is started without consent.
    EXPECT_EQ(antwort, ModalResult::No);
    EXPECT_TRUE(fehler.contains("Die Prüfung ging schief.")) << fehler.toStdString();
    EXPECT_TRUE(fehler.contains("Wollen Sie das Update jetzt direkt starten?"));
}

// Whatever fails, from the very first step on (the instance lock on a full disk), the
// unattended run ends with its reason on standard error and no box.
TEST_F(ProgrammStartTest, DbUpdateNeverWaitsWhateverFails)
{
    struct Fall
    {
        QString schritt;
        QByteArray grund;
    };
    // One failure before the settings exist and one after, so the unattended handling must already
    // be in force at the first step.
    const Fall faelle[] = {
        {u"einzigeInstanz"_s, "HV_Bovaro.lock kann nicht angelegt werden"},
        {u"datenbankPruefen"_s, "Die Prüfung ging schief."},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.schritt.toStdString());
        fehlerIn = f.schritt;
        QByteArray fehler;
        {
            StandardFehler umgeleitet;
            EXPECT_EQ(run({u"-dbupdate"_s}), 1);
            fehler = umgeleitet.text();
        }
        EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join(u'|').toStdString();
        EXPECT_TRUE(fehler.contains(f.grund)) << fehler.toStdString();
    }
}

// The offscreen platform of a package's install step has an 800 x 600 screen: the update is
// done all the same, with no box about the screen.
TEST_F(ProgrammStartTest, DbUpdateNeedsNoScreen)
{
    // In a normal start this size would be refused, as 1023 x 600 already is.
    bildschirm = QSize(800, 600);
    pruefenOk = true;
    EXPECT_EQ(run({u"-dbupdate"_s}), 0);
    EXPECT_TRUE(schritte.contains(u"datenbankPruefen"_s));
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join(u'|').toStdString();
}

TEST_F(ProgrammStartTest, SwitchesThatHideTheSplash)
{
    struct Case
    {
        QString schalter;
        bool splash;
        bool logDatei;
    };
    // The /Protokoll case has to stay last: debug.txt is removed before each run, and the checks
    // after the loop read the one this case leaves behind.
    const Case cases[] = {
        {u"-hinweise"_s, false, false}, {u"-DEBUG"_s, false, true}, {u"/Protokoll"_s, true, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.schalter.toStdString());
        schritte.clear();
        QFile::remove(debugDatei());
        // Both fields are preset to the wrong value, so a step that is not reached cannot leave
        // the expected one from the run before.
        splashBeimPruefen = !c.splash;
        splashBeimWarten = !c.splash;
        EXPECT_EQ(run({c.schalter}), 5);
        EXPECT_EQ(splashBeimPruefen, c.splash);
        EXPECT_EQ(splashBeimWarten, c.splash);
        EXPECT_TRUE(schritte.contains(u"terminliste"_s));
        EXPECT_EQ(QFile::exists(debugDatei()), c.logDatei);
    }
    // The log of a run with -protokoll holds the shutdown, the rollback of the transaction left
    // active, and no password.
    QFile log(debugDatei());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    // Latin-1 is enough here because the texts searched for are plain ASCII.
    const QString text = QString::fromLatin1(log.readAll());
    // Caused by row 78, which the fake message loop leaves uncommitted.
    EXPECT_TRUE(text.contains(u"Transaktion TAStammdaten ist noch aktiv!"_s));
    EXPECT_TRUE(text.contains(u"Programmende"_s));
}

TEST_F(ProgrammStartTest, UpdatedSaysSoBeforeTheCheck)
{
    EXPECT_EQ(run({u"-updated"_s}), 5);
    EXPECT_EQ(boxes.texts(),
        QStringList{u"Das Update wurde abgeschlossen.\nHV Bovaro wird nun wieder gestartet."_s});
    // One box had already been shown when the check began, which proves the order and not just the
    // text.
    EXPECT_EQ(meldungenVorPruefen, 1);
}

// The message names the phase in which the exception was caught, followed by the exception's own
// text.
TEST_F(ProgrammStartTest, AnExceptionNamesItsSection)
{
    struct Case
    {
        QString schritt;
        QString text;
    };
    const QString abschnitt = u"Es ist ein Fehler bei der\nInitialisierung des Programms\n"
                              "im Abschnitt >%1< aufgetreten.\n"_s;
    // The last case differs: when the main window cannot be created, the message has neither a
    // section nor the reason "kein Fenster".
    const Case cases[] = {
        {u"datenbankPruefen"_s,
            abschnitt.arg(u"Grundeinstellungen"_s) + u"Die Prüfung ging schief."_s},
        {u"fuellen"_s, abschnitt.arg(u"Datendateien"_s) + u"Statusleiste"_s},
        {u"terminliste"_s, abschnitt.arg(u"Terminfenster 2"_s) + u"Liste"_s},
        {u"hauptfenster"_s, u"Bei der Initialisierung des Programms ist ein Fehler aufgetreten!"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.schritt.toStdString());
        ScriptedResponder meldungen;
        schritte.clear();
        fehlerIn = c.schritt;
        EXPECT_EQ(run(), 1);
        EXPECT_EQ(meldungen.texts(), QStringList{c.text});
        EXPECT_FALSE(schritte.contains(u"schleife"_s));
    }
}

// A run nobody watches (-dbupdate over ssh) leaves the reason of its end in debug.txt and on
// standard error, also without the DEBUG switch; traces such as the schema statements only
// with it. The log is UTF-8.
TEST_F(ProgrammStartTest, ErrorsReachTheLogAndStandardErrorTracesOnlyWithTheSwitch)
{
    struct Case
    {
        QStringList schalter;
        bool spuren;
    };
    const Case cases[] = {{{u"-dbupdate"_s}, false}, {{u"-dbupdate"_s, u"-debug"_s}, true}};
    // Produces one trace and one error in the same step, so a single run shows that they are
    // treated differently.
    beimPruefen = [] {
        DebugMsg("DB-Skript: CREATE TABLE T_BEISPIEL (ID INTEGER)");
        ZeigeFehler(u"Die Datenbank ist beschädigt."_s);
    };
    // Makes the check refuse, which gives the exit code 1 expected below.
    pruefenOk = false;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.schalter.join(u' ').toStdString());
        QFile::remove(debugDatei());
        ScriptedResponder meldungen;
        QByteArray fehler;
        {
            StandardFehler umgeleitet;
            EXPECT_EQ(run(c.schalter), 1);
            fehler = umgeleitet.text();
        }
        const QByteArray log = dateiInhalt(debugDatei());
        // The ä makes this a test of the encoding too: in UTF-8 it is the two bytes C3 A4, so a
        // log written in Latin-1 would not match.
        const QByteArray meldung = u"Meldung (Fehler): Die Datenbank ist beschädigt."_s.toUtf8();
        EXPECT_TRUE(log.contains(meldung)) << log.toStdString();
        EXPECT_TRUE(fehler.contains(meldung)) << fehler.toStdString();
        EXPECT_EQ(log.contains("DB-Skript"), c.spuren);
        EXPECT_EQ(fehler.contains("DB-Skript"), c.spuren);
        EXPECT_EQ(log.contains("Programmstart"), c.spuren);
    }
}

// Only a lock held by a running program means "already running": any other failure of the
// lock is an error the user reads, with a non-zero exit code.
TEST_F(ProgrammStartTest, ALockThatFailsIsNoSecondStart)
{
    fehlerIn = u"einzigeInstanz"_s;
    QByteArray fehler;
    {
        StandardFehler umgeleitet;
        // The counterpart is a lock held by another start, which ends with 0 and no box.
        EXPECT_EQ(run(), 1);
        fehler = umgeleitet.text();
    }
    const QString text = u"Es ist ein Fehler bei der\nInitialisierung des Programms\n"
                         "im Abschnitt >Programmstart< aufgetreten.\n"
                         "Die Sperrdatei /daten/HV_Bovaro.lock kann nicht angelegt werden."_s;
    EXPECT_EQ(boxes.texts(), QStringList{text});
    EXPECT_TRUE(fehler.contains("HV_Bovaro.lock")) << fehler.toStdString();
    // The start stops at once: no settings were created, so none are released either.
    EXPECT_EQ(schritte, QStringList{u"einzigeInstanz"_s});
}

// After a termination signal no new box opens and the start ends in order instead of entering
// a message loop that nothing would end.
TEST_F(ProgrammStartTest, ATerminationSignalEndsTheStartWithoutANewBox)
{
    // One signal comes with a connection that fails, the other with a step that succeeds, so the
    // start must react to the signal and not just to a failure.
    for (const QString &schritt : {u"verbinden"_s, u"terminliste"_s}) {
        SCOPED_TRACE(schritt.toStdString());
        // The fake of the previous round has set the flag; without the reset the second round
        // would begin in a program that is already ending.
        SetzeProgrammEndet(false);
        ScriptedResponder meldungen;
        schritte.clear();
        signalIn = schritt;
        EXPECT_NE(run(), 0);
        EXPECT_TRUE(meldungen.shown().isEmpty());
        EXPECT_FALSE(schritte.contains(u"schleife"_s));
        EXPECT_TRUE(schritte.contains(u"einstellungenFreigeben"_s));
    }
}

TEST_F(ProgrammStartTest, RefusedStartsEndQuietly)
{
    // Another start runs: it was told; this one ends without a word.
    einzig = false;
    // A second start is no failure, hence 0, whereas the refused connection below ends with 1.
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(schritte, QStringList{u"einzigeInstanz"_s});

    // The connection was refused: its own message was shown, the start adds none.
    einzig = true;
    verbindenOk = false;
    schritte.clear();
    EXPECT_EQ(run(), 1);
    EXPECT_TRUE(schritte.contains(u"verbinden"_s));
    EXPECT_FALSE(schritte.contains(u"fuellen"_s));
    EXPECT_TRUE(schritte.contains(u"einstellungenFreigeben"_s));
    EXPECT_TRUE(boxes.shown().isEmpty());
}

// HV_BOVARO_HEUTE sets the date the program takes for today. On a Wednesday the old log is
// removed, with or without a switch; on another day it is kept.
TEST_F(ProgrammStartTest, OnWednesdayTheDebugLogStartsAnew)
{
    struct Case
    {
        const char *heute;
        QStringList schalter;
        // Whether the text written before the run still stands at the beginning of the log.
        bool alterInhalt;
        bool datei;
    };
    // The second case has no file at the end: the old log is gone, and without a switch this run
    // writes nothing new.
    const Case cases[] = {
        {"2024-03-13", {u"-protokoll"_s}, false, true}, // Wednesday
        {"2024-03-13", {}, false, false},
        {"2024-03-14", {u"-protokoll"_s}, true, true},
        {"2024-03-14", {}, true, true},
    };
    const QByteArray vorher = qgetenv("HV_BOVARO_HEUTE");
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.heute) + " " + c.schalter.join(u' ').toStdString());
        qputenv("HV_BOVARO_HEUTE", c.heute);
        QFile alt(debugDatei());
        // Written anew for each case, because the run before may have removed the file.
        ASSERT_TRUE(alt.open(QIODevice::WriteOnly));
        alt.write("ALTER INHALT\r\n");
        alt.close();
        // Ends the start right after the check; by then the log has been dealt with, and the exit
        // code does not matter here.
        pruefenOk = false;
        run(c.schalter);
        QFile log(debugDatei());
        EXPECT_EQ(log.exists(), c.datei);
        // Skipped when there is no log, since then there is no content to compare.
        if (log.open(QIODevice::ReadOnly)) {
            EXPECT_EQ(log.readAll().startsWith("ALTER INHALT"), c.alterInhalt);
        }
    }
    qputenv("HV_BOVARO_HEUTE", vorher);
}

// The appointment list opens only if it is switched on and the number is above zero. A temporary
// copy must both lie in the local temp folder and have a name like tmpAb12Cd.fdb: the right name
// in another folder or behind a server prefix does not count.
TEST(StartStandard, AppointmentListAndTemporaryCopy)
{
    EXPECT_TRUE(TerminlisteBeimStart(true, 3));
    EXPECT_FALSE(TerminlisteBeimStart(true, 0));
    EXPECT_FALSE(TerminlisteBeimStart(false, 3));
    EXPECT_FALSE(TerminlisteBeimStart(true, -1));

    EXPECT_TRUE(IstTemporaereKopie(QDir(QDir::tempPath()).filePath(u"tmpAb12Cd.fdb"_s)));
    EXPECT_FALSE(IstTemporaereKopie(QDir(QDir::tempPath()).filePath(u"Bovaro.fdb"_s)));
    EXPECT_FALSE(IstTemporaereKopie(u"/home/bauer/tmpAb12Cd.fdb"_s));
    EXPECT_FALSE(IstTemporaereKopie(u"server:/tmp/tmpAb12Cd.fdb"_s));
}

} // namespace
