#pragma once

#include <string>

// The program's version in the three forms other parts need. All three follow from one set of
// numbers, so they cannot disagree.
namespace progversion {
inline constexpr int kHaupt = 4;
inline constexpr int kNeben = 0;
inline constexpr int kRelease = 0;
} // namespace progversion

std::string GetProgVersion(); // "4.0.0": information windows, exchange files, reports
std::string GetProgVersionKurz(); // "4.0": insemination reports
std::string GetProgVersionNum(); // "4000000": major, then minor and release as 3 digits each

// Whether the user may install a program update. On Linux: whether the user may write the folder
// of the installed program (the folder of the running executable).
bool IstAdmin();
// The same for a given folder; false when it does not exist.
bool IstAdmin(const std::string &programmOrdner);
