// The animal-tracing tables and procedures: the register reconciliation and the sent reports of
// a period, run through the engine on small fixtures.
#include "../schema/TierSqlFixture.h"

#include <db/Error.h>

#include <QStringList>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Each test starts from one farm, number 276090000000001, with one stall, 21, flagged STANDARD.
// Register rows name their holding by that number as text, so a row with the same number can turn
// into a stay in stall 21, and a row with another number cannot.
class HITSchema : public TierSqlFixture
{
protected:
    void SetUp() override
    {
        TierSqlFixture::SetUp();
        exec("INSERT INTO T_BETRIEBSGRUPPEN (ID, BEZEICHNUNG, NUMMER) "
             "VALUES (11, 'Hof', '276090000000001')");
        exec("INSERT INTO T_BETRIEBSSTAETTEN (ID, BEZEICHNUNG, GRUPPE, STANDARD) "
             "VALUES (21, 'Stall', 11, 'T')");
    }

    // Writes one register row. Animal and mother are plain numbers, and a mother left out is
    // stored as 0, not as null. The procedure under test reads these rows, so they must be in
    // place before erstHit runs.
    void register_(qint64 lom, QDate gebdat, const char *geschlecht, const char *betrieb,
        std::optional<QDate> ein, std::optional<QDate> aus, qint64 mutter = 0)
    {
        db::Query q(ta(),
            QStringLiteral("INSERT INTO T_HIT_BESTANDSREGISTER (LOM, GEBDAT, GESCHLECHT, "
                           "BETRIEB, LOM_MUTTER, TIER_EIN_DATUM, TIER_AUS_DATUM) VALUES (:LOM, "
                           ":GEBDAT, :G, :B, :M, :EIN, :AUS)"));
        q.setParam(QStringLiteral("LOM"), lom);
        q.setParam(QStringLiteral("GEBDAT"), gebdat);
        q.setParam(QStringLiteral("G"), QString::fromLatin1(geschlecht));
        q.setParam(QStringLiteral("B"), QString::fromLatin1(betrieb));
        q.setParam(QStringLiteral("M"), mutter);
        // A missing date is bound as an empty value instead of an invalid QDate, which is how a
        // row says that the animal has not left.
        q.setParam(QStringLiteral("EIN"), ein ? db::Value(*ein) : db::Value());
        q.setParam(QStringLiteral("AUS"), aus ? db::Value(*aus) : db::Value());
        q.execute();
    }
    void erstHit(const char *save)
    {
        exec("EXECUTE PROCEDURE P_DO_ERST_HIT(:S)", {{"S", QString::fromLatin1(save)}});
    }
    // Puts an animal's stays into one string so that a test can compare number, order and dates at
    // once: "21 2020-04-01-2024-02-01", further stays after "; ", sorted by start. A missing end
    // leaves the text after the last dash empty, as in "21 2019-01-01-". An animal without stays,
    // or an unknown number, gives an empty string.
    QString stalle(const char *nummer)
    {
        db::Query q(ta(),
            QStringLiteral("SELECT P.STALL, P.VON, P.BIS FROM T_STAELLE P JOIN T_STAMMDATEN S "
                           "ON S.ID = P.TIER WHERE S.NUMMER = :N ORDER BY P.VON"));
        q.setParam(QStringLiteral("N"), QString::fromLatin1(nummer));
        q.execute();
        QStringList teile;
        while (q.next())
            teile << QStringLiteral("%1 %2-%3")
                         .arg(q.field(0).asInt(-1))
                         .arg(q.field(1).asDate().value_or(QDate()).toString(Qt::ISODate),
                             q.field(2).asDate().value_or(QDate()).toString(Qt::ISODate));
        return teile.join(u"; ");
    }
};

// The numeric form of the ear tags used below: 276 stands for DE, and the remaining twelve digits
// are the padded tag, so 276000912345678 is "DE 09 123 45678". Fifteen digits need a 64-bit type.
constexpr qint64 kKuh = 276000912345678;
constexpr qint64 kKalb = 276000912345679;
constexpr qint64 kMutter = 276000912345680;

} // namespace

