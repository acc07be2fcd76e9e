/*
 * Pins the text of the animal selection's SQL statements and the behaviour of the small helpers
 * beside them: search match, sort key and minimum message. The SQL test is a table in which a row
 * gives a mask and a farm site with the two complete statements expected from them, put together
 * from the shared text pieces below. The tests call plain functions with literal input, open no
 * database and do not depend on each other's order.
 */
#include <herd/selection/TierWahlSql.h>

#include <QString>

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

namespace {

// Designated initialisers must follow this declaration order. A row with leer set leaves both
// statements out, as the test moves on before it compares them.
struct SqlFall
{
    const char *name;
    QString maske;
    // Zero and negative values both mean all sites, so a row without a site simply leaves this
    // out.
    int betrieb = 0;
    bool leer = false; // no statement: the list stays empty
    QString auswahl{};
    QString stammdaten{};
};

// Compared character by character, so the line break inside the column list counts too.
const QString liste = QStringLiteral(
    "SELECT T.ID, T.STATUSIDX, T.KNR, T.KNRDISPLAY, T.NAME, T.NUMMER,\nT.GEBDAT, T.BETRIEB");
// Starts with its own line break, so it can follow either the closing ") T" or the WHERE line.
const QString ordnung = QStringLiteral("\nORDER BY T.KNR NULLS LAST, T.GEBDAT");
// A site condition merely appended to this would bind to the second half: A OR B AND site reads as
// A OR (B AND site), letting every animal with status J through.
const QString orMaskeSql
    = QStringLiteral("FROM V_TIERWAHL_BASIS T WHERE T.STATUS = 'J' OR T.STATUS = 'L'");

} // namespace

// The two statements treat the site differently: auswahl carries the parameter :BETRIEBSSTAETTE,
// stammdaten the number itself, such as T.STALL = 3. Without a site both drop the WHERE line.
TEST(TierWahlSql, ComposesTheListFromMaskAndFarmSite)
{
    const SqlFall faelle[] = {
        {.name = "no mask chosen", .maske = {}, .leer = true},
        {.name = "blank mask text", .maske = "  \n ", .betrieb = 2, .leer = true},
        {.name = "mask without WHERE, all sites",
            .maske = "FROM V_TIERWAHL_BASIS T",
            .auswahl = liste + "\nFROM (SELECT T.* FROM V_TIERWAHL_BASIS T\n) T" + ordnung,
            .stammdaten = "SELECT T.ID, T.NAME, T.NUMMER\nFROM (SELECT T.* FROM "
                          "V_TIERWAHL_BASIS T\n) T"
                + ordnung},
        // The OR of the mask stays inside the derived table; the site restricts all of it.
        {.name = "OR mask with a farm site",
            .maske = orMaskeSql,
            .betrieb = 3,
            .auswahl = liste + "\nFROM (SELECT T.* " + orMaskeSql
                + "\n) T\nWHERE T.STALL = :BETRIEBSSTAETTE"
                + ordnung,
            .stammdaten = "SELECT T.ID, T.NAME, T.NUMMER\nFROM (SELECT T.* " + orMaskeSql
                + "\n) T\nWHERE T.STALL = 3"
                + ordnung},
        {.name = "filter mask in parentheses with a farm site",
            .maske = " FROM V_TIERWAHL_AKTUELL T WHERE (T.GESCHLECHT IN ('W'))",
            .betrieb = 12,
            .auswahl = liste
                + "\nFROM (SELECT T.* FROM V_TIERWAHL_AKTUELL T WHERE (T.GESCHLECHT IN ('W'))"
                  "\n) T\nWHERE T.STALL = :BETRIEBSSTAETTE"
                + ordnung,
            .stammdaten = "SELECT T.ID, T.NAME, T.NUMMER\nFROM (SELECT T.* FROM "
                          "V_TIERWAHL_AKTUELL T WHERE (T.GESCHLECHT IN ('W'))\n) T\nWHERE "
                          "T.STALL = 12"
                + ordnung},
        {.name = "negative site counts as all",
            .maske = " from V_TIERWAHL_BASIS T ",
            .betrieb = -1,
            .auswahl = liste + "\nFROM (SELECT T.* from V_TIERWAHL_BASIS T\n) T" + ordnung,
            .stammdaten = "SELECT T.ID, T.NAME, T.NUMMER\nFROM (SELECT T.* from "
                          "V_TIERWAHL_BASIS T\n) T"
                + ordnung},
    };
    for (const SqlFall &f : faelle) {
        SCOPED_TRACE(f.name);
        const auto sql = TierWahlSql::Baue(f.maske, f.betrieb);
        // A mismatch here ends the whole test, so the rows after it are not run.
        ASSERT_EQ(sql.has_value(), !f.leer);
        if (!sql)
            continue;
        EXPECT_EQ(sql->auswahl.toStdString(), f.auswahl.toStdString());
        EXPECT_EQ(sql->stammdaten.toStdString(), f.stammdaten.toStdString());
        // The site is handed back cleaned up: -1 becomes 0, 12 stays 12.
        EXPECT_EQ(sql->betriebsstaette, std::max(f.betrieb, 0));
    }
}

