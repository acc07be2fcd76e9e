/*
 * Builds fixed-width lines as strings and appends them to the caller's list. Item widths and
 * decimals come from one table, which the definition and request lines spell out; value lines take
 * their widths from the fields passed in. Numbers and texts go through zahlFeld and textFeld,
 * which throw rather than cut. Each line is finished before it is appended, so a refused value
 * leaves the list as it was. Definitions go ahead of their value lines, and the end lines come
 * last.
 */
#include "exchange/adis/AdisSchreiber.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace adis {

namespace {

// Item number, width, decimals: the header entity's items, the parlour herd computer's and
// those of the insemination report. Searched from the top; the first match wins.
constexpr std::array<ItemFormat, 109> kItems{{
    {0, 8, 0},
    {900002, 8, 0},
    {900003, 8, 0},
    {900004, 6, 0},
    {900006, 24, 0},
    {900008, 8, 0},
    {900009, 8, 0},
    {900012, 8, 0},
    {300001, 6, 0},
    {300002, 5, 0},
    {300003, 3, 0},
    {300033, 8, 0},
    {300036, 2, 0},
    {300047, 1, 0},
    {300048, 1, 0},
    {300049, 1, 0},
    {300050, 1, 0},
    {300056, 1, 0},
    {300057, 1, 0},
    {300065, 2, 0},
    {300066, 2, 0},
    {300068, 1, 0},
    {300069, 1, 0},
    {300077, 2, 0},
    {300078, 2, 0},
    {300080, 1, 0},
    {300081, 1, 0},
    {300089, 2, 0},
    {300090, 2, 0},
    {300092, 1, 0},
    {300093, 1, 0},
    {300096, 1, 0},
    {300101, 2, 0},
    {300102, 2, 0},
    {300103, 3, 1},
    {300104, 3, 1},
    {300105, 3, 1},
    {300106, 3, 1},
    {300119, 6, 0},
    {300120, 6, 0},
    {300121, 6, 0},
    {300122, 6, 0},
    {300123, 6, 0},
    {300124, 6, 0},
    {300125, 6, 0},
    {300126, 6, 0},
    {300130, 4, 2},
    {300133, 4, 2},
    {300136, 4, 2},
    {300139, 4, 2},
    {300142, 4, 2},
    {300145, 4, 2},
    {300148, 4, 2},
    {300151, 4, 2},
    {300197, 4, 2},
    {300198, 4, 2},
    {300200, 4, 2},
    {300201, 4, 2},
    {300202, 2, 0},
    {300348, 15, 0},
    {300358, 3, 0},
    {300359, 3, 0},
    {300360, 3, 0},
    {300361, 3, 0},
    {300362, 3, 0},
    {300363, 3, 0},
    {300364, 3, 0},
    {300365, 3, 0},
    {300366, 6, 0},
    {300367, 6, 0},
    {300368, 6, 0},
    {300369, 6, 0},
    {300370, 6, 0},
    {300371, 6, 0},
    {300372, 6, 0},
    {300373, 6, 0},
    {303910, 6, 0},
    {303923, 2, 0},
    {303924, 15, 0},
    {303925, 15, 0},
    {303926, 1, 0},
    {304045, 1, 0},
    {304087, 1, 0},
    {304088, 1, 0},
    {304116, 1, 0},
    {312006, 4, 0},
    {312007, 6, 0},
    {800001, 1, 0},
    {800004, 15, 0},
    {800043, 2, 0},
    {800116, 2, 0},
    {800117, 15, 0},
    {800164, 2, 0},
    {800170, 2, 0},
    {800171, 5, 0},
    {800197, 8, 0},
    {800603, 50, 0},
    {800612, 50, 0},
    {810023, 1, 0},
    {813702, 1, 0},
    {813704, 1, 0},
    {820055, 2, 0},
    {821010, 15, 0},
    {821011, 1, 0},
    {830052, 3, 0},
    {830202, 1, 0},
    {900030, 8, 0},
    {900045, 24, 0},
    {900080, 15, 0},
}};

std::string ziffern(long long wert, int stellen)
{
    return zahlFeld(wert, stellen);
}

} // namespace

// On false, format keeps what it held before, so callers must test the result before using it.
bool itemFormat(std::uint32_t ddnr, ItemFormat &format)
{
    for (const ItemFormat &f : kItems)
        if (f.ddnr == ddnr) {
            format = f;
            return true;
        }
    return false;
}

std::string zahlFeld(long long wert, int lange)
{
    const bool negativ = wert < 0;
    // The magnitude as unsigned, so the smallest long long has one too.
    const unsigned long long betrag = negativ ? 0ULL - static_cast<unsigned long long>(wert)
                                              : static_cast<unsigned long long>(wert);
    std::string s = std::to_string(betrag);
    const std::size_t platz = static_cast<std::size_t>(lange > 0 ? lange : 0);
    // The sign takes one of the places: -5 in a width of 4 needs 2, gets two zeros and becomes
    // "-005", while -1000 is refused. Zeros go in before the sign so that it ends up in front.
    const std::size_t noetig = s.size() + (negativ ? 1 : 0);
    if (noetig > platz)
        throw SchreibFehler("Der Wert " + std::string(negativ ? "-" : "") + s
            + " passt nicht in ein Feld mit " + std::to_string(platz) + " Stellen.");
    s.insert(0, platz - noetig, '0');
    if (negativ)
        s.insert(0, 1, '-');
    return s;
}

