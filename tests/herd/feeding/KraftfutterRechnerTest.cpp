// The amount of concentrate and the fat signs of the feed list, without a database: the
// provision and effectivity curves, their clamps, the lactation groups, an effectivity that
// reaches 0 at a high yield, and fat compared in exact hundredths.
#include <herd/feeding/KraftfutterRechner.h>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QDate kRechenTag(2024, 3, 15);

// Defaults (effectivity 2 at 0 and 1 at 40, no provision) for the groups 0 and 2; group 1
// with provision 0 at day 0, 2 at day 50, and 4, 3, 1, -1 further on.
std::array<TKraftfutterKurve, 3> kurven()
{
    std::array<TKraftfutterKurve, 3> k{};
    k[1].vorhaltung = {0, 2, 4, 3, 1, -1};
    return k;
}

struct MengeFall
{
    const char *name;
    int t;
    double x;
    int laktation;
    QString text;
    double wert;
    bool ungueltig = false;
};

TEST(KraftfutterRechner, MengeFolgtVorhaltungUndEffektivitaet)
{
    const TKraftfutterRechner r(kurven(), 15.0, 4.5, 14, kRechenTag);
    const MengeFall faelle[] = {
        // 10 / (2 - 10 / 40) with the defaults
        {"defaults", 120, 10, 3, u"      5,7 kg"_s, 10 / 1.75},
        {"no yield above the base feed", 120, 0, 3, u"         ----"_s, 0},
        {"below the base feed", 120, -4, 3, u"         ----"_s, 0},
        // day 25: halfway between 0 and 2 at days 0 and 50
        {"day 25 of the first lactation", 25, 10, 1, u"      6,3 kg"_s, 11 / 1.75},
        // day 250: halfway between 1 (day 200) and -1 (day 300)
        {"day 250", 250, 10, 1, u"      5,7 kg"_s, 10 / 1.75},
        // day 350: the segment 200..300 continued by 50 days, -2
        {"day 350", 350, 10, 1, u"      4,6 kg"_s, 8 / 1.75},
        {"second lactation uses its own group", 25, 10, 2, u"      5,7 kg"_s, 10 / 1.75},
        {"fourth lactation uses the later group", 25, 10, 4, u"      5,7 kg"_s, 10 / 1.75},
        {"no calving number uses the later group", 25, 10, 0, u"      5,7 kg"_s, 10 / 1.75},
        // 0.08 / 1.998 rounds to "0,0 kg": shown as none, its value stays
        {"an amount that rounds to nothing", 120, 0.08, 3, u"         ----"_s,
            0.08 / (2 - 0.08 / 40)},
        {"a large amount", 120, 40, 3, u"    40,0 kg"_s, 40.0},
    };
    for (const MengeFall &f : faelle) {
        SCOPED_TRACE(f.name);
        const TKraftfutterMenge m = r.BerechneKraftfutter(f.t, f.x, f.laktation);
        EXPECT_EQ(m.text, f.text);
        EXPECT_NEAR(m.wert, f.wert, 1e-9);
        EXPECT_EQ(m.ungueltig, f.ungueltig);
    }
}

TEST(KraftfutterRechner, EffektivitaetNullOderKleinerGibtKeineMenge)
{
    // Effectivity 4 at 0 and 1 at 40 litres falls to 0 at 53 1/3 litres above the base feed.
    std::array<TKraftfutterKurve, 3> k{};
    k[0].effektiv0 = 4;
    k[0].effektiv40 = 1;
    const TKraftfutterRechner r(k, 15.0, 4.5, 14, kRechenTag);
    for (const double x : {160.0 / 3.0, 60.0}) {
        SCOPED_TRACE(x);
        const TKraftfutterMenge m = r.BerechneKraftfutter(120, x, 3);
        EXPECT_TRUE(m.ungueltig);
        EXPECT_EQ(m.wert, 0);
        EXPECT_EQ(m.text, u"Eff. ungültig"_s);
        EXPECT_TRUE(std::isfinite(m.wert));
    }
    EXPECT_FALSE(r.BerechneKraftfutter(120, 50, 3).ungueltig);
}

TEST(KraftfutterRechner, KurvenWerdenBegrenzt)
{
    std::array<TKraftfutterKurve, 3> k{};
    k[0].effektiv0 = 0.2; // clamped to 1
    k[0].effektiv40 = 9; // clamped to 4
    k[0].vorhaltung = {-10, 10, 0, 0, 0, 0}; // -4 and 4
    const TKraftfutterRechner r(k, 15.0, 4.5, 14, kRechenTag);
    // day 25: provision 0; effectivity 1 + 20 * 3 / 40 = 2.5
    EXPECT_NEAR(r.BerechneKraftfutter(25, 20, 3).wert, 20 / 2.5, 1e-9);
    // day 0: provision -4
    EXPECT_NEAR(r.BerechneKraftfutter(0, 20, 3).wert, 16 / 2.5, 1e-9);
}

struct FettFall
{
    const char *name;
    std::optional<db::Decimal> fett;
    double grenze;
    int t;
    QString plus;
};

TEST(KraftfutterRechner, FettPlusZeichenExakt)
{
    const FettFall faelle[] = {
        {"5.6 % on day 80", db::Decimal{560, 2}, 4.5, 80, u"++"_s},
        {"5.6 % on day 100", db::Decimal{560, 2}, 4.5, 100, u"++"_s},
        {"5.6 % on day 101", db::Decimal{560, 2}, 4.5, 101, QString()},
        // 4.6 - 4.1 is 0.4999... in binary floating point: one sign all the same
        {"exactly half a percent over", db::Decimal{460, 2}, 4.1, 30, u"+"_s},
        {"exactly one percent over", db::Decimal{530, 2}, 4.3, 30, u"++"_s},
        {"a quarter over", db::Decimal{475, 2}, 4.5, 30, QString()},
        {"at the limit", db::Decimal{450, 2}, 4.5, 30, QString()},
        {"below the limit", db::Decimal{380, 2}, 4.5, 30, QString()},
        {"three decimals", db::Decimal{4601, 3}, 4.1, 30, u"+"_s},
        {"no fat value", std::nullopt, 4.5, 30, QString()},
        {"no calving (day -1)", db::Decimal{600, 2}, 4.5, -1, u"+++"_s},
    };
    for (const FettFall &f : faelle) {
        SCOPED_TRACE(f.name);
        const TKraftfutterRechner r(kurven(), 15.0, f.grenze, 14, kRechenTag);
        EXPECT_EQ(r.FettPlus(f.fett, f.t), f.plus);
    }
}

TEST(KraftfutterRechner, LeereListeHatKeineSummenzeilen)
{
    const TKraftfutterRechner r(kurven(), 15.0, 4.5, 14, kRechenTag);
    EXPECT_TRUE(r.Liste({}, [](int) { return QString(); }).isEmpty());
    // A gap alone is a row: the total follows.
    const QList<TKraftfutterZeile> z = r.Liste({TKraftfutterTier{}}, [](int) { return QString(); });
    ASSERT_EQ(z.size(), 3);
    EXPECT_EQ(z[1].kraftfutter, u"========"_s);
    EXPECT_EQ(z[2].name, u"Gesamt"_s);
    EXPECT_EQ(z[2].kraftfutter, u"      0,0 kg"_s);
}

} // namespace
