#pragma once

// Fills the openers of the medicines and the stock book (the main window's "Medikamente" and
// "Bestandsbuch"); called once at start-up.
void RegistriereBestandsbuchOeffner();
