// The procedures that compute an animal's reproduction figures, run against a few rows each.
// Dates that the server compares with its own day are placed relative to that day.
#include "TierSqlFixture.h"

#include <optional>
#include <tuple>
#include <vector>

namespace {

// Inserts a few rows per test and compares what the stored procedures return for one animal with
// hand-computed values. The fixture's helpers write animals, calvings, inseminations and checks,
// often not in date order, so that the ordering has to come from the procedures. The helpers added
// here bind the animal id to :T and read a single value, or change the status between two reads.
// Day counts are checked as offsets from heute() or from a program date 400 days before it. That
// program date may be set on the connection, and a test that does so has to clear it again before
// it ends.
class TierProzeduren : public TierSqlFixture
{
protected:
    // The statement must name its parameter :T. Passing the scalar through db::Field gives an
    // optional date, so a missing date can be compared with std::nullopt.
    std::optional<QDate> datum(const char *sql, int tierId)
    {
        db::Query query(ta(), QString::fromUtf8(sql));
        query.setParam(QStringLiteral("T"), tierId);
        return db::Field(QString(), query.scalar()).asDate();
    }
    // QString's == treats a null and an empty string as equal, so an expected "" does not tell the
    // two apart.
    QString text(const char *sql, int tierId)
    {
        return db::Field(QString(), scalar(sql, {{"T", tierId}})).asString();
    }
    // Changes STATUS alone and leaves calvings and inseminations in place, so one animal can be
    // read under several statuses.
    void setzeStatus(int tierId, const char *status)
    {
        exec("UPDATE T_STAMMDATEN SET STATUS = :S WHERE ID = :T",
            {{"S", QString::fromLatin1(status)}, {"T", tierId}});
    }
};

// Lies before every fixed calving and insemination date below, the earliest of which is 1 June
// 2019.
const QDate prozedurGeburt(2018, 3, 1);

} // namespace

TEST_F(TierProzeduren, ACowIsAFemaleWithACalvingAndHerLastCalvingIsTheNewest)
{
    const int kalbin = tier(QStringLiteral("DE 01"), prozedurGeburt);
    const int kuh = tier(QStringLiteral("DE 02"), prozedurGeburt);
    // The newer calving goes in first: taking the row entered last would give 2021 and number 1
    // instead of 2023 and number 2.
    kalbung(kuh, QDate(2023, 7, 9), 2);
    kalbung(kuh, QDate(2021, 5, 3), 1);
    const int stier = tier(QStringLiteral("DE 03"), prozedurGeburt, "M", "Z");
    kalbung(stier, QDate(2021, 5, 3), 1); // a wrong record does not make a bull a cow

    struct Fall
    {
        int tier;
        const char *istKuh;
        std::optional<QDate> letzte;
        int nr;
    };
    // The bull shows that only P_IST_KUH looks at the sex: it says F, while P_GET_LETZTE_KALBUNG
    // still returns his calving. The id -7 belongs to no animal and must answer like the heifer
    // without a calving.
    const Fall faelle[] = {
        {kalbin, "F", std::nullopt, -1},
        {kuh, "T", QDate(2023, 7, 9), 2},
        {stier, "F", QDate(2021, 5, 3), 1},
        {-7, "F", std::nullopt, -1},
    };
    for (const Fall &fall : faelle) {
        SCOPED_TRACE(fall.tier);
        EXPECT_EQ(
            text("SELECT ISTKUH FROM P_IST_KUH(:T)", fall.tier), QString::fromLatin1(fall.istKuh));
        EXPECT_EQ(datum("SELECT DATUM FROM P_GET_LETZTE_KALBUNG(:T)", fall.tier), fall.letzte);
        EXPECT_EQ(zahl("SELECT NR FROM P_GET_LETZTE_KALBUNG(:T)", {{"T", fall.tier}}), fall.nr);
        // One row is required even for the heifer and the unknown id, where there is no calving to
        // return.
        EXPECT_EQ(zahl("SELECT COUNT(*) FROM P_GET_LETZTE_KALBUNG(:T)", {{"T", fall.tier}}), 1);
    }
}

