// The days the milking and feeding chart shows and the pieces its curves fall into.
#include <herd/animal/FrameStammMelkenDaten.h>
#include <herd/milking/MelkenFutterWerte.h>

#include <gtest/gtest.h>

namespace {

// Checks the calculations behind the chart with plain values, without a database or any drawing:
// which days the window covers, where a curve is interrupted, and what a day's milk adds up to.
// The window cases share the two dates below and count their days from the calving; the other
// tests bring their own values.
const QDate kalbung(2023, 3, 1);
// Passed in as an argument, so the results do not depend on the clock. It is day 380 after the
// calving, as February 2024 has 29 days.
const QDate heute(2024, 3, 15);

} // namespace

TEST(MelkenFutterWerte, TheWindowEndsBeforeTheNextCalvingAndShowsTheLastDaysUpToTodayAtMost)
{
    struct Fall
    {
        const char *name;
        std::optional<QDate> nkalbung;
        std::optional<QDate> ende;
        // Length of the window in days, counted back from its end; 0 stands for the whole
        // lactation.
        int tage;
        std::optional<QDate> erwEnde;
        int erwOffset;
    };
    // The offset is the end day minus the length, never below 0: 200 - 31 = 169, while 20 - 90
    // gives 0. A next calving on day 300 moves the end to day 299, and an end 40 days ahead is cut
    // back to today, so 380 - 31 = 349.
    const Fall faelle[] = {
        {"whole lactation", std::nullopt, kalbung.addDays(300), 0, kalbung.addDays(300), 0},
        {"one month of a lactation ended on day 200", std::nullopt, kalbung.addDays(200), 31,
            kalbung.addDays(200), 169},
        {"three months of the same", std::nullopt, kalbung.addDays(200), 90, kalbung.addDays(200),
            110},
        {"a next calving on the last day", kalbung.addDays(300), kalbung.addDays(300), 0,
            kalbung.addDays(299), 0},
        {"a next calving after the end", kalbung.addDays(320), kalbung.addDays(300), 0,
            kalbung.addDays(300), 0},
        {"a running lactation ends today", std::nullopt, heute.addDays(40), 31, heute,
            int(kalbung.daysTo(heute)) - 31},
        {"without an end the window ends today", std::nullopt, std::nullopt, 90, heute,
            int(kalbung.daysTo(heute)) - 90},
        {"a lactation shorter than the window starts at the calving", std::nullopt,
            kalbung.addDays(20), 90, kalbung.addDays(20), 0},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        const TMelkenFenster fenster
            = MelkenFensterBerechnen(kalbung, f.nkalbung, f.ende, f.tage, heute);
        EXPECT_EQ(fenster.ende, f.erwEnde);
        EXPECT_EQ(fenster.lakOffset, f.erwOffset);
    }
}

TEST(MelkenFutterWerte, AMissingDayOrADayWithoutAmountSplitsTheCurve)
{
    const QDate d(2024, 1, 1);
    const QList<TKurvenTag> tage = {
        {d, 20.0},
        {d.addDays(1), 21.5},
        {d.addDays(3), 22.0}, // day 2 has no record
        {d.addDays(4), 0.0}, // nothing milked
        {d.addDays(5), 19.0},
        {d.addDays(6), std::nullopt},
        {d.addDays(7), 18.0},
        {d.addDays(8), 18.5},
    };
    // A day with 0 or no amount is dropped, not plotted as zero. A single day between two gaps
    // still forms a piece of its own, like the 22.0 and the 19.0.
    const QList<QList<TKurvenPunkt>> erwartet = {
        {{d, 20.0}, {d.addDays(1), 21.5}},
        {{d.addDays(3), 22.0}},
        {{d.addDays(5), 19.0}},
        {{d.addDays(7), 18.0}, {d.addDays(8), 18.5}},
    };
    EXPECT_EQ(KurvenSegmente(tage), erwartet);
    // No days give no pieces at all, rather than one empty piece.
    EXPECT_TRUE(KurvenSegmente({}).isEmpty());
}

TEST(MelkenFutterWerte, TheDayTotalExistsWhenEitherMilkingDoes)
{
    EXPECT_EQ(MelkTagesSumme(std::nullopt, 5.0), 5.0);
    EXPECT_EQ(MelkTagesSumme(0.0, 5.0), 5.0);
    EXPECT_EQ(MelkTagesSumme(7.5, std::nullopt), 7.5);
    EXPECT_EQ(MelkTagesSumme(7.5, 5.25), 12.75);
    // With both milkings missing the total is missing too, not 0, so "no record" stays distinct
    // from "nothing milked".
    EXPECT_EQ(MelkTagesSumme(std::nullopt, std::nullopt), std::nullopt);
}
