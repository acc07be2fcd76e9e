// The database side of the insemination, calving and pregnancy-check dialogs: the lactation of
// a calving, the inseminations of a lactation, the last ear tag, a new calf, the semen stock
// and the report queue.
#include "TierSqlFixture.h"

#include <db/Error.h>

#include <QStringList>

#include <vector>

namespace {

// Adds the semen stock to the animal helpers of the base class. Bull, delivery and portion all get
// the fixed ID 1, and verwendung() and vorhanden() refer to portion 1 by that number. So a test
// calls portion() once, and before any verwendung().
class KalbungBesamungSql : public TierSqlFixture
{
protected:
    // The procedures under test take a calving's ID, while the tests know a calving by its animal
    // and number. This turns one into the other and relies on a number occurring once per animal.
    int kalbungId(int tierId, int nr)
    {
        return zahl(
            "SELECT ID FROM T_KALBUNGEN WHERE TIER = :T AND NR = :NR", {{"T", tierId}, {"NR", nr}});
    }
    // Inserts the bull and the delivery before the portion, because the portion row points to
    // both. pruefbulleBis is ISO text such as 2024-12-31; without it an empty value is bound.
    int portion(int anzahl, const char *pruefbulleBis = nullptr)
    {
        exec("INSERT INTO T_BULLEN_STAMM (ID, NAME, HBNR, RASSE, PRUEFBULLE_BIS) "
             "VALUES (1, 'ROMEO', 'DE 123', 1, :BIS)",
            {{"BIS",
                pruefbulleBis
                    ? db::Value(QDate::fromString(QString::fromLatin1(pruefbulleBis), Qt::ISODate))
                    : db::Value()}});
        exec("INSERT INTO T_CONTAINER_LIEFERUNG (ID, DATUM) VALUES (1, '2024-01-10')");
        exec("INSERT INTO T_CONTAINER_PORTION (ID, LIEFERUNG, BULLE, ANZAHL_GESAMT, STATION) "
             "VALUES (1, 1, 1, :N, 'CRVDEU')",
            {{"N", anzahl}});
        return 1;
    }
    // teilung is the code for how much of a portion was used: as the stock test below shows, F
    // takes a whole one, 1 and 2 take half a portion each. Without besamung the use is tied to no
    // insemination.
    void verwendung(const char *teilung, const db::Value &besamung = {})
    {
        exec("INSERT INTO T_CONTAINER_VERWENDUNG (PORTION, ART, BESAMUNG, DATUM, PORTIONSTEILUNG) "
             "VALUES (1, 'B', :B, '2024-02-01', :T)",
            {{"B", besamung}, {"T", QString::fromLatin1(teilung)}});
    }
    // Goes through db::Field for the text form with a decimal comma, so a stock of ten reads 10,0
    // and expected values need their decimal place.
    QString vorhanden()
    {
        return db::Field(
            QString(), scalar("SELECT ANZAHL_VORHANDEN FROM V_CONTAINER_INHALT WHERE ID = 1"))
            .asString();
    }
};

// Lies before every calving and insemination of these tests, the earliest being on 2020-04-30.
const QDate kalbungGeburt(2018, 3, 1);

} // namespace

TEST_F(KalbungBesamungSql, ACalvingsLactationRunsFromThePreviousCalvingToIt)
{
    const int kuh = tier(QStringLiteral("DE 01"), kalbungGeburt);
    kalbung(kuh, QDate(2020, 5, 1), 1);
    kalbung(kuh, QDate(2021, 6, 1), 2);
    // zeilen() gives one string per row with the columns joined by a bar, and a NULL leaves its
    // place empty. The first calving has no predecessor, hence nothing after the bar.
    EXPECT_EQ(zeilen("SELECT KALBUNG_DATUM, K_VOR_DATUM FROM P_GET_KALBUNG_DATUM_BEREICH(:K)",
                  {{"K", kalbungId(kuh, 1)}}),
        QStringList{QStringLiteral("01.05.2020|")});
    EXPECT_EQ(zeilen("SELECT KALBUNG_DATUM, K_VOR_DATUM FROM P_GET_KALBUNG_DATUM_BEREICH(:K)",
                  {{"K", kalbungId(kuh, 2)}}),
        QStringList{QStringLiteral("01.06.2021|01.05.2020")});
    // An unknown calving still gives one row, with an empty date. That differs from an empty list,
    // so a returned row is no proof that the calving exists.
    EXPECT_EQ(zeilen("SELECT KALBUNG_DATUM FROM P_GET_KALBUNG_DATUM_BEREICH(:K)", {{"K", 999}}),
        QStringList{QString()});
}

