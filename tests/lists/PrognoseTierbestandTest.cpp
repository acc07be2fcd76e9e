// The herd forecast as plain logic, over animals handed in by a stand-in source (today is
// 2024-03-15): past days from the periods, calvings and dry-off dates, future days projected.
#include <controls/ProgrammDatum.h>
#include <lists/PrognoseTierbestand.h>

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

using Tier = TPrognoseTier;

class FakeDaten : public IPrognoseDaten
{
public:
    TPrognoseEinstellungen Einstellungen() override { return einstellungen; }
    std::optional<TGVFaktoren> GVFaktoren(int schluessel) override
    {
        if (schluessel != 7)
            return std::nullopt;
        return gv;
    }
    std::vector<TPrognoseTier> Tiere(int, int, int) override { return tiere; }

    TPrognoseEinstellungen einstellungen;
    TGVFaktoren gv{};
    std::vector<TPrognoseTier> tiere;
};

Tier tier(const QString &geschlecht, const QString &status, int gebDat,
    const QString &statusExt = QStringLiteral("N"))
{
    Tier t;
    t.id = 1;
    t.gebDat = gebDat;
    t.geschlecht = geschlecht;
    t.status = status;
    t.statusExt = statusExt;
    t.tragzeit = 290;
    t.zeitraeume = {{gebDat, 0}};
    return t;
}

class PrognoseTest : public ::testing::Test
{
protected:
    const int H = TPrognoseTierbestand::Tag(ProgrammDatum()); // today

    TPrognoseTierbestand &rechne(int von, int bis, bool kuehe = false)
    {
        p.SetStart(TPrognoseTierbestand::Datum(von));
        p.SetEnde(TPrognoseTierbestand::Datum(bis));
        if (kuehe)
            p.BerechnenKuehe(0);
        else
            p.Berechnen(0);
        return p;
    }
    int n(int tag, TAlterBereich klasse) const { return p.GetWerteTag(tag)[klasse]; }
    // The days of von..bis (inclusive) on which the class holds `anzahl`.
    bool ueberall(int von, int bis, TAlterBereich klasse, int anzahl) const
    {
        for (int t = von; t <= bis; ++t)
            if (n(t, klasse) != anzahl) {
                ADD_FAILURE() << "day H" << (t - H >= 0 ? "+" : "") << (t - H) << " class "
                              << klasse << ": " << n(t, klasse) << " instead of " << anzahl;
                return false;
            }
        return true;
    }
    int summe(int tag) const
    {
        int s = 0;
        for (int k = 0; k < abLak7; ++k)
            s += n(tag, TAlterBereich(k));
        return s;
    }

    FakeDaten daten;
    TPrognoseTierbestand p{daten};
};

// A male calf with status "J" leaves at 42 days, or tomorrow when he is older already.
TEST_F(PrognoseTest, MaennlichesKalbGehtMitVerkaufsalter)
{
    daten.tiere = {tier("M", "J", H - 10)};
    rechne(H - 30, H + 365);
    EXPECT_TRUE(ueberall(H - 10, H - 10 + 41, abM03, 1));
    EXPECT_EQ(n(H - 10 + 42, abM03), 0);
    EXPECT_EQ(n(H - 11, abM03), 0) << "not before his birth";
    EXPECT_EQ(p.GetMaxTiere(), 1);

    daten.tiere = {tier("M", "J", H - 60)};
    rechne(H - 30, H + 365);
    EXPECT_TRUE(ueberall(H - 30, H, abM03, 1));
    EXPECT_EQ(n(H + 1, abM03), 0);

    // A breeding bull stays, growing through the male classes.
    daten.tiere = {tier("M", "Z", H - 700)};
    rechne(H, H + 40);
    EXPECT_TRUE(ueberall(H, H + 29, abM12, 1));
    EXPECT_TRUE(ueberall(H + 30, H + 40, abMu2, 1));
}

