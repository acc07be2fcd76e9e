/*
 * Starts the whole program inside a test and shuts it down again. The constructor registers the
 * window openers, adapts the standard start environment and runs the four start steps; the
 * destructor shuts down, then gives up the instance and empties the openers. The other methods
 * work on the main window and the database name the start left in the private struct. Since the
 * openers are shared by the process, destroying one farm would take them from another still alive.
 */
#include "Hof.h"

#include "../../app/AlleOeffner.h"

#include <controls/ProgrammDatum.h>
#include <core/mainwindow/FHaupt.h>
#include <core/data/Grundeinstellungen.h>
#include <core/mainwindow/Openers.h>
#include <core/start/ProgrammStart.h>
#include <core/start/StartStandard.h>
#include <herd/animal/FStammdaten.h>
#include <db/Database.h>
#include <db/Query.h>
#include <db/Transaction.h>
#include <platform/SingleInstance.h>
#include <support/Bildschirmfoto.h>
#include <support/Umgebung.h>
#include <support/ZeilenText.h>

#include <QApplication>
#include <QDir>
#include <QMainWindow>

#include <optional>
#include <stdexcept>

struct Hof::Private
{
    // Declared first and so destroyed last: the data folder outlives the program and the instance
    // that use it.
    Datenordner ordner; // HV_BOVARO_HOME
    Umgebungsvariable tag{"HV_BOVARO_HEUTE", qgetenv("HV_BOVARO_HEUTE")};
    std::optional<SingleInstance> instanz;
    std::optional<ProgrammStart> start;
    TfrmHaupt *haupt = nullptr;
    QString datenbank;
};

Hof::Hof()
    : d(std::make_unique<Private>())
{
    RegistriereAlleOeffner();

    d->instanz.emplace(d->ordner.path());
    StartUmgebung umgebung = StandardStartUmgebung(*d->instanz);
    // The offscreen platform of the tests has an 800 x 600 screen, which the start refuses;
    // a real screen (xvfb) counts as it is.
    umgebung.bildschirm = [echt = umgebung.bildschirm] {
        // 800 x 600 fails the width test and is reported as 1280 x 800; 1920 x 1080 passes
        // unchanged.
        const QSize groesse = echt();
        return groesse.width() >= 1024 && groesse.height() >= 600 ? groesse : QSize(1280, 800);
    };
    // The steps run one by one below; the test is the message loop.
    umgebung.nachrichtenschleife = [] { return 0; };
    d->start.emplace(QStringList{QCoreApplication::applicationFilePath()}, std::move(umgebung));

    ProgrammStart &start = *d->start;
    const bool gestartet = start.InitProgramm1() && start.HauptfensterErzeugen()
        && start.InitProgramm2() && start.StartProgramm();
    if (!gestartet) {
        // A constructor that throws gets no destructor call, so the shutdown is repeated here.
        start.DeInitProgramm();
        d->start.reset();
        Oeffner() = TOeffner{};
        throw std::runtime_error(
            "Hof: the program did not start in " + d->ordner.path().toStdString());
    }
    d->haupt = static_cast<TfrmHaupt *>(start.hauptfenster());
    d->datenbank = Einstellungen->Datenbankname();
    QApplication::processEvents();
}

Hof::~Hof()
{
    if (d->start) {
        d->start->DeInitProgramm();
        d->start.reset();
    }
    d->instanz.reset();
    Oeffner() = TOeffner{};
}

TfrmHaupt &Hof::haupt()
{
    return *d->haupt;
}

QString Hof::datenOrdner() const
{
    return d->ordner.path();
}

QString Hof::datenbank() const
{
    return d->datenbank;
}

void Hof::heute(const QDate &tag)
{
    qputenv("HV_BOVARO_HEUTE", tag.toString(Qt::ISODate).toLatin1());
    d->haupt->ZeigeDatum();
}

QDate Hof::heute() const
{
    return ProgrammDatum();
}

QStringList Hof::zeilen(const QString &sql) const
{
    // Each call attaches anew and sees committed rows only: what a window has not committed yet is
    // missing here.
    db::Database verbindung;
    verbindung.attach(d->datenbank, {QStringLiteral("SYSDBA"), {}, {}});
    db::Transaction ta(verbindung, {.isolation = db::Isolation::ReadCommitted});
    return ZeilenAlsText(ta, sql);
}

void Hof::bildschirmfoto(QWidget &fenster, const QString &name)
{
    ::bildschirmfoto(fenster, name);
}

void Hof::imTierfenster(int tier, const std::function<void(TfrmStammdaten &)> &arbeit)
{
    // Queued first, because it has to run while the opener below is showing the modal window.
    ImDialog<TfrmStammdaten>([arbeit](TfrmStammdaten &f) {
        arbeit(f);
        f.close();
    });
    Oeffner().ZeigeStammdaten(&haupt(), tier, saEdit, QString());
}