TEST_F(KalbungBesamungSql, InseminationsBelongToTheLactationTheirDateFallsIn)
{
    const int kuh = tier(QStringLiteral("DE 01"), kalbungGeburt);
    kalbung(kuh, QDate(2020, 5, 1), 1);
    besamung(kuh, QDate(2020, 4, 30), 3, QStringLiteral("VORHER"));
    // The calving day already belongs to the new lactation: AMTAG on 2020-05-01 is listed under
    // calving 2, VORHER one day earlier under calving 1.
    besamung(kuh, QDate(2020, 5, 1), 1, QStringLiteral("AMTAG"));
    besamung(kuh, QDate(2020, 7, 20), 2, QStringLiteral("ZWEITE"));
    kalbung(kuh, QDate(2021, 5, 1), 2);
    besamung(kuh, QDate(2021, 7, 1), 1, QStringLiteral("AKTUELL"));
    EXPECT_EQ(zeilen("SELECT DATUM, STIER, NR FROM P_GET_BESAMUNGEN_KALBUNG(:K)",
                  {{"K", kalbungId(kuh, 2)}}),
        (QStringList{QStringLiteral("01.05.2020|AMTAG|1"), QStringLiteral("20.07.2020|ZWEITE|2")}));
    EXPECT_EQ(zeilen("SELECT STIER FROM P_GET_BESAMUNGEN_KALBUNG(:K)", {{"K", kalbungId(kuh, 1)}}),
        QStringList{QStringLiteral("VORHER")});
    // AKTUELL lies after the last calving, so neither calving lists it and only the query for the
    // running lactation returns it.
    EXPECT_EQ(zeilen("SELECT NR, STIER FROM P_GET_AKT_BESAMUNGEN(:T)", {{"T", kuh}}),
        QStringList{QStringLiteral("1|AKTUELL")});
}

TEST_F(KalbungBesamungSql, TheLastEarTagIsThatOfTheAnimalEnteredLastWithAnOfficialTag)
{
    EXPECT_EQ(zeilen("SELECT NUMMER FROM P_GET_LETZTE_LOM"), QStringList{QString()});
    tier(QStringLiteral("DE 09 000 00001"), kalbungGeburt);
    tier(QStringLiteral("DE 09 000 00007"), kalbungGeburt);
    tier(QStringLiteral("TOTGEBURT"), kalbungGeburt); // no official number
    // All three animals share a birth date, so that can't decide. TOTGEBURT was entered last but
    // is passed over, which leaves 00007.
    EXPECT_EQ(zeilen("SELECT NUMMER FROM P_GET_LETZTE_LOM"),
        QStringList{QStringLiteral("DE 09 000 00007")});
}

TEST_F(KalbungBesamungSql, ANewCalfIsAYoungAnimalOfTheCowAtHerCurrentSite)
{
    exec("INSERT INTO T_BETRIEBSGRUPPEN (ID, BEZEICHNUNG, NUMMER, GV) "
         "VALUES (1, 'Hof', '276091111111111', 'T')");
    exec("INSERT INTO T_BETRIEBSSTAETTEN (ID, BEZEICHNUNG, GRUPPE, STANDARD) "
         "VALUES (1, 'Stall', 1, 'T')");
    exec("INSERT INTO T_BETRIEBSSTAETTEN (ID, BEZEICHNUNG, GRUPPE) VALUES (2, 'Weide', 1)");
    const int kuh = tier(QStringLiteral("DE 09 000 00001"), kalbungGeburt, "W", "T");
    exec("UPDATE T_STAMMDATEN SET NAME = 'Berta' WHERE ID = :ID", {{"ID", kuh}});
    // The cow left the standard site 1 on 2024-01-01 and has stood at site 2 since, with no end
    // date. A calf at site 2 therefore shows that her open stay wins over the standard site.
    exec("INSERT INTO T_STAELLE (TIER, STALL, VON, BIS) VALUES (:T, 1, '2018-03-01', '2024-01-01')",
        {{"T", kuh}});
    exec("INSERT INTO T_STAELLE (TIER, STALL, VON) VALUES (:T, 2, '2024-01-01')", {{"T", kuh}});
    kalbung(kuh, QDate(2022, 5, 1), 1);
    besamung(kuh, QDate(2023, 5, 10), 1, QStringLiteral("ROMEO"), QStringLiteral("HB1"));
    // TITAN's insemination lies 282 days before the birth on 2024-03-10, ROMEO's 305 days. The
    // calf is expected to take its father's name and number from TITAN's row.
    besamung(kuh, QDate(2023, 6, 2), 2, QStringLiteral("TITAN"), QStringLiteral("HB2"));

    db::Query neu(
        ta(), QStringLiteral("EXECUTE PROCEDURE P_DO_NEUES_KALB(:NUMMER, :GEBDAT, :G, :MUTTER)"));
    // The trailing blank is deliberate: the number is expected back without it below.
    neu.setParam(QStringLiteral("NUMMER"), QStringLiteral("DE 09 000 00002 "));
    neu.setParam(QStringLiteral("GEBDAT"), QDate(2024, 3, 10));
    neu.setParam(QStringLiteral("G"), QStringLiteral("W"));
    neu.setParam(QStringLiteral("MUTTER"), kuh);
    neu.execute();
    ASSERT_TRUE(neu.next());
    const int kalb = neu.field(0).asInt(0);
    // Ends the first result so that the same query can be executed again for the second calf.
    neu.close();
    EXPECT_EQ(zeilen("SELECT NUMMER, GEBDAT, GESCHLECHT, MUTTER, MUTTERNR, VATER, VATERNR, STATUS, "
                     "STATUSEXT, RASSE, NUMMER_NUM IS NOT NULL FROM T_STAMMDATEN WHERE ID = :ID",
                  {{"ID", kalb}}),
        QStringList{QStringLiteral(
            "DE 09 000 00002|10.03.2024|W|Berta|DE 09 000 00001|TITAN|HB2|J|N|1|Ja")});
    // Its own site from its birth, so it shows in that site's lists.
    EXPECT_EQ(zeilen("SELECT STALL, VON, BIS FROM T_STAELLE WHERE TIER = :T", {{"T", kalb}}),
        QStringList{QStringLiteral("2|10.03.2024|")});
    EXPECT_EQ(zeilen("SELECT STALL FROM P_GET_LETZTE_BETRIEBSSTAETTE(:T)", {{"T", kalb}}),
        QStringList{QStringLiteral("2")});

    // A cow without any site gives her calf the standard site.
    const int ohne = tier(QStringLiteral("DE 09 000 00003"), kalbungGeburt);
    // Only the number and the mother change; GEBDAT and G keep the values bound for the first
    // calf.
    neu.setParam(QStringLiteral("NUMMER"), QStringLiteral("DE 09 000 00004"));
    neu.setParam(QStringLiteral("MUTTER"), ohne);
    neu.execute();
    ASSERT_TRUE(neu.next());
    EXPECT_EQ(zeilen("SELECT STALL FROM T_STAELLE WHERE TIER = :T", {{"T", neu.field(0).asInt(0)}}),
        QStringList{QStringLiteral("1")});
}

