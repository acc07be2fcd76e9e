/*
 * Turns numbers into German texts by working on decimal digits instead of binary values.
 * formatiereFloat walks the pattern, copies literal text and hands each conversion to konvertiere,
 * which picks a fixed, scientific or general layout. The layouts share one path: dezimal splits
 * the value into digits and a point position, runde shortens the digits, and the sign comes back
 * from the original double at the end. tausender needs none of this and only groups an integer's
 * digits.
 */
#include "UdfZahlen.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace udf {
namespace {

constexpr int kMaxBreite = 1000;
constexpr int kMaxGenauigkeit = 18;

// A finite value as decimal digits: value = 0.ziffern * 10^komma (ziffern without leading zero;
// empty for zero). Taken from the shortest text that reads back as the same double, so 2.675
// rounds like the 2.675 the user sees, not like its binary neighbour.
struct Dezimal
{
    std::string ziffern;
    // 123.45 is "12345" with komma 3; 0.00123 is "123" with komma -2.
    int komma = 0;
};

Dezimal dezimal(double wert)
{
    Dezimal d;
    if (wert == 0)
        return d;
    char puffer[64];
    const auto ergebnis = std::to_chars(
        puffer, puffer + sizeof puffer, std::fabs(wert), std::chars_format::scientific);
    const std::string_view text(puffer, ergebnis.ptr - puffer);
    const size_t e = text.find('e');
    for (const char c : text.substr(0, e)) {
        if (c != '.')
            d.ziffern += c;
    }
    int exponent = 0;
    // from_chars accepts a minus sign but no plus, so a '+' has to be skipped first.
    std::from_chars(
        text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);
    d.komma = exponent + 1;
    return d;
}

// Keeps the first stellen digits, rounding half away from zero.
void runde(Dezimal &d, int stellen)
{
    // 0.0004 at two decimals gives stellen -1: the value is below a tenth of the last place and
    // cannot round up.
    if (stellen < 0) {
        d = {};
        return;
    }
    if (static_cast<int>(d.ziffern.size()) <= stellen)
        return;
    const bool auf = d.ziffern[stellen] >= '5';
    d.ziffern.resize(stellen);
    if (auf) {
        int i = stellen - 1;
        for (; i >= 0 && d.ziffern[i] == '9'; --i)
            d.ziffern[i] = '0';
        if (i >= 0) {
            ++d.ziffern[i];
        } else {
            // The carry ran through every kept digit: 9.99 at two digits becomes "00", then "100"
            // with komma 2, which is 10.
            d.ziffern.insert(0, 1, '1');
            ++d.komma;
        }
    }
    while (!d.ziffern.empty() && d.ziffern.back() == '0')
        d.ziffern.pop_back();
    if (d.ziffern.empty())
        d.komma = 0;
}

// Positions outside the stored digits read as '0', which supplies the zeros after the point in
// 0,05 and the stripped trailing ones.
char ziffer(const Dezimal &d, int index)
{
    return index >= 0 && index < static_cast<int>(d.ziffern.size()) ? d.ziffern[index] : '0';
}

std::string gruppiere(std::string ganz)
{
    // Works from the right so earlier inserts don't shift later positions; stopping above 0 keeps
    // "123" free of a leading point.
    for (int i = static_cast<int>(ganz.size()) - 3; i > 0; i -= 3)
        ganz.insert(i, 1, '.');
    return ganz;
}

// Fixed: nachkomma decimals, with or without thousands separators.
std::string fest(double wert, int nachkomma, bool gruppen)
{
    Dezimal d = dezimal(wert);
    // 2.675 at two decimals keeps 1 + 2 digits: "2675" becomes "268", hence 2,68.
    runde(d, d.komma + nachkomma);
    std::string ganz;
    // Must follow runde, which can raise komma: 9.995 becomes 10,00.
    for (int i = 0; i < std::max(d.komma, 1); ++i)
        ganz += d.komma > 0 ? ziffer(d, i) : '0';
    std::string text = gruppen ? gruppiere(ganz) : ganz;
    if (nachkomma > 0) {
        text += ',';
        for (int i = 0; i < nachkomma; ++i)
            text += ziffer(d, d.komma + i);
    }
    // Empty digits mean the value rounded to zero, so -0.001 gives "0,00" without a minus.
    return (std::signbit(wert) && !d.ziffern.empty() ? "-" : "") + text;
}

std::string exponentText(int exponent)
{
    char puffer[16];
    const int laenge = std::snprintf(puffer, sizeof puffer, "%03d", std::abs(exponent));
    return std::string(exponent < 0 ? "E-" : "E+") + std::string(puffer, laenge);
}

// Scientific: stellen significant digits, "d,ddd...E+ddd".
std::string wissenschaftlich(double wert, int stellen, bool nullenWeg)
{
    Dezimal d = dezimal(wert);
    runde(d, stellen);
    std::string text(1, ziffer(d, 0));
    std::string nachkomma;
    for (int i = 1; i < stellen; ++i)
        nachkomma += ziffer(d, i);
    if (nullenWeg)
        nachkomma.erase(nachkomma.find_last_not_of('0') + 1);
    if (!nachkomma.empty())
        text += ',' + nachkomma;
    text += exponentText(d.ziffern.empty() ? 0 : d.komma - 1);
    return (std::signbit(wert) && !d.ziffern.empty() ? "-" : "") + text;
}

// Fixed layout while the rounded integer part fits into stellen digits, else scientific: 1234567
// at three digits gives 1,23E+006.
std::string allgemein(double wert, int stellen)
{
    Dezimal d = dezimal(wert);
    runde(d, stellen);
    if (d.ziffern.empty())
        return "0";
    if (d.komma > stellen || std::fabs(wert) < 0.00001)
        return wissenschaftlich(wert, stellen, true);
    // Only the decimals that carry digits: 1234.5 has five digits and komma 4, so one decimal.
    const int nachkomma = std::max(0, static_cast<int>(d.ziffern.size()) - d.komma);
    return fest(wert, nachkomma, false);
}

std::optional<std::string> konvertiere(char art, int genauigkeit, double wert)
{
    // NaN and infinity must be caught here, since dezimal relies on an exponent in the text.
    if (std::isnan(wert))
        return std::string("NAN");
    if (std::isinf(wert))
        return std::string(wert < 0 ? "-INF" : "INF");
    switch (art) {
    case 'F':
        return fest(wert, genauigkeit < 0 ? 2 : genauigkeit, false);
    case 'N':
        return fest(wert, genauigkeit < 0 ? 2 : genauigkeit, true);
    case 'M':
        return fest(wert, genauigkeit < 0 ? 2 : genauigkeit, true) + " EUR";
    case 'E':
        return wissenschaftlich(wert, genauigkeit < 1 ? 15 : genauigkeit, false);
    case 'G':
        return allgemein(wert, genauigkeit < 1 ? 15 : genauigkeit);
    default:
        return std::nullopt; // d, u, x, s, p and unknown conversions need another argument type
    }
}

// Reads an unsigned number at pos; -1 when there is none.
int leseZahl(std::string_view muster, size_t &pos, int maximum)
{
    if (pos >= muster.size() || muster[pos] < '0' || muster[pos] > '9')
        return -1;
    int wert = 0;
    // Capping at each digit prevents overflow, while the remaining digits are still consumed.
    while (pos < muster.size() && muster[pos] >= '0' && muster[pos] <= '9')
        wert = std::min(wert * 10 + (muster[pos++] - '0'), maximum);
    return wert;
}

} // namespace

