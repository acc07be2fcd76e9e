#include <controls/QtUebersetzung.h>
#include <core/BovaroApplication.h>
#include <core/ListenOeffner.h>
#include <core/StartStandard.h>
#include <herd/HerdOeffner.h>
#include <platform/AppFolders.h>
#include <platform/BeendenSignal.h>
#include <platform/SingleInstance.h>

#include <QApplication>

int main(int argc, char **argv)
{
    BeendenSignal::blockieren(); // before any thread is started
    BovaroApplication app(argc, argv); // exceptions that escape a window end up logged and shown
    QApplication::setApplicationName(QStringLiteral("HV Bovaro"));
    DeutscheQtOberflaeche();

    // The end of the session closes the windows; the shutdown then runs as after a close.
    const BeendenSignal sitzungsende;
    QObject::connect(&sitzungsende, &BeendenSignal::beenden, &app, &QApplication::closeAllWindows);

    RegistriereListenOeffner();
    RegistriereHerdOeffner();

    SingleInstance instanz(AppFolders::dataFolder());
    ProgrammStart start(QApplication::arguments(), StandardStartUmgebung(instanz));
    QObject::connect(&instanz, &SingleInstance::aktivieren, &app, [&start] { start.nachVorne(); });
    return start.run();
}