TEST_F(TierProzeduren, StatusIndexFollowsTheStatusTableAndMarksADuePregnancyCheck)
{
    const int tierId = tier(QStringLiteral("DE 01"), prozedurGeburt);
    // The letters map to 0 to 11. The value 12 is kept out of this table because it marks the due
    // pregnancy check tested further down.
    const std::pair<const char *, int> statusse[] = {
        {"J", 0},
        {"L", 1},
        {"D", 2},
        {"B", 3},
        {"T", 4},
        {"N", 5},
        {"U", 6},
        {"M", 7},
        {"Z", 8},
        {"A", 9},
        {"O", 10},
        {"R", 11},
    };
    // The animal has no insemination, so status B gives its plain 3 here and cannot turn into 12.
    for (const auto &[status, index] : statusse) {
        SCOPED_TRACE(status);
        setzeStatus(tierId, status);
        EXPECT_EQ(zahl("SELECT STATUSIDX FROM P_STATUS_INDEX(:T)", {{"T", tierId}}), index);
    }
    // An id without an animal reads as -1, which no status uses.
    EXPECT_EQ(zahl("SELECT STATUSIDX FROM P_STATUS_INDEX(:T)", {{"T", -1}}), -1);

    // Inseminated 42 days (the breed's check interval) or more ago and not checked since.
    const QDate h = heute();
    const int kuh = tier(QStringLiteral("DE 02"), prozedurGeburt, "W", "B");
    kalbung(kuh, h.addDays(-400), 1);
    besamung(kuh, h.addDays(-420), 1); // of the lactation before: never due
    // Queries afresh on each call, so every expectation below sees the rows as changed just before
    // it.
    const auto index = [&] {
        return zahl("SELECT STATUSIDX FROM P_STATUS_INDEX(:T)", {{"T", kuh}});
    };
    EXPECT_EQ(index(), 3);
    besamung(kuh, h.addDays(-41), 1);
    EXPECT_EQ(index(), 3);
    // Moves the same insemination across the limit: at 41 days the index is 3, at 42 it is 12. The
    // old date in the condition keeps the 420-day row untouched.
    exec("UPDATE T_BESAMUNGEN SET DATUM = :D WHERE TIER = :T AND DATUM = :ALT",
        {{"D", h.addDays(-42)}, {"T", kuh}, {"ALT", h.addDays(-41)}});
    EXPECT_EQ(index(), 12);
    tu(kuh, h.addDays(-42), "N"); // a check on the day of the insemination counts
    // The status letter is still B, so it is the check row alone that brings the index back from
    // 12 to 3.
    EXPECT_EQ(index(), 3);
}

