/*
 * Converts between day numbers and Gregorian calendar dates and turns dates and ages into German
 * texts. Both directions work on years that start in March and on 400-year eras, with kUnixTag and
 * 719468 as offsets between the counts. The date texts are built by formatiereDatum, which calls
 * itself for composed fields. kalendertag does not check its range, so a computed number has to
 * pass imBereich first. Nothing but constant tables is shared; heute reads the environment and the
 * clock.
 */
#include "UdfDatum.h"

#include <common/Latin1Text.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace udf {
namespace {

// Day number of 01.01.1970.
constexpr long long kUnixTag = 40587;

constexpr std::array<std::string_view, 7> kTagNamen{
    "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag"};
constexpr std::array<std::string_view, 7> kTagKurz{"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};
constexpr std::array<std::string_view, 12> kMonatNamen{"Januar", "Februar", "M\344rz", "April",
    "Mai", "Juni", "Juli", "August", "September", "Oktober", "November", "Dezember"};
constexpr std::array<std::string_view, 12> kMonatKurz{
    "Jan", "Feb", "Mrz", "Apr", "Mai", "Jun", "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};

char gross(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

long long floorDiv(long long a, long long b)
{
    // C++ division cuts towards zero; one is taken off when a remainder is left and the signs
    // differ, so -1 by 12 gives -1, not 0.
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// Days since 01.01.1970 of a civil date (month 1..12).
long long tageSeit1970(long long y, long long m, long long d)
{
    // January and February count as months 10 and 11 of the year before (March is 0), which puts
    // the leap day at the very end of the year.
    y -= m <= 2;
    const long long era = floorDiv(y, 400);
    const long long yoe = y - era * 400;
    // Days before the month, counted from March: April has index 1, and (153 + 2) / 5 = 31 days
    // lie before it.
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

std::string zweistellig(int wert)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d", wert);
    return text;
}

std::string vierstellig(int wert)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04d", wert);
    return text;
}

} // namespace

Kalendertag kalendertag(int tagesnummer)
{
    const long long z = tagesnummer - kUnixTag + 719468;
    const long long era = floorDiv(z, 146097);
    const long long doe = z - era * 146097;
    // The corrections take out the leap days. On the last day of an era, doe 146096, they give
    // 145999 / 365 = 399; without the last term it would be 400.
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const int tag = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int monat = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int jahr = static_cast<int>(yoe + era * 400 + (monat <= 2));
    return {jahr, monat, tag};
}

long long tagesnummer(long long jahr, long long monat, long long tag)
{
    // The year must take the carry before the month is reduced. Month 0 gives December of the year
    // before, month 14 February of the next.
    jahr += floorDiv(monat - 1, 12);
    monat -= floorDiv(monat - 1, 12) * 12;
    // Days are added to the first of the month, so 31 February runs on to 3 March, or 2 March in a
    // leap year.
    return tageSeit1970(jahr, monat, 1) + (tag - 1) + kUnixTag;
}

int wochentag(int tagesnummer)
{
    // Day 0 (17.11.1858) was a Wednesday.
    const long long x = static_cast<long long>(tagesnummer) + 2;
    // 1 is Monday, 7 Sunday. floorDiv keeps this right before day 0: day -3 gives x = -1, then 6 +
    // 1 = 7.
    return static_cast<int>(x - 7 * floorDiv(x, 7)) + 1;
}

bool imBereich(long long nummer)
{
    return nummer >= tagesnummer(1, 1, 1) && nummer <= tagesnummer(9999, 12, 31);
}

int heute()
{
    // A date as yyyy-mm-dd in this variable replaces the clock; text that fails the checks falls
    // through to the local date.
    if (const char *fest = std::getenv("HV_BOVARO_HEUTE")) {
        int jahr = 0, monat = 0, tag = 0;
        if (std::sscanf(fest, "%4d-%2d-%2d", &jahr, &monat, &tag) == 3 && monat >= 1 && monat <= 12
            && tag >= 1 && tag <= 31)
            return static_cast<int>(tagesnummer(jahr, monat, tag));
    }
    const std::time_t jetzt = std::time(nullptr);
    std::tm lokal{};
    localtime_r(&jetzt, &lokal);
    return static_cast<int>(tagesnummer(lokal.tm_year + 1900, lokal.tm_mon + 1, lokal.tm_mday));
}

// The pattern must hold neither "c" nor "ddddd", since formatiereDatum calls back here for both.
std::string datumText(int nummer)
{
    return formatiereDatum(nummer, "dd.mm.yyyy");
}

std::string datumTextKurz(int nummer)
{
    return formatiereDatum(nummer, "dd.mm.yy");
}

std::string_view wochentagName(int nummer)
{
    return kTagNamen[wochentag(nummer) - 1];
}

std::string formatiereDatum(int nummer, std::string_view muster)
{
    const Kalendertag k = kalendertag(nummer);
    const std::string_view tagKurz = kTagKurz[wochentag(nummer) - 1];
    std::string text;
    bool nachStunde = false; // "m" right after "h" means minutes
    size_t i = 0;
    while (i < muster.size()) {
        const char c = muster[i];
        const char g = gross(c);
        // Runs of a field letter count up to six ("dddddd"); longer runs start a new field.
        size_t n = 1;
        if (std::string_view("YMDHNSZT").find(g) != std::string_view::npos) {
            while (n < 6 && i + n < muster.size() && gross(muster[i + n]) == g)
                ++n;
        }
        const std::string_view rest = muster.substr(i);
        const std::string restGross = latin1::upperAscii(rest.substr(0, 5));
        if (c == '"' || c == '\'') {
            const size_t ende = muster.find(c, i + 1);
            text += muster.substr(i + 1, ende == muster.npos ? muster.npos : ende - i - 1);
            i = ende == muster.npos ? muster.size() : ende + 1;
            continue;
        }
        bool stunde = false;
        switch (g) {
        case 'Y':
            text += n <= 2 ? zweistellig(k.jahr % 100) : vierstellig(k.jahr);
            break;
        case 'M':
            if (nachStunde)
                text += n == 1 ? "0" : "00";
            else if (n <= 2)
                text += n == 1 ? std::to_string(k.monat) : zweistellig(k.monat);
            else
                text += n == 3 ? kMonatKurz[k.monat - 1] : kMonatNamen[k.monat - 1];
            break;
        case 'D':
            if (n == 1)
                text += std::to_string(k.tag);
            else if (n == 2)
                text += zweistellig(k.tag);
            else if (n == 3)
                text += tagKurz;
            else if (n == 4)
                text += wochentagName(nummer);
            else if (n == 5)
                text += datumText(nummer);
            else
                text += formatiereDatum(nummer, "dddd, d. mmmm yyyy");
            break;
        case 'C':
            text += datumText(nummer);
            n = 1;
            break;
        case 'H':
        case 'N':
        case 'S':
            // Dates carry no time of day: every time field is zero.
            text += n == 1 ? "0" : "00";
            // At most two letters are used up, so hhh is read as hh and a new h.
            n = std::min<size_t>(n, 2);
            stunde = g == 'H';
            break;
        case 'Z':
            text += n >= 3 ? "000" : "0";
            n = std::min<size_t>(n, 3);
            break;
        case 'T':
            text += n == 1 ? "00:00" : "00:00:00";
            n = std::min<size_t>(n, 2);
            break;
        case 'A':
            if (restGross.rfind("AM/PM", 0) == 0) {
                text += rest.substr(0, 2);
                n = 5;
            } else if (restGross.rfind("A/P", 0) == 0) {
                text += rest.substr(0, 1);
                n = 3;
            } else if (restGross.rfind("AMPM", 0) == 0) {
                n = 4; // the German locale has no AM/PM designators
            } else {
                text += c;
                n = 1;
            }
            break;
        case '/':
            text += '.';
            break;
        default:
            text += muster.substr(i, n);
            break;
        }
        // Just letters change the state: the colon in hh:mm keeps mm as minutes, while in hh dd mm
        // the d makes it the month again.
        if (latin1::isAsciiLetter(c))
            nachStunde = stunde;
        i += n;
    }
    return text;
}

std::string alterText(long long tage)
{
    if (tage == 1)
        return "1 Tag";
    if (tage <= 14)
        return std::to_string(tage) + " Tage";
    if (tage <= 62)
        return std::to_string(tage / 7) + " W";
    // Whole years of 365.25 days and months of 30.4 days, in exact integer arithmetic.
    const long long jahre = 4 * tage / 1461;
    // Scaled by 40, a year is 14610 and a month 1216: 800 days give 2 years and (32000 - 29220) /
    // 1216 = 2 months. 365 days are still 12 M, 366 become 1 J 0 M.
    const long long monate = (40 * tage - 14610 * jahre) / 1216;
    std::string text = jahre > 0 ? std::to_string(jahre) + " J " : std::string();
    return text + std::to_string(monate) + " M";
}

} // namespace udf