TEST_F(HITSchema, SafeModeAddsOnlyNewAnimalsWithTheirStays)
{
    // One animal that the register also lists and one that it does not; safe mode has to leave
    // both alone.
    const int alt = tier(QStringLiteral("DE 09 123 45678"), QDate(2018, 1, 1));
    const int fremd = tier(QStringLiteral("DE 09 999 99999"), QDate(2018, 1, 1));
    register_(kKuh, QDate(2018, 1, 1), "W", "276090000000001", QDate(2018, 1, 1), std::nullopt);
    // The farm number carries a trailing blank here, yet the stay is expected below, so the
    // comparison must not depend on it.
    register_(kKalb, QDate(2023, 5, 2), "M", "276090000000001 ", QDate(2023, 5, 2),
        QDate(2023, 6, 1), kMutter);
    // The same animal on a holding of another farm: no period here.
    register_(kKalb, QDate(2023, 5, 2), "M", "276090000000099", QDate(2023, 6, 1), std::nullopt);
    erstHit("T");

    // The two animals from before plus the calf, which has two register rows but may be created
    // just once.
    EXPECT_EQ(zahl("SELECT COUNT(*) FROM T_STAMMDATEN"), 3);
    EXPECT_EQ(
        zahl("SELECT COUNT(*) FROM T_STAMMDATEN WHERE ID IN (:A, :B)", {{"A", alt}, {"B", fremd}}),
        2);
    EXPECT_EQ(stalle("DE 09 123 45678"), QString()); // existing animal untouched
    EXPECT_EQ(stalle("DE 09 123 45679"), u"21 2023-05-02-2023-06-01"_s);
    db::Query kalb(ta(),
        QStringLiteral("SELECT GESCHLECHT, STATUS, MUTTERNR, GEKAUFT, VERKAUFT, RASSE "
                       "FROM T_STAMMDATEN WHERE NUMMER_NUM = :L"));
    kalb.setParam(QStringLiteral("L"), kKalb);
    kalb.execute();
    ASSERT_TRUE(kalb.next());
    EXPECT_EQ(kalb.field(0).asString(), u"M"_s);
    EXPECT_EQ(kalb.field(1).asString(), u"M"_s);
    EXPECT_EQ(kalb.field(2).asString(), u"DE 09 123 45680"_s);
    EXPECT_FALSE(kalb.field(3).asDate()); // born here: no arrival
    EXPECT_FALSE(kalb.field(4).asDate()); // still on the other holding
    EXPECT_EQ(kalb.field(5).asInt(-1), 1);
    // The run uses up the register: its rows are gone afterwards, so a second run would not see
    // them again.
    EXPECT_EQ(zahl("SELECT COUNT(*) FROM T_HIT_BESTANDSREGISTER"), 0);
}

TEST_F(HITSchema, FullModeDeletesAnimalsOutsideTheRegisterAndRebuildsStays)
{
    const int alt = tier(QStringLiteral("DE 09 123 45678"), QDate(2018, 1, 1));
    tier(QStringLiteral("DE 09 999 99999"), QDate(2018, 1, 1));
    // A stay that contradicts the register. Full mode has to replace it, not add to it, so the
    // 2019 start must be missing from the result.
    exec("INSERT INTO T_STAELLE (TIER, STALL, VON) VALUES (:T, 21, '2019-01-01')", {{"T", alt}});
    register_(
        kKuh, QDate(2018, 1, 1), "W", "276090000000001", QDate(2020, 4, 1), QDate(2024, 2, 1));
    erstHit("F");

    EXPECT_EQ(zahl("SELECT COUNT(*) FROM T_STAMMDATEN"), 1);
    EXPECT_EQ(stalle("DE 09 123 45678"), u"21 2020-04-01-2024-02-01"_s);
}