// A heifer of 400 days without insemination calves at birth + 600 + gestation length, brings
// a (female) calf that day and is a cow in milk from then on.
TEST_F(PrognoseTest, FaerseKalbtUndBringtIhrKalb)
{
    const int geb = H - 400;
    daten.tiere = {tier("W", "D", geb)};
    rechne(H - 10, geb + 1000);
    EXPECT_TRUE(ueberall(H - 10, geb + 729, abW12, 1));
    EXPECT_TRUE(ueberall(geb + 730, geb + 889, abWu2, 1));
    EXPECT_TRUE(ueberall(geb + 890, geb + 1000, abBovaro, 1));
    EXPECT_TRUE(ueberall(geb + 890, geb + 1000, abLaktierend, 1));
    EXPECT_TRUE(ueberall(H - 10, geb + 889, abBovaro, 0));
    EXPECT_TRUE(ueberall(H - 10, geb + 889, abLaktierend, 0));
    // Her first calf, the first of the calculation, is female, born on her calving day.
    EXPECT_EQ(n(geb + 889, abW03), 0);
    EXPECT_TRUE(ueberall(geb + 890, geb + 890 + 90, abW03, 1));
    EXPECT_TRUE(ueberall(geb + 890 + 91, geb + 1000, abW36, 1));
    EXPECT_TRUE(ueberall(geb + 890, geb + 1000, abM03, 0));
}

// Projected calves alternate female, male, female over the whole calculation; the male one
// leaves at his selling age.
TEST_F(PrognoseTest, KaelberAbwechselndWeiblichMaennlich)
{
    const auto kuh = [this](int id, int kalbung) {
        Tier t = tier("W", "T", H - 1500);
        t.id = id;
        t.ersteKalbung = t.letzteKalbung = H - 800;
        t.kalbungen = {{1, H - 800, 0}};
        t.letzteBesamung = kalbung - 290;
        t.sollKalben = kalbung;
        t.trocken = kalbung - 42; // dried off on time
        return t;
    };
    daten.tiere = {kuh(1, H + 10), kuh(2, H + 20), kuh(3, H + 30)};
    daten.einstellungen.mKalbVerkaufen = 20;
    rechne(H, H + 60);
    EXPECT_EQ(n(H + 9, abW03), 0);
    EXPECT_EQ(n(H + 10, abW03), 1);
    EXPECT_EQ(n(H + 20, abM03), 1);
    EXPECT_EQ(n(H + 39, abM03), 1);
    EXPECT_EQ(n(H + 40, abM03), 0) << "he left at his selling age";
    EXPECT_EQ(n(H + 30, abW03), 2);
    EXPECT_EQ(n(H + 30, abM03), 1);
}

// A boarded heifer stays in the boarded classes and is never projected to calve.
TEST_F(PrognoseTest, PensionsrindKalbtNie)
{
    daten.tiere = {tier("W", "D", H - 200, "P")};
    rechne(H - 25, H + 800);
    EXPECT_EQ(n(H - 25, abW36), 1) << "below 182 days in the W classes";
    EXPECT_TRUE(ueberall(H - 18, H + 164, abP61, 1));
    EXPECT_TRUE(ueberall(H + 165, H + 529, abP12, 1));
    EXPECT_TRUE(ueberall(H + 530, H + 800, abPu2, 1));
    EXPECT_TRUE(ueberall(H - 25, H + 800, abBovaro, 0));
    EXPECT_EQ(p.GetMaxTiere(), 1);
}

// A suckler cow counts as such on past and future days and is never in milk.
TEST_F(PrognoseTest, MutterkuhNieLaktierend)
{
    Tier t = tier("W", "L", H - 2000, "M");
    t.ersteKalbung = t.letzteKalbung = H - 100;
    t.kalbungen = {{1, H - 100, 0}};
    daten.tiere = {t};
    rechne(H - 150, H + 400);
    EXPECT_TRUE(ueberall(H - 100, H + 400, abMutterkuh, 1));
    EXPECT_TRUE(ueberall(H - 150, H + 400, abLaktierend, 0));
    EXPECT_TRUE(ueberall(H - 150, H + 400, abBovaro, 0));
    EXPECT_TRUE(ueberall(H - 150, H - 101, abWu2, 1));
}

