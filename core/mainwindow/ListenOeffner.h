#pragma once

// Fills the openers (Openers.h) of the list windows; called once at start-up.
void RegistriereListenOeffner();
