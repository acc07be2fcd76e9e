// Server functions on dates: texts, ages, weekdays, adding months, appointment days.
#include "UdfDatum.h"
#include "UdfDeclarations.h"
#include "UdfExports.h"
#include "UdfText.h"

#include <common/Latin1Text.h>

#include <array>
#include <cstdlib>
#include <optional>

using udf::ergebnisGroesse;
using udf::textErgebnis;

namespace {

// One result slot per server thread, shared by the two functions that return a date.
thread_local ISC_TIMESTAMP t_datum{};

// Entry i - 1 belongs to weekday number i of udf::wochentag, so the order must stay Monday first.
constexpr std::array<std::string_view, 7> kTagCodes{"MO", "DI", "MI", "DO", "FR", "SA", "SO"};

// The day number of a date argument; NULL and day 0 are no date.
std::optional<int> tag(const ISC_TIMESTAMP *datum)
{
    if (!datum || datum->timestamp_date == 0)
        return std::nullopt;
    return datum->timestamp_date;
}

// Fills the thread's slot and returns its address, so the result lasts until the next
// date-returning call on the same thread. A number outside the years 1 to 9999 gives null and
// leaves the slot untouched.
ISC_TIMESTAMP *datumErgebnis(long long tagesnummer, ISC_TIME zeit)
{
    if (!udf::imBereich(tagesnummer))
        return nullptr;
    t_datum.timestamp_date = static_cast<ISC_DATE>(tagesnummer);
    t_datum.timestamp_time = zeit;
    return &t_datum;
}

} // namespace

// Gives NULL for a missing date, a result out of range or an exception; the time of day is carried
// over. The month sum may leave 1..12: November 2023 plus 3 is month 14, which udf::tagesnummer
// turns into February 2024.
UDF_EXPORT ISC_TIMESTAMP *HVBO_DATE_ADD(
    const ISC_TIMESTAMP *datum, const int *monate, const int *jahre)
{
    try {
        const auto t = tag(datum);
        if (!t)
            return nullptr;
        const udf::Kalendertag k = udf::kalendertag(*t);
        // Months beyond December move whole years first; the day of the month is kept, so
        // 31 January plus one month runs on into March as the server's own date encoding does.
        const long long nummer
            = udf::tagesnummer(static_cast<long long>(k.jahr) + udf::zahl(jahre),
                static_cast<long long>(k.monat) + udf::zahl(monate), k.tag);
        return datumErgebnis(nummer, datum->timestamp_time);
    } catch (...) {
        return nullptr;
    }
}

// Moves the date to the nearest weekday on the list, at most three days either way. NULL comes
// back just for a missing date; with no matching code, a target out of range or an exception, the
// date returns unchanged.
UDF_EXPORT ISC_TIMESTAMP *HVBO_TERMIN_LAGE(const ISC_TIMESTAMP *datum, const char *wochentage)
{
    const auto t = tag(datum);
    if (!t)
        return nullptr;
    try {
        const int w = udf::wochentag(*t);
        int best = 7;
        std::string liste = latin1::upperAscii(udf::text(wochentage));
        while (!liste.empty()) {
            // A code is two characters, and erase(0, 3) below drops it with exactly one separator,
            // whatever character that is.
            const std::string_view code = std::string_view(liste).substr(0, 2);
            for (int i = 1; i <= 7; ++i) {
                if (code != kTagCodes[i - 1])
                    continue;
                // The distance is folded into -3..3: from Sunday (7) to Monday (1) it is -6, which
                // becomes 1.
                int n = i - w;
                if (n > 3)
                    n -= 7;
                if (n < -3)
                    n += 7;
                // Strictly smaller, so of two equally near days the one listed first wins: on a
                // Wednesday MO;FR gives Monday (-2), FR;MO gives Friday (2).
                if (std::abs(n) < std::abs(best))
                    best = n;
            }
            liste.erase(0, 3);
        }
        // A 7 left over means that no code matched; it becomes 0 and the date stays.
        if (best > 3)
            best -= 7;
        if (best < -3)
            best += 7;
        if (ISC_TIMESTAMP *ergebnis = datumErgebnis(*t + best, datum->timestamp_time))
            return ergebnis;
    } catch (...) {
    }
    t_datum = *datum;
    return &t_datum;
}