// Days in milk: a recorded lactation ends on the next calving's dry-off day; a pregnant cow
// without a dry-off date is milked until 42 days before her expected calving and from it on.
TEST_F(PrognoseTest, TrageKuhLaktiertBisZumTrockenstellen)
{
    Tier t = tier("W", "T", H - 2000);
    t.ersteKalbung = H - 500;
    t.letzteKalbung = H - 150;
    t.kalbungen = {{1, H - 500, 0}, {2, H - 150, H - 200}};
    t.letzteBesamung = H - 60;
    t.sollKalben = H + 230;
    daten.tiere = {t};
    rechne(H - 520, H + 300);
    EXPECT_TRUE(ueberall(H - 500, H - 200, abLaktierend, 1));
    EXPECT_TRUE(ueberall(H - 199, H - 151, abLaktierend, 0));
    EXPECT_TRUE(ueberall(H - 150, H + 230 - 43, abLaktierend, 1));
    EXPECT_TRUE(ueberall(H + 230 - 42, H + 229, abLaktierend, 0));
    EXPECT_TRUE(ueberall(H + 230, H + 300, abLaktierend, 1));
    EXPECT_TRUE(ueberall(H - 500, H + 300, abBovaro, 1));
    EXPECT_EQ(n(H + 230, abW03), 1) << "the expected calving brings its calf";

    // With a dry-off date she is in milk up to it and again from the expected calving.
    daten.tiere[0].trocken = H + 100;
    rechne(H - 10, H + 300);
    EXPECT_TRUE(ueberall(H - 10, H + 100, abLaktierend, 1));
    EXPECT_TRUE(ueberall(H + 101, H + 229, abLaktierend, 0));
    EXPECT_TRUE(ueberall(H + 230, H + 300, abLaktierend, 1));

    // The dry-off date of the last lactation, still on the animal after she calved again,
    // ends nothing: she milks as her status says.
    daten.tiere[0].trocken = H - 200;
    rechne(H - 10, H + 300);
    EXPECT_TRUE(ueberall(H - 10, H + 230 - 43, abLaktierend, 1));
    EXPECT_TRUE(ueberall(H + 230 - 42, H + 229, abLaktierend, 0));
}

// Which statuses keep milking after the last calving, and when the next projected calving
// (last insemination + gestation length, or 42 days after the calving + gestation length)
// dries them off.
TEST_F(PrognoseTest, LaktationNachStatus)
{
    struct Fall
    {
        const char *status;
        int besamung; // days relative to today, 0: none
        int trockenAb; // first dry day relative to today; 0: in milk to the end
        bool ohneMilch;
    };
    const int kalbung = H - 100;
    const Fall faelle[] = {
        {"A", 0, 0, false}, {"U", 0, 0, false}, {"B", -20, -20 + 290 - 42, false},
        // Not inseminated: 42 days after the calving (tomorrow at the earliest).
        {"L", 0, 1 + 290 - 42, false}, {"R", 0, 0, true}, // dry
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.status);
        Tier t = tier("W", f.status, H - 1500);
        t.ersteKalbung = t.letzteKalbung = kalbung;
        t.kalbungen = {{1, kalbung, 0}};
        t.letzteBesamung = f.besamung ? H + f.besamung : 0;
        daten.tiere = {t};
        rechne(H - 120, H + 400);
        EXPECT_EQ(n(kalbung - 1, abLaktierend), 0);
        if (f.ohneMilch) {
            EXPECT_TRUE(ueberall(kalbung, H + 400, abLaktierend, 0));
        } else if (f.trockenAb == 0) {
            EXPECT_TRUE(ueberall(kalbung, H + 400, abLaktierend, 1));
        } else {
            EXPECT_TRUE(ueberall(kalbung, H + f.trockenAb - 1, abLaktierend, 1));
            EXPECT_EQ(n(H + f.trockenAb, abLaktierend), 0);
        }
    }
}