TEST_F(TierProzeduren, ExpectedCalvingAndDayInfoCountFromTheLastInseminationOfTheLactation)
{
    const QDate h = heute();
    const int kuh = tier(QStringLiteral("DE 01"), prozedurGeburt, "W", "T");
    kalbung(kuh, h.addDays(-120), 2);
    besamung(kuh, h.addDays(-140), 1); // before the calving
    besamung(kuh, h.addDays(-70), 1);
    // Of the two inseminations after the calving the newer one counts: 50 days since it, not 70,
    // and 290 - 50 = 240 days to the expected calving.
    besamung(kuh, h.addDays(-50), 2);
    const int kalbin = tier(QStringLiteral("DE 02"), prozedurGeburt, "W", "T");
    besamung(kalbin, h.addDays(-30), 1);
    const int leer = tier(QStringLiteral("DE 03"), prozedurGeburt, "W", "L");
    kalbung(leer, h.addDays(-120), 1);
    const int jung = tier(QStringLiteral("DE 04"), h.addDays(-200));
    const int verkauft = tier(QStringLiteral("DE 05"), prozedurGeburt, "W", "N");
    kalbung(verkauft, h.addDays(-120), 1);
    besamung(verkauft, h.addDays(-60), 1);
    // The sale ends the count of days since calving: 120 - 20 = 100. Her insemination 60 days ago
    // yields neither a day count nor an expected calving.
    exec("UPDATE T_STAMMDATEN SET VERKAUFT = :D WHERE ID = :T",
        {{"D", h.addDays(-20)}, {"T", verkauft}});

    struct Fall
    {
        int tier;
        std::optional<QDate> sollKalben;
        const char *tage;
    };
    // The text reads days since calving / since insemination / to the expected calving, with a
    // dash for a missing part. The heifer gets "- / 30 / 260" because 290 - 30 = 260. With neither
    // calving nor insemination, as for the young animal, the whole text is empty instead of three
    // dashes.
    const Fall faelle[] = {
        {kuh, h.addDays(-50 + 290), "120 / 50 / 240"},
        {kalbin, h.addDays(-30 + 290), "- / 30 / 260"},
        {leer, std::nullopt, "120 / - / -"},
        {jung, std::nullopt, ""},
        {verkauft, std::nullopt, "100 / - / -"},
    };
    for (const Fall &fall : faelle) {
        SCOPED_TRACE(fall.tier);
        EXPECT_EQ(
            datum("SELECT SOLL_KALBEN FROM P_GET_SOLL_KALBEN(:T)", fall.tier), fall.sollKalben);
        EXPECT_EQ(
            text("SELECT TAGE FROM P_KUH_TAG_INFO(:T)", fall.tier), QString::fromUtf8(fall.tage));
    }

    // A dry cow keeps her expected calving; the insemination is no longer current after a
    // new calving.
    setzeStatus(kuh, "R");
    EXPECT_EQ(datum("SELECT SOLL_KALBEN FROM P_GET_SOLL_KALBEN(:T)", kuh), h.addDays(240));
    kalbung(kuh, h.addDays(-1), 3);
    // Back to the status that gave a date before, so the missing date below can only come from the
    // new calving.
    setzeStatus(kuh, "T");
    EXPECT_EQ(datum("SELECT SOLL_KALBEN FROM P_GET_SOLL_KALBEN(:T)", kuh), std::nullopt);
}

// The day counts run to the program date: the one handed in, else the one the program announced
// on its connection; the server's date only without either.
TEST_F(TierProzeduren, DayInfoCountsToTheProgramDate)
{
    // Far enough from the server's day that the two cannot be confused: a calving 20 days before
    // the program date lies 420 days before the server's.
    const QDate programm = heute().addDays(-400);
    const int kuh = tier(QStringLiteral("DE 01"), geburt, "W", "L");
    kalbung(kuh, programm.addDays(-20), 1);
    EXPECT_EQ(db::Field(QString(),
                  scalar("SELECT TAGE FROM P_KUH_TAG_INFO(:T, :H)", {{"T", kuh}, {"H", programm}}))
                  .asString(),
        QStringLiteral("20 / - / -"));
    EXPECT_EQ(text("SELECT TAGE FROM P_KUH_TAG_INFO(:T)", kuh), QStringLiteral("420 / - / -"));
    // A USER_SESSION variable belongs to the connection, so the procedure finds the date without a
    // second argument. Context variables hold text, hence the ISO form. The function's own result
    // is of no interest here.
    static_cast<void>(
        scalar("SELECT RDB$SET_CONTEXT('USER_SESSION', 'PROGRAMMDATUM', :D) FROM RDB$DATABASE",
            {{"D", programm.toString(Qt::ISODate)}}));
    EXPECT_EQ(text("SELECT TAGE FROM P_KUH_TAG_INFO(:T)", kuh), QStringLiteral("20 / - / -"));
    // Setting NULL removes the variable. Ending the transaction would not, and later tests on the
    // same connection would then count to the old program date.
    static_cast<void>(
        scalar("SELECT RDB$SET_CONTEXT('USER_SESSION', 'PROGRAMMDATUM', NULL) FROM RDB$DATABASE"));
}

