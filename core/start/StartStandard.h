#pragma once

#include "ProgrammStart.h"

class SingleInstance;

// The start as the program runs it: the primary screen, the settings object of the data
// folder, the schema check through TDMUpdate, the connection data from the settings, a plain
// MDI main window (until the main window of its own comes), the Qt message loop. The single
// instance is borrowed and must outlive the start.
[[nodiscard]] StartUmgebung StandardStartUmgebung(SingleInstance &instanz);

// Whether the appointment list opens at start: only when asked for and a list is chosen.
[[nodiscard]] bool TerminlisteBeimStart(bool anzeigen, int liste);

// Whether the database name is the temporary copy of a database file that could not be
// written (every change of the run is lost with it).
[[nodiscard]] bool IstTemporaereKopie(const QString &datenbankname);