// Widths count bytes, so a character of two bytes would take two columns. A width of 0 or less
// accepts only an empty text.
std::string textFeld(std::string_view wert, int lange)
{
    const std::size_t platz = static_cast<std::size_t>(lange > 0 ? lange : 0);
    if (wert.size() > platz)
        throw SchreibFehler("Der Text \"" + std::string(wert) + "\" passt nicht in ein Feld mit "
            + std::to_string(platz) + " Zeichen.");
    std::string s(wert);
    s.append(platz - s.size(), ' ');
    return s;
}

long long hundertstel(double menge)
{
    // llround rounds half away from zero for both signs; the binary value of 2.345 lies just
    // below it, so a tiny nudge in the direction of the sign keeps the decimal meaning.
    const double skaliert = menge * 100.0;
    // The nudge grows with the amount, because the binary error does too: 1.005 * 100 comes out
    // just below 100.5, about 1e-7 is added, and the result is 101 instead of 100.
    return std::llround(
        skaliert + std::copysign(1e-9 * std::max(1.0, std::fabs(skaliert)), skaliert));
}

// Turns a stored whole number into its real amount: 1250 for item 300197, which has two decimals,
// gives 12.5.
double skaliere(std::uint32_t ddnr, double wert)
{
    ItemFormat f;
    if (!itemFormat(ddnr, f))
        return wert;
    return wert / std::pow(10.0, f.aufloesung);
}

// Month and day are not checked against the calendar; a part too wide for its digits throws. 2024,
// 3, 7 gives "20240307".
std::string datum(int jahr, int monat, int tag)
{
    return ziffern(jahr, 4) + ziffern(monat, 2) + ziffern(tag, 2);
}

void schreibeZeile(Zeilen &liste, std::string_view praefix, std::uint32_t entitaet,
    const std::vector<std::uint32_t> &items)
{
    // Each item adds a group of 11 digits: 300197 with width 4 and 2 decimals becomes
    // "00300197042". The order of the groups fixes the columns of the value lines that follow.
    std::string zeile(praefix);
    zeile += ziffern(entitaet, 6);
    for (std::uint32_t item : items) {
        ItemFormat f;
        if (!itemFormat(item, f))
            throw SchreibFehler("DDNr nicht gefunden: " + std::to_string(item));
        zeile += ziffern(item, 8);
        zeile += ziffern(f.lange, 2);
        zeile += ziffern(f.aufloesung, 1);
    }
    liste.push_back(std::move(zeile));
}

void schreibeDefinition(
    Zeilen &liste, std::uint32_t entitaet, const std::vector<std::uint32_t> &items)
{
    schreibeZeile(liste, "DN", entitaet, items);
}

void schreibeAnfrage(Zeilen &liste, std::uint32_t entitaet, const std::vector<std::uint32_t> &items)
{
    schreibeZeile(liste, "RN", entitaet, items);
}

// The value line is put together by hand and must match the definition's widths 8, 8, 8, 6, 24, 8,
// 8, 8. The blanks inside the literals are part of those widths; the last literal has 16
// characters and fills both 900012 fields.
void schreibeKopf(Zeilen &liste, const Zeitpunkt &jetzt, std::string_view programmVersion)
{
    // Both lines are collected here first, so a version longer than 8 characters throws before the
    // definition reaches the list.
    Zeilen neu;
    schreibeZeile(neu, "DH", 990001, {0, 900002, 900003, 900004, 900006, 900008, 900012, 900012});
    std::string wert = "VH990001DD:     2003    ";
    wert += datum(jetzt.jahr, jetzt.monat, jetzt.tag);
    wert += ziffern(jetzt.stunde, 2) + ziffern(jetzt.minute, 2) + ziffern(jetzt.sekunde, 2);
    wert += textFeld("HV Bovaro", 24);
    wert += textFeld(programmVersion, 8);
    wert += "ALPRO_DD660     ";
    neu.push_back(std::move(wert));
    liste.insert(liste.end(), neu.begin(), neu.end());
}

// Call this last: a reader stops at the "Z" line and ignores what comes after it.
void schreibeEnde(Zeilen &liste)
{
    liste.emplace_back("EN");
    liste.emplace_back("ZN");
}

// Neither order nor widths are compared with a definition here; the caller must pass the fields
// exactly as the entity's definition lists them.
void schreibeWerte(Zeilen &liste, std::uint32_t entitaet, const std::vector<Feld> &felder)
{
    std::string zeile = "VN" + ziffern(entitaet, 6);
    for (const Feld &f : felder)
        zeile += f.art == Feld::Art::Zahl ? zahlFeld(f.zahl, f.lange) : textFeld(f.text, f.lange);
    liste.push_back(std::move(zeile));
}

} // namespace adis