TEST_F(TierProzeduren, CalvingListHasOneRowPerLactationWithItsInseminations)
{
    const int kuh = tier(QStringLiteral("DE 01"), prozedurGeburt);
    // Only calvings 2 and 4 are recorded, and the later one is entered first. The list still has
    // to run from 1 to 4 and fill the gaps.
    kalbung(kuh, QDate(2023, 7, 9), 4, "MW");
    kalbung(kuh, QDate(2021, 5, 3), 2);
    besamung(kuh, QDate(2020, 7, 1), 1, QStringLiteral("ALF"), QStringLiteral("A1"));
    besamung(kuh, QDate(2020, 7, 22), 2, QStringLiteral("BERT"), QStringLiteral("B2"));
    // Repeats number 2 one day later. Three rows lead up to calving 2, yet the expected count is
    // 2.
    besamung(kuh, QDate(2020, 7, 23), 2, QStringLiteral("BERT"), QStringLiteral("B2"));
    besamung(kuh, QDate(2022, 10, 1), 1, QStringLiteral("CARL"), QStringLiteral("C3"));
    // Comes after the last calving, so it belongs to no lactation in the list and must not appear
    // as a row or in a count.
    besamung(kuh, QDate(2023, 9, 1), 1, QStringLiteral("DIRK"), QStringLiteral("D4"));

    // mitId is false for a filled gap: such a row has a number but no date, sex or bull, and its
    // insemination count reads as -1.
    struct Zeile
    {
        bool mitId;
        std::optional<QDate> datum;
        QString geschlecht;
        int nr;
        int anzahlBes;
        QString stier;
        QString hbnr;
    };
    // Inseminations stand with the calving they led to: ALF and BERT with number 2, where the last
    // bull BERT is shown, and CARL with number 4.
    const std::vector<Zeile> erwartet = {
        {false, std::nullopt, {}, 1, -1, {}, {}},
        {true, QDate(2021, 5, 3), "W", 2, 2, "BERT", "B2"},
        {false, std::nullopt, {}, 3, -1, {}, {}},
        {true, QDate(2023, 7, 9), "MW", 4, 1, "CARL", "C3"},
    };
    db::Query query(ta(), QStringLiteral("SELECT * FROM P_GET_KALBUNGEN_TIER(:T)"));
    query.setParam(QStringLiteral("T"), kuh);
    query.execute();
    for (const Zeile &zeile : erwartet) {
        SCOPED_TRACE(zeile.nr);
        // Stops the test when a row is missing, since the field checks below need a current row.
        ASSERT_TRUE(query.next());
        EXPECT_EQ(query.field("ID").asInt(-1) > 0, zeile.mitId);
        // A gap must carry the ID 0 itself; the fallback -1 keeps a missing value from passing as
        // 0.
        if (!zeile.mitId)
            EXPECT_EQ(query.field("ID").asInt(-1), 0);
        EXPECT_EQ(query.field("DATUM").asDate(), zeile.datum);
        EXPECT_EQ(query.field("GESCHLECHT").asString(), zeile.geschlecht);
        EXPECT_EQ(query.field("NR").asInt(-1), zeile.nr);
        EXPECT_EQ(query.field("ANZAHL_BES").asInt(-1), zeile.anzahlBes);
        EXPECT_EQ(query.field("STIER").asString(), zeile.stier);
        EXPECT_EQ(query.field("HBNR").asString(), zeile.hbnr);
    }
    EXPECT_FALSE(query.next());
    // Without any calving the list is empty, unlike P_GET_LETZTE_KALBUNG, which still returns one
    // row.
    EXPECT_EQ(zahl("SELECT COUNT(*) FROM P_GET_KALBUNGEN_TIER(:T)",
                  {{"T", tier(QStringLiteral("DE 02"), prozedurGeburt)}}),
        0);
}

