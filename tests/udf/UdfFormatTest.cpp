// German number and date texts of the server functions, independent of the process's locale.
#include <udf/UdfExports.h>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <ctime>
#include <limits>

namespace {

// Encodes through the client library with the time at zero. The year is taken literally: 99 means
// the year 99 and not 1999.
ISC_TIMESTAMP datum(int jahr, int monat, int tag)
{
    std::tm t{};
    t.tm_year = jahr - 1900;
    t.tm_mon = monat - 1;
    t.tm_mday = tag;
    ISC_TIMESTAMP stamp{};
    isc_encode_timestamp(&t, &stamp);
    return stamp;
}

} // namespace

// Each row is one call with a pattern, a value and the exact text. The expected decimal comma and
// thousands point are literal, so a locale that leaks in makes the rows fail.
TEST(UdfFormat, FormatFloatFollowsThePatternWithGermanSeparators)
{
    struct Row
    {
        const char *format;
        double wert;
        const char *expected;
    };
    // Halves round away from zero by the decimal digits: 2.675 gives 2,68 although its binary
    // value lies slightly below. A value that rounds to zero loses its minus sign. In %e the
    // precision counts all digits, so .3 gives 1,23. The index 0: may repeat the one argument,
    // while a second plain %f has none left and gives -ERROR-. The limit of 50 is tight: 1e40 with
    // two decimals takes 44 characters and fits, but with "Menge: " in front it takes 51.
    const Row rows[] = {
        {"%f", 1.5, "1,50"},
        {"%.2f", 2.675, "2,68"},
        {"%.2f", -2.675, "-2,68"},
        {"%.1f", 0.05, "0,1"},
        {"%.0f", 2.5, "3"},
        {"%.2f", 9.996, "10,00"},
        {"%.2f", -0.001, "0,00"},
        {"%.3f", 1e-10, "0,000"},
        {"%8.2f", 3.14159, "    3,14"},
        {"%-8.2f|", 3.14159, "3,14    |"},
        {"%0:6.1f", 2.25, "   2,3"},
        {"%0:f und %0:f", 1, "1,00 und 1,00"},
        {"%n", 1234567.891, "1.234.567,89"},
        {"%.0n", -1234567.5, "-1.234.568"},
        {"%m", 1234.5, "1.234,50 EUR"},
        {"%e", 1234.5, "1,23450000000000E+003"},
        {"%.3e", -0.00012345, "-1,23E-004"},
        {"%g", 1234.5, "1234,5"},
        {"%g", 0.1, "0,1"},
        {"%g", 1e20, "1E+020"},
        {"%g", 0.000001, "1E-006"},
        {"%G", 0, "0"},
        {"Gewicht: %.1f kg (100%%)", 512.34, "Gewicht: 512,3 kg (100%)"},
        {"%f", std::nan(""), "NAN"},
        {"%f", -std::numeric_limits<double>::infinity(), "-INF"},
        {"ohne Platzhalter", 1, "ohne Platzhalter"},
        {"%d", 1.5, "-ERROR-"},
        {"%s", 1.5, "-ERROR-"},
        {"%x", 1.5, "-ERROR-"},
        {"%f %f", 1.5, "-ERROR-"},
        {"%1:f", 1.5, "-ERROR-"},
        {"%*.2f", 1.5, "-ERROR-"},
        {"%", 1.5, "-ERROR-"},
        {"%q", 1.5, "-ERROR-"},
        // A result longer than the 50 characters of the result is a fill, never a cut number.
        {"%5000.2f", 1.5, "##################################################"},
        {"%f", 1e308, "##################################################"},
        {"%n", -1e45, "##################################################"},
        {"Menge: %.2f", 1e40, "##################################################"},
        {"%.2f", 1e40, "10000000000000000000000000000000000000000,00"},
    };
    // 50 characters of result and the terminating zero.
    char out[51];
    for (const Row &row : rows) {
        SCOPED_TRACE(row.format);
        EXPECT_STREQ(HVBO_FORMATFLOAT(&row.wert, row.format, out), row.expected);
    }
    // A missing value counts as 0, a missing pattern gives an empty text.
    EXPECT_STREQ(HVBO_FORMATFLOAT(nullptr, "%.1f", out), "0,0");
    EXPECT_STREQ(HVBO_FORMATFLOAT(&rows[0].wert, nullptr, out), "");
}

