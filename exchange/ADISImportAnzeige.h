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

// The warning before an import with master data.
[[nodiscard]] QString ADISStammdatenWarnung();
