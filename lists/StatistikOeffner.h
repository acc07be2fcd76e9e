#pragma once

// Fills the openers of the herd statistics (the main window's "Statistik" menu); called once
// at start-up.
void RegistriereStatistikOeffner();
