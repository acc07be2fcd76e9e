// The procedures behind the main page's commands: the proposed dry-off date, the calves of a
// calving, deleting an insemination or a calving.
#include "TierSqlFixture.h"

#include <optional>
#include <vector>

namespace {

class TierAktionen : public TierSqlFixture
{
protected:
    // Keeps the order in which the procedure returns the calves, and the caller compares that
    // order too.
    std::vector<int> kaelber(int kalbungId)
    {
        db::Query query(ta(), QStringLiteral("SELECT ID FROM P_GET_KAELBER_V_KALBUNG(:K)"));
        query.setParam(QStringLiteral("K"), kalbungId);
        query.execute();
        std::vector<int> ids;
        while (query.next())
            ids.push_back(query.field(0).asInt(0));
        return ids;
    }
    // Creates an animal and then records its dam by number, by name or by both. An empty string is
    // stored as NULL, so a test can leave out one of the two.
    int kalb(const QString &nummer, QDate gebdat, const QString &mutterNr, const QString &mutter)
    {
        const int id = tier(nummer, gebdat);
        exec("UPDATE T_STAMMDATEN SET MUTTERNR = :NR, MUTTER = :NAME WHERE ID = :ID",
            {{"NR", mutterNr.isEmpty() ? db::Value() : db::Value(mutterNr)},
                {"NAME", mutter.isEmpty() ? db::Value() : db::Value(mutter)}, {"ID", id}});
        return id;
    }
    // NR counts within one animal, so the animal is needed as well to find a calving.
    int kalbungId(int tierId, int nr)
    {
        return zahl(
            "SELECT ID FROM T_KALBUNGEN WHERE TIER = :T AND NR = :NR", {{"T", tierId}, {"NR", nr}});
    }
    // Lists the bulls of the remaining inseminations by date. The tests give each insemination its
    // own bull, so the list shows which rows were deleted.
    std::vector<QString> besamungen(int tierId)
    {
        db::Query query(ta(),
            QStringLiteral("SELECT STIER FROM T_BESAMUNGEN WHERE TIER = :T "
                           "ORDER BY DATUM"));
        query.setParam(QStringLiteral("T"), tierId);
        query.execute();
        std::vector<QString> stiere;
        while (query.next())
            stiere.push_back(query.field(0).asString());
        return stiere;
    }
};

const QDate geburt(2018, 3, 1);

} // namespace

TEST_F(TierAktionen, DryOffIsTheBreedsDaysAfterTheInseminationOfThePregnancy)
{
    // All dates are relative to today, so the insemination stays 100 days old whenever the test
    // runs.
    const QDate h = heute();
    const int kuh = tier(QStringLiteral("DE 01"), geburt, "W", "T");
    kalbung(kuh, h.addDays(-200), 1);
    besamung(kuh, h.addDays(-100), 1);
    // Wraps the raw value in a db::Field to use its date conversion, which gives an optional: a
    // missing date can then be compared with std::nullopt.
    const auto trocken = [&] {
        return db::Field(
            QString(), scalar("SELECT TROCKEN FROM P_GET_TROCKENSTELLEN(:T)", {{"T", kuh}}))
            .asDate();
    };
    // Breed: dry off 230 days after the insemination (gestation 290).
    EXPECT_EQ(trocken(), h.addDays(-100 + 230));
    // Calving and insemination stay as they are; the status alone makes the date disappear.
    exec("UPDATE T_STAMMDATEN SET STATUS = 'N' WHERE ID = :T", {{"T", kuh}});
    EXPECT_EQ(trocken(), std::nullopt);
}

TEST_F(TierAktionen, CalvesAreTheAnimalsBornThatDayWhoseDamIsTheCow)
{
    const QDate tag(2023, 7, 9);
    const int kuh = tier(QStringLiteral("DE 09 123 45678"), geburt);
    exec("UPDATE T_STAMMDATEN SET NAME = 'Bärbel' WHERE ID = :T", {{"T", kuh}});
    kalbung(kuh, tag, 1, "MW");
    // Three calves name the same dam in different ways: number in small letters, name in capitals
    // with an umlaut, and number without spaces. All of them must match.
    const int perNummer = kalb(QStringLiteral("DE 01"), tag, QStringLiteral("de 09 123 45678"), {});
    const int perName = kalb(QStringLiteral("DE 02"), tag, {}, QStringLiteral("BÄRBEL"));
    const int perZahl = kalb(QStringLiteral("DE 03"), tag, QStringLiteral("DE0912345678"), {});
    // The right dam but a day too late. The next calf has the right day, but its dam's number
    // differs in the last digit and the name differs too.
    kalb(QStringLiteral("DE 04"), tag.addDays(1), QStringLiteral("DE 09 123 45678"), {});
    kalb(QStringLiteral("DE 05"), tag, QStringLiteral("DE 09 123 45679"), QStringLiteral("Anna"));

    EXPECT_EQ(kaelber(kalbungId(kuh, 1)), (std::vector<int>{perNummer, perName, perZahl}));
    // An unknown calving gives an empty list and no error.
    EXPECT_TRUE(kaelber(-1).empty());
}

