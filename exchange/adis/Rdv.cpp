/*
 * Splits a text into its lines starting with "Z" and cuts single values out of them on request.
 * lesen stores the first six characters of such a line apart from the rest; feld takes that rest
 * and a field number, looks up position and type in a table, and returns the value in display
 * form. The table counts columns in the whole line, so feld has to allow for the six characters
 * already split off.
 */
#include "exchange/adis/Rdv.h"

#include "common/LomCoder.h"
#include "exchange/adis/AdisAded.h"

#include <algorithm>
#include <array>

namespace rdv {

namespace {

// Decides how feld converts the trimmed value; types without a case of their own there are
// returned as plain text.
enum class Typ : std::uint8_t { Schluessel, Ohrmarke, Datum, Text, Rasse };

struct Format
{
    int start; // 1-based, counted in the whole line
    int laenge;
    Typ typ;
};

// The index is the field number callers pass to feld, so inserting or moving an entry renumbers
// those after it. Several layouts share the table: 2 and 10 both start at column 21, one as an ear
// tag, one as a date. The caller must choose a number that suits the line.
constexpr std::array<Format, 48> kFelder{{
    {1, 6, Typ::Schluessel},
    {7, 14, Typ::Ohrmarke},
    {21, 14, Typ::Ohrmarke},
    {35, 14, Typ::Ohrmarke},
    {49, 8, Typ::Datum},
    {57, 12, Typ::Text},
    {69, 2, Typ::Rasse},
    {71, 2, Typ::Rasse},
    {73, 5, Typ::Text},
    {78, 1, Typ::Text},
    {21, 8, Typ::Datum},
    {29, 8, Typ::Datum},
    {37, 4, Typ::Text},
    {41, 5, Typ::Text},
    {46, 5, Typ::Text},
    {51, 4, Typ::Text},
    {55, 4, Typ::Text},
    {59, 1, Typ::Text},
    {60, 1, Typ::Text},
    {21, 8, Typ::Datum},
    {29, 8, Typ::Datum},
    {37, 8, Typ::Datum},
    {21, 2, Typ::Text},
    {23, 8, Typ::Datum},
    {31, 8, Typ::Datum},
    {39, 4, Typ::Text},
    {43, 4, Typ::Text},
    {47, 4, Typ::Text},
    {51, 4, Typ::Text},
    {55, 4, Typ::Text},
    {59, 4, Typ::Text},
    {63, 4, Typ::Text},
    {67, 4, Typ::Text},
    {71, 4, Typ::Text},
    {75, 4, Typ::Text},
    {79, 4, Typ::Text},
    {83, 4, Typ::Text},
    {87, 4, Typ::Text},
    {91, 4, Typ::Text},
    {95, 4, Typ::Text},
    {99, 4, Typ::Text},
    {103, 4, Typ::Text},
    {118, 1, Typ::Text},
    {21, 8, Typ::Datum},
    {29, 2, Typ::Text},
    {31, 14, Typ::Ohrmarke},
    {45, 4, Typ::Text},
    {49, 1, Typ::Text},
}};

// Breed code -> the system's breed number; 90 for codes without a breed of their own.
constexpr std::array<int, 100> kRassen{{90, 11, 4, 18, 12, 13, 55, 10, 1, 2, 85, 42, 5, 90, 19, 88,
    24, 90, 54, 21, 32, 41, 90, 90, 90, 90, 47, 90, 90, 90, 43, 45, 14, 3, 90, 90, 90, 22, 50, 90,
    90, 27, 90, 90, 31, 90, 71, 33, 26, 44, 90, 61, 53, 90, 16, 90, 87, 23, 89, 75, 15, 6, 9, 17,
    20, 25, 28, 34, 35, 46, 48, 49, 51, 52, 54, 56, 57, 58, 59, 60, 65, 66, 67, 69, 70, 72, 73, 83,
    84, 86, 90, 91, 93, 90, 90, 90, 90, 90, 90, 90}};

std::string_view trimme(std::string_view s)
{
    while (!s.empty() && (s.front() == ' '))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' '))
        s.remove_suffix(1);
    return s;
}

} // namespace

