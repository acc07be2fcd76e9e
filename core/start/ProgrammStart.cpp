/*
 * Takes the program from the instance check to the ordered shutdown. run() calls the public steps
 * in turn, and a false from a start step leads straight to DeInitProgramm. The steps leave the
 * outside work to the functions in m_umgebung and keep the name of the current section in
 * m_abschnitt, from which the error messages take it. The start steps before and after the
 * creation of the main window run inside imStartAbschnitt, which turns exceptions and termination
 * signals into false. Shutdown frees windows, settings and data module in that order, because the
 * earlier ones may still use the later ones.
 */
#include "ProgrammStart.h"

#include "core/data/Datenmodul.h"
#include "core/backup/FAutoBackup.h"
#include "core/update/FProgUpdate.h"
#include "FSplash.h"
#include "Parameter.h"

#include <common/HVDebug.h>
#include <controls/Meldungen.h>
#include <controls/MessageResponder.h>
#include <controls/ProgrammDatum.h>
#include <controls/SilentAbort.h>
#include <controls/TextTools.h>
#include <db/Error.h>
#include <schema/SchemaError.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

namespace {

// FormatText puts m_abschnitt in place of %s.
const QString kInitFehler = QStringLiteral(
    "Es ist ein Fehler bei der\nInitialisierung des Programms\nim Abschnitt >%s< aufgetreten.");
const QString kBeendenFehler = QStringLiteral(
    "Es ist ein Fehler beim\nBeenden des Programms\nim Abschnitt >%s< aufgetreten.");
const QString kBildschirm = QStringLiteral(
    "Um das Programm verwenden zu können ist mindestens\neine Bildschirmauflösung von\n\n"
    "         1024 x 600 Bildpunkten in 256 Farben\n\nerforderlich!");
const QString kUpdated
    = QStringLiteral("Das Update wurde abgeschlossen.\nHV Bovaro wird nun wieder gestartet.");
const QString kHauptfensterFehler
    = QStringLiteral("Bei der Initialisierung des Programms ist ein Fehler aufgetreten!");

void debug(const QString &text)
{
    DebugMsg(text.toUtf8().toStdString());
}

void fehlerProtokoll(const QString &text)
{
    DebugMsgAlways(text.toUtf8().toStdString());
}

QString klassenname(const std::exception &e)
{
    int status = 0;
    // The buffer comes from malloc and is freed after the text was copied; std::free accepts the
    // null pointer of a failed demangling.
    char *name = abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status);
    const QString result = QString::fromLatin1(status == 0 && name ? name : typeid(e).name());
    std::free(name);
    return result;
}

// What the user reads: German sentences; the engine's own text stays in the log.
QString beschreibung(const std::exception &e)
{
    if (const auto *schema = dynamic_cast<const SchemaError *>(&e))
        return schema->message();
    if (const auto *datenbank = dynamic_cast<const db::Error *>(&e)) {
        // An engine error is cut down to its number for the user; other database errors show their
        // own message.
        if (datenbank->isEngineError()) {
            return QStringLiteral("Die Datenbank meldet einen Fehler (Fehler-Code %1).")
                .arg(datenbank->status().gdsCode);
        }
        return datenbank->message();
    }
    return QString::fromUtf8(e.what());
}

} // namespace

// A run nobody watches (-dbupdate from a package's install step) never waits for a click:
// every box counts as closed at once. Errors and warnings reach the log and standard error
// through the message functions; the others are printed here.
class UnbeaufsichtigteAntwort final : public MessageResponder
{
public:
    UnbeaufsichtigteAntwort()
        : m_vorher(MessageResponder::install(this))
    {
    }
    ~UnbeaufsichtigteAntwort() override { MessageResponder::install(m_vorher); }
    UnbeaufsichtigteAntwort(const UnbeaufsichtigteAntwort &) = delete;
    UnbeaufsichtigteAntwort &operator=(const UnbeaufsichtigteAntwort &) = delete;

    int ask(const MessageRequest &request) override
    {
        if (request.type != MsgDlgType::Error && request.type != MsgDlgType::Warning)
            fehlerProtokoll(QStringLiteral("Meldung (") + request.title() + QStringLiteral("): ")
                + request.text);
        // Answers as if the user had left the box with Escape; a box without such a button gets
        // Cancel.
        const std::optional<MsgDlgBtn> schliessen = request.escapeButton();
        return schliessen ? modalResult(*schliessen) : ModalResult::Cancel;
    }

private:
    MessageResponder *m_vorher;
};

ProgrammStart::ProgrammStart(QStringList argumente, StartUmgebung umgebung)
    : m_argumente(std::move(argumente))
    , m_umgebung(std::move(umgebung))
{
}