TEST_F(HITSchema, FullModeDeletesNothingWithoutARegisterRow)
{
    // A register that named no animal (or only rows without an ear tag) is no reason to delete
    // the herd.
    struct Fall
    {
        const char *name;
        bool zeileOhneOhrmarke;
    };
    for (const Fall &f : {Fall{"leer", false}, Fall{"nur Zeile ohne Ohrmarke", true}}) {
        SCOPED_TRACE(f.name);
        // Both cases share one database, so the herd left by the previous pass has to go before
        // the count of 2 means anything.
        exec("DELETE FROM T_STAMMDATEN");
        const int kuh = tier(QStringLiteral("DE 09 123 45678"), QDate(2018, 1, 1));
        tier(QStringLiteral("DE 09 999 99999"), QDate(2018, 1, 1));
        exec(
            "INSERT INTO T_STAELLE (TIER, STALL, VON) VALUES (:T, 21, '2019-01-01')", {{"T", kuh}});
        // With this row the register is not empty, but its animal number is 0. Counting rows would
        // therefore not be enough to protect the herd.
        if (f.zeileOhneOhrmarke)
            register_(0, QDate(1900, 1, 1), "W", "?", std::nullopt, std::nullopt);
        erstHit("F");

        EXPECT_EQ(zahl("SELECT COUNT(*) FROM T_STAMMDATEN"), 2);
        EXPECT_EQ(stalle("DE 09 123 45678"), u"21 2019-01-01-"_s);
    }
}

TEST_F(HITSchema, SentReportsOfAPeriodAndOfTheChosenKinds)
{
    struct Zeile
    {
        const char *meldung;
        const char *gesendet;
    };
    // The times sit on the edges of the period: one minute before it, its first instant, its last
    // day and its end. The start counts and the end does not, so 2024-04-01 00:00:00 is outside.
    for (const Zeile &z : {Zeile{"GEBURT", "2024-02-29 23:59:00"},
             Zeile{"GEBURT", "2024-03-01 00:00:00"}, Zeile{"TOD", "2024-03-31 23:00:00"},
             Zeile{"ZUGANG", "2024-03-15 10:00:00"}, Zeile{"LOMNACHB", "2024-04-01 00:00:00"}})
        exec("INSERT INTO T_HIT_GESENDET (GESENDET, MELDUNG) VALUES (:G, :M)",
            {{"G", QString::fromLatin1(z.gesendet)}, {"M", QString::fromLatin1(z.meldung)}});
    struct Fall
    {
        const char *flags; // Geburt, Zugang, Importmarkierung, Abgang, Ausfuhr, Tod, Nachbestellung
        int anzahl;
    };
    // With all flags set, three of the five rows lie in March. "FTFFFTT" asks for arrivals, deaths
    // and reorders but finds 2, as the reorder falls on the excluded end. No flag set means no
    // rows, not an unfiltered list.
    for (const Fall &f :
        {Fall{"TTTTTTT", 3}, Fall{"TFFFFFF", 1}, Fall{"FFFFFFF", 0}, Fall{"FTFFFTT", 2}}) {
        SCOPED_TRACE(f.flags);
        db::Query q(ta(),
            QStringLiteral("SELECT COUNT(*) FROM P_GET_HITGESENDET('01.03.2024', '01.04.2024', "
                           ":A, :B, :C, :D, :E, :F, :G)"));
        const char *names[] = {"A", "B", "C", "D", "E", "F", "G"};
        for (int i = 0; i < 7; ++i)
            q.setParam(QString::fromLatin1(names[i]), QString(QLatin1Char(f.flags[i])));
        EXPECT_EQ(db::Field(QString(), q.scalar()).asInt(-1), f.anzahl);
    }
}

TEST_F(HITSchema, QueueTakesOnlyReportableKinds)
{
    // The two inserts differ in the kind alone, so the accepted 14 shows that the error for 2
    // comes from the kind and not from a missing column.
    exec("INSERT INTO T_HITMELDUNGEN (MELDUNG, DATUM) VALUES (14, '2024-03-01')");
    EXPECT_THROW(
        exec("INSERT INTO T_HITMELDUNGEN (MELDUNG, DATUM) VALUES (2, '2024-03-01')"), db::Error);
    // The test inserts neither of these rows; they have to be in the database from its setup.
    EXPECT_EQ(zahl("SELECT COUNT(*) FROM T_HIT_CODESETS WHERE FELD = 'ILAND' AND CODE = '276'"), 1);
    EXPECT_EQ(zahl("SELECT COUNT(*) FROM T_LISTEN WHERE ID < 0 AND "
                   "BEDINGUNGEN = 'GESENDETEHITMELDUNGEN'"),
        1);
}
