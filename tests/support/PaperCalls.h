#pragma once

#include "RecordedCall.h"

class TPaper;

// What a paper recorded, as calls in recording order: each item with its page (-1 for font,
// brush and pen), texts with the font and alignment in effect when they are replayed.
QList<RecordedCall> PaperCalls(const TPaper &paper);
// Only the texts (TextOut, TextRect), of one page or (page 0) of all pages.
QList<RecordedCall> PaperTexts(const TPaper &paper, int page = 0);
// Puts the program's printer back to A4 portrait, for tests that change it.
void ResetSharedPrinter();
