// The concentrate ration for the parlour without a database: the target from days in milk,
// status, planned dry-off, lactation and yield, and the ration and target lines that follow
// from what the parlour reports.
#include <exchange/AlproRation.h>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The default settings; group 1 with provision 0, 2, 4, 3, 1, -1 litres at its six days.
TRationEinstellungen einstellungen()
{
    TRationEinstellungen e;
    e.kurven[1].vorhaltung = {0, 2, 4, 3, 1, -1};
    return e;
}

struct ZielFall
{
    const char *name;
    TRationKuh kuh;
    int menge;
    bool unbestimmt = false;
};

TEST(AlproRation, ZielAusLaktationStatusUndMilch)
{
    const TRationEinstellungen e = einstellungen();
    const ZielFall faelle[] = {
        {"3 days after calving: the calving target", {3, u"L"_s, {}, 2, 0}, 400},
        {"the calving target before the dry status", {3, u"R"_s, {}, 2, 0}, 400},
        {"dry: no concentrate at all", {100, u"R"_s, {}, 2, 30}, -1},
        {"pregnant 10 days before dry-off", {100, u"T"_s, 10, 2, 30}, 0},
        // 15 / (2 - 15/40) = 9.2307...
        {"pregnant 14 days before dry-off: computed", {100, u"T"_s, 14, 3, 30}, 923},
        {"pregnant without a planned dry-off: computed", {100, u"T"_s, {}, 3, 30}, 923},
        {"no calving known", {{}, u"L"_s, {}, 0, 30}, 0, true},
        {"no calving known but dry", {{}, u"R"_s, {}, 0, 30}, -1},
        {"no calving known, pregnant before dry-off", {{}, u"T"_s, 5, 0, 30}, 0},
        // -15 / 2.375: below the minimum
        {"no milk in seven days", {100, u"L"_s, {}, 3, 0}, 0},
        {"10 days after calving: at least the calving target", {10, u"L"_s, {}, 3, 20}, 400},
        // 25 / 1.375 = 18.18 kg: the maximum
        {"10 days after calving with much milk: the maximum", {10, u"L"_s, {}, 3, 40}, 1000},
        {"14 days after calving: computed", {14, u"L"_s, {}, 3, 20}, 266},
        // group 1, day 25: provision 1; (1 + 10) / 1.75 = 6.2857
        {"first lactation, day 25", {25, u"L"_s, {}, 1, 25}, 628},
        // day 350: the segment 200..300 continued, provision -2; 8 / 1.75 = 4.5714
        {"first lactation, day 350", {350, u"L"_s, {}, 1, 25}, 457},
        {"fourth lactation uses the later group", {25, u"L"_s, {}, 4, 25}, 571},
        {"no lactation number uses the later group", {25, u"L"_s, {}, 0, 25}, 571},
    };
    for (const ZielFall &f : faelle) {
        SCOPED_TRACE(f.name);
        const TRationZiel z = RationBerechnen(f.kuh, e);
        EXPECT_EQ(z.unbestimmt.isEmpty(), !f.unbestimmt) << z.unbestimmt.toStdString();
        if (!f.unbestimmt) {
            EXPECT_EQ(z.menge, f.menge);
        }
    }
}

TEST(AlproRation, GrenzenUndGanzeHundertstel)
{
    TRationEinstellungen e;
    // Effectivity 1 throughout; the provision at day 100 alone decides (milk = base feed).
    e.kurven[0].effektiv0 = 1;
    e.kurven[0].effektiv40 = 1;
    const struct
    {
        double vorhaltung;
        int menge;
    } faelle[] = {
        {0.49, 0}, // below 0.50 kg
        {0.50, 50}, {1.15, 115}, // 1.15 * 100 is 114.99999... in binary
        {0.29 + 4.0, 429}, {10.01, 1000}, // above the maximum
    };
    for (const auto &f : faelle) {
        SCOPED_TRACE(f.vorhaltung);
        e.kurven[0].vorhaltung.fill(f.vorhaltung);
        const TRationZiel z = RationBerechnen({100, u"L"_s, {}, 3, 15.0}, e);
        EXPECT_TRUE(z.unbestimmt.isEmpty());
        EXPECT_EQ(z.menge, f.menge);
    }
}

TEST(AlproRation, EffektivitaetNullOderKleinerGibtKeinZiel)
{
    TRationEinstellungen e;
    // The defaults, 2 at 0 and 1 at 40 litres, reach 0 at 80 litres above the base feed.
    for (const double milch : {95.0, 120.0}) {
        SCOPED_TRACE(milch);
        const TRationZiel z = RationBerechnen({100, u"L"_s, {}, 3, milch}, e);
        EXPECT_FALSE(z.unbestimmt.isEmpty());
    }
    // Just before: far above the maximum, so the maximum.
    EXPECT_EQ(RationBerechnen({100, u"L"_s, {}, 3, 94.0}, e).menge, 1000);
    // Zero effectivity already at the base feed.
    e.kurven[0].effektiv0 = 0;
    e.kurven[0].effektiv40 = 0;
    EXPECT_FALSE(RationBerechnen({100, u"L"_s, {}, 3, 15.0}, e).unbestimmt.isEmpty());
}

struct AnpassenFall
{
    const char *name;
    int ration, rationZiel, tageBisZiel, ziel;
    std::optional<int> neueRation;
    std::optional<int> neuesZiel;
    int tage = 0;
};

TEST(AlproRation, RationUndZielFuerDenMelkstand)
{
    const TRationEinstellungen e;
    const AnpassenFall faelle[] = {
        // |400 - 200| * 0.04 + 0.5 = 8.5
        {"after calving from 0.30 kg", 30, 0, 0, 400, 200, 400, 8},
        // |0 - 300| * 0.04 + 0.5 = 12.5
        {"pregnant before dry-off from 3.00 kg", 300, 300, 0, 0, {}, 0, 12},
        {"dry with a ration: 0 at once", 300, 300, 0, -1, 0, 0, 1},
        {"dry without a ration: nothing", 0, 0, 0, -1, {}, {}, 0},
        {"dry, target 0 but days differ", 0, 0, 3, -1, {}, 0, 0},
        {"below the minimum with a small target", 40, 0, 0, 150, 150, 150, 1},
        {"below the minimum with target 0", 40, 0, 0, 0, 0, 0, 1},
        {"at the minimum: the ration stays", 50, 50, 0, 400, {}, 400, 14},
        // 605 is within 0.10 kg of 600: the parlour's target stays; 4.5 days
        {"close to the parlour's target, same days", 500, 600, 4, 605, {}, {}, 0},
        {"close to the parlour's target, other days", 500, 600, 3, 605, {}, 600, 4},
        {"0.10 kg off is sent", 500, 600, 4, 610, {}, 610, 4},
        {"target equals the ration: days 0", 600, 500, 2, 600, {}, 600, 0},
        {"nothing changed", 600, 600, 0, 600, {}, {}, 0},
        {"a small change takes at least a day", 500, 400, 5, 510, {}, 510, 1},
    };
    for (const AnpassenFall &f : faelle) {
        SCOPED_TRACE(f.name);
        const TRationAenderung a = RationAnpassen(f.ration, f.rationZiel, f.tageBisZiel, f.ziel, e);
        EXPECT_EQ(a.ration, f.neueRation);
        EXPECT_EQ(a.ziel, f.neuesZiel);
        if (a.ziel) {
            EXPECT_EQ(a.tage, f.tage);
        }
    }
}

} // namespace
