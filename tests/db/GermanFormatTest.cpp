/*
 * Checks that German text for dates and numbers stays the same under another default locale, and
 * that parsing returns a value, or std::nullopt for text it does not accept.
 */
#include <db/GermanFormat.h>

#include <QDate>

#include <gtest/gtest.h>

TEST(GermanFormat, FormatsWhateverTheLocale)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(GermanFormat::date(QDate(2024, 3, 5)), u"05.03.2024");
    EXPECT_EQ(GermanFormat::date(QDate()), QString());
    EXPECT_EQ(GermanFormat::number(1234.5, 2), u"1234,50");
    EXPECT_EQ(GermanFormat::numberGrouped(1234567.25, 2), u"1.234.567,25");
    EXPECT_EQ(GermanFormat::number(-0.125, 1), u"-0,1");
    // The default locale belongs to the whole process, so it goes back to C for the tests that
    // follow.
    QLocale::setDefault(QLocale::c());
}

TEST(GermanFormat, ParsesNumbers)
{
    struct Row {
        const char *text;
        std::optional<double> expected;
    };
    // A point is accepted before a group of three digits, as in 1.234,5 for 1234.5; 12.34 has two
    // and is refused.
    const Row rows[] = {
        {"1234,5", 1234.5}, {"1.234,5", 1234.5}, {"-0,25", -0.25}, {"17", 17.0},
        {" 3,", 3.0},       {"", std::nullopt},  {"1,2,3", std::nullopt},
        {"12.34", std::nullopt}, {"abc", std::nullopt}, {"-", std::nullopt},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(GermanFormat::parseNumber(QString::fromUtf8(row.text)), row.expected);
    }
}

TEST(GermanFormat, ParsesDates)
{
    EXPECT_EQ(GermanFormat::parseDate(QStringLiteral("5.3.2024")), QDate(2024, 3, 5));
    EXPECT_EQ(GermanFormat::parseDate(QStringLiteral("29.02.2023")), std::nullopt);
    EXPECT_EQ(GermanFormat::parseDate(QStringLiteral("2024-03-05")), std::nullopt);
}
