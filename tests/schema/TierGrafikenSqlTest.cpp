// What the calving-interval chart and the milking and feeding chart of an animal read from the
// database: gestation and interval per calving, and the milk and feed totals per lactation.
#include "TierSqlFixture.h"

#include <QStringList>

namespace {

class TierGrafikenSql : public TierSqlFixture
{
protected:
    QStringList zeilen(const char *sql, int tierId)
    {
        db::Query query(ta(), QString::fromUtf8(sql));
        query.setParam(QStringLiteral("T"), tierId);
        query.execute();
        QStringList result;
        while (query.next()) {
            QStringList felder;
            for (int i = 0; i < query.columnCount(); ++i)
                felder << query.field(i).asString().trimmed();
            result << felder.join(u'|');
        }
        return result;
    }
    void kalbung(int tierId, QDate datum, int nr, std::optional<QDate> trocken = std::nullopt)
    {
        exec("INSERT INTO T_KALBUNGEN (TIER, DATUM, NR, GESCHLECHT, TROCKEN) "
             "VALUES (:TIER, :DATUM, :NR, 'W', :TROCKEN)",
            {{"TIER", tierId}, {"DATUM", datum}, {"NR", nr},
                {"TROCKEN", trocken ? db::Value(*trocken) : db::Value()}});
    }
    static db::Value menge(const char *wert)
    {
        if (!wert)
            return {};
        return db::Decimal::fromDouble(QString::fromLatin1(wert).toDouble(), 2);
    }
    void melken(int tierId, QDate datum, const char *morgen, const char *abend)
    {
        exec("INSERT INTO T_MELKEN (TIER, DATUM, MENGE1, MENGE2) VALUES (:T, :D, :M1, :M2)",
            {{"T", tierId}, {"D", datum}, {"M1", menge(morgen)}, {"M2", menge(abend)}});
    }
    void futter(int tierId, QDate datum, const char *abruf, const char *ration)
    {
        exec("INSERT INTO T_FUTTERABRUF (TIER, DATUM, SORTE1, RATION1) VALUES (:T, :D, :S, :R)",
            {{"T", tierId}, {"D", datum}, {"S", menge(abruf)}, {"R", menge(ration)}});
    }
};

const QDate grafikGeburt(2018, 3, 1);

} // namespace

TEST_F(TierGrafikenSql, GestationCountsFromTheLastInseminationOfTheLactationIntervalFromTheCalving)
{
    const int kuh = tier(QStringLiteral("DE 01"), grafikGeburt);
    besamung(kuh, QDate(2019, 7, 10), 1);
    besamung(kuh, QDate(2019, 8, 1), 2); // the one that took: 283 days
    kalbung(kuh, QDate(2020, 5, 10), 1);
    besamung(kuh, QDate(2020, 5, 10), 1); // on the calving day: belongs to no gestation
    besamung(kuh, QDate(2020, 8, 20), 1);
    besamung(kuh, QDate(2020, 8, 21), 1); // a repeat the day after counts from itself
    kalbung(kuh, QDate(2021, 6, 1), 2); // 284 days; 387 days after the first calving
    kalbung(kuh, QDate(2022, 6, 1), 3); // no insemination recorded: gestation unknown
    kalbung(kuh, QDate(2024, 7, 1), 5); // the fourth calving is missing: interval unknown
    besamung(kuh, QDate(2024, 7, 2), 1); // after the last calving: no gestation yet

    EXPECT_EQ(zeilen("SELECT NR, KALBUNG, TRAGZEIT, ZWKZ FROM P_GET_ZWKZ_TIER(:T)", kuh),
        (QStringList{QStringLiteral("1|10.05.2020|283|"), QStringLiteral("2|01.06.2021|284|387"),
            QStringLiteral("3|01.06.2022||365"), QStringLiteral("5|01.07.2024||")}));

    const int kalbin = tier(QStringLiteral("DE 02"), grafikGeburt);
    besamung(kalbin, QDate(2024, 1, 5), 1);
    EXPECT_TRUE(zeilen("SELECT TRAGZEIT, ZWKZ FROM P_GET_ZWKZ_TIER(:T)", kalbin).isEmpty());
}

TEST_F(TierGrafikenSql, CalvingsAreTakenInDateOrderWhateverTheirEntryOrder)
{
    const int kuh = tier(QStringLiteral("DE 01"), grafikGeburt);
    kalbung(kuh, QDate(2022, 3, 1), 2);
    besamung(kuh, QDate(2021, 5, 30), 1);
    kalbung(kuh, QDate(2021, 3, 1), 1);
    EXPECT_EQ(zeilen("SELECT NR, TRAGZEIT, ZWKZ FROM P_GET_ZWKZ_TIER(:T)", kuh),
        (QStringList{QStringLiteral("1||"), QStringLiteral("2|275|365")}));
}

