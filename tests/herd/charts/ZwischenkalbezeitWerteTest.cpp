// The values, means and bar outlines of the calving-interval chart.
#include <herd/charts/ZwischenkalbezeitWerte.h>

#include <gtest/gtest.h>

TEST(ZwischenkalbezeitWerte, MeansTakeOnlyRecordedValuesRoundedHalfUp)
{
    const TZwkzWerte w = ZwkzWerte({
        {280, 999}, // the first calving's interval is not used
        {281, 380},
        {std::nullopt, 0},
        {0, 371},
        {-4, std::nullopt},
    });
    EXPECT_EQ(w.tragzeiten, (QList<int>{280, 281, 0, 0, 0}));
    EXPECT_EQ(w.zwischenkalbezeiten, (QList<int>{380, 0, 371, 0}));
    EXPECT_EQ(w.tragzeitSchnitt, 281); // 280.5
    EXPECT_EQ(w.zwkzSchnitt, 376); // 375.5

    const TZwkzWerte eine = ZwkzWerte({{std::nullopt, 400}});
    EXPECT_EQ(eine.tragzeiten, QList<int>{0});
    EXPECT_TRUE(eine.zwischenkalbezeiten.isEmpty());
    EXPECT_EQ(eine.tragzeitSchnitt, 0);
    EXPECT_EQ(eine.zwkzSchnitt, 0);
    EXPECT_EQ(ZwkzSchnitt({280, 280, 281}), 280); // 280.33
}

TEST(ZwischenkalbezeitWerte, BarsAreCutAtTheBoxAndFlatAtTheBase)
{
    const TExPoint p{100, 300};
    // Upward within the box: six points, the top 50 above the base.
    TZwkzBalkenForm f = ZwkzBalkenForm(p, 50, 20, 10, 100, 400);
    EXPECT_FALSE(f.gekappt);
    ASSERT_EQ(f.umriss.size(), 6);
    EXPECT_DOUBLE_EQ(f.umriss[2].y, 250);
    EXPECT_DOUBLE_EQ(f.umriss[1].x, 90);
    EXPECT_DOUBLE_EQ(f.umriss[5].y, 310);
    // Upward beyond the top: cut to the top.
    f = ZwkzBalkenForm(p, 250, 20, 10, 100, 400);
    EXPECT_TRUE(f.gekappt);
    EXPECT_DOUBLE_EQ(f.hoehe, 200);
    EXPECT_DOUBLE_EQ(f.umriss[3].y, 100);
    // Downward beyond the bottom: cut to the bottom.
    f = ZwkzBalkenForm(p, -150, 20, 10, 100, 400);
    EXPECT_TRUE(f.gekappt);
    EXPECT_DOUBLE_EQ(f.hoehe, -100);
    EXPECT_DOUBLE_EQ(f.umriss[4].y, 400);
    // Height 0: the flat parallelogram.
    f = ZwkzBalkenForm(p, 0.0004, 20, 10, 100, 400);
    EXPECT_FALSE(f.gekappt);
    ASSERT_EQ(f.umriss.size(), 4);
    EXPECT_DOUBLE_EQ(f.umriss[0].x, 90);
    EXPECT_DOUBLE_EQ(f.umriss[0].y, 310);
}

TEST(ZwischenkalbezeitWerte, SlotsShrinkOnlyBeyondTenCalvings)
{
    EXPECT_DOUBLE_EQ(ZwkzSlotBreite(190, 3), 10);
    EXPECT_DOUBLE_EQ(ZwkzSlotBreite(190, 10), 10);
    EXPECT_DOUBLE_EQ(ZwkzSlotBreite(230, 12), 10);
}
