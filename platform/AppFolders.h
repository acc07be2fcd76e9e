#pragma once

#include <QString>

// Where the program keeps its files on Linux. HV_BOVARO_HOME moves both folders into one
// (tests, several farms on one machine).
namespace AppFolders {

QString dataFolder();    // $XDG_DATA_HOME/hv-bovaro: database, transfer logs, report files
QString configFolder();  // $XDG_CONFIG_HOME/hv-bovaro: Bovaro.ini
QString programFolder(); // the folder of the running program (the update archive lies there)
// Creates the folder when missing; throws std::runtime_error with a German message on failure.
void ensureExists(const QString &folder);

} // namespace AppFolders
