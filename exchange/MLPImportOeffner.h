#pragma once

// Fills the openers (core/Openers.h) of the milk-recording import; called once
// at start-up.
void RegistriereMLPImportOeffner();
