/*
 * Tests the text helpers and the range limits, mostly with tables of input and expected output.
 * The rows fix the German number format, with a decimal comma and dots between thousands, and the
 * results for empty, overlong or malformed input. SCOPED_TRACE names the row that failed.
 */
#include <controls/Begrenzen.h>
#include <controls/TextTools.h>

#include <gtest/gtest.h>

#include <limits>

using namespace Qt::StringLiterals;

// The filler is repeated once per missing character, whatever its own length. 7 at width 3 lacks
// two characters, so "ab" is added twice and gives abab7, longer than the width. PadRechts cuts
// text that is too long, while the other functions leave it whole.
TEST(TextTools, PadsToFixedWidths)
{
    struct Row
    {
        const char *name;
        QString actual, expected;
    };
    const Row rows[] = {
        {"PadRechts fills", PadRechts(u"AB"_s, 5), u"AB   "_s},
        {"PadRechts cuts", PadRechts(u"ABCDEFG"_s, 5), u"ABCDE"_s},
        {"PadRechts zero", PadRechts(u"AB"_s, 0), u""_s},
        {"IntToStrPad fills", IntToStrPad(7, 3, u"0"_s), u"007"_s},
        {"IntToStrPad never cuts", IntToStrPad(12345, 3, u"0"_s), u"12345"_s},
        {"IntToStrPad repeats a long filler", IntToStrPad(7, 3, u"ab"_s), u"abab7"_s},
        {"PadText after", PadText(u"x"_s, 3, u"-"_s, true), u"x--"_s},
        {"PadText before", PadText(u"x"_s, 3, u"-"_s, false), u"--x"_s},
        {"PadText long text", PadText(u"xyzw"_s, 3, u"-"_s, false), u"xyzw"_s},
        {"FloatToStrPad comma", FloatToStrPad(3.14159, 8, 2, u" "_s), u"    3,14"_s},
        {"FloatToStrPad rounds", FloatToStrPad(2.5, 3, 0, u"0"_s), u"003"_s},
        {"FloatToStrPad no grouping", FloatToStrPad(1234567.5, 0, 1, u" "_s), u"1234567,5"_s},
        {"FloatToStrPad two-blank filler", FloatToStrPad(5.0, 3, 0, u"  "_s), u"    5"_s},
        {"FloatToStrPad negative", FloatToStrPad(-0.5, 5, 1, u" "_s), u" -0,5"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.actual, row.expected);
    }
}