// Projected cows and lactating cows are capped on future days, never on today.
TEST_F(PrognoseTest, KuhzahlAbMorgenBegrenzt)
{
    for (int i = 0; i < 15; ++i) {
        Tier t = tier("W", "A", H - 1500);
        t.id = i + 1;
        t.ersteKalbung = t.letzteKalbung = H - 100;
        t.kalbungen = {{1, H - 100, 0}};
        daten.tiere.push_back(t);
    }
    rechne(H - 5, H + 5);
    EXPECT_EQ(n(H, abBovaro), 15);
    EXPECT_EQ(n(H, abLaktierend), 15);
    EXPECT_TRUE(ueberall(H + 1, H + 5, abBovaro, 10));
    EXPECT_TRUE(ueberall(H + 1, H + 5, abLaktierend, 10));

    daten.einstellungen.maxKuhzahl = 100;
    rechne(H - 5, H + 5);
    EXPECT_TRUE(ueberall(H + 1, H + 5, abBovaro, 15));

    // A range lying wholly in the future is projected and capped in itself.
    daten.einstellungen.maxKuhzahl = 10;
    rechne(H + 100, H + 110);
    EXPECT_TRUE(ueberall(H + 100, H + 110, abBovaro, 10));
    EXPECT_EQ(p.GetWerteTag(H + 99), TTierbestandTag{});
    EXPECT_EQ(p.GetWerteTag(H + 111), TTierbestandTag{});
}

// Only the periods count: an animal without one is neither counted nor projected, an animal
// whose last period has ended is counted up to its end only.
TEST_F(PrognoseTest, NurZeitraeumeZaehlen)
{
    Tier ohne = tier("W", "D", H - 400);
    ohne.zeitraeume.clear();
    Tier weg = tier("W", "D", H - 400);
    weg.id = 2;
    weg.zeitraeume = {{H - 400, H - 100}};
    Tier wieder = tier("W", "D", H - 400);
    wieder.id = 3;
    wieder.zeitraeume = {{H - 400, H - 100}, {H - 50, 0}};
    daten.tiere = {weg, ohne, wieder};
    rechne(H - 150, H + 30);
    EXPECT_EQ(summe(H - 101), 2);
    EXPECT_EQ(n(H - 101, abW61), 2);
    for (int t = H - 100; t < H - 50; ++t)
        EXPECT_EQ(summe(t), 0) << "the period's end day is not counted";
    for (int t = H - 50; t <= H + 30; ++t)
        EXPECT_EQ(summe(t), 1);
}

// Zero gestation length and waiting time after calving: the projection ends all the same.
// The same for an animal whose breed is unknown (gestation length 0): counted as she stands,
// without projected calvings.
TEST_F(PrognoseTest, OhneTragzeitKeineEndlosschleife)
{
    daten.einstellungen.kuhBesamen = 0;
    Tier kuh = tier("W", "B", H - 1500);
    kuh.tragzeit = 0;
    kuh.ersteKalbung = kuh.letzteKalbung = H - 100;
    kuh.kalbungen = {{1, H - 100, 0}};
    Tier faerse = tier("W", "D", H - 500);
    faerse.id = 2;
    faerse.tragzeit = 0;
    daten.tiere = {kuh, faerse};
    rechne(H - 10, H + 400);
    EXPECT_TRUE(ueberall(H - 10, H + 400, abBovaro, 1));
    EXPECT_TRUE(ueberall(H - 10, H + 400, abLaktierend, 1));
    EXPECT_EQ(n(H + 400, abWu2), 1) << "the heifer stays a heifer";
    EXPECT_EQ(n(H + 400, abW03) + n(H + 400, abM03), 0) << "no calves";

    // A known gestation length with no waiting time still projects one calving after another.
    daten.tiere[0].tragzeit = 290;
    rechne(H - 10, H + 400);
    EXPECT_EQ(n(H + 1 + 290, abW03), 1);

    // A waiting time that takes the gestation length back again (a negative setting) would
    // put the next calving on the same day, time after time: the projection stops.
    daten.einstellungen.kuhBesamen = -290;
    rechne(H - 10, H + 800);
    EXPECT_EQ(n(H + 1 + 290, abW03), 1);
    EXPECT_EQ(n(H + 1 + 290, abM03), 0);
}

