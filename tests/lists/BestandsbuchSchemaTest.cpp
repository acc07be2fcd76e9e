// The stock book's database side: the entries of a period and the register that stays as
// booked.
#include "BestandsbuchFixture.h"

namespace {

using BestandsbuchSchemaTest = BestandsbuchFixture;

// Checks the stored procedures behind the stock book and the rules the database puts on its
// tables. The reading tests compare rows as text, fields joined by "|" and nulls empty, against
// the treatments the fixture inserts. The writing tests go through exec(), which commits each
// statement in its own transaction and returns the German error text, so "" means the statement
// went through. One test instead keeps several statements in a single transaction, because what
// may be changed after booking depends on the commit.
const QString kEintraege = QStringLiteral(
    "SELECT LID, BESTANDSBUCH, ANZAHL, KNR, ART, NAME, TIERID, DATUMSORT, ANW1_DATUM, ANW3_MENGE, "
    "ANW5_DATUM FROM P_GET_BESTANDSBUCH(:VON, :BIS) ORDER BY DATUMSORT NULLS LAST");

TEST_F(BestandsbuchSchemaTest, ZeitraumZeigtJBUndSMitIhrenTieren)
{
    // Entry 4 (state N) and entry 7 (January) are left out. KNR, name and TIERID are filled for a
    // single animal only; a group shows its count and the plural "Rinder". For the herd the third
    // amount is "3 ml" and the fifth date 10 + 4 = 14 March, so administrations are numbered by
    // date.
    EXPECT_EQ(rows(kEintraege, {{"VON", kVon}, {"BIS", kBis}}),
        QStringList({"1|J|1|11|Rind|Berta|1|01.03.2024|01.03.2024|5 ml|",
            "6|J|5||Rinder|||04.03.2024|04.03.2024||",
            "2|B|1|12|Rind|Clara|2|05.03.2024|05.03.2024||",
            "3|S|1||Rind||3|06.03.2024|06.03.2024||",
            "5|J|202||Rinder|||10.03.2024|10.03.2024|3 ml|14.03.2024"}));
    // Open ends: from the beginning, to the end.
    EXPECT_EQ(rows(kEintraege, {{"VON", db::Value()}, {"BIS", QDate(2024, 3, 4)}}).size(), 3);
    // Only the herd has administrations from 10 March on. The 3 rows above are January's, Berta's
    // and the five animals', whose single date is exactly 4 March: the upper bound is inclusive.
    EXPECT_EQ(rows(kEintraege, {{"VON", QDate(2024, 3, 10)}, {"BIS", db::Value()}}).size(), 1);
    EXPECT_TRUE(
        rows(kEintraege, {{"VON", QDate(2025, 1, 1)}, {"BIS", QDate(2025, 1, 31)}}).isEmpty());
}

TEST_F(BestandsbuchSchemaTest, IdentitaetFasstEineGanzeHerde)
{
    // The tags arrive in one text, separated by carriage returns, not by the line feeds that the
    // list procedure uses.
    const QString text = rows("SELECT IDENTITAET FROM P_GET_BESTANDSBUCH(:V, :B) WHERE LID = 5",
        {{"V", kVon},
            {"B", kBis}}).value(0);
    const QStringList zeilen = text.split(u'\r');
    ASSERT_EQ(zeilen.size(), kHerdenGroesse) << text.left(200).toStdString();
    // The herd's tags run from 100 to 100 + 201 = 301, padded to five digits, and come out in that
    // order.
    EXPECT_EQ(zeilen.first(), "DE 09 000 00100");
    EXPECT_EQ(zeilen.last(), "DE 09 000 00301");
    // 202 tags of 15 characters and 201 separators make 3231 characters, so the column must hold
    // far more than a short text.
    EXPECT_GT(text.size(), 250);
}

TEST_F(BestandsbuchSchemaTest, ListenspaltenSindFertigeTexte)
{
    const QString sql = QStringLiteral(
        "SELECT LID, ANZAHLARTNAME, ANWDATUM, ANWVERABREICHUNG, ANWMENGE, WARTEZEIT, AASTATUSIDX "
        "FROM P_GET_BESTANDSBUCH_LISTE(:V, :B) ORDER BY DATUMSORT NULLS LAST");
    const QStringList r = rows(sql, {{"V", kVon}, {"B", kBis}});
    ASSERT_EQ(r.size(), 5);
    // Berta's third administration has no route. Her row shows just two route lines here; the line
    // break that follows them is checked by the character count further down.
    EXPECT_EQ(r.at(0),
        "1|11, Rind, Berta|01.03.2024\n02.03.2024\n03.03.2024|i. m.\ni. m.|"
        "10 ml\n10 ml\n5 ml|M: 5  \nF: 21|1");
    EXPECT_EQ(r.at(2), "2|12, Rind, Clara|05.03.2024|i. v.||M: 0  \nF: 0|2");
    // Without a cow number the count takes its place: "1, Rind" instead of "12, Rind, Clara".
    EXPECT_EQ(r.at(3), "3|1, Rind|06.03.2024|s. c.|15 ml|M: 5  \nF: 15|3");
    // The herd has seven administrations, but the dates end with the fifth, 14 March, and the
    // routes follow directly.
    EXPECT_TRUE(r.at(4).startsWith("5|202, Rinder|10.03.2024\n11.03.2024\n12.03.2024\n13.03.2024\n"
                                   "14.03.2024|oral\n"))
        << r.at(4).toStdString();
    // The grid centres a cell's lines: routes and amounts have as many lines as the dates, so
    // Berta's two routes stand beside her first two dates (a blank third line).
    EXPECT_EQ(rows("SELECT LID, CHAR_LENGTH(ANWDATUM) - CHAR_LENGTH(REPLACE(ANWDATUM, "
                   "ASCII_CHAR(10), '')), CHAR_LENGTH(ANWVERABREICHUNG) - "
                   "CHAR_LENGTH(REPLACE(ANWVERABREICHUNG, ASCII_CHAR(10), '')), "
                   "CHAR_LENGTH(ANWMENGE) - CHAR_LENGTH(REPLACE(ANWMENGE, ASCII_CHAR(10), '')) "
                   "FROM P_GET_BESTANDSBUCH_LISTE(:V, :B) WHERE LID IN (1, 2) ORDER BY LID",
                  {{"V", kVon}, {"B", kBis}}),
        QStringList({"1|2|2|2", "2|0|0|0"}));
}

// The database keeps a booked or cancelled entry as it is: a table of what is tried on each.
TEST_F(BestandsbuchSchemaTest, GebuchtesBleibtWieGebucht)
{
    // Expected for changes to a booked or cancelled treatment or to its administrations. The
    // comparison is literal, so a changed wording in T_DB_FEHLER has to be changed here too.
    const QString gebucht = QStringLiteral("Die Behandlung ist im Bestandsbuch gebucht oder "
                                           "storniert. Sie und ihre Anwendungen können nicht mehr "
                                           "geändert oder gelöscht werden.");
    const QString tier = QStringLiteral(
        "Das Tier gehört zu einer im Bestandsbuch gebuchten Behandlung. Diese Zuordnung kann nicht "
        "mehr geändert oder gelöscht werden, darum kann auch das Tier nicht gelöscht werden.");
    const QString status = QStringLiteral(
        "Eine Behandlung kann nur von \"nicht gebucht\" (J) nach \"gebucht\" (B) und von "
        "\"gebucht\" nach \"storniert\" (S) wechseln.");
    struct Fall
    {
        const char *was;
        QString sql;
        QString fehler;
    };
    // Each statement is refused and rolled back, so the cases don't influence each other. A
    // forbidden change of state reports the state rule even on a booked row, as with B back to J.
    // Moving an administration from treatment 1 to 2 shows that the target counts as well as the
    // source.
    const Fall faelle[] = {
        {"B: Mittel ändern", "UPDATE T_TIERARZTLEISTUNG SET ARZNEIMITTEL = 'X' WHERE ID = 2",
            gebucht},
        {"B: Wartezeit ändern", "UPDATE T_TIERARZTLEISTUNG SET WFLEISCH = 30 WHERE ID = 2",
            gebucht},
        {"B: löschen", "DELETE FROM T_TIERARZTLEISTUNG WHERE ID = 2", gebucht},
        {"B: zurück nach J", "UPDATE T_TIERARZTLEISTUNG SET BESTANDSBUCH = 'J' WHERE ID = 2",
            status},
        {"S: löschen", "DELETE FROM T_TIERARZTLEISTUNG WHERE ID = 3", gebucht},
        {"S: wieder gebucht", "UPDATE T_TIERARZTLEISTUNG SET BESTANDSBUCH = 'B' WHERE ID = 3",
            status},
        {"S: Beleg ändern", "UPDATE T_TIERARZTLEISTUNG SET BELEGNUMMER = NULL WHERE ID = 3",
            gebucht},
        {"B: Anwendung ändern", "UPDATE T_TIERARZTANWENDUNG SET MENGE = '1 ml' WHERE LEISTUNG = 2",
            gebucht},
        {"B: Anwendung dazu",
            "INSERT INTO T_TIERARZTANWENDUNG (LEISTUNG, DATUM) VALUES (2, '2024-03-06')", gebucht},
        {"B: Anwendung löschen", "DELETE FROM T_TIERARZTANWENDUNG WHERE LEISTUNG = 2", gebucht},
        {"J: Anwendung zu B verschieben",
            "UPDATE T_TIERARZTANWENDUNG SET LEISTUNG = 2 WHERE LEISTUNG = 1", gebucht},
        {"S: Tier dazu", "INSERT INTO T_TIERARZTGRUPPE (TIER, LEISTUNG) VALUES (1, 3)", tier},
        {"B: Tier weg", "DELETE FROM T_TIERARZTGRUPPE WHERE LEISTUNG = 2", tier},
        {"B: Tier löschen", "DELETE FROM T_STAMMDATEN WHERE ID = 2", tier},
        {"N: gleich gebucht", "UPDATE T_TIERARZTLEISTUNG SET BESTANDSBUCH = 'B' WHERE ID = 4",
            status},
        {"J: gleich storniert", "UPDATE T_TIERARZTLEISTUNG SET BESTANDSBUCH = 'S' WHERE ID = 1",
            status},
    };
    for (const Fall &f : faelle)
        EXPECT_EQ(exec(f.sql), f.fehler) << f.was;
    EXPECT_EQ(zustand(kEinzelB), "B");
    // Berta's three administrations and Clara's one: 3 + 1 = 4, so nothing was added or deleted.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM T_TIERARZTANWENDUNG WHERE LEISTUNG IN (1, 2)"),
        QStringList{"4"});

