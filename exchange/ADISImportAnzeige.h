#pragma once

#include <controls/MessageRequest.h>

#include <QString>

#include <vector>

namespace exchange {
struct ProtokollEintrag;
}

// What the import window shows, without widgets.

// The log as text: each kind's heading before its first entry (after an empty
// line, except at the top), then one line per entry: a TAB and the ear tag when
// there is one, then a TAB before each value.
[[nodiscard]] QString ADISProtokollText(const std::vector<exchange::ProtokollEintrag> &protokoll);

// The message after an import: its kind and text for the engine's result.
struct TImportMeldung
{
    MsgDlgType art = MsgDlgType::Information;
    QString text;
};
[[nodiscard]] TImportMeldung ADISImportMeldung(
    int ergebnis, int zeilen, bool nachbearbeitung, const QString &datei);

// After an import that kept data (0 or -2): the message says what the log holds besides, so
// nothing called "Fertig" hides rows that were not stored, changed values or a file that may
// be cut (no end line).
void ADISImportHinweiseAnfuegen(TImportMeldung &meldung, int ergebnis,
    const std::vector<exchange::ProtokollEintrag> &protokoll, bool endezeileFehlt);

// The warning before an import with master data.
[[nodiscard]] QString ADISStammdatenWarnung();