// Cows by lactation number, up to today only; gaps in the numbers are skipped.
TEST_F(PrognoseTest, KueheNachLaktation)
{
    Tier t = tier("W", "A", H - 3000);
    t.ersteKalbung = H - 900;
    t.letzteKalbung = H - 100;
    t.kalbungen = {{1, H - 900, 0}, {2, H - 500, H - 560}, {4, H - 100, H - 150}};
    Tier alt = tier("W", "A", H - 4000);
    alt.id = 2;
    alt.ersteKalbung = alt.letzteKalbung = H - 50;
    alt.kalbungen = {{8, H - 50, 0}};
    Tier faerse = tier("W", "D", H - 500);
    faerse.id = 3;
    daten.tiere = {t, alt, faerse};
    rechne(H - 1000, H + 100, true);
    EXPECT_EQ(p.Ende(), TPrognoseTierbestand::Datum(H)) << "ends today at the latest";
    EXPECT_TRUE(ueberall(H - 1000, H - 901, abLak1, 0));
    EXPECT_TRUE(ueberall(H - 900, H - 501, abLak1, 1));
    EXPECT_TRUE(ueberall(H - 500, H - 101, abLak2, 1));
    EXPECT_TRUE(ueberall(H - 100, H, abLak4, 1));
    EXPECT_TRUE(ueberall(H - 50, H, abLak7, 1));
    EXPECT_TRUE(ueberall(H - 1000, H, abLak3, 0));
    // A lactation ends on the dry-off day the next calving records.
    EXPECT_TRUE(ueberall(H - 900, H - 560, abLaktierend, 1));
    EXPECT_TRUE(ueberall(H - 559, H - 501, abLaktierend, 0));
    EXPECT_TRUE(ueberall(H - 500, H - 150, abLaktierend, 1));
    EXPECT_TRUE(ueberall(H - 149, H - 101, abLaktierend, 0));
    EXPECT_EQ(n(H, abLaktierend), 2);
    EXPECT_EQ(n(H, abBovaro), 0) << "only the lactation classes";
    EXPECT_EQ(n(H, abWu2), 0);
    EXPECT_EQ(p.GetMaxTiere(), 2);
}

// Livestock units per day from the factors of the key; nothing outside the range.
TEST_F(PrognoseTest, GVJeTag)
{
    daten.gv[abBovaro] = 1.0;
    daten.gv[abM03] = 0.3;
    daten.gv[abW12] = 0.6;
    daten.einstellungen.gvSchluessel = 7;
    Tier kuh = tier("W", "A", H - 1500);
    kuh.ersteKalbung = kuh.letzteKalbung = H - 100;
    kuh.kalbungen = {{1, H - 100, 0}};
    Tier kalb = tier("M", "J", H - 5);
    kalb.id = 2;
    Tier rind = tier("W", "D", H - 400);
    rind.id = 3;
    daten.tiere = {kuh, kalb, rind};
    rechne(H - 10, H);
    EXPECT_DOUBLE_EQ(p.GetGVTag(H), 1.0 + 0.3 + 0.6);
    EXPECT_DOUBLE_EQ(p.GetGVTag(H - 10), 1.0 + 0.6);
    EXPECT_EQ(p.GetGVTag(H + 1), 0.0);
    EXPECT_EQ(p.GetGVTag(H - 11), 0.0);

    daten.einstellungen.gvSchluessel = 8; // no such key
    rechne(H - 10, H);
    EXPECT_EQ(p.GetGVTag(H), 0.0);
    EXPECT_EQ(p.GetWerteTag(H)[abBovaro], 1);
}

// An empty or inverted range yields nothing.
TEST_F(PrognoseTest, LeererZeitraum)
{
    daten.tiere = {tier("M", "Z", H - 700)};
    rechne(H, H - 1);
    EXPECT_EQ(p.GetMaxTiere(), 0);
    EXPECT_EQ(p.GetWerteTag(H), TTierbestandTag{});
    rechne(H + 5, H + 1, true);
    EXPECT_EQ(p.GetMaxTiere(), 0);
}

} // namespace
