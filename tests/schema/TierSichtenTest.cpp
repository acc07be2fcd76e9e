// The views of the animals, the shipped search masks as the animal selection composes them,
// and the program user's rights on everything the animal window uses.
#include "TierSqlFixture.h"

#include <db/Error.h>

#include <QRegularExpression>

#include <vector>

namespace {

// Checks what the animal views return for a small herd, runs stored search masks as complete
// selections, and executes a list of statements as the program user. Most tests insert animals and
// related rows through the fixture and then read a view by animal or in a fixed order. A mask
// contributes only the part from FROM onward: the test puts the select list in front, then an
// optional farm site condition and the sort order behind. The rights test differs from the others
// in that it commits its animal first and then works in a second transaction.
class TierSichten : public TierSqlFixture
{
protected:
    // An empty optional writes NULL, so an animal without a cow number can be tested next to 0 and
    // negative numbers.
    void setzeKnr(int tierId, std::optional<int> knr)
    {
        exec("UPDATE T_STAMMDATEN SET KNR = :K WHERE ID = :T",
            {{"K", knr ? db::Value(*knr) : db::Value()}, {"T", tierId}});
    }
    QString knrDisplay(int tierId)
    {
        return db::Field(QString(),
            scalar("SELECT KNRDISPLAY FROM V_STAMMDATEN_EX WHERE ID = :T", {{"T", tierId}}))
            .asString();
    }
    // Runs any statement that returns a NUMMER column and keeps the row order, so the caller has
    // to sort in SQL for a stable comparison.
    std::vector<QString> nummern(const QString &sql, std::initializer_list<Param> params = {})
    {
        db::Query query(ta(), sql);
        bind(query, params);
        query.execute();
        std::vector<QString> ergebnis;
        while (query.next())
            ergebnis.push_back(query.field(QStringLiteral("NUMMER")).asString());
        return ergebnis;
    }
    // Leaves BIS out, so the period has no recorded end, even when a later one is added for the
    // same animal.
    void stall(int tierId, int staette, QDate von)
    {
        exec("INSERT INTO T_STAELLE (TIER, STALL, VON) VALUES (:T, :S, :V)",
            {{"T", tierId}, {"S", staette}, {"V", von}});
    }
};

const QDate sichtGeburt(2020, 4, 1);

// The select list of the animal selection, which a mask's QUERY continues.
const QString auswahl = QStringLiteral(
    "SELECT T.ID, T.STATUSIDX, T.KNR, T.KNRDISPLAY, T.NAME, T.NUMMER,\rT.GEBDAT, T.BETRIEB");

} // namespace

TEST_F(TierSichten, CowNumberIsShownAsTheSettingsSay)
{
    const int tierId = tier(QStringLiteral("DE 01"), sichtGeburt);
    struct Fall
    {
        std::optional<int> knr;
        const char *drei;
        const char *sechs;
    };
    // Without the setting, numbers up to 999 are filled to three digits and larger ones to six: 7
    // gives 007, 1000 gives 001000. With the setting at 6, 7 gives 000007. No number, 0 and
    // negative numbers show nothing.
    const Fall faelle[] = {
        {std::nullopt, "", ""},
        {0, "", ""},
        {-3, "", ""},
        {7, "007", "000007"},
        {999, "999", "000999"},
        {1000, "001000", "001000"},
        {123456, "123456", "123456"},
    };
    for (const Fall &fall : faelle) {
        // -99 only labels the case without a number; it is none of the tested values.
        SCOPED_TRACE(fall.knr.value_or(-99));
        setzeKnr(tierId, fall.knr);
        // Removes the setting the previous round inserted, so each number is read first without it
        // and then with it.
        exec("DELETE FROM T_EINSTELLUNGEN WHERE NAME = 'KNRLaenge'");
        EXPECT_EQ(knrDisplay(tierId), QString::fromLatin1(fall.drei));
        exec("INSERT INTO T_EINSTELLUNGEN (NAME, WERT) VALUES ('KNRLaenge', '6')");
        EXPECT_EQ(knrDisplay(tierId), QString::fromLatin1(fall.sechs));
    }
}

