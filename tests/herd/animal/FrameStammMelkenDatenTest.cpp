/*
 * Checks the calculations behind the milking page on plain values: the date window of a lactation,
 * the figures of one milking day and the text of the set flags. The first two run through tables
 * of named cases, where an empty optional stands for a date or figure that is not known. Today is
 * fixed, so the open end of the newest lactation can be written as a date.
 */
#include <herd/animal/FrameStammMelkenDaten.h>

#include <gtest/gtest.h>

namespace {

const QDate kMelkTag(2024, 3, 15);

} // namespace

TEST(MelkenLaktationsFenster, StartsAndEndsAtTheNearestKnownCalvings)
{
    struct Fall
    {
        const char *name;
        QList<MelkKalbung> kalbungen;
        int laktation;
        std::optional<QDate> von;
        QDate bis;
    };
    // Calving 2 has no date, so lactation 1 ends at calving 3, and lactation 2 starts at calving
    // 1: both get the window 2022-01-10 to 2024-01-05.
    const QList<MelkKalbung> mitLuecke
        = {{QDate(2022, 1, 10), 1}, {std::nullopt, 2}, {QDate(2024, 1, 5), 3}};
    const Fall faelle[] = {
        {"first lactation ends at the next known calving", mitLuecke, 1, QDate(2022, 1, 10),
            QDate(2024, 1, 5)},
        {"missing date in the middle starts at the calving before", mitLuecke, 2,
            QDate(2022, 1, 10), QDate(2024, 1, 5)},
        {"newest lactation runs to today + 1000 days", mitLuecke, 3, QDate(2024, 1, 5),
            QDate(2026, 12, 10)},
        {"order of the rows does not matter",
            {{QDate(2024, 1, 5), 3}, {std::nullopt, 2}, {QDate(2022, 1, 10), 1}}, 2,
            QDate(2022, 1, 10), QDate(2024, 1, 5)},
        {"first calving without a date: from the beginning",
            {{std::nullopt, 1}, {QDate(2023, 6, 1), 2}}, 1, std::nullopt, QDate(2023, 6, 1)},
        {"no calvings at all", {}, 0, std::nullopt, QDate(2026, 12, 10)},
        {"later calvings all without date", {{QDate(2023, 6, 1), 1}, {std::nullopt, 2}}, 1,
            QDate(2023, 6, 1), QDate(2026, 12, 10)},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        const MelkLaktation l = MelkenLaktationsFenster(f.kalbungen, f.laktation, kMelkTag);
        EXPECT_EQ(l.von, f.von);
        EXPECT_EQ(l.bis, f.bis);
    }
}

TEST(MelkenTagWerte, DayTotalShareOfTheWeekAndLactationDay)
{
    struct Fall
    {
        const char *name;
        std::optional<double> menge1, menge2, schnitt;
        std::optional<double> gesamt;
        std::optional<int> prozent;
    };
    // The percentage is the day total over the average, rounded: 22 of 20 gives 110, 4.9 of 20 is
    // 24.5 and gives 25, 4 of 21 is about 19.05 and gives 19. A total of zero is still a total but
    // has no percentage, and neither has an average of zero.
    const Fall faelle[] = {
        {"both milkings", 10.0, 12.0, 20.0, 22.0, 110},
        {"evening only, no average of its own", std::nullopt, 12.0, std::nullopt, 12.0,
            std::nullopt},
        {"morning only against an average", 12.0, std::nullopt, 20.0, 12.0, 60},
        {"no milking", std::nullopt, std::nullopt, 20.0, std::nullopt, std::nullopt},
        {"zero day total", 0.0, 0.0, 20.0, 0.0, std::nullopt},
        {"zero average", 5.0, 5.0, 0.0, 10.0, std::nullopt},
        {"half a percent rounds up", 2.45, 2.45, 20.0, 4.9, 25},
        {"just under half rounds down", 2.0, 2.0, 21.0, 4.0, 19},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        const MelkTagWerte w
            = MelkenTagWerte(f.menge1, f.menge2, f.schnitt, QDate(2024, 3, 12), QDate(2024, 3, 1));
        // Stops here if only one side has a total; the comparison below dereferences both.
        ASSERT_EQ(w.gesamt.has_value(), f.gesamt.has_value());
        if (f.gesamt)
            EXPECT_DOUBLE_EQ(*w.gesamt, *f.gesamt);
        EXPECT_EQ(w.prozent, f.prozent);
        EXPECT_EQ(w.laktationsTage, 11);
    }
    // Without a calving date there is no lactation day, not a day 0.
    EXPECT_FALSE(MelkenTagWerte(1.0, 1.0, 2.0, QDate(2024, 3, 12), std::nullopt).laktationsTage);
}

TEST(MelkenInfoText, JoinsTheSetFlagsInTheirOrder)
{
    const QStringList erinnerungen = {"Klauen", "Euter", "Erinnerung 3", "Erinnerung 4"};
    std::array<bool, 10> gesetzt{};
    EXPECT_EQ(MelkenInfoText(gesetzt, erinnerungen), QString());
    // Flags 0 to 3 take their names from the reminder list, the rest have fixed names: 1 gives
    // "Euter", 5 "Nicht in Tank", 9 "Separieren Abend".
    gesetzt[1] = gesetzt[5] = gesetzt[9] = true;
    EXPECT_EQ(MelkenInfoText(gesetzt, erinnerungen), u"Euter, Nicht in Tank, Separieren Abend");
    gesetzt.fill(true);
    EXPECT_EQ(MelkenInfoText(gesetzt, erinnerungen),
        u"Klauen, Euter, Erinnerung 3, Erinnerung 4, Nicht melken, Nicht in Tank, "
        u"Behandeln Morgen, Behandeln Abend, Separieren Morgen, Separieren Abend");
}
