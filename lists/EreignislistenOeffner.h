#pragma once

// Fills the openers of the event list, the calving journal, the herd list with parameters and
// the herd's insemination-index chart; called once at start-up.
void RegistriereEreignislistenOeffner();
