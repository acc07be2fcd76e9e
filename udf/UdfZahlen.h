#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// German number texts for the server functions (decimal comma, "." between thousands),
// independent of the server's locale.
namespace udf {

// The pattern with its one floating-point argument, as the program's format routine does it:
// "%[0:][-][width][.precision]" with e, f, g, n or m, and "%%". nullopt when the pattern does not
// suit one floating-point argument (integer or text conversions, a second argument, "*", an
// unknown conversion). Width and precision are capped, so no pattern can ask for huge texts.
std::optional<std::string> formatiereFloat(std::string_view muster, double wert);

// An integer with "." between thousands: "-1.234.567".
std::string tausender(std::int64_t wert);

} // namespace udf