ProgrammStart::~ProgrammStart()
{
    // Unlike DeInitProgramm, this neither makes a backup nor starts an update. After a complete
    // shutdown the members are null and the calls do nothing.
    try {
        splashFreigeben();
        fensterSchliessen();
        einstellungenBeenden();
        datenbankTrennen();
    } catch (...) {
        // A destructor never throws; DeInitProgramm has reported what it could.
    }
}

const TParameter *ProgrammStart::parameter() const
{
    return m_parameter.get();
}

QMainWindow *ProgrammStart::hauptfenster() const
{
    // Null before HauptfensterErzeugen and again after the window is deleted, because a QPointer
    // follows its object's end.
    return m_hauptfenster.data();
}

TfrmSplash *ProgrammStart::splash() const
{
    return m_splash.data();
}

void ProgrammStart::log(const QString &abschnitt)
{
    debug(abschnitt);
}

int ProgrammStart::run()
{
    // InitProgramm1 also returns false when nothing went wrong (a second start, a finished
    // update), so the exit code comes from m_exitCode and not from a fixed 1 as below.
    if (!InitProgramm1()) {
        DeInitProgramm();
        return m_exitCode;
    }
    if (!HauptfensterErzeugen()) {
        DeInitProgramm();
        return 1;
    }
    debug(QStringLiteral("InitProgramm2"));
    // Stays 1 unless the message loop is reached; its result then becomes the exit code.
    int code = 1;
    if (InitProgramm2()) {
        debug(QStringLiteral("StartProgramm"));
        // A termination signal during the start closed the windows already: no message loop
        // that nothing would end.
        if (StartProgramm() && !ProgrammEndet())
            code = m_umgebung.nachrichtenschleife();
    }
    debug(QStringLiteral("DeInitProgramm"));
    DeInitProgramm();
    return code;
}

bool ProgrammStart::HauptfensterErzeugen()
{
    debug(QStringLiteral("Init Objekt Application"));
    try {
        // The QPointer does not own the window: after release() only fensterSchliessen deletes it.
        m_hauptfenster = m_umgebung.hauptfensterErzeugen().release();
        return true;
    } catch (const SilentAbort &) {
        return false;
    } catch (const std::exception &e) {
        fehlerProtokoll(klassenname(e) + QStringLiteral(": ") + QString::fromUtf8(e.what()));
        ZeigeFehler(kHauptfensterFehler);
        return false;
    }
}

// The switch is read through a temporary TParameter, because m_parameter is built only in the
// second section. A repeated call keeps the answer already installed.
bool ProgrammStart::InitProgramm1()
{
    // The unattended answer comes before anything that can fail (the instance lock on a full
    // disk): -dbupdate never waits for a click.
    if (!m_unbeaufsichtigt && TParameter(m_argumente).IsSwitch(QStringLiteral("DBUPDATE")))
        m_unbeaufsichtigt = std::make_unique<UnbeaufsichtigteAntwort>();
    // Two results are kept apart: geprueft is false when the lock threw or a termination signal
    // arrived, erster is false when another start already runs. Only the latter sets exit code 0.
    bool erster = false;
    const bool geprueft = imStartAbschnitt([this, &erster] {
        m_abschnitt = QStringLiteral("Programmstart");
        erster = m_umgebung.einzigeInstanz();
        return true;
    });
    if (!geprueft)
        return false; // the lock failed for another reason than a running program: exit 1
    if (!erster) {
        m_exitCode = 0; // the running program was told to come to the front
        return false;
    }
    return imStartAbschnitt([this] {
        m_abschnitt = QStringLiteral("Parameter");
        m_parameter = std::make_unique<TParameter>(m_argumente);

        m_abschnitt = QStringLiteral("Protokollierung");
        InitProtokollierung();

        const TParameter &p = *m_parameter;
        const bool dbUpdate = p.IsSwitch(QStringLiteral("DBUPDATE"));

        // An unattended update opens no window: the screen does not matter to it.
        m_abschnitt = QStringLiteral("Bildschirm");
        log(m_abschnitt);
        if (!dbUpdate && !PruefeBildschirm(m_umgebung.bildschirm()))
            return false;
        // The second starts here, and InitProgramm2 waits only for what is left of it: if the
        // steps between take 700 ms, 300 ms remain; if they take longer, the deadline has passed.
        m_splashBis = QDeadlineTimer(1000);

        m_abschnitt = QStringLiteral("Grundeinstellungen");
        log(m_abschnitt);
        // The data module comes first, because the settings object is created on it.
        CreateDatenmodul();
        m_einstellungen = m_umgebung.einstellungenErzeugen(*m_dm);
        // This function may be unset, and calling an empty std::function would throw.
        if (m_umgebung.aufraeumen)
            m_umgebung.aufraeumen();
        if (!dbUpdate && !p.IsSwitch(QStringLiteral("DEBUG"))
            && !p.IsSwitch(QStringLiteral("HINWEISE"))) {
            m_splash = new TfrmSplash(m_umgebung.titelbild());
            m_splash->show();
            // Draws at once: the message loop that would deliver the paint event starts only much
            // later.
            m_splash->repaint();
        }
        if (p.IsSwitch(QStringLiteral("UPDATED")))
            ZeigeInfo(kUpdated);
        bool ergebnis = m_umgebung.datenbankPruefen(dbUpdate);
        // An update run ends here whatever its outcome: the result goes into the exit code, and
        // false keeps run() from creating the main window.
        if (dbUpdate) {
            m_exitCode = ergebnis ? 0 : 1;
            ergebnis = false;
        }
        // imStartAbschnitt passes a plain false on without cleaning up, so the splash must be
        // freed here.
        if (!ergebnis)
            splashFreigeben();
        return ergebnis;
    });
}