    // What stays allowed: an unchanged row written again, J -> B, B -> S, and anything on J and N.
    EXPECT_EQ(exec("UPDATE T_TIERARZTLEISTUNG SET ARZNEIMITTEL = ARZNEIMITTEL WHERE ID = 2"), "");
    EXPECT_EQ(exec("UPDATE T_TIERARZTLEISTUNG SET ARZNEIMITTEL = 'Penicillin G' WHERE ID = 1"), "");
    EXPECT_EQ(exec("UPDATE T_TIERARZTANWENDUNG SET MENGE = '8 ml' WHERE LEISTUNG = 1"), "");
    EXPECT_EQ(exec("DELETE FROM T_TIERARZTLEISTUNG WHERE ID = 4"), "");
    // Has to come after the two changes to entry 1 above; once it is B they would be refused.
    EXPECT_EQ(exec("UPDATE T_TIERARZTLEISTUNG SET BESTANDSBUCH = 'B' WHERE ID = 1"), "");
    EXPECT_EQ(exec("UPDATE T_TIERARZTLEISTUNG SET BESTANDSBUCH = 'S' WHERE ID = 2"), "");
    EXPECT_EQ(zustand(kEinzelJ), "B");
    EXPECT_EQ(zustand(kEinzelB), "S");
    // Once committed, the booking is fixed.
    EXPECT_EQ(exec("UPDATE T_TIERARZTANWENDUNG SET MENGE = '9 ml' WHERE LEISTUNG = 1"), gebucht);
}

