/*
 * Checks the rules for typing and reading decimal numbers with a comma. filterKey judges one key
 * against the text, selection, minimum and number of decimals, and accepts it, rejects it or
 * supplies a replacement text. readValue and writeValue convert between text and number and clamp
 * to the range, whereas isValidValue only reports whether a text fits it.
 */
#include "support/QtPrinters.h"

#include <controls/FloatInput.h>

#include <gtest/gtest.h>

using FloatInput::KeyResult;
using Kind = KeyResult::Kind;

TEST(FloatInput, KeyFilter)
{
    // The defaults describe an accepted key with minimum 0 and one decimal, so rows name only what
    // differs.
    struct Row
    {
        const char *name;
        QString text;
        int selStart = 0;
        int selLength = 0;
        QChar key;
        double min = 0;
        int digits = 1;
        Kind kind = Kind::Accept;
        QString replaced = {};
        int replacedSelStart = 0;
    };
    // The filter judges the text as it would be after the key. With ",5" selected in "1,5" a comma
    // leaves "1," and is accepted. With all of "1,5" selected only the comma would remain, so
    // "0,0" takes its place. A digit before the comma does not count towards the decimals.
    const Row rows[] = {
        {"digit into empty edit", "", 0, 0, u'5'},
        {"letter is dropped", "12", 2, 0, u'a', 0, 1, Kind::Reject},
        {"point is no decimal separator", "12", 2, 0, u'.', 0, 1, Kind::Reject},
        {"control character passes", "12", 2, 0, QChar(8), 0, 1, Kind::Accept},
        {"third decimal refused with 2 digits", "1,25", 4, 0, u'3', 0, 2, Kind::Reject},
        {"second decimal accepted with 2 digits", "1,2", 3, 0, u'5', 0, 2},
        {"digit before the separator still accepted", "1,25", 0, 0, u'3', 0, 2},
        {"second separator refused", "1,2", 3, 0, u',', 0, 2, Kind::Reject},
        {"separator refused with 0 digits", "12", 2, 0, u',', 0, 0, Kind::Reject},
        {"separator replacing the selected separator", "1,5", 0, 3, u',', 0, 1, Kind::Replace,
            "0,0", 2},
        {"separator over a selection holding one", "1,5", 1, 2, u',', 0, 1},
        {"minus refused with min 0", "", 0, 0, u'-', 0, 1, Kind::Reject},
        {"minus into empty edit with min -10 gives -0", "", 0, 0, u'-', -10, 1, Kind::Replace, "-0",
            1},
        {"minus at the front with min -10", "5", 0, 0, u'-', -10, 1},
        {"minus behind a digit refused", "5", 1, 0, u'-', -10, 1, Kind::Reject},
        {"second minus refused", "-5", 0, 0, u'-', -10, 1, Kind::Reject},
        {"separator into empty edit gives 0,0", "", 0, 0, u',', 0, 2, Kind::Replace, "0,0", 2},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        const KeyResult res
            = FloatInput::filterKey(r.text, r.selStart, r.selLength, r.key, r.min, r.digits);
        EXPECT_EQ(res.kind, r.kind);
        // Only a replacement carries a text and selection worth comparing. It selects a single
        // zero, the decimal in "0,0" or the digit in "-0", so that the next digit typed overwrites
        // it.
        if (r.kind == Kind::Replace) {
            EXPECT_EQ(res.text, r.replaced);
            EXPECT_EQ(res.selectionStart, r.replacedSelStart);
            EXPECT_EQ(res.selectionLength, 1);
        }
    }
}

TEST(FloatInput, ReadsAndWritesNumbers)
{
    struct Row
    {
        const char *name;
        QString text;
        double min, max;
        double read;
    };
    // Clamping comes after reading: an empty text reads as 0 and is then raised to a minimum of 5.
    // A text that is no number gives the minimum directly, so "x1" reads as 2.
    const Row rows[] = {
        {"plain", "12,5", 0, 100, 12.5},
        {"empty is 0", "", 0, 100, 0},
        {"minus alone is 0", "-", -10, 100, 0},
        {"separator alone is 0", ",", 0, 100, 0},
        {"no number reads min", "x1", 2, 100, 2},
        {"above max is clamped", "150", 0, 100, 100},
        {"below min is raised", "-20", -10, 100, -10},
        {"empty raised to min above 0", "", 5, 100, 5},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_DOUBLE_EQ(FloatInput::readValue(r.text, r.min, r.max), r.read);
    }
    // Written numbers have no thousands separator, so 1234.5 becomes "1234,50". Values are clamped
    // first, 150 to 100, and a value that rounds to zero loses its minus, as -0.04 does with one
    // decimal.
    EXPECT_EQ(FloatInput::writeValue(1234.5, 0, 99999999.9, 2), u"1234,50");
    EXPECT_EQ(FloatInput::writeValue(150, 0, 100, 0), u"100");
    EXPECT_EQ(FloatInput::writeValue(-0.04, -1, 1, 1), u"0,0");
    // Here 150 is refused and not clamped to 100, as readValue would do.
    EXPECT_FALSE(FloatInput::isValidValue(QStringLiteral("150"), 0, 100));
    EXPECT_FALSE(FloatInput::isValidValue(QStringLiteral("1e12"), 0, 100));
    EXPECT_TRUE(FloatInput::isValidValue(QStringLiteral("99,5"), 0, 100));
}
