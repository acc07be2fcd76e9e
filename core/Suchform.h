#pragma once

#include <QString>

// The form a search text and the searched values are compared in: case and blanks do not
// count (upper case, blanks removed).
[[nodiscard]] QString Suchform(const QString &text);
