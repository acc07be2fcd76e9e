#pragma once

#include <optional>
#include <string>
#include <string_view>

// Calendar arithmetic on the server's day numbers (days since 17.11.1858, as in its timestamps)
// and the German date texts, independent of the server's locale.
namespace udf {

struct Kalendertag
{
    int jahr;
    int monat; // 1..12
    int tag; // 1..31
};

// Proleptic Gregorian calendar, as the server's own date encoding.
Kalendertag kalendertag(int tagesnummer);
// The day number of jahr-monat-tag; a day beyond the month's end runs on into the next month,
// and the month is first brought into 1..12 by moving whole years.
long long tagesnummer(long long jahr, long long monat, long long tag);
// Monday 1 .. Sunday 7.
int wochentag(int tagesnummer);
// The first and last day number the server accepts (01.01.0001 .. 31.12.9999).
bool imBereich(long long tagesnummer);

// Today as the program sees it: HV_BOVARO_HEUTE=YYYY-MM-DD when set (the embedded server runs in
// the program's process), else the computer's local date.
int heute();

std::string datumText(int tagesnummer); // "15.03.2024"
std::string datumTextKurz(int tagesnummer); // "15.03.24"
std::string_view wochentagName(int tagesnummer); // "Freitag"
// The date in a date-format pattern (d, dd, ddd, dddd, ddddd, dddddd, m .. mmmm, yy, yyyy,
// h, n, s, z, t, tt, c, am/pm, "/" and ":" separators, quoted text), German names.
std::string formatiereDatum(int tagesnummer, std::string_view muster);

// The age text between two day numbers: "1 Tag", "5 Tage", "3 W", "1 J 11 M".
std::string alterText(long long tage);

} // namespace udf