TEST_F(TierGrafikenSql, LactationTotalsSumTheMilkingsAndFeedFromCalvingToTheNextCalving)
{
    const int kuh = tier(QStringLiteral("DE 01"), grafikGeburt);
    kalbung(kuh, QDate(2022, 1, 1), 1);
    kalbung(kuh, QDate(2023, 1, 10), 2, QDate(2022, 11, 20)); // dried off before it
    melken(kuh, QDate(2021, 12, 31), "7", "7"); // before the first calving: no lactation
    melken(kuh, QDate(2022, 1, 1), "10.40", "10.40");
    melken(kuh, QDate(2022, 1, 2), nullptr, "9.50"); // a missed morning still counts
    melken(kuh, QDate(2022, 1, 3), "4.30", nullptr);
    melken(kuh, QDate(2023, 1, 9), nullptr, nullptr); // a row without amounts adds nothing
    melken(kuh, QDate(2023, 1, 10), "12.25", "12.25");
    futter(kuh, QDate(2022, 1, 1), "2.50", "3");
    futter(kuh, QDate(2023, 1, 9), "1", nullptr);
    futter(kuh, QDate(2023, 1, 10), "4", "4.50");

    const QDate heute = this->heute();
    EXPECT_EQ(zeilen("SELECT LAK, KALBUNG, TROCKEN, TAGE, MILCH, ABRUF, RATION "
                     "FROM P_GET_MELKEN_FUTTER_TIER_LEI(:T)",
                  kuh),
        (QStringList{QStringLiteral("1|01.01.2022|20.11.2022|323|35|3,50|3,00"),
            QStringLiteral("2|10.01.2023||%1|25|4,00|4,50")
                .arg(QDate(2023, 1, 10).daysTo(heute))}));
}

TEST_F(TierGrafikenSql, LactationRowsCountEveryNumberAndTheRunningOneEndsTodayOrAtItsDryOff)
{
    const QDate heute = this->heute();
    // Bought with her second calving, not yet dried off (the date is the planned one).
    const int kuh = tier(QStringLiteral("DE 01"), grafikGeburt);
    kalbung(kuh, heute.addDays(-100), 2);
    exec("UPDATE T_STAMMDATEN SET TROCKEN = :D WHERE ID = :T",
        {{"D", heute.addDays(30)}, {"T", kuh}});
    EXPECT_EQ(zeilen("SELECT LAK, KALBUNG, TROCKEN, TAGE, MILCH, ABRUF, RATION "
                     "FROM P_GET_MELKEN_FUTTER_TIER_LEI(:T)",
                  kuh),
        (QStringList{QStringLiteral("1||||||"),
            QStringLiteral("2|%1|%2|100|||")
                .arg(heute.addDays(-100).toString(QStringLiteral("dd.MM.yyyy")),
                    heute.addDays(30).toString(QStringLiteral("dd.MM.yyyy")))}));

    // Counted to the program date the page hands in.
    EXPECT_EQ(TierSqlFixture::zeilen(
                  "SELECT TAGE FROM P_GET_MELKEN_FUTTER_TIER_LEI(:T, :H) WHERE LAK = 2",
                  {{"T", kuh}, {"H", heute.addDays(-60)}}),
        QStringList{QStringLiteral("40")});

    // Dried off ten days ago: the lactation ends there; a dry-off of an earlier lactation
    // left on the animal does not count.
    exec("UPDATE T_STAMMDATEN SET TROCKEN = :D WHERE ID = :T",
        {{"D", heute.addDays(-10)}, {"T", kuh}});
    EXPECT_EQ(zeilen("SELECT TAGE FROM P_GET_MELKEN_FUTTER_TIER_LEI(:T) WHERE LAK = 2", kuh),
        QStringList{QStringLiteral("90")});
    exec("UPDATE T_STAMMDATEN SET TROCKEN = :D WHERE ID = :T",
        {{"D", heute.addDays(-200)}, {"T", kuh}});
    EXPECT_EQ(
        zeilen("SELECT TROCKEN, TAGE FROM P_GET_MELKEN_FUTTER_TIER_LEI(:T) WHERE LAK = 2", kuh),
        QStringList{QStringLiteral("|100")});
}