TEST_F(TierProzeduren, CurrentInseminationsAndChecksAreThoseSinceTheLastCalving)
{
    const int kuh = tier(QStringLiteral("DE 01"), prozedurGeburt, "W", "T");
    kalbung(kuh, QDate(2023, 7, 9), 1);
    // This insemination and the check after it precede the calving of July 2023, so neither may
    // show up in the result.
    besamung(kuh, QDate(2022, 10, 1), 1, QStringLiteral("ALT"));
    tu(kuh, QDate(2022, 11, 20), "T");
    besamung(kuh, QDate(2023, 9, 22), 2, QStringLiteral("ZWEI"), QStringLiteral("Z2"));
    besamung(kuh, QDate(2023, 9, 1), 1, QStringLiteral("EINS"), QStringLiteral("E1"));
    tu(kuh, QDate(2023, 10, 30), "T");

    // Sorting needs B_DATUM, a real date. DATUM is display text, in which the day comes first and
    // a check starts with "TU".
    db::Query query(ta(),
        QStringLiteral("SELECT * FROM P_GET_AKT_BES_TU(:ID) "
                       "ORDER BY B_DATUM NULLS FIRST"));
    query.setParam(QStringLiteral("ID"), kuh);
    query.execute();
    struct Zeile
    {
        const char *bt;
        const char *datum;
        const char *stier;
        const char *nummer;
        int nr;
        QDate bDatum;
    };
    // A check shares the columns of an insemination: STIER holds its result in words, NUMMER is
    // empty and NR reads as -1.
    const Zeile erwartet[] = {
        {"B", "01.09.2023", "EINS", "E1", 1, QDate(2023, 9, 1)},
        {"B", "22.09.2023", "ZWEI", "Z2", 2, QDate(2023, 9, 22)},
        {"T", "TU 30.10.2023", "Trächtig", "", -1, QDate(2023, 10, 30)},
    };
    for (const Zeile &zeile : erwartet) {
        SCOPED_TRACE(zeile.datum);
        ASSERT_TRUE(query.next());
        EXPECT_GT(query.field("ID").asInt(0), 0);
        EXPECT_EQ(query.field("BT").asString(), QString::fromLatin1(zeile.bt));
        EXPECT_EQ(query.field("DATUM").asString(), QString::fromLatin1(zeile.datum));
        // Read as UTF-8 because of the umlaut in "Trächtig"; fromLatin1 would turn its two bytes
        // into two characters.
        EXPECT_EQ(query.field("STIER").asString(), QString::fromUtf8(zeile.stier));
        EXPECT_EQ(query.field("NUMMER").asString(), QString::fromLatin1(zeile.nummer));
        EXPECT_EQ(query.field("NR").asInt(-1), zeile.nr);
        EXPECT_EQ(query.field("B_DATUM").asDate(), zeile.bDatum);
    }
    EXPECT_FALSE(query.next());

    // A heifer without calving: every insemination is current.
    const int kalbin = tier(QStringLiteral("DE 02"), prozedurGeburt, "W", "B");
    besamung(kalbin, QDate(2019, 6, 1), 1);
    besamung(kalbin, QDate(2019, 6, 22), 2);
    EXPECT_EQ(zahl("SELECT COUNT(*) FROM P_GET_AKT_BES_TU(:T) WHERE BT = 'B'", {{"T", kalbin}}), 2);
}

