#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

// Support routines shared by the ear-tag country codecs.

// LOM := code * 10^12 + the value of the digits; -7 (LOM 0) when a character is no digit.
int BildeLOM(std::string_view ziffern, int laendercode, std::int64_t &lom);
// Normalises text in place to the length: surplus leading zeros are removed. 0, -2 (too short),
// -3 (too long), -7 (no digit) or -9 (empty).
int PruefeLaenge(std::string &text, int laenge);
// Tries the smaller length, then the larger one; -2 from the second try becomes -4.
int PruefeLaenge2(std::string &text, int laenge1, int laenge2);
// As PruefeLaenge2 for the first two lengths, then the third; -2 from the last try becomes -4.
int PruefeLaenge3(std::string &text, int laenge1, int laenge2, int laenge3);
// Every character is a decimal digit (an empty text passes).
bool NurZiffern(std::string_view text);
// After upper-casing every character is A-Z; with erweitert also the Latin-1 umlauts and sharp s.
bool GueltigeZeichen(std::string_view text, bool erweitert);
// The decimal text of wert, preceded by fuell so that it has laenge characters (never cut).
std::string Int64ToStrPad(int laenge, char fuell, std::int64_t wert);
std::string IntToStrPad(std::int32_t wert, int laenge, char fuell);
// The text from the 1-based position ab to its end.
std::string CopyAb(std::string_view text, int ab);

namespace lomtools {
// Inserts zeichen so that it stands at each 1-based position, in the order given (highest first);
// a position beyond the end appends.
std::string fuegeEin(std::string text, std::initializer_list<int> positionen, char zeichen = ' ');
// Digit d (1-based) of a digit text.
inline int ziffer(std::string_view text, int position)
{
    return text[position - 1] - '0';
}
// 10^n for 0 <= n <= 18.
std::int64_t zehnHoch(int n);

// The display text: the letter code, a blank and the number written with breite digits, with
// blanks inserted at the positions; empty when the number is negative or has more digits.
std::string anzeige(std::string_view kuerzel, std::int64_t nummer, int breite,
    std::initializer_list<int> positionen, char zeichen = ' ');

// The common pattern of the all-digit codecs: lengths, an optional extended form whose last
// digits repeat the group from wiederholtAb, an optional check, and the country's code.
struct ZiffernForm
{
    int code = 0;
    int laenge1 = 0;
    int laenge2 = 0; // 0: one length only
    int wiederholtAb = 0; // extended form of laenge2 digits repeating the group from here
    int (*pruefe)(std::string_view ziffern) = nullptr; // lomOk or a result code
};
int encodeZiffern(std::string nummer, const ZiffernForm &form, std::int64_t &lom);
} // namespace lomtools
