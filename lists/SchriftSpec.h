#pragma once

#include <QFont>
#include <QString>

// The font text of list printing: "name;size;styles" with the style letters B, I, U, S in this
// order. A size that is empty or not a number reads as 10.
namespace SchriftSpec {
[[nodiscard]] QFont Lesen(const QString &spec);
[[nodiscard]] QString Schreiben(const QFont &schrift);
// As the user reads it: "Arial, Größe 12, fett, unterstrichen".
[[nodiscard]] QString Anzeige(const QString &spec);
} // namespace SchriftSpec