TEST_F(TierProzeduren, FarmSitePeriodsComeInDateOrderWithSiteAndGroup)
{
    exec("INSERT INTO T_BETRIEBSGRUPPEN (ID, BEZEICHNUNG, NUMMER, GV) "
         "VALUES (1, 'Hof', '276090000012345', 'T')");
    exec("INSERT INTO T_BETRIEBSGRUPPEN (ID, BEZEICHNUNG, NUMMER, GV) "
         "VALUES (2, 'Alm', NULL, 'F')");
    exec("INSERT INTO T_BETRIEBSSTAETTEN (ID, BEZEICHNUNG, GRUPPE) VALUES (11, 'Stall Süd', 1)");
    exec("INSERT INTO T_BETRIEBSSTAETTEN (ID, BEZEICHNUNG, GRUPPE) VALUES (12, 'Hochalm', 2)");
    const int kuh = tier(QStringLiteral("DE 01"), prozedurGeburt);
    const int andere = tier(QStringLiteral("DE 02"), prozedurGeburt);
    // The periods are entered newest first, so the date order expected below cannot come from the
    // order of entry.
    exec("INSERT INTO T_STAELLE (TIER, STALL, VON, BIS) VALUES (:T, 11, :V, NULL)",
        {{"T", kuh}, {"V", QDate(2023, 9, 1)}});
    exec("INSERT INTO T_STAELLE (TIER, STALL, VON, BIS) VALUES (:T, 12, :V, :B)",
        {{"T", kuh}, {"V", QDate(2023, 5, 1)}, {"B", QDate(2023, 9, 1)}});
    exec("INSERT INTO T_STAELLE (TIER, STALL, VON, BIS) VALUES (:T, 11, :V, :B)",
        {{"T", kuh}, {"V", prozedurGeburt}, {"B", QDate(2023, 5, 1)}});
    exec("INSERT INTO T_STAELLE (TIER, STALL, VON) VALUES (:T, 12, :V)",
        {{"T", andere}, {"V", prozedurGeburt}});

    db::Query query(ta(), QStringLiteral("SELECT * FROM P_GET_BETRIEBSSTAETTEN(:T)"));
    query.setParam(QStringLiteral("T"), kuh);
    query.execute();
    struct Zeile
    {
        QDate von;
        std::optional<QDate> bis;
        int stall;
        QString bezeichnung, gruppe, bnr, gv;
    };
    // Neighbouring periods share a day: one ends on 1 May 2023 and the next begins on it. The open
    // period has no end, and the group without a number gives an empty BNR.
    const Zeile erwartet[] = {
        {prozedurGeburt, QDate(2023, 5, 1), 11, "Stall Süd", "Hof", "276090000012345", "T"},
        {QDate(2023, 5, 1), QDate(2023, 9, 1), 12, "Hochalm", "Alm", "", "F"},
        {QDate(2023, 9, 1), std::nullopt, 11, "Stall Süd", "Hof", "276090000012345", "T"},
    };
    for (const Zeile &zeile : erwartet) {
        ASSERT_TRUE(query.next());
        EXPECT_GT(query.field("ID").asInt(0), 0);
        EXPECT_EQ(query.field("VON").asDate(), zeile.von);
        EXPECT_EQ(query.field("BIS").asDate(), zeile.bis);
        EXPECT_EQ(query.field("STALL").asInt(-1), zeile.stall);
        EXPECT_EQ(query.field("BEZEICHNUNG").asString(), zeile.bezeichnung);
        EXPECT_EQ(query.field("GRUPPE").asString(), zeile.gruppe);
        EXPECT_EQ(query.field("BNR").asString(), zeile.bnr);
        EXPECT_EQ(query.field("GV").asString(), zeile.gv);
    }
    EXPECT_FALSE(query.next());

    // The current site as the animal window and the feed list read it.
    db::Query letzte(ta(),
        QStringLiteral("SELECT STALL, BEZEICHNUNG, GV "
                       "FROM P_GET_LETZTE_BETRIEBSSTAETTE(:T)"));
    // The cow's open period decides, not the one entered last. The id -1 belongs to no animal and
    // must still give one row, with no site in it.
    const std::tuple<int, int, const char *, const char *> aktuell[]
        = {{kuh, 11, "Stall Süd", "T"}, {andere, 12, "Hochalm", "F"}, {-1, -1, "", ""}};
    for (const auto &[tierId, stall, name, gv] : aktuell) {
        // The same query runs again for each animal; only the parameter changes.
        letzte.setParam(QStringLiteral("T"), tierId);
        letzte.execute();
        ASSERT_TRUE(letzte.next());
        EXPECT_EQ(letzte.field("STALL").asInt(-1), stall);
        EXPECT_EQ(letzte.field("BEZEICHNUNG").asString(), QString::fromUtf8(name));
        EXPECT_EQ(letzte.field("GV").asString(), QString::fromLatin1(gv));
    }
}