// A dot is accepted only as a thousands separator: 1.234,5 is 1234.5, but 3.5 has no group of
// three digits and gives the fallback. The fallback of -1 differs from the values of the valid
// rows, so the two cases cannot be confused.
TEST(TextTools, ParsesGermanNumbersWithAFallback)
{
    struct Row
    {
        const char *text;
        double expected;
    };
    const Row rows[] = {
        {"3,5", 3.5},
        {" -12,25 ", -12.25},
        {"1.234,5", 1234.5},
        {"7", 7.0},
        {"3.5", -1.0},
        {"", -1.0},
        {"abc", -1.0},
        {"1,2,3", -1.0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_DOUBLE_EQ(StrToFloatSicher(QString::fromUtf8(row.text), -1.0), row.expected);
    }
}

// The result is the number of breaks plus one, so empty text has one line and a trailing break
// opens another. CR LF counts as a single break.
TEST(TextTools, CountsLinesOfAnyBreak)
{
    struct Row
    {
        const char *name;
        QString text;
        int lines;
    };
    const Row rows[] = {
        {"empty", u""_s, 1},
        {"one line", u"Kuh"_s, 1},
        {"CR LF", u"a\r\nb\r\nc"_s, 3},
        {"LF", u"a\nb\nc"_s, 3},
        {"CR", u"a\rb"_s, 2},
        {"trailing break", u"a\n"_s, 2},
        {"empty lines", u"\n\n"_s, 3},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(AnzahlZeilen(row.text), row.lines);
    }
}

TEST(TextTools, ReplacesAllAndCopiesFromAPosition)
{
    QString text = u"Kuh und kuh und Kuh"_s;
    // The text is changed in place and also returned. Case matters, so "kuh" stays, and an empty
    // search text changes nothing.
    EXPECT_EQ(ErsetzeAlle(u"Kuh"_s, u"Rind"_s, text), u"Rind und kuh und Rind"_s);
    EXPECT_EQ(text, u"Rind und kuh und Rind"_s);
    EXPECT_EQ(ErsetzeAlle(QString(), u"x"_s, text), u"Rind und kuh und Rind"_s);

    // Positions start at 1, so 3 skips two characters. 0 acts like 1, and a position past the end
    // gives empty text.
    EXPECT_EQ(CopyAb(u"ABCDE"_s, 3), u"CDE"_s);
    EXPECT_EQ(CopyAb(u"ABCDE"_s, 1), u"ABCDE"_s);
    EXPECT_EQ(CopyAb(u"ABCDE"_s, 0), u"ABCDE"_s);
    EXPECT_EQ(CopyAb(u"ABCDE"_s, 6), u""_s);
    EXPECT_EQ(CopyAb(u"ABCDE"_s, 99), u""_s);
}

// Without a precision %f and %n show two decimals, and %n also groups thousands. For %d the
// precision is a minimum of digits that leaves out the sign, so -5 with %.3d gives -005. A missing
// argument becomes empty text, an unknown specifier stays as written, and a % inside an argument
// is not read again.
TEST(TextTools, FormatsDesignedMessages)
{
    struct Row
    {
        const char *fmt;
        QVariantList args;
        QString expected;
    };
    const Row rows[] = {
        {"Transaktion %s ist noch aktiv!", {u"TAStammdaten"_s},
            u"Transaktion TAStammdaten ist noch aktiv!"_s},
        {"%s hat %d Tiere", {u"Hof"_s, 12}, u"Hof hat 12 Tiere"_s},
        {"%.2f kg", {3.14159}, u"3,14 kg"_s},
        {"%f", {2.0}, u"2,00"_s},
        {"%n", {1234567.891}, u"1.234.567,89"_s},
        {"[%5d]", {42}, u"[   42]"_s},
        {"[%-5s]", {u"ab"_s}, u"[ab   ]"_s},
        {"%.3d", {7}, u"007"_s},
        {"%.3d", {-5}, u"-005"_s},
        {"%x", {255}, u"FF"_s},
        {"%u", {3000000000u}, u"3000000000"_s},
        {"100%%", {}, u"100%"_s},
        {"%s und %s", {u"a"_s}, u"a und "_s},
        {"%q bleibt", {1}, u"%q bleibt"_s},
        {"Ende %", {}, u"Ende %"_s},
        {"<b>%s</b>", {u"50%"_s}, u"<b>50%</b>"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.fmt);
        EXPECT_EQ(FormatText(QString::fromUtf8(row.fmt), row.args), row.expected);
    }
}

TEST(Begrenzen, LimitsToMaxFirstThenMin)
{
    EXPECT_EQ(BegrenzeInt(1, 10, 5), 5);
    EXPECT_EQ(BegrenzeInt(1, 10, -3), 1);
    EXPECT_EQ(BegrenzeInt(1, 10, 11), 10);
    // With the bounds swapped the lower one wins: 7 is first cut to 5 and then raised to 10.
    EXPECT_EQ(BegrenzeInt(10, 5, 7), 10);
    EXPECT_EQ(BegrenzeInt(10, 5, 3), 10);
    constexpr qint64 big = std::numeric_limits<qint64>::max();
    // These neighbouring values would become equal in a double, so the limit has to be computed in
    // whole numbers.
    EXPECT_EQ(BegrenzeInt64(0, big - 1, big), big - 1);
    EXPECT_EQ(BegrenzeInt64(10, 5, 7), 10);
    EXPECT_DOUBLE_EQ(BegrenzeDouble(0.5, 1.5, 2.0), 1.5);
    EXPECT_DOUBLE_EQ(BegrenzeDouble(2.0, 1.0, 1.5), 2.0);
    EXPECT_EQ(BegrenzeExtended(0.0L, 1.0L, -1.0L), 0.0L);
    EXPECT_TRUE(ImBereich(1, 3, 1));
    EXPECT_TRUE(ImBereich(1, 3, 3));
    EXPECT_FALSE(ImBereich(1, 3, 4));
    // Both bounds belong to the range, and swapped bounds contain nothing.
    EXPECT_FALSE(ImBereich(3, 1, 2));
}
