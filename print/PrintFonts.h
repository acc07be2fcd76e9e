#pragma once

#include "PrintTypes.h"

class QFont;
class QString;

// The fonts of the printouts. The designed font names ("Arial", "Times New Roman", "Tahoma")
// are mapped to metric-compatible free fonts, so texts measure as designed.
namespace PrintFonts {

// Narrow fonts are drawn, and measured, at this share of their width.
constexpr double NarrowFactor = 0.65;

// Registers the font substitutions; safe to call often.
void installSubstitutions();
// A font for printing: no hinting, so that sizes scale evenly between devices.
QFont makeFont(const QString &name, double pointSize, FontStyles style);

} // namespace PrintFonts
