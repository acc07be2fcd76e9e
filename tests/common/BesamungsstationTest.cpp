/*
 * Checks the table of insemination stations: picking stations by a semicolon-separated code list,
 * looking up one code, and the names, short names, codes and report formats kept for each. The
 * list test works on whole entries and reduces them to their numbers for comparison. The last test
 * walks all stations, so a new one is held to the same rules at once.
 */
#include <common/Besamungsstation.h>

#include <gtest/gtest.h>

#include <set>

namespace {

// Keeps the order of the list, because the order is part of what the rows expect.
std::vector<int> stationen(const std::vector<BesamungsstationEintrag> &liste)
{
    std::vector<int> result;
    for (const auto &eintrag : liste)
        result.push_back(eintrag.station);
    return result;
}

} // namespace

TEST(Besamungsstation, ListsStationsOfTheCodesOrAllOthers)
{
    struct Row
    {
        const char *name;
        const char *codes;
        bool ohne;
        std::vector<int> expected;
    };
    // Chosen codes come back in the order of the text: "RUW;GRUB" gives bsRUW first. With `ohne`
    // set the rest comes in ascending number instead, so "VSTTZ" leaves 0 to 8 and drops 9.
    const Row rows[] = {
        {"codes in their order", "RUW;GRUB", false, {bsRUW, bsGrub}},
        {"empty parts and unknown codes skipped", "GRUB;;XY;RUW", false, {bsGrub, bsRUW}},
        {"case counts", "grub;RUW", false, {bsRUW}},
        {"all but the codes", "GRUB;RUW", true, {0, 2, 3, 4, 5, 6, 7, 9}},
        {"one code alone", "VSTTZ", true, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"empty codes, all", "", true, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"empty codes, none", "", false, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(stationen(BesamungsstationenListe(row.codes, row.ohne)), row.expected);
    }
    const auto liste = BesamungsstationenListe("GRUB;RUW", false);
    ASSERT_EQ(liste.size(), 2u);
    EXPECT_EQ(liste[0].name, "Grub");
    EXPECT_EQ(liste[1].name, "Rinder Union West");
}

TEST(Besamungsstation, IndexFindsExactCodesOnly)
{
    // Starts with a station the lookup would not give, to show that a failed search leaves the
    // caller's value alone.
    TBesamungsstation station = bsLandshut;
    EXPECT_FALSE(BesamungsstationIndex("grub", station));
    EXPECT_EQ(station, bsLandshut);
    EXPECT_TRUE(BesamungsstationIndex("HOECHSTAEDT", station));
    EXPECT_EQ(station, bsHoechstaedt);
    EXPECT_EQ(BesamungsstationKurz(station), "H\366chst\344dt");
}

TEST(Besamungsstation, TablesAreCompleteAndCodesUnique)
{
    // The set swallows duplicates, so its size equals the number of stations only if no two share
    // a code.
    std::set<std::string_view> codes;
    for (int i = 0; i < kBesamungsstationen; ++i) {
        const auto station = TBesamungsstation(i);
        SCOPED_TRACE(i);
        EXPECT_FALSE(BesamungsstationName(station).empty());
        EXPECT_FALSE(BesamungsstationKurz(station).empty());
        for (const char c : BesamungsstationCode(station))
            EXPECT_TRUE(c >= 'A' && c <= 'Z');
        codes.insert(BesamungsstationCode(station));
    }
    EXPECT_EQ(codes.size(), size_t(kBesamungsstationen));
    EXPECT_EQ(BesamungsstationCode(bsCRV).size(), 6u);
    EXPECT_EQ(BesamungsstationCode(bsPrivat).size(), 6u);
    EXPECT_EQ(BesamungsstationName(bsPrivat), BesamungsstationKurz(bsPrivat));
    EXPECT_EQ(BesamungsstationFormat(bsHoechstaedt), TBerichtsformat::Textliste);
    EXPECT_EQ(BesamungsstationFormat(bsTZSuedtirol), TBerichtsformat::Textliste);
    EXPECT_EQ(BesamungsstationFormat(bsRUW), TBerichtsformat::SatzMitDollar);
    EXPECT_EQ(BesamungsstationFormat(bsPrivat), TBerichtsformat::SatzMitX);
}
