#pragma once

#include <QString>

// An animal as window captions name it: cow number (formatted), name and ear tag, each only
// when present, joined by " - ".
[[nodiscard]] QString TierKenner(int knr, const QString &name, const QString &nummer);
