#pragma once

// Registers the window of every menu entry, so the main window enables them all. The program
// calls it at start-up; tests that walk the whole program call the same.
void RegistriereAlleOeffner();