bool ProgrammStart::InitProgramm2()
{
    return imStartAbschnitt([this] {
        m_abschnitt = QStringLiteral("Datendateien");
        log(m_abschnitt);
        if (!InitDatendateien()) {
            splashFreigeben();
            return false;
        }

        m_abschnitt = QStringLiteral("Terminfenster 1");
        log(m_abschnitt);
        // The main window appears while the splash is still on top; the splash goes only after the
        // appointment list has been dealt with.
        m_hauptfenster->show();
        m_umgebung.wartenBis(m_splashBis);

        m_abschnitt = QStringLiteral("Terminfenster 2");
        log(m_abschnitt);
        m_umgebung.terminlisteOeffnen(*m_hauptfenster);
        splashFreigeben();
        // Set last, because DeInitProgramm makes the daily backup only when this is true. An
        // exception in the steps above leaves it false.
        m_gestartet = true;
        return true;
    });
}

// A failed start section frees the splash and, unless the user was told already, names the
// section in one message.
bool ProgrammStart::imStartAbschnitt(const std::function<bool()> &abschnitte)
{
    try {
        if (!abschnitte())
            return false;
        // Looked at once the whole section has succeeded, not between its steps: a signal that
        // came meanwhile turns the success into false.
        if (ProgrammEndet()) {
            debug(QStringLiteral("Start beendet: Signal zum Beenden"));
            splashFreigeben();
            return false;
        }
        return true;
    } catch (const SilentAbort &) {
        splashFreigeben();
        return false;
    } catch (const std::exception &e) {
        // The splash stays on top of other windows, so it must go before the message box opens.
        splashFreigeben();
        // m_abschnitt still holds the last name set before the throw. If datenbankPruefen throws,
        // that is "Grundeinstellungen", since no later step has changed it.
        ZeigeInitFehler(FormatText(kInitFehler, {m_abschnitt}), e);
        return false;
    }
}

