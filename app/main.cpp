#include "AlleOeffner.h"

#include <controls/Meldungen.h>
#include <controls/QtUebersetzung.h>
#include <core/start/BovaroApplication.h>
#include <core/start/StartStandard.h>
#include <db/EngineRoot.h>
#include <platform/AppFolders.h>
#include <platform/BeendenSignal.h>
#include <platform/SingleInstance.h>

#include <QApplication>

int main(int argc, char **argv)
{
    const db::EngineRoot engine = db::useEngineRootBesideProgram(); // before anything else
    BeendenSignal::blockieren(); // before any thread is started
    BovaroApplication app(argc, argv); // exceptions that escape a window end up logged and shown
    QApplication::setApplicationName(QStringLiteral("HV Bovaro"));
    DeutscheQtOberflaeche();
    if (!engine.complete) {
        ZeigeFehler(QStringLiteral("Die Datenbank-Einstellungen des Programms fehlen (Ordner %1).\n"
                                   "Bitte installieren Sie HV Bovaro neu.")
                        .arg(engine.folder));
        return 1;
    }

    // The end of the session closes the windows; the shutdown then runs as after a close.
    const BeendenSignal sitzungsende;
    QObject::connect(&sitzungsende, &BeendenSignal::beenden, &app, &QApplication::closeAllWindows);

    RegistriereAlleOeffner();

    SingleInstance instanz(AppFolders::dataFolder());
    ProgrammStart start(QApplication::arguments(), StandardStartUmgebung(instanz));
    QObject::connect(&instanz, &SingleInstance::aktivieren, &app, [&start] { start.nachVorne(); });
    return start.run();
}
