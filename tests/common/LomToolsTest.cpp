/*
 * Checks the building blocks of the ear tag codecs one by one: length checks that may shorten
 * their text, padding and copying helpers, national check digits and the lookup tables for
 * provinces, herd marks, check letters and countries. Errors come back as negative codes, and the
 * tables count from 1, so an index outside a table gives an empty text, a 0 character or a null
 * pointer.
 */
#include <common/LomConst.h>
#include <common/LomLaender.h>
#include <common/LomTools.h>

#include <gtest/gtest.h>

#include <set>

TEST(LomTools, LengthChecksNormaliseSurplusLeadingZeros)
{
    struct Row
    {
        const char *name;
        const char *text;
        // A length of 0 means not given and picks the function below: one, two or three lengths
        // call PruefeLaenge, PruefeLaenge2 or PruefeLaenge3.
        int laenge1, laenge2 = 0, laenge3 = 0;
        int result;
        const char *after;
    };
    // Surplus is cut only when it consists of zeros: 000123456789 loses three, but 010123456789
    // has one zero for three surplus places and stays as it is with -3. With the lengths 9 and 13
    // the thirteen characters 0000123456789 are still cut to nine.
    const Row rows[] = {
        {"fits", "123456789", 9, 0, 0, 0, "123456789"},
        {"zeros removed", "000123456789", 9, 0, 0, 0, "123456789"},
        {"significant digits kept", "010123456789", 9, 0, 0, -3, "010123456789"},
        {"short", "12345", 9, 0, 0, -2, "12345"},
        {"empty", "", 9, 0, 0, -9, ""},
        {"no digit", "12A456789", 9, 0, 0, -7, "12A456789"},
        {"two: smaller", "123456789", 13, 9, 0, 0, "123456789"},
        {"two: larger", "1234567890123", 9, 13, 0, 0, "1234567890123"},
        {"two: between", "12345678901", 9, 13, 0, -4, "12345678901"},
        {"two: below both", "1234", 9, 13, 0, -4, "1234"},
        {"two: above both", "12345678901234", 9, 13, 0, -3, "12345678901234"},
        {"two: shortened to the smaller", "0000123456789", 9, 13, 0, 0, "123456789"},
        {"three: middle", "1234567", 6, 7, 8, 0, "1234567"},
        {"three: below", "12345", 6, 7, 8, -4, "12345"},
        {"three: above", "123456789", 6, 7, 8, -3, "123456789"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        std::string text = row.text;
        const int result = row.laenge3 ? PruefeLaenge3(text, row.laenge1, row.laenge2, row.laenge3)
            : row.laenge2              ? PruefeLaenge2(text, row.laenge1, row.laenge2)
                                       : PruefeLaenge(text, row.laenge1);
        EXPECT_EQ(result, row.result);
        EXPECT_EQ(text, row.after);
    }
}

TEST(LomTools, SmallHelpersBehaveAsTheCodecsNeed)
{
    std::int64_t lom = -1;
    EXPECT_EQ(BildeLOM("0912345678", 276, lom), 0);
    EXPECT_EQ(lom, 276000912345678);
    EXPECT_EQ(BildeLOM("09A", 276, lom), -7);
    EXPECT_EQ(lom, 0);
    EXPECT_EQ(Int64ToStrPad(15, '0', 5), "000000000000005");
    EXPECT_EQ(Int64ToStrPad(3, '0', 123456), "123456");
    EXPECT_EQ(IntToStrPad(7, 3, '0'), "007");
    EXPECT_EQ(CopyAb("DE0912", 3), "0912");
    EXPECT_EQ(CopyAb("DE", 3), "");
    EXPECT_TRUE(NurZiffern(""));
    EXPECT_FALSE(NurZiffern("12 3"));
    EXPECT_TRUE(GueltigeZeichen("abZ", false));
    EXPECT_FALSE(GueltigeZeichen("a\344", false));
    EXPECT_TRUE(GueltigeZeichen("a\344\337", true));
    // Positions count from 1 and run from back to front, so the blank at 7 does not shift position
    // 4. A position past the end appends a blank, hence two after 123.
    EXPECT_EQ(lomtools::fuegeEin("123456189", {7, 4}), "123 456 189");
    EXPECT_EQ(lomtools::fuegeEin("123", {12, 9}), "123  ");
}

TEST(LomTools, CheckDigitsOfTheSingleCountries)
{
    EXPECT_EQ(PruefzifferAT("123456189"), 1);
    EXPECT_EQ(PruefzifferBE("12345678"), 3);
    EXPECT_EQ(PruefzifferBE("312345678"), 3);
    EXPECT_EQ(PruefzifferFI("7123456789"), 7);
    // 372251014123 is 23 x 16184826701 without remainder, and the result counts from 1, the index
    // that PruefbuchstabeIE turns into A.
    EXPECT_EQ(PruefzifferIE("372251014123"), 1);
    EXPECT_EQ(PruefzifferNL("987654328"), 8);
    EXPECT_EQ(PruefzifferPT("5655512345"), 6);
    EXPECT_EQ(PruefzifferSE("12345678900"), 0);
    for (const auto pruef : {PruefzifferAT, PruefzifferBE, PruefzifferFI, PruefzifferIE,
             PruefzifferNL, PruefzifferPT, PruefzifferSE})
        EXPECT_EQ(pruef("1234567"), -4);
}

TEST(LomTools, LetterTablesHaveTheirSizesAndOrder)
{
    EXPECT_EQ(ProvinzNameIT(1), "TO");
    EXPECT_EQ(ProvinzNameIT(15), "MI");
    EXPECT_EQ(ProvinzNameIT(103), "VB");
    EXPECT_EQ(ProvinzNameIT(104), "");
    EXPECT_EQ(ProvinzNameIT(0), "");
    EXPECT_EQ(ProvinzIndexIT("VB"), 103);
    EXPECT_EQ(ProvinzIndexIT("XX"), -12);

    EXPECT_EQ(HerdenkennungUK(1), "AA");
    EXPECT_EQ(HerdenkennungUK(2), "AB");
    EXPECT_EQ(HerdenkennungUK(285), "ZT");
    EXPECT_EQ(HerdenkennungUK(286), "A");
    EXPECT_EQ(HerdenkennungUK(310), "Z");
    EXPECT_EQ(HerdenkennungUK(311), "");
    EXPECT_EQ(HerdenkennungIndexUK("I"), -12);
    std::set<std::string> marken;
    for (int i = 1; i <= kHerdenkennungenUK; ++i)
        marken.insert(std::string(HerdenkennungUK(i)));
    // A repeated mark would be dropped by the set and make the count fall short of 310.
    EXPECT_EQ(marken.size(), 310u);

    EXPECT_EQ(PruefbuchstabeIE(1), 'A');
    EXPECT_EQ(PruefbuchstabeIE(15), 'Q');
    EXPECT_EQ(PruefbuchstabeIE(23), 'Y');
    EXPECT_EQ(PruefbuchstabeIE(24), 0);

    EXPECT_EQ(Land(8)->kuerzel, "IE");
    EXPECT_EQ(Land(8)->alternativ, 930);
    EXPECT_EQ(Land(28)->code, 756);
    EXPECT_EQ(Land(29), nullptr);
}