// The treatment entry books a new treatment and then links its animals in the same
// transaction; that unit of work goes through, and is fixed after its commit.
TEST_F(BestandsbuchSchemaTest, BuchungInDerselbenTransaktionDarfNochErgaenztWerden)
{
    db::Transaction ta(DM->Datenbank());
    const auto x = [&](const QString &sql) {
        db::Query q(ta, sql);
        q.execute();
    };
    x("INSERT INTO T_TIERARZTLEISTUNG (ID, BESTANDSBUCH, ARZNEIMITTEL) VALUES (20, 'J', 'A')");
    x("INSERT INTO T_TIERARZTANWENDUNG (LEISTUNG, DATUM) VALUES (20, '2024-03-15')");
    // Booking and document number are set in one UPDATE; the row is still J when it starts.
    x("UPDATE T_TIERARZTLEISTUNG SET BESTANDSBUCH = 'B', BELEGNUMMER = 'R-20' WHERE ID = 20");
    // Treatment 20 is already B here, yet linking animals works because the booking isn't
    // committed.
    x("INSERT INTO T_TIERARZTGRUPPE (TIER, LEISTUNG) VALUES (1, 20)");
    x("INSERT INTO T_TIERARZTGRUPPE (TIER, LEISTUNG) VALUES (2, 20)");
    ta.commit();
    EXPECT_EQ(
        rows("SELECT ANZAHL, BESTANDSBUCH FROM P_GET_BESTANDSBUCH(NULL, NULL) WHERE LID = 20"),
        QStringList{"2|B"});
    // The same kind of INSERT as above, now in a new transaction after the commit, must return an
    // error.
    EXPECT_FALSE(exec("INSERT INTO T_TIERARZTGRUPPE (TIER, LEISTUNG) VALUES (3, 20)").isEmpty());
}

} // namespace
