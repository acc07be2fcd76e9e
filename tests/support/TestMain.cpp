// The main() of every test program: a Qt application on the offscreen platform, a fixed
// program date, no dependence on the machine's locale, and no message box waiting for a person.
#include "ScriptedResponder.h"

#include <QApplication>
#include <QLocale>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char **argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("HV_BOVARO_HEUTE", "2024-03-15", 0);
    QLocale::setDefault(QLocale::c());
    QApplication app(argc, argv);
    const UnexpectedMessages noPersonToAnswer;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