// Each value goes through three functions; zweiter is used just as the width for HVBO_FORMATZAHL.
TEST(UdfFormat, IntegerTexts)
{
    struct Row
    {
        const char *name;
        int wert;
        int zweiter;
        const char *formatInt;
        const char *harnstoffMgDl;
        const char *formatZahl;
    };
    // The mg/dl text is a tenth of the value, so 1234 gives 123,4. HVBO_FORMATZAHL puts its zeros
    // before the sign and counts the sign as part of the width: -5 with width 4 becomes 00-5.
    // Numbers longer than the width stay whole. INT_MIN is included because its positive
    // counterpart does not fit into an int.
    const Row rows[] = {
        {"small", 7, 3, "7", "0,7 mg/dl", "007"},
        {"longer than the width", 1234, 3, "1.234", "123,4 mg/dl", "1234"},
        {"negative", -5, 4, "-5", "-0,5 mg/dl", "00-5"},
        {"zero width", 42, 0, "42", "4,2 mg/dl", "42"},
        {"negative width", 42, -7, "42", "4,2 mg/dl", "42"},
        {"lowest", INT_MIN, 12, "-2.147.483.648", "-214748364,8 mg/dl", "0-2147483648"},
        {"highest", INT_MAX, 11, "2.147.483.647", "214748364,7 mg/dl", "02147483647"},
    };
    char out[51];
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // 1 selects mg/dl; with 0 the value is given in ppm, as checked below.
        const int eins = 1;
        EXPECT_STREQ(HVBO_FORMATINT(&row.wert, out), row.formatInt);
        EXPECT_STREQ(HVBO_HARNSTOFF(&row.wert, &eins, out), row.harnstoffMgDl);
        EXPECT_STREQ(HVBO_FORMATZAHL(&row.wert, &row.zweiter, out), row.formatZahl);
    }
    const int wert = 253, null = 0, riesig = INT_MAX;
    EXPECT_STREQ(HVBO_HARNSTOFF(&wert, &null, out), "253 ppm");
    // A huge width is capped at the result's size and keeps the number itself.
    EXPECT_STREQ(HVBO_FORMATZAHL(&wert, &riesig, out), (std::string(47, '0') + "253").c_str());
}

TEST(UdfFormat, DatePatterns)
{
    struct Row
    {
        const char *format;
        const char *expected;
    };
    // The result holds 15 characters, so the long date "Dienstag, 5. M\344rz 2024" ends after the
    // umlaut. Directly after hh, mm means minutes, hence 00 and not 03. Quoted parts are copied
    // unchanged and lose their quotes.
    const Row rows[] = {
        {"dd.mm.yyyy", "05.03.2024"},
        {"d.m.yy", "5.3.24"},
        {"dddd", "Dienstag"},
        {"ddd, d. mmm", "Di, 5. Mrz"},
        {"mmmm yyyy", "M\344rz 2024"},
        {"ddddd", "05.03.2024"},
        {"dddddd", "Dienstag, 5. M\344"},
        {"d/m/yyyy", "5.3.2024"},
        {"\"KW\" dd", "KW 05"},
        {"'yyyy' yyyy", "yyyy 2024"},
        {"hh:mm", "00:00"},
        {"DD.MM.YYYY", "05.03.2024"},
        {"c", "05.03.2024"},
        {"", ""},
    };
    const ISC_TIMESTAMP t = datum(2024, 3, 5);
    char out[16];
    for (const Row &row : rows) {
        SCOPED_TRACE(row.format);
        EXPECT_STREQ(HVBO_DATE2STR_FORMAT(&t, row.format, out), row.expected);
    }
    EXPECT_STREQ(HVBO_DATE2STR_FORMAT(&t, nullptr, out), "");
    // The year must be padded to four digits and not moved into a nearby century.
    const ISC_TIMESTAMP frueh = datum(99, 1, 2);
    EXPECT_STREQ(HVBO_DATE2STR(&frueh, out), "02.01.0099");
    EXPECT_STREQ(HVBO_DATE2STRSHORT(&t, out), "05.03.24");
    EXPECT_STREQ(HVBO_WOCHENTAG(&t, out), "Dienstag");
}

TEST(UdfFormat, AgeTexts)
{
    struct Row
    {
        int tage;
        const char *expected;
    };
    // The rows stand on both sides of each change of unit: days up to 14, weeks from 15, months
    // from 63, years from 366. 15 days are two full weeks, and 62 days are eight.
    const Row rows[] = {
        {-3, "-3 Tage"},
        {0, "0 Tage"},
        {1, "1 Tag"},
        {14, "14 Tage"},
        {15, "2 W"},
        {62, "8 W"},
        {63, "2 M"},
        {365, "12 M"},
        {366, "1 J 0 M"},
        {730, "1 J 11 M"},
        {731, "2 J 0 M"},
        {3000000, "8213 J 6 M"},
    };
    const ISC_TIMESTAMP geburt = datum(2000, 1, 1);
    char out[16];
    for (const Row &row : rows) {
        SCOPED_TRACE(row.tage);
        // Plain addition of days, so a row depends on the number of days and not on months of
        // different length.
        const ISC_TIMESTAMP ende{geburt.timestamp_date + row.tage, 0};
        EXPECT_STREQ(HVBO_ALTER(&geburt, &ende, nullptr, out), row.expected);
        // Without an end date the third date (today) counts.
        EXPECT_STREQ(HVBO_ALTER(&geburt, nullptr, &ende, out), row.expected);
    }
}
