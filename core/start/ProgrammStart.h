#pragma once

#include <QDeadlineTimer>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>

class QMainWindow;
class QObject;
class TDM;
class TfrmSplash;
class TParameter;
class UnbeaufsichtigteAntwort;

// What the start sequence uses of the world. The program takes StandardStartUmgebung();
// tests put fakes in its place. Every function must be set.
struct StartUmgebung
{
    // false: another start runs (it was told); throws (German) when the lock fails otherwise
    std::function<bool()> einzigeInstanz;
    std::function<QSize()> bildschirm; // size of the screen
    std::function<QString()> datenordner; // exists afterwards; debug.txt goes there
    // Creates the settings object on the data module's connection, makes it the global one
    // and ties it to the data module; returns its owner.
    std::function<std::unique_ptr<QObject>(TDM &)> einstellungenErzeugen;
    // Before the settings object is freed (the data module still connected): lets go of it.
    std::function<void(TDM &)> einstellungenFreigeben;
    std::function<QString()> titelbild; // the splash picture file
    // Schema check and update as administrator; ohneFragen for -dbupdate (nobody answers).
    std::function<bool(bool ohneFragen)> datenbankPruefen;
    std::function<std::unique_ptr<QMainWindow>()> hauptfensterErzeugen;
    std::function<bool(TDM &)> datenbankVerbinden; // DM.InitDB as the program's user
    std::function<void(QMainWindow &)> hauptfensterFuellen; // status bar, button bar
    std::function<void(QMainWindow &)> terminlisteOeffnen; // when the settings ask for it
    std::function<void(const QDeadlineTimer &)> wartenBis; // keeps the splash up until then
    std::function<int()> nachrichtenschleife;
    // Optional: puts right what a killed run left, before the database is checked.
    std::function<void()> aufraeumen;
    // Optional: the automatic update check once the program runs.
    std::function<void()> updatePruefen;
};

// The program's start and shutdown: one instance, the switches, the debug log, the screen
// check, the data module and the settings object, the splash, the schema check, the main
// window, the connection as the program's user, the data initialisation, and after the message
// loop the ordered shutdown. An exception in a step shows one message naming its section and
// ends the start.
//
//   ProgrammStart start(app.arguments(), StandardStartUmgebung());
//   return start.run();
class ProgrammStart
{
public:
    ProgrammStart(QStringList argumente, StartUmgebung umgebung);
    ~ProgrammStart(); // frees what a failed start left, in shutdown order
    ProgrammStart(const ProgrammStart &) = delete;
    ProgrammStart &operator=(const ProgrammStart &) = delete;

    // The whole run; the exit code (0 also for a finished -dbupdate and a second start; not 0
    // when the start failed or a termination signal ended it).
    int run();

    // The steps of run(), in this order; whoever runs them instead of run() (a test that drives
    // the started program) ends with DeInitProgramm.
    bool InitProgramm1();
    bool HauptfensterErzeugen(); // false after telling the user (or a silent abort)
    bool InitProgramm2();
    bool StartProgramm();
    void DeInitProgramm();

    // Brings the running program to the front (a second start asked for it).
    void nachVorne();

    [[nodiscard]] const TParameter *parameter() const;
    [[nodiscard]] QMainWindow *hauptfenster() const;
    [[nodiscard]] TfrmSplash *splash() const;
    [[nodiscard]] int exitCode() const { return m_exitCode; }

    // Screens below 1024 x 600 are refused with the resolution message.
    static bool PruefeBildschirm(const QSize &groesse);
    // Logs the exception and shows text with what went wrong.
    static void ZeigeInitFehler(const QString &text, const std::exception &e);

private:
    void InitProtokollierung();
    void CreateDatenmodul();
    bool InitDatendateien();
    void splashFreigeben();
    bool imStartAbschnitt(const std::function<bool()> &abschnitte);
    void fensterSchliessen();
    void einstellungenBeenden();
    void datenbankTrennen();
    void log(const QString &abschnitt);

    // -dbupdate: answers every box at once; first, so it goes last.
    std::unique_ptr<UnbeaufsichtigteAntwort> m_unbeaufsichtigt;
    QStringList m_argumente;
    StartUmgebung m_umgebung;
    QString m_abschnitt;
    int m_exitCode = 1;
    QDeadlineTimer m_splashBis;
    std::unique_ptr<TParameter> m_parameter;
    std::unique_ptr<TDM> m_dm;
    std::unique_ptr<QObject> m_einstellungen;
    QPointer<TfrmSplash> m_splash;
    QPointer<QMainWindow> m_hauptfenster;
    bool m_gestartet = false; // the database was connected and the main window shown
};
