/*
 * Checks how DisplayFormat::format turns a QVariant and a pattern into German display text, with
 * decimal comma, points between thousands and German day and month names. One table covers
 * numbers, db::Decimal, Booleans, dates, times, null and plain text. An empty pattern selects the
 * default display of the value's type.
 */
#include "support/QtPrinters.h"

#include <controls/DisplayFormat.h>

#include <db/Value.h>

#include <QDateTime>
#include <QVariant>

#include <gtest/gtest.h>

TEST(DisplayFormat, FormatsValuesAsTheListsShowThem)
{
    struct Row
    {
        const char *name;
        QVariant value;
        QString pattern;
        QString expected;
    };
    // Sections separated by semicolons serve positive, negative and zero values, so -3.5 with
    // "0.0;(0.0)" gives "(3,5)" without a minus. A db::Decimal holds the digits and the number of
    // decimals: {1250, 2} is 12.50 and shows as "12,5" without a pattern. Its 19-digit row would
    // lose digits on a detour through double. In date patterns mm is the month, but after hh it
    // means minutes, while n means minutes anywhere.
    const Row rows[] = {
        {"two decimals", 31.5, "0.00", "31,50"},
        {"rounded", 2.345, "0.0", "2,3"},
        {"percent is text, not scaled", 105, "0 %", "105 %"},
        {"thousands", 1234567.891, "#,##0.00", "1.234.567,89"},
        {"optional decimals", 1.5, "0.0#", "1,5"},
        {"optional decimals used", 1.25, "0.0#", "1,25"},
        {"negative", -3.5, "0.00", "-3,50"},
        {"negative rounding to zero has no sign", -0.001, "0.00", "0,00"},
        {"negative section", -3.5, "0.0;(0.0)", "(3,5)"},
        {"zero section", 0.0, "0.0;-0.0;'-'", "-"},
        {"hash only shows nothing for zero", 0.0, "#", ""},
        {"quoted text", 12.0, "0 'kg'", "12 kg"},
        {"integer value", 7, "0.00", "7,00"},
        {"decimal value", QVariant::fromValue(db::Decimal{1250, 2}), "0.0", "12,5"},
        {"decimal without pattern drops trailing zeros", QVariant::fromValue(db::Decimal{1250, 2}),
            "", "12,5"},
        {"decimal beyond a double's digits",
            QVariant::fromValue(db::Decimal{1234567890123456789LL, 4}), "", "123456789012345,6789"},
        {"negative decimal", QVariant::fromValue(db::Decimal{-500, 3}), "", "-0,5"},
        {"decimal zero", QVariant::fromValue(db::Decimal{0, 2}), "", "0"},
        {"Boolean true", true, "", "Wahr"},
        {"Boolean false", false, "", "Falsch"},
        {"double without pattern", 0.1, "", "0,1"},
        {"double without pattern, whole", 42.0, "", "42"},
        {"date default", QDate(2024, 3, 5), "", "05.03.2024"},
        {"date pattern", QDate(2024, 3, 5), "d.m.yy", "5.3.24"},
        {"date long names", QDate(2024, 3, 5), "dddd, d. mmmm yyyy", "Dienstag, 5. März 2024"},
        {"duration minutes:seconds", QTime(0, 7, 9), "n:ss", "7:09"},
        {"minutes after hours", QTime(1, 5), "hh:mm", "01:05"},
        {"time default", QTime(14, 7, 9), "", "14:07:09"},
        {"date time without time part", QDateTime(QDate(2024, 3, 5), QTime(0, 0)), "",
            "05.03.2024"},
        {"null", QVariant(), "0.00", ""},
        {"text", QStringLiteral("Müller"), "", "Müller"},
    };
    for (const Row &r : rows) {
        // Names the row in a failure message, since all rows share the same expectation.
        SCOPED_TRACE(r.name);
        EXPECT_EQ(DisplayFormat::format(r.value, r.pattern), r.expected);
    }
}