bool ProgrammStart::StartProgramm()
{
    debug(QStringLiteral("Programm starten..."));
    // Creates the temporary folder if it is missing, before the update check runs.
    QDir().mkpath(QDir::tempPath());
    try {
        if (m_umgebung.updatePruefen)
            m_umgebung.updatePruefen();
    } catch (const std::exception &e) {
        // The check is a service, never a reason not to work with the herd.
        fehlerProtokoll(klassenname(e) + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    }
    return true;
}

// Also runs after a failed start; the parts that need an object check whether it exists. An
// exception ends the sequence with one message, and what is left is freed by the destructor.
void ProgrammStart::DeInitProgramm()
{
    try {
        splashFreigeben(); // never outlives the start, also when the main window failed
        // Only hidden here: the window leaves the screen at once, but it is deleted after the
        // backup and the update step.
        if (m_hauptfenster)
            m_hauptfenster->hide();
        if (m_gestartet) {
            m_abschnitt = QStringLiteral("Automatische Sicherung");
            log(m_abschnitt);
            TfrmAutoBackup::TagesSicherung();
        }
        m_abschnitt = QStringLiteral("Update starten");
        log(m_abschnitt);
        // Called after a failed start too, unlike the backup above.
        UpdateStarten();

        m_abschnitt = QStringLiteral("Grundeinstellungen beenden");
        log(m_abschnitt);
        fensterSchliessen();
        einstellungenBeenden();

        m_abschnitt = QStringLiteral("Datenbank trennen");
        log(m_abschnitt);
        datenbankTrennen();

        m_abschnitt = QStringLiteral("Parameter");
        log(m_abschnitt);
        // From here on parameter() returns null.
        m_parameter.reset();
        debug(QStringLiteral("Programmende"));
    } catch (const std::exception &e) {
        ZeigeInitFehler(FormatText(kBeendenFehler, {m_abschnitt}), e);
    }
}

void ProgrammStart::nachVorne()
{
    debug(QStringLiteral("Ein zweiter Start holt das Programm nach vorne"));
    // During the start the splash stands in for the main window. Before either exists there is
    // nothing to raise.
    QWidget *fenster = m_hauptfenster ? static_cast<QWidget *>(m_hauptfenster.data())
                                      : static_cast<QWidget *>(m_splash.data());
    if (!fenster)
        return;
    // raise() alone would leave a minimised window minimised.
    if (fenster->isMinimized())
        fenster->showNormal();
    fenster->raise();
    fenster->activateWindow();
}

bool ProgrammStart::PruefeBildschirm(const QSize &groesse)
{
    // Both sides must reach the minimum: 1024 x 600 passes, 1920 x 599 does not.
    if (groesse.width() >= 1024 && groesse.height() >= 600)
        return true;
    ZeigeFehler(kBildschirm);
    return false;
}

void ProgrammStart::ZeigeInitFehler(const QString &text, const std::exception &e)
{
    fehlerProtokoll(klassenname(e) + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    ZeigeFehler(text + QLatin1Char('\n') + beschreibung(e));
}

void ProgrammStart::InitProtokollierung()
{
    const QString ordner = m_umgebung.datenordner();
    const QString datei = QDir(ordner).filePath(QStringLiteral("debug.txt"));
    // The debug functions take byte strings, so the path is converted to the encoding the system
    // uses for file names.
    SetDebugDefaultFolder(QFile::encodeName(ordner).toStdString());
    // Traces (sections, statements) only with the switch; errors, warnings and escaped
    // exceptions reach debug.txt and standard error in every run (DebugMsgAlways).
    const bool protokoll = m_parameter->IsSwitch(QStringLiteral("DEBUG"))
        || m_parameter->IsSwitch(QStringLiteral("PROTOKOLL"));
    SetDebugViewer(protokoll);
    if (protokoll)
        SetDebugLogFile(QFile::encodeName(datei).toStdString());
    else
        ResetDebugLogFile();
    // Keeps the log from growing without end: a start on a Wednesday removes debug.txt, with or
    // without the switches, before this run's first trace line.
    if (ProgrammDatum().dayOfWeek() == Qt::Wednesday)
        QFile::remove(datei);
    debug(QStringLiteral("Programmstart"));
}

void ProgrammStart::CreateDatenmodul()
{
    // m_dm owns the module; the global DM only points to it and is valid until datenbankTrennen
    // clears it.
    m_dm = std::make_unique<TDM>();
    DM = m_dm.get();
}

bool ProgrammStart::InitDatendateien()
{
    // The data and the main window are filled only over a working connection; otherwise false goes
    // back to InitProgramm2, which frees the splash.
    if (!m_umgebung.datenbankVerbinden(*m_dm))
        return false;
    m_dm->InitData();
    m_umgebung.hauptfensterFuellen(*m_hauptfenster);
    return true;
}

void ProgrammStart::splashFreigeben()
{
    // Deleting null is allowed and the QPointer clears itself, so this can be called from several
    // places in turn.
    delete m_splash.data();
}

// The windows go first: an MDI child may still use the settings or a transaction on the data
// module's connection when it closes.
void ProgrammStart::fensterSchliessen()
{
    if (!m_hauptfenster)
        return;
    if (auto *mdi = m_hauptfenster->findChild<QMdiArea *>()) {
        // Closes the children from newest to oldest. The list is a copy and does not notice
        // deletions, so a QPointer checks that a child still exists when its turn comes.
        const QList<QMdiSubWindow *> kinder = mdi->subWindowList(QMdiArea::CreationOrder);
        for (auto it = kinder.crbegin(); it != kinder.crend(); ++it) {
            const QPointer<QMdiSubWindow> kind = *it;
            if (kind)
                kind->close();
        }
    }
    delete m_hauptfenster.data();
    // The message loop has ended, so objects marked with deleteLater() are deleted here, while the
    // settings and the data module they may use still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The change signal is cut before the settings object goes, so no event reaches a dead one.
void ProgrammStart::einstellungenBeenden()
{
    if (!m_einstellungen)
        return;
    // Letting go of the settings needs the data module, so this must run before datenbankTrennen.
    if (m_dm) {
        QObject::disconnect(m_dm.get(), nullptr, m_einstellungen.get(), nullptr);
        m_umgebung.einstellungenFreigeben(*m_dm);
    }
    m_einstellungen.reset();
}

void ProgrammStart::datenbankTrennen()
{
    if (!m_dm)
        return;
    // A failing disconnect is only traced, so that the module is still freed below.
    try {
        m_dm->DeInitDB();
    } catch (const std::exception &e) {
        debug(klassenname(e) + QStringLiteral(": ") + QString::fromUtf8(e.what()));
    }
    // Cleared before the module is destroyed, so the global pointer does not refer to a freed
    // object.
    DM = nullptr;
    m_dm.reset();
}