std::optional<std::string> formatiereFloat(std::string_view muster, double wert)
{
    std::string text;
    // Only index 0 exists, so a second conversion needs an explicit "0:" to reuse the value.
    int naechstesArgument = 0;
    size_t pos = 0;
    while (pos < muster.size()) {
        const char c = muster[pos++];
        if (c != '%') {
            text += c;
            continue;
        }
        if (pos < muster.size() && muster[pos] == '%') {
            text += '%';
            ++pos;
            continue;
        }
        int zahl = leseZahl(muster, pos, kMaxBreite);
        // Only the ':' tells an index from a width: in "%0:8.2f" the 0 is the index and 8 is read
        // afterwards as the width.
        if (pos < muster.size() && muster[pos] == ':') {
            naechstesArgument = std::max(zahl, 0);
            ++pos;
            zahl = -1;
        }
        const bool links = pos < muster.size() && muster[pos] == '-';
        if (links)
            ++pos;
        const int breite = zahl >= 0 ? zahl : leseZahl(muster, pos, kMaxBreite);
        int genauigkeit = -1;
        if (pos < muster.size() && muster[pos] == '.') {
            ++pos;
            genauigkeit = std::max(leseZahl(muster, pos, kMaxGenauigkeit), 0);
        }
        if (pos >= muster.size() || naechstesArgument != 0)
            return std::nullopt; // "*" and a second argument land here too
        char art = muster[pos++];
        if (art >= 'a' && art <= 'z')
            art = static_cast<char>(art - 'a' + 'A');
        auto teil = konvertiere(art, std::min(genauigkeit, kMaxGenauigkeit), wert);
        if (!teil)
            return std::nullopt;
        if (breite > static_cast<int>(teil->size()))
            teil->insert(links ? teil->size() : 0, breite - teil->size(), ' ');
        text += *teil;
        naechstesArgument = 1;
    }
    return text;
}

std::string tausender(std::int64_t wert)
{
    const std::string ziffern = std::to_string(wert);
    // The minus is split off before grouping, or -123456 would become "-.123.456".
    if (wert < 0)
        return '-' + gruppiere(ziffern.substr(1));
    return gruppiere(ziffern);
}

} // namespace udf
