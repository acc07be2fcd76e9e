// The main() of every test program: a Qt application on the offscreen platform, a fixed
// program date, no dependence on the machine's locale, no message box waiting for a person, and
// the embedded engine on the program's own settings.
#include "ScriptedResponder.h"

#include <db/EngineRoot.h>

#include <QApplication>
#include <QLocale>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

int main(int argc, char **argv)
{
    // The program's own engine settings, from the root the build made beside this test program.
    const db::EngineRoot engine = db::useEngineRootBesideProgram();
    if (!engine.complete) {
        std::cerr << "No Firebird root at " << engine.folder.toStdString() << " (build it)\n";
        return 1;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("HV_BOVARO_HEUTE", "2024-03-15", 0);
    QLocale::setDefault(QLocale::c());
    QApplication app(argc, argv);
    const UnexpectedMessages noPersonToAnswer;
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // Nothing may still run when the process ends: pooled work first, then the engine.
    QThreadPool::globalInstance()->waitForDone();
    db::shutDownEngine(5000);
    return result;
}