// Searches the text for each code in week order, which sorts them and drops duplicates: FR;MO;FR
// becomes MO;FR. The search is case-sensitive, while HVBO_TERMIN_LAGE raises its list to upper
// case first.
UDF_EXPORT char *HVBO_SORT_WOCHENTAGE(const char *wochentage, char *out)
{
    return textErgebnis<ergebnisGroesse("HVBO_SORT_WOCHENTAGE")>(out, [&] {
        const std::string_view eingabe = udf::text(wochentage);
        std::string sortiert;
        for (const std::string_view code : kTagCodes) {
            if (eingabe.find(code) == eingabe.npos)
                continue;
            if (!sortiert.empty())
                sortiert += ';';
            sortiert += code;
        }
        // A full week becomes empty text, like a list without days; HVBO_TERMIN_LAGE leaves the
        // date as it is for both.
        return sortiert == "MO;DI;MI;DO;FR;SA;SO" ? std::string() : sortiert;
    });
}

UDF_EXPORT char *HVBO_WOCHENTAG(const ISC_TIMESTAMP *datum, char *out)
{
    return textErgebnis<ergebnisGroesse("HVBO_WOCHENTAG")>(out, [&] {
        const auto t = tag(datum);
        return t ? std::string(udf::wochentagName(*t)) : std::string();
    });
}

UDF_EXPORT char *HVBO_DATE2STR_HEUTE(const ISC_TIMESTAMP *datum, const int *gross, char *out)
{
    return textErgebnis<ergebnisGroesse("HVBO_DATE2STR_HEUTE")>(out, [&] {
        const auto t = tag(datum);
        if (!t)
            return std::string();
        if (*t == udf::heute())
            return std::string(udf::zahl(gross) != 0 ? "Heute" : "heute");
        return udf::datumText(*t);
    });
}

UDF_EXPORT char *HVBO_DATE2STR_FORMAT(const ISC_TIMESTAMP *datum, const char *format, char *out)
{
    return textErgebnis<ergebnisGroesse("HVBO_DATE2STR_FORMAT")>(out, [&] {
        const auto t = tag(datum);
        return t ? udf::formatiereDatum(*t, udf::text(format)) : std::string();
    });
}

UDF_EXPORT char *HVBO_DATE2STRSHORT(const ISC_TIMESTAMP *datum, char *out)
{
    return textErgebnis<ergebnisGroesse("HVBO_DATE2STRSHORT")>(out, [&] {
        const auto t = tag(datum);
        return t ? udf::datumTextKurz(*t) : std::string();
    });
}

UDF_EXPORT char *HVBO_DATE2STR(const ISC_TIMESTAMP *datum, char *out)
{
    return textErgebnis<ergebnisGroesse("HVBO_DATE2STR")>(out, [&] {
        const auto t = tag(datum);
        return t ? udf::datumText(*t) : std::string();
    });
}

UDF_EXPORT char *HVBO_ALTER(
    const ISC_TIMESTAMP *geburt, const ISC_TIMESTAMP *ende, const ISC_TIMESTAMP *heute, char *out)
{
    return textErgebnis<ergebnisGroesse("HVBO_ALTER")>(out, [&] {
        const auto g = tag(geburt);
        // Without an end date the age runs to the heute argument; udf::heute() is not asked.
        const auto e = tag(ende) ? tag(ende) : tag(heute);
        if (!g || !e)
            return std::string();
        return udf::alterText(static_cast<long long>(*e) - *g);
    });
}