// FROM has to be the first word and a whole word: "FROMAGE T" merely begins with its letters, and
// the SELECT has its FROM too late.
TEST(TierWahlSql, RefusesAMaskThatIsNoFromClause)
{
    for (const char *maske : {"WHERE 1 = 1", "FROMAGE T", "SELECT * FROM T_STAMMDATEN"}) {
        SCOPED_TRACE(maske);
        EXPECT_THROW((void)TierWahlSql::Baue(QString::fromLatin1(maske), 0), std::invalid_argument);
    }
}

// Search text and fields are compared without blanks and without regard to case: "BELAN" is found
// in "BärbelAnna", and "de 0123 456" becomes "de0123456", which is part of "DE0123456789".
TEST(TierWahlSuche, MatchesCowNumberEarTagAndNameWithoutBlanks)
{
    struct Fall
    {
        const char *name;
        const char *suche;
        bool treffer;
    };
    // The animal: cow number "007", ear tag "DE 01 234 56789", name "Bärbel Anna".
    const Fall faelle[] = {
        {"empty search", "", true},
        {"blanks only", "   ", true},
        {"cow number as shown", "007", true},
        {"cow number without zeros is part of it", "07", true},
        {"ear tag typed without blanks", "0123456", true},
        {"ear tag typed with other blanks", "de 0123 456", true},
        {"name in lower case with umlaut", "bärbel", true},
        {"name across the blank", "BELAN", true},
        {"nothing of it", "Xaver", false},
        {"number not in any field", "999", false},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(TierWahlTreffer(QString::fromUtf8(f.suche), QStringLiteral("007"),
                      QStringLiteral("DE 01 234 56789"), QStringLiteral("Bärbel Anna")),
            f.treffer);
    }
    // The bull search follows the same rule over two fields; an empty field does not keep the
    // other from matching.
    EXPECT_TRUE(StierWahlTreffer(QStringLiteral("gold k"), QStringLiteral("Goldkind"), {}));
    EXPECT_TRUE(StierWahlTreffer(QStringLiteral("12 34"), {}, QStringLiteral("DE 1234")));
    EXPECT_FALSE(StierWahlTreffer(QStringLiteral("Silber"), QStringLiteral("Goldkind"), {}));
}

TEST(TierWahlSortierung, CowNumbersZeroOrEmptySortAfterEveryNumber)
{
    // The largest key there is stands for "no usable number", so an ascending sort puts such
    // animals at the end.
    const qint64 letzte = std::numeric_limits<qint64>::max();
    EXPECT_EQ(TierWahlKnrSchluessel(QStringLiteral("12")), 12);
    for (const char *knr : {"", "0", "-3", "abc"}) {
        SCOPED_TRACE(knr);
        EXPECT_EQ(TierWahlKnrSchluessel(QString::fromLatin1(knr)), letzte);
        // in both directions of the comparison
        EXPECT_LT(TierWahlKnrSchluessel(QStringLiteral("999999")),
            TierWahlKnrSchluessel(QString::fromLatin1(knr)));
        EXPECT_GT(TierWahlKnrSchluessel(QString::fromLatin1(knr)),
            TierWahlKnrSchluessel(QStringLiteral("1")));
    }
}

// The first argument is how many are ticked, the second the minimum. The minimum picks singular or
// plural, and an empty text means that enough are ticked.
TEST(TierWahlMindestens, NamesTheMinimumWhenTooFewAreTicked)
{
    EXPECT_EQ(TierWahlMindestens(0, 1), u"Es muss mindestens 1 Tier ausgewählt werden.");
    EXPECT_EQ(TierWahlMindestens(1, 2), u"Es müssen mindestens 2 Tiere ausgewählt werden.");
    EXPECT_EQ(TierWahlMindestens(1, 1), QString());
    EXPECT_EQ(TierWahlMindestens(5, 2), QString());
}
