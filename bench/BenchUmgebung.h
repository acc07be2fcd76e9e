#pragma once

// The start every benchmark over a database shares: the program's engine settings, the
// offscreen platform, the tests' fixed today, and the data module on a test database.

#include <core/data/DatenbankVerbindung.h>
#include <core/data/Datenmodul.h>
#include <db/EngineRoot.h>
#include <support/TestDatabase.h>

#include <QLocale>

#include <cstdlib>

// Before the QApplication is made.
inline void BenchUmgebung()
{
    db::useEngineRootBesideProgram(); // the program's own engine settings, first
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("HV_BOVARO_HEUTE", "2024-03-15", 0);
    QLocale::setDefault(QLocale::c());
}

// Connects `dm` (as DM) to the filled database as the program's user; false when the database
// is not reachable.
inline bool BenchDatenmodul(TDM &dm, TestDatabase &datenbank)
{
    datenbank.detachAll();
    DM = &dm;
    return dm.InitDB({datenbank.path(), {TestDatabase::programUserName(), {}, {}},
        {QStringLiteral("SYSDBA"), {}, {}}});
}