TEST_F(KalbungBesamungSql, ThePortionStockCountsWholeAndHalfUsesOfEveryKind)
{
    portion(10);
    EXPECT_EQ(vorhanden(), QStringLiteral("10,0"));
    verwendung("F");
    verwendung("F");
    // Kind L instead of the helper's B, to show that the kind of use makes no difference to the
    // stock.
    exec("INSERT INTO T_CONTAINER_VERWENDUNG (PORTION, ART, DATUM, PORTIONSTEILUNG) "
         "VALUES (1, 'L', '2024-02-02', 'F')");
    verwendung("1");
    // Three whole uses and one half: 10 - 3 - 0.5 = 6.5. The other half, code 2, then brings it to
    // 6.0.
    EXPECT_EQ(vorhanden(), QStringLiteral("6,5"));
    verwendung("2");
    EXPECT_EQ(vorhanden(), QStringLiteral("6,0"));
    EXPECT_EQ(zeilen("SELECT NAME, HBNR, STATION_NICE FROM V_CONTAINER_INHALT"),
        QStringList{QStringLiteral("ROMEO|DE 123|CRV")});
}

TEST_F(KalbungBesamungSql, ADeletedInseminationLeavesItsPortionUsedAndItsReportWithoutIt)
{
    const int kuh = tier(QStringLiteral("DE 01"), kalbungGeburt);
    besamung(kuh, QDate(2024, 2, 1), 1);
    const int besamungId = zahl("SELECT MAX(ID) FROM T_BESAMUNGEN");
    portion(5);
    verwendung("F", besamungId);
    exec("INSERT INTO T_BESAMUNGSMELDUNG (BESAMUNG, TIER, WERTE) VALUES (:B, :T, '')",
        {{"B", besamungId}, {"T", kuh}});
    exec("EXECUTE PROCEDURE P_DO_BESAMUNG_LOESCHEN(NULL, :B, NULL, NULL)", {{"B", besamungId}});
    // The use keeps its portion and loses only its link to the insemination. If the row went too,
    // the stock below would rise back to 5,0 although the semen is gone.
    EXPECT_EQ(zeilen("SELECT BESAMUNG IS NULL, PORTION FROM T_CONTAINER_VERWENDUNG"),
        QStringList{QStringLiteral("Ja|1")});
    // The report keeps its animal and has no sent date, so it is still pending. That remaining
    // TIER is how deleting the animal can find it afterwards.
    EXPECT_EQ(zeilen("SELECT BESAMUNG IS NULL, TIER, GESENDET FROM T_BESAMUNGSMELDUNG"),
        QStringList{QStringLiteral("Ja|%1|").arg(kuh)});
    EXPECT_EQ(vorhanden(), QStringLiteral("4,0"));
    // The animal takes its pending reports with it.
    exec("EXECUTE PROCEDURE P_DO_TIER_LOESCHEN(:T)", {{"T", kuh}});
    EXPECT_EQ(zahl("SELECT COUNT(*) FROM T_BESAMUNGSMELDUNG"), 0);
}

TEST_F(KalbungBesamungSql, ABullWithPortionsCannotBeDeleted)
{
    portion(3);
    try {
        exec("DELETE FROM T_BULLEN_STAMM WHERE ID = 1");
        FAIL() << "deleted";
    } catch (const db::Error &e) {
        // Checking the constraint's name, not just that an error came, proves that the portion's
        // reference to the bull stopped the deletion.
        EXPECT_EQ(e.status().constraintName, QStringLiteral("I_CONTAINER_PORTION_BULLE"));
    }
}
