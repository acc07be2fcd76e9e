/*
 * Runs the ear tag codecs against the shared tables earTagCases() and earTagDisplayCases() and
 * against small tables of its own. Text goes through EncodeLOM to a number, the number through
 * DecodeLOM to the display form, and that form back through EncodeLOM to the same number. The
 * splitting functions and the error texts are checked apart from that, and the last test repeats
 * the table from eight threads.
 */
#include "EarTagCases.h"

#include <common/LomCoder.h>
#include <common/LomConst.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

TEST(LomCoder, EncodesEveryCountryTableRow)
{
    for (const EarTagCase &row : earTagCases()) {
        SCOPED_TRACE(std::string(row.name) + ": " + row.text);
        // Starts at -1 because a failed EncodeLOM must set the number to 0, not leave it as it
        // was.
        std::int64_t lom = -1;
        EXPECT_EQ(EncodeLOM(row.text, lom), row.code);
        EXPECT_EQ(lom, row.code == 0 ? row.lom : 0);
        if (row.code != 0)
            continue;
        const std::string anzeige = DecodeLOM(row.lom);
        EXPECT_EQ(anzeige, row.anzeige);
        // What the program shows must read back as the same animal.
        std::int64_t zurueck = 0;
        EXPECT_EQ(EncodeLOM(anzeige, zurueck), 0);
        EXPECT_EQ(zurueck, row.lom);
    }
}

TEST(LomCoder, DecodesNumbersWithoutACountryAsFifteenDigits)
{
    for (const EarTagDisplayCase &row : earTagDisplayCases()) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DecodeLOM(row.lom), row.anzeige);
    }
}

TEST(LomCoder, DecodeLOMTextDecodesDigitsAndTrimsOtherText)
{
    struct Row
    {
        const char *name;
        const char *text;
        const char *expected;
    };
    const Row rows[] = {
        {"number", " 276000912345678 ", "DE 09 123 45678"},
        {"text", "  abc ", "abc"},
        {"empty", "", ""},
        {"blanks", "   ", ""},
        {"zero", "0", "000000000000000"},
        {"beyond 64 bits stays text", "99999999999999999999999", "99999999999999999999999"},
        {"sign is no digit", "-5", "-5"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The long row of nines does not fit into 64 bits and comes back unchanged, while "0"
        // counts as a number and is padded to fifteen digits.
        EXPECT_EQ(DecodeLOMText(row.text), row.expected);
    }
}

TEST(LomCoder, SplitsNumbersIntoCountryAndNationalNumber)
{
    struct Row
    {
        std::int64_t lom;
        int index;
        std::int64_t nummer;
    };
    // 276000912345678 splits into 276, which has index 3, and 912345678; the 930, 911 and 922 rows
    // keep all fifteen digits as the national number. A negative result leaves 0 in nummer.
    const Row rows[] = {
        {276000912345678, 3, 912345678},
        {930000731123415, 8, 930000731123415},
        {911030123456789, 9, 911030123456789},
        {922123456789005, 15, 922123456789005},
        {931000000000001, -5, 0},
        {5, -5, 0},
        {1000000000000000, -3, 0},
        {-276000912345678, -5, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.lom);
        std::int64_t nummer = -1;
        EXPECT_EQ(TrenneLOM(row.lom, nummer), row.index);
        EXPECT_EQ(nummer, row.nummer);
    }
}

TEST(LomCoder, PrefixSplitFindsLetterCodesBeforeNumericCodes)
{
    struct Row
    {
        const char *text;
        int index;
        const char *rest;
    };
    // A leading zero of the country code may be missing: 40123 and 040123 both give index 1 and
    // the rest 123. Twelve digits stay whole under index 3, thirteen are refused with an empty
    // rest.
    const Row rows[] = {
        {"UK12", 15, "12"},
        {"40123", 1, "123"},
        {"040123", 1, "123"},
        {"100123", 16, "123"},
        {"123456789012", 3, "123456789012"},
        {"1234567890123", -5, ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        std::string rest;
        EXPECT_EQ(TrenneLandPraefix(row.text, rest), row.index);
        EXPECT_EQ(rest, row.rest);
    }
}

TEST(LomCoder, EveryResultCodeHasItsGermanText)
{
    EXPECT_EQ(LOMFehlerText(0), "");
    EXPECT_EQ(LOMFehlerText(-1), "Keine LOM zum Kodieren da.");
    EXPECT_EQ(LOMFehlerText(-4), "Angegebene LOM hat falsche L\344nge!");
    // Octal escapes end after three digits; a hexadecimal one would take the following f into the
    // character.
    EXPECT_EQ(LOMFehlerText(-14), "Die Pr\374fziffer fehlt!");
    EXPECT_EQ(LOMFehlerText(-15), "");
    for (int code = -1; code >= -14; --code)
        EXPECT_FALSE(LOMFehlerText(code).empty()) << code;
}

TEST(LomCoder, ConcurrentCallsGiveTheSameNumbers)
{
    // The server calls the codecs from many threads at once.
    std::vector<std::thread> threads;
    // The worker threads just count mismatches here; the one expectation runs after all of them
    // have been joined.
    std::atomic<int> fehler = 0;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&fehler] {
            for (int i = 0; i < 200; ++i) {
                for (const EarTagCase &row : earTagCases()) {
                    std::int64_t lom = 0;
                    if (EncodeLOM(row.text, lom) != row.code
                        || (row.code == 0 && DecodeLOM(lom) != row.anzeige))
                        ++fehler;
                }
            }
        });
    for (auto &thread : threads)
        thread.join();
    EXPECT_EQ(fehler, 0);
}
