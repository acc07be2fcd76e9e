#pragma once

// Fills the openers (core/Openers.h) of the animal-tracing windows; called once at start-up.
void RegistriereHITOeffner();
