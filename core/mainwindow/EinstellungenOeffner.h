#pragma once

// Fills the opener of the settings dialog (Openers.h); called once at start-up.
void RegistriereEinstellungenOeffner();