bool lesen(std::string_view inhalt, Datei &daten)
{
    daten.clear();
    // Counts other lines in a row; the tenth discards everything read. Blank lines do not count,
    // and a "Z" line starts the count again. A text with nine or fewer other lines and no "Z" line
    // returns true with no entries.
    int andere = 0;
    std::size_t i = 0;
    while (i < inhalt.size()) {
        while (i < inhalt.size() && (inhalt[i] == '\r' || inhalt[i] == '\n'))
            ++i;
        if (i >= inhalt.size())
            break;
        std::size_t ende = i;
        while (ende < inhalt.size() && inhalt[ende] != '\r' && inhalt[ende] != '\n')
            ++ende;
        const std::string_view zeile = inhalt.substr(i, ende - i);
        if (zeile.front() == 'Z') {
            daten.push_back({std::string(zeile.substr(0, 6)),
                std::string(zeile.size() > 6 ? zeile.substr(6) : std::string_view())});
            andere = 0;
        } else if (++andere > 9) {
            daten.clear();
            return false;
        }
        i = ende;
    }
    return true;
}

// Codes outside the table are clamped to its ends, both of which hold 90, so a negative or too
// large code counts as one without a breed.
int rasse(long long code)
{
    return kRassen[static_cast<std::size_t>(std::clamp<long long>(code, 0, 99))];
}

bool feld(std::string_view werte, int nummer, std::string &wert)
{
    wert.clear();
    if (nummer < 0 || nummer >= static_cast<int>(kFelder.size()))
        return false;
    const Format &f = kFelder[static_cast<std::size_t>(nummer)];
    // Takes off 1 for the 1-based count and 6 for the characters split off: column 21 becomes
    // offset 14. A field past the end of the line is empty, one that runs over it is shortened.
    const std::size_t von = static_cast<std::size_t>(std::max(0, f.start - 7));
    const std::string_view roh = von < werte.size()
        ? werte.substr(von, static_cast<std::size_t>(f.laenge))
        : std::string_view();
    const std::string_view t = trimme(roh);
    switch (f.typ) {
    // A breed always yields a value: "07" gives 10, while a blank field or one with a non-digit
    // counts as code 0 and gives 90.
    case Typ::Rasse: {
        long long code = 0;
        bool ziffern = !t.empty();
        for (char c : t) {
            if (c < '0' || c > '9') {
                ziffern = false;
                break;
            }
            // The cap keeps the sum from overflowing at any field width; anything above 99 ends up
            // at the same breed anyway.
            code = std::min<long long>(code * 10 + (c - '0'), 1000);
        }
        wert = std::to_string(rasse(ziffern ? code : 0));
        return true;
    }
    case Typ::Ohrmarke: {
        if (t.empty())
            return false;
        std::int64_t lom = 0;
        // An ear tag the codec rejects, or one that encodes to 0, is returned trimmed but
        // otherwise as it stands, so the value is not lost.
        wert = EncodeLOM(t, lom) == 0 && lom != 0 ? DecodeLOM(lom) : std::string(t);
        return true;
    }
    case Typ::Datum:
        if (t.empty())
            return false;
        // Day, month and year stand in this order: "07032024" becomes "07.03.2024". Only length
        // and digits are checked; anything else comes back unchanged.
        if (t.size() == 8
            && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }))
            wert = std::string(t.substr(0, 2)) + adis::kDeutsch.datum + std::string(t.substr(2, 2))
                + adis::kDeutsch.datum + std::string(t.substr(4, 4));
        else
            wert = std::string(t);
        return true;
    default:
        wert = std::string(t);
        return !wert.empty();
    }
}

} // namespace rdv
