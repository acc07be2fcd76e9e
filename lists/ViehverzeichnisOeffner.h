#pragma once

// Fills the opener of the livestock register (the main window's "Viehverzeichnis"); called
// once at start-up.
void RegistriereViehverzeichnisOeffner();