TEST_F(TierSichten, ExtendedMasterDataAgreesWithTheProcedures)
{
    const int kuh = tier(QStringLiteral("DE 09 123 45678"), sichtGeburt, "W", "T");
    kalbung(kuh, QDate(2022, 6, 1), 1);
    kalbung(kuh, QDate(2023, 7, 9), 2);
    const int stier = tier(QStringLiteral("DE 02"), sichtGeburt, "M", "Z");

    db::Query query(ta(),
        QStringLiteral(
            "SELECT V.ID, V.STATUSIDX, V.ISTKUH, V.L_KALBUNG, V.ERSTE_KALBUNG, V.NUMMER_NUM, "
            "(SELECT STATUSIDX FROM P_STATUS_INDEX(V.ID)) P_STATUS, "
            "(SELECT ISTKUH FROM P_IST_KUH(V.ID)) P_KUH, "
            "(SELECT DATUM FROM P_GET_LETZTE_KALBUNG(V.ID)) P_LETZTE "
            "FROM V_STAMMDATEN_EX V ORDER BY V.ID"));
    query.execute();
    ASSERT_TRUE(query.next());
    // The rows are sorted by ID, and the cow, inserted before the bull, is expected first.
    EXPECT_EQ(query.field("ID").asInt(0), kuh);
    EXPECT_EQ(query.field("STATUSIDX").asInt(-1), 4);
    EXPECT_EQ(query.field("ISTKUH").asString(), QStringLiteral("T"));
    EXPECT_EQ(query.field("L_KALBUNG").asDate(), QDate(2023, 7, 9));
    EXPECT_EQ(query.field("ERSTE_KALBUNG").asDate(), QDate(2022, 6, 1));
    // The country code DE becomes 276 and the remaining digits 0912345678 are filled to twelve:
    // 276 and 000912345678. The result does not fit into 32 bits, hence asInt64.
    EXPECT_EQ(query.field("NUMMER_NUM").asInt64(0), 276000912345678);
    // The first row is already current from the checks above, so the loop tests it before it moves
    // on; a plain while (query.next()) would skip the cow.
    for (bool weiter = true; weiter; weiter = query.next()) {
        SCOPED_TRACE(query.field("ID").asInt(0));
        // The two fallbacks differ on purpose: if both values were missing, -1 against -2 would
        // still fail.
        EXPECT_EQ(query.field("STATUSIDX").asInt(-1), query.field("P_STATUS").asInt(-2));
        EXPECT_EQ(query.field("ISTKUH").asString(), query.field("P_KUH").asString());
        EXPECT_EQ(query.field("L_KALBUNG").asDate(), query.field("P_LETZTE").asDate());
    }
    EXPECT_EQ(db::Field(QString(),
                  scalar("SELECT ISTKUH FROM V_STAMMDATEN_EX WHERE ID = :T", {{"T", stier}}))
                  .asString(),
        QStringLiteral("F"));
}