TEST_F(TierAktionen, DeletingAnInseminationTakesTheRowOrItsNumberInTheLactation)
{
    const int kuh = tier(QStringLiteral("DE 01"), geburt);
    // The two calvings divide the inseminations into three lactations: A1 and A1X before June
    // 2022, B1 up to July 2023, C1 and C2 after it. The number 1 occurs in each of them.
    kalbung(kuh, QDate(2022, 6, 1), 1);
    kalbung(kuh, QDate(2023, 7, 9), 2);
    besamung(kuh, QDate(2021, 9, 1), 1, QStringLiteral("A1"));
    besamung(kuh, QDate(2021, 9, 2), 1, QStringLiteral("A1X"));
    besamung(kuh, QDate(2022, 10, 1), 1, QStringLiteral("B1"));
    besamung(kuh, QDate(2023, 9, 1), 1, QStringLiteral("C1"));
    besamung(kuh, QDate(2023, 9, 22), 2, QStringLiteral("C2"));

    // The arguments left NULL decide how the row is found: by the insemination's ID, by cow and
    // number, or by calving and number.
    const auto loeschen = [&](db::Value kalbung, db::Value besamung, db::Value tierId, int nr) {
        exec("EXECUTE PROCEDURE P_DO_BESAMUNG_LOESCHEN(:K, :B, :T, :NR)",
            {{"K", kalbung}, {"B", besamung}, {"T", tierId}, {"NR", nr}});
    };
    // by id, from the main page
    const int c2 = zahl("SELECT ID FROM T_BESAMUNGEN WHERE STIER = 'C2'");
    loeschen(db::Value(), c2, kuh, 2);
    EXPECT_EQ(besamungen(kuh), (std::vector<QString>{"A1", "A1X", "B1", "C1"}));
    // by number in the current lactation
    loeschen(db::Value(), db::Value(), kuh, 1);
    // A1, A1X and B1 also carry number 1 and must stay: without a calving only the time after the
    // last one counts.
    EXPECT_EQ(besamungen(kuh), (std::vector<QString>{"A1", "A1X", "B1"}));
    // by number in the lactation that led to the first calving (a repeat shares the number)
    loeschen(kalbungId(kuh, 1), db::Value(), db::Value(), 1);
    // The call names no cow, so she follows from the calving. Both rows numbered 1 before June
    // 2022 go, while B1 from the next lactation stays.
    EXPECT_EQ(besamungen(kuh), (std::vector<QString>{"B1"}));
}

TEST_F(TierAktionen, DeletingACalvingKeepsTheCalvesAndTheOtherCalvings)
{
    const QDate tag(2023, 7, 9);
    const int kuh = tier(QStringLiteral("DE 09 123 45678"), geburt);
    kalbung(kuh, QDate(2022, 6, 1), 1);
    kalbung(kuh, tag, 2);
    // Born on the day of the second calving with the cow as dam, so it counts as that calving's
    // calf.
    const int kalbId = kalb(QStringLiteral("DE 01"), tag, QStringLiteral("DE 09 123 45678"), {});

    exec("EXECUTE PROCEDURE P_DO_KALBUNG_LOESCHEN(:K, :T, :NR)",
        {{"K", kalbungId(kuh, 2)}, {"T", kuh}, {"NR", 2}});
    EXPECT_EQ(zahl("SELECT COUNT(*) FROM T_KALBUNGEN WHERE TIER = :T", {{"T", kuh}}), 1);
    EXPECT_EQ(zahl("SELECT COUNT(*) FROM T_STAMMDATEN WHERE ID = :T", {{"T", kalbId}}), 1);

    // Without an ID the calving is found by cow and number.
    exec("EXECUTE PROCEDURE P_DO_KALBUNG_LOESCHEN(NULL, :T, 1)", {{"T", kuh}});
    EXPECT_EQ(zahl("SELECT COUNT(*) FROM T_KALBUNGEN WHERE TIER = :T", {{"T", kuh}}), 0);
}
