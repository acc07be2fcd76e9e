#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Small helpers for the Latin-1 texts of the Qt-free code. They behave the same in the program
// and inside the database server, whatever the process's locale is.
namespace latin1 {

// Removes leading and trailing characters up to and including the blank (control characters).
std::string_view trim(std::string_view text);
std::string_view trimRight(std::string_view text);
// Upper case of a-z only; every other byte stays as it is.
std::string upperAscii(std::string_view text);
bool isDigit(char c);
bool isAsciiLetter(char c);
// A decimal integer with an optional sign; nullopt when the text is no number or does not fit.
std::optional<std::int64_t> parseInt64(std::string_view text);

} // namespace latin1