TEST_F(TierSichten, SelectionViewsListTheHerdOrEveryAnimalWithItsCurrentFarmSite)
{
    exec("INSERT INTO T_BETRIEBSGRUPPEN (ID, BEZEICHNUNG, GV) VALUES (1, 'Hof', 'T')");
    exec("INSERT INTO T_BETRIEBSSTAETTEN (ID, BEZEICHNUNG, GRUPPE) VALUES (11, 'Stall', 1)");
    exec("INSERT INTO T_BETRIEBSSTAETTEN (ID, BEZEICHNUNG, GRUPPE) VALUES (12, 'Jungvieh', 1)");
    const int kuh = tier(QStringLiteral("DE 01"), sichtGeburt);
    stall(kuh, 12, sichtGeburt);
    // Both periods are open, so the later start must decide: site 11, not 12.
    stall(kuh, 11, QDate(2022, 5, 1));
    const int weg = tier(QStringLiteral("DE 02"), sichtGeburt);
    stall(weg, 12, sichtGeburt);
    // Sold animals stay in V_TIERWAHL_BASIS with their last site and drop out of
    // V_TIERWAHL_AKTUELL.
    exec("UPDATE T_STAMMDATEN SET VERKAUFT = :D WHERE ID = :T",
        {{"D", QDate(2023, 1, 1)}, {"T", weg}});
    tier(QStringLiteral("DE 03"), sichtGeburt); // no period yet

    db::Query query(ta(),
        QStringLiteral(
            "SELECT T.NUMMER, T.BETRIEB, T.STALL, T.STATUSIDX, T.GESCHLECHT, T.STATUS, T.STATUSEXT "
            "FROM V_TIERWAHL_BASIS T ORDER BY T.NUMMER"));
    query.execute();
    // The animal without a period must still be listed, with an empty site; a view that required a
    // period would lose it.
    const std::pair<const char *, const char *> basis[]
        = {{"DE 01", "Stall"}, {"DE 02", "Jungvieh"}, {"DE 03", ""}};
    for (const auto &[nummer, betrieb] : basis) {
        ASSERT_TRUE(query.next());
        EXPECT_EQ(query.field("NUMMER").asString(), QString::fromLatin1(nummer));
        EXPECT_EQ(query.field("BETRIEB").asString(), QString::fromLatin1(betrieb));
        EXPECT_EQ(query.field("STATUSIDX").asInt(-1), 0);
        EXPECT_EQ(query.field("GESCHLECHT").asString(), QStringLiteral("W"));
    }
    EXPECT_FALSE(query.next());
    EXPECT_EQ(nummern(QStringLiteral("SELECT NUMMER FROM V_TIERWAHL_AKTUELL ORDER BY NUMMER")),
        (std::vector<QString>{"DE 01", "DE 03"}));
}

