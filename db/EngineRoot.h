#pragma once

#include <QString>

namespace db {

// The embedded engine runs on the program's own Firebird root, the folder "firebird" beside the
// program, which the build makes: its own firebird.conf, its own UDF/ with bovaro_udf.so, a copy
// of intl/, and links to the system's engine files. So no system-wide Firebird setting matters,
// and two build folders never share a server function library.
struct EngineRoot
{
    QString folder;
    bool complete = false; // the folder holds the program's firebird.conf
};

// Points the client library at the root beside the running program (FIREBIRD), whatever the
// environment said. Call first in main(): before any thread starts and before anything talks
// to Firebird, which reads the variable once. FIREBIRD_LOCK is left alone: the lock folder
// stays the machine's one, shared by every process that may open the same database.
EngineRoot useEngineRootBesideProgram();

// Stops the embedded engine's threads before the process ends (waiting at most the given
// milliseconds for open work). Call last in main(), after every attachment is closed: a leak
// checker that stops the world at exit must not meet engine threads still running.
void shutDownEngine(int timeoutMs);

} // namespace db