// A day replayed with a program date far from the server's: the due pregnancy check and every
// day count of the list catalogue go by the program date, handed in or announced on the
// connection, so a list agrees with the animal window.
TEST_F(TierProzeduren, DueCheckAndListDayCountsGoByTheProgramDate)
{
    const QDate p = heute().addDays(-400);
    // Without a date this writes NULL, which removes the announcement, so the same lambda sets and
    // clears it.
    const auto ankuendigen = [&](const std::optional<QDate> &tag) {
        static_cast<void>(
            scalar("SELECT RDB$SET_CONTEXT('USER_SESSION', 'PROGRAMMDATUM', :D) FROM RDB$DATABASE",
                {{"D", tag ? db::Value(tag->toString(Qt::ISODate)) : db::Value()}}));
    };
    // Three days short of 30 months before p, so the day of the month matters: for p = 15 March
    // 2024 she is born on 18 September 2021 and is 29 whole months old, not 30.
    const QDate geb = p.addMonths(-30).addDays(3);
    const int besamt = tier(QStringLiteral("DE 01"), geb, "W", "B");
    kalbung(besamt, p.addDays(-100), 1);
    besamung(besamt, p.addDays(-30), 1); // the server's day sees 430 days, the program's 30
    const int tragend = tier(QStringLiteral("DE 02"), geb, "W", "T");
    kalbung(tragend, p.addDays(-200), 1);
    besamung(tragend, p.addDays(-100), 1);

    // With a date it tests the second argument, without one the date announced on the connection.
    const auto index = [&](const std::optional<QDate> &h) {
        return h ? zahl("SELECT STATUSIDX FROM P_STATUS_INDEX(:T, :H)", {{"T", besamt}, {"H", *h}})
                 : zahl("SELECT STATUSIDX FROM P_STATUS_INDEX(:T)", {{"T", besamt}});
    };
    EXPECT_EQ(index(p), 3) << "30 days after the insemination: not due";
    EXPECT_EQ(index(p.addDays(11)), 3);
    EXPECT_EQ(index(p.addDays(12)), 12) << "42 days after the insemination";
    ankuendigen(p);
    EXPECT_EQ(index(std::nullopt), 3) << "the announced date";

    // Age in whole months, days in milk, since the insemination, to calving and to dry-off.
    const auto monate = [&](const QDate &tag) {
        // The month difference counts one too many until the day of birth is reached: March 2024
        // less September 2021 is 30, and the 15th before the 18th makes it 29.
        return (tag.year() - geb.year()) * 12 + tag.month() - geb.month()
            - (tag.day() < geb.day() ? 1 : 0);
    };
    const auto zeile = [&](int tierId) {
        return zeilen("SELECT STATUSIDX, ALTER_MONATE, LAKTATIONSTAGE, TAGE_SEIT_BESAMUNG, "
                      "TAGE_BIS_KALBEN, TAGE_BIS_TROCKEN FROM V_STAMMDATEN_EX2 WHERE ID = :T",
            {{"T", tierId}});
    };
    // The last two fields stay empty: she is inseminated but not in calf, so there is no day count
    // to calving or dry-off.
    EXPECT_EQ(zeile(besamt), QStringList(QStringLiteral("3|%1|100|30||").arg(monate(p))));
    // Expected calving p - 100 + 290, dry-off 230 days after the insemination.
    EXPECT_EQ(zeile(tragend), QStringList(QStringLiteral("4|%1|200|100|190|130").arg(monate(p))));
    // Twenty days on, the counts since an event rise by 20 and those to an event fall by 20: 200
    // to 220, 190 to 170, 130 to 110. The other cow is then 50 days past her insemination, over
    // the limit of 42, and her index becomes 12.
    ankuendigen(p.addDays(20));
    EXPECT_EQ(zeile(tragend),
        QStringList(QStringLiteral("4|%1|220|120|170|110").arg(monate(p.addDays(20)))));
    EXPECT_EQ(
        zeile(besamt), QStringList(QStringLiteral("12|%1|120|50||").arg(monate(p.addDays(20)))));
    ankuendigen(std::nullopt);
}