TEST_F(TierSichten, ShippedMasksRunInTheSelectionAlsoWithAFarmSiteCondition)
{
    exec("INSERT INTO T_BETRIEBSGRUPPEN (ID, BEZEICHNUNG, GV) VALUES (1, 'Hof', 'T')");
    // The name has an apostrophe and an umlaut. It is doubled in this SQL literal, while the bound
    // parameter further down carries it plain.
    exec("INSERT INTO T_BETRIEBSSTAETTEN (ID, BEZEICHNUNG, GRUPPE) VALUES (11, 'Müller''s Stall', "
         "1)");
    const int kuh = tier(QStringLiteral("DE 01"), sichtGeburt);
    stall(kuh, 11, sichtGeburt);
    tier(QStringLiteral("DE 02"), sichtGeburt, "M", "O");
    const int weg = tier(QStringLiteral("DE 03"), sichtGeburt);
    exec("UPDATE T_STAMMDATEN SET VERKAUFT = :D WHERE ID = :T",
        {{"D", QDate(2023, 1, 1)}, {"T", weg}});

    // alle is the result of the mask alone, imStall the result with the farm site condition added.
    struct Fall
    {
        const char *name;
        std::vector<QString> alle;
        std::vector<QString> imStall;
    };
    // Only DE 01 has a farm site period, so the condition leaves at most that animal. DE 03 is
    // sold and appears only under "Alle Tiere".
    const Fall faelle[] = {
        {"Aktueller Bestand", {"DE 01", "DE 02"}, {"DE 01"}},
        {"Alle Tiere", {"DE 01", "DE 02", "DE 03"}, {"DE 01"}},
        {"Weibliche Tiere", {"DE 01"}, {"DE 01"}},
        {"Männliche Tiere", {"DE 02"}, {}},
    };
    // QUERY: " FROM <view of BASIS> T", optionally " WHERE (<condition>)" and nothing after.
    const QRegularExpression form(QStringLiteral("^ FROM (\\w+) T( WHERE \\(.*\\))?$"));
    // NUMMER as the last key settles the order among animals with the same cow number and birth
    // date.
    const QString ordnung = QStringLiteral(" ORDER BY T.KNR NULLS LAST, T.GEBDAT, T.NUMMER");
    for (const Fall &fall : faelle) {
        SCOPED_TRACE(fall.name);
        db::Query maske(ta(),
            QStringLiteral(
                "SELECT M.QUERY, M.BASIS, "
                "(SELECT COUNT(*) FROM T_TIERWAHL_VIEWS V WHERE V.SICHT = M.BASIS) ANZAHL "
                "FROM T_MASKEN M WHERE M.NAME = :NAME"));
        maske.setParam(QStringLiteral("NAME"), QString::fromUtf8(fall.name));
        maske.execute();
        ASSERT_TRUE(maske.next());
        const QString text = maske.field("QUERY").asString();
        // The form matters for what is appended: the brackets around the condition let AND apply
        // to all of it, where a bare OR inside would let animals past the farm site condition.
        const auto treffer = form.match(text);
        ASSERT_TRUE(treffer.hasMatch()) << text.toStdString();
        // The view named in the text must be the one stored in BASIS, and the check after it
        // requires exactly one entry for that view in T_TIERWAHL_VIEWS.
        EXPECT_EQ(treffer.captured(1), maske.field("BASIS").asString().trimmed());
        EXPECT_EQ(maske.field("ANZAHL").asInt(0), 1);

        EXPECT_EQ(nummern(auswahl + text + ordnung), fall.alle);
        // A mask that already has a condition is continued with AND, one without starts its own
        // WHERE. For "Alle Tiere" or any other mask the wrong word would be a syntax error.
        const QString verbindung = text.contains(QStringLiteral("WHERE"))
            ? QStringLiteral(" AND ")
            : QStringLiteral(" WHERE ");
        EXPECT_EQ(
            nummern(auswahl + text + verbindung + QStringLiteral("(T.BETRIEB = :B)") + ordnung,
                {{"B", QStringLiteral("Müller's Stall")}}),
            fall.imStall);
    }
    // Counted before the insert below. The loop above runs only four of these eight masks.
    EXPECT_EQ(zahl("SELECT COUNT(*) FROM T_MASKEN"), 8);
    // The masks come in their order; a new one goes to the end.
    exec("INSERT INTO T_MASKEN (NAME) VALUES ('Neu')");
    // The insert gives no REIHUNG, so the database has to supply a value above all existing ones.
    EXPECT_EQ(db::Field(QString(),
                  scalar("SELECT FIRST 1 NAME FROM T_MASKEN "
                         "ORDER BY REIHUNG DESC"))
                  .asString(),
        QStringLiteral("Neu"));
    // BASIS was not given either and must be filled in with the view of all animals.
    EXPECT_EQ(
        db::Field(QString(), scalar("SELECT BASIS FROM T_MASKEN WHERE NAME = 'Neu'")).asString(),
        QStringLiteral("V_TIERWAHL_BASIS"));
}

TEST_F(TierSichten, BullChoiceListsEveryBullUsedWithItsLastUse)
{
    const int a = tier(QStringLiteral("DE 01"), sichtGeburt);
    const int b = tier(QStringLiteral("DE 02"), sichtGeburt);
    besamung(a, QDate(2023, 1, 5), 1, QStringLiteral("ROMEO"), QStringLiteral("HB1"));
    // Same bull and number on another animal: both uses become one row, which shows the later
    // date, 2 April 2023.
    besamung(b, QDate(2023, 4, 2), 1, QStringLiteral("ROMEO"), QStringLiteral("HB1"));
    besamung(b, QDate(2022, 4, 2), 1, QStringLiteral("ZORRO"), QString());
    // Has neither a bull's name nor a number and must give no row, whereas ZORRO without a number
    // is still listed.
    besamung(a, QDate(2022, 8, 1), 1, QString(), QString());

    db::Query query(ta(),
        QStringLiteral("SELECT STIER, NUMMER, LETZTE_VERWENDUNG\n"
                       "FROM V_STIER_WAHL\n"
                       "ORDER BY STIER NULLS LAST, NUMMER NULLS LAST"));
    query.execute();
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.field("STIER").asString(), QStringLiteral("ROMEO"));
    EXPECT_EQ(query.field("NUMMER").asString(), QStringLiteral("HB1"));
    EXPECT_EQ(query.field("LETZTE_VERWENDUNG").asDate(), QDate(2023, 4, 2));
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.field("STIER").asString(), QStringLiteral("ZORRO"));
    EXPECT_EQ(query.field("LETZTE_VERWENDUNG").asDate(), QDate(2022, 4, 2));
    EXPECT_FALSE(query.next());
}

TEST_F(TierSichten, ProgramUserMayUseEveryObjectOfTheAnimalWindow)
{
    const int kuh = tier(QStringLiteral("DE 01"), sichtGeburt);
    // The program user works in a transaction of its own, which can see the animal only after this
    // commit.
    ta().commit();

    // All statements share this transaction, so the reads further down the list also find the rows
    // inserted at its start.
    db::Transaction programm(database().programUser());
    const char *const statements[] = {
        "INSERT INTO T_KALBUNGEN (TIER, DATUM, GESCHLECHT) VALUES (:T, DATE '2022-01-01', 'W')",
        "INSERT INTO T_BESAMUNGEN (TIER, DATUM, NR) VALUES (:T, DATE '2022-04-01', 1)",
        "INSERT INTO T_TU (TIER, DATUM, ERGEBNIS) VALUES (:T, DATE '2022-05-01', 'T')",
        "INSERT INTO T_MELKEN (TIER, DATUM, MENGE1) VALUES (:T, DATE '2022-01-02', 1)",
        "INSERT INTO T_MELKEN_INFO (TIER) VALUES (:T)",
        "INSERT INTO T_AUFSTALLUNG (NR, TIER, BETRIEBSSTAETTE) VALUES (0, :T, 0)",
        "INSERT INTO T_MASKEN (NAME) VALUES ('Test')",
        "UPDATE T_STAMMDATEN SET NUMMER = 'DE 09 123 45678' WHERE ID = :T",
        "SELECT * FROM T_STATUS_IDX",
        "SELECT * FROM T_TIERWAHL_VIEWS",
        "SELECT * FROM V_STAMMDATEN_EX WHERE ID = :T",
        "SELECT * FROM V_TIERWAHL_BASIS WHERE ID = :T",
        "SELECT * FROM V_TIERWAHL_AKTUELL WHERE ID = :T",
        "SELECT * FROM V_STIER_WAHL",
        "SELECT * FROM P_STATUS_INDEX(:T)",
        "SELECT * FROM P_KUH_TAG_INFO(:T)",
        "SELECT * FROM P_GET_SOLL_KALBEN(:T)",
        "SELECT * FROM P_GET_LETZTE_KALBUNG(:T)",
        "SELECT * FROM P_IST_KUH(:T)",
        "SELECT * FROM P_GET_KALBUNGEN_TIER(:T)",
        "SELECT * FROM P_GET_AKT_BES_TU(:T)",
        "SELECT * FROM P_GET_BETRIEBSSTAETTEN(:T)",
        "SELECT * FROM P_GET_TROCKENSTELLEN(:T)",
        "SELECT * FROM P_GET_KAELBER_V_KALBUNG(:T)",
        "EXECUTE PROCEDURE P_DO_BESAMUNG_LOESCHEN(NULL, NULL, :T, 9)",
        "EXECUTE PROCEDURE P_DO_KALBUNG_LOESCHEN(NULL, :T, 9)",
    };
    for (const char *sql : statements) {
        SCOPED_TRACE(sql);
        db::Query query(programm, QString::fromUtf8(sql));
        if (query.paramNames().contains(QStringLiteral("T")))
            query.setParam(QStringLiteral("T"), kuh);
        // No row is fetched: what counts is that the statement may run, and an empty result passes
        // too. A failure is recorded and the loop goes on to the next statement.
        EXPECT_NO_THROW(query.execute());
    }
    programm.commit();
}
