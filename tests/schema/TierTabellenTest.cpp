// The tables of an animal's records: keys, numbering, defaults, constraints with their German
// texts, the cascade from the animal, the status table and the ear-tag number kept in step.
#include "TierSqlFixture.h"

#include <db/Error.h>
#include <schema/DBScript.h>
#include <schema/UpdateArchive.h>
#include <schema/UpdateSteps.h>

#include <QRegularExpression>
#include <QSet>

#include <map>

namespace {

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class TierTabellen : public TierSqlFixture
{
};

// Lies before every calving, insemination, examination and milking date used below.
const QDate tabellenGeburt(2019, 2, 1);

} // namespace

// Both animals get the same rows and only one is deleted, so the test catches a delete that leaves
// rows behind as well as one that reaches into another animal's records.
TEST_F(TierTabellen, DeletingAnAnimalRemovesEveryRowThatBelongsToIt)
{
    const int kuh = tier(QStringLiteral("DE 09 123 45678"), tabellenGeburt);
    const int andere = tier(QStringLiteral("DE 09 123 45679"), tabellenGeburt);
    for (int id : {kuh, andere}) {
        kalbung(id, QDate(2021, 5, 3), 1);
        besamung(id, QDate(2021, 7, 20), 1);
        tu(id, QDate(2021, 9, 1), "T");
        exec("INSERT INTO T_MELKEN (TIER, DATUM, MENGE1) VALUES (:T, :D, 12.5)",
            {{"T", id}, {"D", QDate(2021, 6, 1)}});
        exec("INSERT INTO T_MELKEN_INFO (TIER) VALUES (:T)", {{"T", id}});
        exec(
            "INSERT INTO T_AUFSTALLUNG (NR, TIER, BETRIEBSSTAETTE) VALUES (0, :T, 0)", {{"T", id}});
    }
    exec("EXECUTE PROCEDURE P_DO_TIER_LOESCHEN(:ID)", {{"ID", kuh}});

    for (const char *tabelle :
        {"T_KALBUNGEN", "T_BESAMUNGEN", "T_TU", "T_MELKEN", "T_MELKEN_INFO", "T_AUFSTALLUNG"}) {
        SCOPED_TRACE(tabelle);
        // A table name cannot be a bound parameter, so it is put into the text; the animal's id
        // still is one.
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE TIER = :T")
                                .arg(QString::fromLatin1(tabelle));
        // zahl takes a plain pointer, so the bytes are held in a local that outlives both calls.
        const QByteArray text = sql.toUtf8();
        EXPECT_EQ(zahl(text.constData(), {{"T", kuh}}), 0);
        EXPECT_EQ(zahl(text.constData(), {{"T", andere}}), 1);
    }
}

TEST_F(TierTabellen, KeysComeFromTheGeneratorsAndANewCalvingFollowsTheLastOne)
{
    // Three calvings cover the numbering: the first names no NR and has no predecessor, the second
    // brings its own 4, the third again names none.
    const int kuh = tier(QStringLiteral("DE 09 123 45678"), tabellenGeburt);
    exec("INSERT INTO T_KALBUNGEN (TIER, DATUM, GESCHLECHT) VALUES (:T, :D, 'W')",
        {{"T", kuh}, {"D", QDate(2021, 5, 3)}});
    kalbung(kuh, QDate(2022, 6, 1), 4); // lactations before the program keep their number
    exec("INSERT INTO T_KALBUNGEN (TIER, DATUM, GESCHLECHT) VALUES (:T, :D, 'MW')",
        {{"T", kuh}, {"D", QDate(2023, 7, 9)}});

    db::Query query(ta(),
        QStringLiteral("SELECT ID, NR FROM T_KALBUNGEN WHERE TIER = :T "
                       "ORDER BY DATUM"));
    query.setParam(QStringLiteral("T"), kuh);
    query.execute();
    std::vector<int> nummern;
    QSet<int> ids;
    while (query.next()) {
        ids.insert(query.field(0).asInt(0));
        nummern.push_back(query.field(1).asInt(0));
    }
    // The third calving gets 5, one more than the last number; counting the animal's rows would
    // have given 3.
    EXPECT_EQ(nummern, (std::vector<int>{1, 4, 5}));
    // The set drops repeated values, so a size of 3 means three different keys. Since asInt(0)
    // turns a NULL into 0, the next check also rules out a missing key.
    EXPECT_EQ(ids.size(), 3);
    EXPECT_FALSE(ids.contains(0));

    besamung(kuh, QDate(2023, 9, 1), 1);
    tu(kuh, QDate(2023, 10, 15), "T");
    // The helpers do not name ID, so a value above 0 must have been filled in by the database.
    EXPECT_GT(zahl("SELECT MAX(ID) FROM T_BESAMUNGEN"), 0);
    EXPECT_GT(zahl("SELECT MAX(ID) FROM T_TU"), 0);
}

TEST_F(TierTabellen, MilkingRowsGetTheirDefaultsEvenWhenTheWriterNamesTheFlagsEmpty)
{
    const int kuh = tier(QStringLiteral("DE 09 123 45678"), tabellenGeburt);
    // MENGE1_MOD and ART1 are named with NULL, while MENGE2_MOD and ART2 are left out. An SQL
    // column default only steps in for a column that is left out, so the named NULLs test a second
    // path that has to end at the same values.
    exec("INSERT INTO T_MELKEN (TIER, DATUM, MENGE1, MENGE1_MOD, ART1) "
         "VALUES (:T, :D, 10.25, NULL, NULL)",
        {{"T", kuh}, {"D", QDate(2024, 3, 1)}});
    exec("INSERT INTO T_MELKEN_INFO (TIER, NICHT_MELKEN) VALUES (:T, 'T')", {{"T", kuh}});

    db::Query melken(ta(),
        QStringLiteral("SELECT ID, MENGE1, MENGE1_MOD, MENGE2_MOD, ART1, ART2 "
                       "FROM T_MELKEN"));
    melken.execute();
    ASSERT_TRUE(melken.next());
    EXPECT_GT(melken.field(0).asInt(0), 0);
    // 1025 with two decimal places is 10.25; comparing decimals avoids the rounding of a
    // floating-point number.
    EXPECT_EQ(melken.field(1).asDecimal(), (db::Decimal{1025, 2}));
    EXPECT_EQ(melken.field(2).asString(), QStringLiteral("F"));
    EXPECT_EQ(melken.field(3).asString(), QStringLiteral("F"));
    EXPECT_EQ(melken.field(4).asString(), QStringLiteral("N"));
    EXPECT_EQ(melken.field(5).asString(), QStringLiteral("N"));

    db::Query info(ta(),
        QStringLiteral("SELECT ID, ERINNERUNG1, NICHT_MELKEN, SEPARIEREN_ABEND "
                       "FROM T_MELKEN_INFO"));
    info.execute();
    ASSERT_TRUE(info.next());
    EXPECT_GT(info.field(0).asInt(0), 0);
    EXPECT_EQ(info.field(1).asString(), QStringLiteral("F"));
    // The flag the writer did set keeps its 'T'; only the flags beside it are filled with 'F'.
    EXPECT_EQ(info.field(2).asString(), QStringLiteral("T"));
    EXPECT_EQ(info.field(3).asString(), QStringLiteral("F"));
}

TEST_F(TierTabellen, RefusedRowsNameAConstraintWithAGermanText)
{
    const int kuh = tier(QStringLiteral("DE 09 123 45678"), tabellenGeburt);
    kalbung(kuh, QDate(2021, 5, 3), 1);
    // This row and the next are what the duplicates below run into: a second milking row for the
    // same animal and day, even with another amount column, and a second info row for the same
    // animal.
    exec("INSERT INTO T_MELKEN (TIER, DATUM, MENGE1) VALUES (:T, DATE '2024-03-01', 3)",
        {{"T", kuh}});
    exec("INSERT INTO T_MELKEN_INFO (TIER) VALUES (:T)", {{"T", kuh}});

    struct Fall
    {
        const char *sql;
        const char *constraint;
    };
    // Each statement is meant to break one rule and keep the others, so that the reported name is
    // unambiguous. Calving number 100 and BES_NR_BY 10 lie above their ranges, insemination number
    // 0 below its range. The negative milking amount uses March 2nd because March 1st would
    // already collide with the stored day.
    const Fall faelle[] = {
        {"INSERT INTO T_KALBUNGEN (TIER, DATUM, NR, GESCHLECHT) "
         "VALUES (:T, DATE '2022-01-01', 100, 'W')",
            "I_KALBUNGEN_NR"},
        {"INSERT INTO T_KALBUNGEN (TIER, DATUM, NR, GESCHLECHT) "
         "VALUES (:T, DATE '2022-01-01', 2, 'X')",
            "I_KALBUNGEN_GESCHLECHT"},
        {"INSERT INTO T_KALBUNGEN (TIER, DATUM, NR, GESCHLECHT) VALUES (:T, NULL, 2, 'W')",
            "I_KALBUNGEN_DATUM"},
        {"INSERT INTO T_BESAMUNGEN (TIER, DATUM, NR) VALUES (:T, DATE '2022-01-01', 0)",
            "I_BESAMUNGEN_NR"},
        {"INSERT INTO T_BESAMUNGEN (TIER, DATUM, NR) VALUES (:T, DATE '2022-01-01', NULL)",
            "I_BESAMUNGEN_NR_LEER"},
        {"INSERT INTO T_BESAMUNGEN (TIER, DATUM, NR, BES_NR_BY) "
         "VALUES (:T, DATE '2022-01-01', 1, 10)",
            "I_BESAMUNGEN_BES_NR_BY"},
        {"INSERT INTO T_TU (TIER, DATUM, ERGEBNIS) VALUES (:T, DATE '2022-01-01', 'X')",
            "I_TU_ERGEBNIS"},
        {"INSERT INTO T_MELKEN (TIER, DATUM, MENGE2) VALUES (:T, DATE '2024-03-01', 4)",
            "I_MELKEN_TAG"},
        {"INSERT INTO T_MELKEN (TIER, DATUM, MENGE2) VALUES (:T, DATE '2024-03-02', -1)",
            "I_MELKEN_MENGE"},
        {"INSERT INTO T_MELKEN_INFO (TIER) VALUES (:T)", "I_MELKEN_INFO_TIER"},
        {"INSERT INTO T_MASKEN (NAME, BASIS) VALUES ('X', 'T_STAMMDATEN WHERE 1=1 --')",
            "I_MASKEN_BASIS"},
        {"INSERT INTO T_MASKEN (NAME) VALUES (NULL)", "I_MASKEN_NAME"},
    };
    for (const Fall &fall : faelle) {
        SCOPED_TRACE(fall.sql);
        db::Query query(ta(), QString::fromUtf8(fall.sql));
        // The two T_MASKEN statements contain no :T, so the parameter is set only where the text
        // names it.
        if (query.paramNames().contains(QStringLiteral("T")))
            query.setParam(QStringLiteral("T"), kuh);
        try {
            query.execute();
            // Reached only if the database accepted the row; the failure is noted and the
            // remaining cases still run.
            ADD_FAILURE() << "stored";
        } catch (const db::Error &error) {
            EXPECT_EQ(error.status().constraintName, QString::fromLatin1(fall.constraint));
            // Firebird undoes only the failed statement, so the same transaction can go on to look
            // up the text and try the next case.
            const db::Value text = scalar("SELECT BESCHREIBUNG FROM T_DB_FEHLER WHERE CONSTR = :C",
                {{"C", QString::fromLatin1(fall.constraint)}});
            // Holds only if there is a row for the constraint and its text is not NULL.
            EXPECT_TRUE(std::holds_alternative<QString>(text));
        }
    }
}

TEST_F(TierTabellen, EveryUserConstraintOfTheAnimalRecordsHasAGermanText)
{
    // Asks the system tables instead of a list kept here, so a constraint added later to one of
    // these tables fails the test until T_DB_FEHLER has its text. Only names starting with I_
    // count; the names Firebird generates itself, such as INTEG_12, are left out.
    db::Query query(ta(),
        QStringLiteral(
            "SELECT TRIM(C.RDB$CONSTRAINT_NAME) FROM RDB$RELATION_CONSTRAINTS C "
            "WHERE C.RDB$CONSTRAINT_NAME STARTING WITH 'I_' AND C.RDB$RELATION_NAME IN "
            "('T_KALBUNGEN', 'T_BESAMUNGEN', 'T_TU', 'T_MELKEN', 'T_MELKEN_INFO', 'T_MASKEN') "
            "AND NOT EXISTS (SELECT 1 FROM T_DB_FEHLER F WHERE F.CONSTR = C.RDB$CONSTRAINT_NAME)"));
    query.execute();
    // The names are collected first, so that one failure lists all the constraints without a text.
    QStringList ohneText;
    while (query.next())
        ohneText << query.field(0).asString();
    EXPECT_TRUE(ohneText.isEmpty()) << ohneText.join(u", ").toStdString();
}

TEST_F(TierTabellen, EveryStatusTheAnimalMayHaveHasItsDesignedIndexAndText)
{
    // The design is written out by hand and compared with two places in the database: the letters
    // the check constraint accepts and the rows of T_STATUS_IDX. A new status has to be entered in
    // all three.
    const std::map<QString, std::pair<int, QString>> entwurf = {
        {"J", {0, "Jungrind"}},
        {"L", {1, "Leer"}},
        {"D", {2, "deckfähig"}},
        {"B", {3, "besamt"}},
        {"T", {4, "trächtig"}},
        {"N", {5, "nicht trächtig"}},
        {"U", {6, "unfruchtbar"}},
        {"M", {7, "Masttier"}},
        {"Z", {8, "Zuchtstier"}},
        {"A", {9, "auslaufend"}},
        {"O", {10, "Ochse"}},
        {"R", {11, "trocken"}},
    };

    // The letters T_STAMMDATEN accepts, read from its check constraint.
    const db::Value quelle
        = scalar("SELECT T.RDB$TRIGGER_SOURCE FROM RDB$CHECK_CONSTRAINTS C "
                 "JOIN RDB$TRIGGERS T ON T.RDB$TRIGGER_NAME = C.RDB$TRIGGER_NAME "
                 "WHERE C.RDB$CONSTRAINT_NAME = 'I_STAMMDATEN_STATUS' ROWS 1");
    // Firebird keeps a check constraint as triggers, one for insert and one for update with the
    // same source, so one row is enough. The std::get below needs the value to be a string.
    ASSERT_TRUE(std::holds_alternative<QString>(quelle));
    QSet<QString> erlaubt;
    // Picks out single capital letters in quotes: IN ('J', 'L') yields J and L, while column names
    // and longer literals do not match.
    const QRegularExpression buchstabe(QStringLiteral("'([A-Z])'"));
    for (const auto &treffer : buchstabe.globalMatch(std::get<QString>(quelle)))
        erlaubt.insert(treffer.captured(1));
    QSet<QString> entworfen;
    for (const auto &[status, wert] : entwurf)
        entworfen.insert(status);
    // Equality of the sets works in both directions: it fails for a letter accepted without a
    // design and for a designed one the table would refuse.
    EXPECT_EQ(erlaubt, entworfen);

    db::Query query(
        ta(), QStringLiteral("SELECT STATUS, STATUSIDX, BESCHREIBUNG FROM T_STATUS_IDX"));
    query.execute();
    // The loop can only check rows that exist. Without the count, a table with 11 of the 12
    // statuses would pass.
    int zeilen = 0;
    while (query.next()) {
        ++zeilen;
        const QString status = query.field(0).asString().trimmed();
        SCOPED_TRACE(status.toStdString());
        const auto it = entwurf.find(status);
        // Must stop the test here, because the iterator is dereferenced next.
        ASSERT_NE(it, entwurf.end());
        EXPECT_EQ(query.field(1).asInt(-1), it->second.first);
        EXPECT_EQ(query.field(2).asString(), it->second.second);
    }
    EXPECT_EQ(zeilen, static_cast<int>(entwurf.size()));
}

TEST_F(TierTabellen, EarTagNumberFollowsTheEarTagAndIsEmptyForAnUnofficialTag)
{
    // The tag as a number: 276 in place of DE, then the digits 0912345678 filled with zeros to
    // twelve places. It is too large for 32 bits.
    const qint64 offiziell = 276000912345678;
    const int a = tier(QStringLiteral("DE 09 123 45678"), tabellenGeburt);
    const int b = tier(QStringLiteral("STALL-7"), tabellenGeburt);
    // Reads the column anew on each call, so every check sees what the preceding statement left.
    const auto nummerNum = [&](int id) {
        return scalar("SELECT NUMMER_NUM FROM T_STAMMDATEN WHERE ID = :ID", {{"ID", id}});
    };
    EXPECT_EQ(nummerNum(a), db::Value(offiziell));
    // A tag that gives no number leaves the column NULL, not 0.
    EXPECT_EQ(nummerNum(b), db::Value());

    // Covers the changes in turn: unofficial to official here, then official to unofficial, then
    // back again. The new tag ends in 9 instead of 8, so its number is one higher.
    exec("UPDATE T_STAMMDATEN SET NUMMER = 'DE 09 123 45679' WHERE ID = :ID", {{"ID", b}});
    EXPECT_EQ(nummerNum(b), db::Value(offiziell + 1));
    exec("UPDATE T_STAMMDATEN SET NUMMER = 'OHNE MARKE' WHERE ID = :ID", {{"ID", a}});
    EXPECT_EQ(nummerNum(a), db::Value());
    exec("UPDATE T_STAMMDATEN SET NUMMER = 'DE 09 123 45678' WHERE ID = :ID", {{"ID", a}});
    EXPECT_EQ(nummerNum(a), db::Value(offiziell));

    // A change of another column leaves it; a writer that sets it itself keeps its value.
    exec("UPDATE T_STAMMDATEN SET NAME = 'Berta', NUMMER_NUM = 5 WHERE ID = :ID", {{"ID", a}});
    // Variants are equal only if they hold the same type as well as the same value, hence the
    // explicit qint64.
    EXPECT_EQ(nummerNum(a), db::Value(qint64(5)));
    exec("INSERT INTO T_STAMMDATEN (NUMMER, NUMMER_NUM, GEBDAT, GESCHLECHT, STATUS, STATUSEXT, "
         "RASSE) VALUES ('X1', 42, :G, 'W', 'J', 'N', 1)",
        {{"G", tabellenGeburt}});
    EXPECT_EQ(
        scalar("SELECT NUMMER_NUM FROM T_STAMMDATEN WHERE NUMMER = 'X1'"), db::Value(qint64(42)));
}

// The ear tag is unique as a number, whatever its spelling; the refusal names the spelling
// stored first. Tags without a number may repeat.
TEST_F(TierTabellen, OneEarTagNumberBelongsToOneAnimalInEverySpelling)
{
    tier(QStringLiteral("DE 09 123 45678"), tabellenGeburt);
    // Has a number of its own, so the update below is a real change to a tag that belongs to
    // another animal.
    const int andere = tier(QStringLiteral("DE 09 123 45679"), tabellenGeburt);
    tier(QStringLiteral("STALL-7"), tabellenGeburt);
    tier(QStringLiteral("STALL-8"), tabellenGeburt); // two tags the codecs cannot read

    struct Fall
    {
        const char *name;
        const char *sql;
    };
    // All three come down to the digits 0912345678. They cover insert and update, with the stored
    // spelling and with others.
    const Fall faelle[] = {
        {"new animal, tag without blanks",
            "INSERT INTO T_STAMMDATEN (NUMMER, GEBDAT, GESCHLECHT, STATUS, STATUSEXT, RASSE) "
            "VALUES ('DE0912345678', :G, 'W', 'J', 'N', 1)"},
        {"new animal, the same text",
            "INSERT INTO T_STAMMDATEN (NUMMER, GEBDAT, GESCHLECHT, STATUS, STATUSEXT, RASSE) "
            "VALUES ('DE 09 123 45678', :G, 'W', 'J', 'N', 1)"},
        {"another animal takes the tag in other blanks",
            "UPDATE T_STAMMDATEN SET NUMMER = 'DE 0912 345678' WHERE ID = :A"},
    };
    for (const Fall &fall : faelle) {
        SCOPED_TRACE(fall.name);
        db::Query query(ta(), QString::fromUtf8(fall.sql));
        // The inserts contain only :G and the update only :A, so each is set where the text names
        // it.
        if (query.paramNames().contains(QStringLiteral("G")))
            query.setParam(QStringLiteral("G"), tabellenGeburt);
        if (query.paramNames().contains(QStringLiteral("A")))
            query.setParam(QStringLiteral("A"), andere);
        try {
            query.execute();
            ADD_FAILURE() << "stored";
        } catch (const db::Error &error) {
            // The E_ name belongs to the exception of the trigger, which answers before the
            // constraint with the I_ name gets its turn.
            EXPECT_EQ(error.status().constraintName, QStringLiteral("E_STAMMDATEN_NUMMER_NUM"));
            // The stored spelling comes back even where the statement used another: the update
            // writes 'DE 0912 345678' and is still told 'DE 09 123 45678'.
            EXPECT_EQ(error.status().exceptionText, QStringLiteral("DE 09 123 45678"));
        }
    }
    // Editing the animal that has the tag is no conflict with itself.
    exec("UPDATE T_STAMMDATEN SET NUMMER = 'DE0912345678' WHERE NUMMER = 'DE 09 123 45678'");
    // The four animals from the start; none of the refused inserts left a row.
    EXPECT_EQ(zahl("SELECT COUNT(*) FROM T_STAMMDATEN"), 4);

    // Behind the trigger, the constraint holds for rows it cannot see.
    exec("ALTER TRIGGER TR_STAMMDATEN_NUMMER_EINMAL INACTIVE");
    // Firebird puts the change to the trigger into effect at commit; before that the trigger would
    // still answer first.
    ta().commit();
    try {
        // The owner of this number is now spelled 'DE0912345678', so the refusal comes from the
        // equal number and not from equal text.
        tier(QStringLiteral("DE 09 123 45678"), tabellenGeburt);
        ADD_FAILURE() << "stored";
    } catch (const db::Error &error) {
        EXPECT_EQ(error.status().constraintName, QStringLiteral("I_STAMMDATEN_NUMMER_NUM"));
    }
    // Either name can be reported for a duplicate tag, so each needs its own text.
    for (const char *name : {"E_STAMMDATEN_NUMMER_NUM", "I_STAMMDATEN_NUMMER_NUM"}) {
        const db::Value text = scalar("SELECT BESCHREIBUNG FROM T_DB_FEHLER WHERE CONSTR = :C",
            {{"C", QString::fromLatin1(name)}});
        ASSERT_TRUE(std::holds_alternative<QString>(text)) << name;
        EXPECT_TRUE(std::get<QString>(text).contains(QStringLiteral("Ohrmarkennummer")));
    }
}

// A database that already holds one number twice is brought up without the constraint: the
// update neither fails nor touches the animals.
TEST_F(TierTabellen, AnOlderDatabaseWithATagTwiceIsUpdatedWithoutTheConstraint)
{
    // Makes the breed from SetUp permanent and ends the fixture's work before another transaction
    // alters the table.
    ta().commit();
    {
        // As a database from before: neither the constraint nor the trigger.
        db::Transaction ddl(database().admin());
        // Both have to go: as the test before shows, either one alone would refuse the second
        // animal below.
        db::Query(ddl,
            QStringLiteral("ALTER TABLE T_STAMMDATEN DROP CONSTRAINT "
                           "I_STAMMDATEN_NUMMER_NUM"))
            .execute();
        db::Query(ddl, QStringLiteral("DROP TRIGGER TR_STAMMDATEN_NUMMER_EINMAL")).execute();
        ddl.commit();
    }
    // Two spellings of one number, 276000912345678, which is the state the update has to cope
    // with.
    tier(QStringLiteral("DE 09 123 45678"), tabellenGeburt);
    tier(QStringLiteral("DE0912345678"), tabellenGeburt);
    // The update runs in its own transaction and sees the two animals only once they are
    // committed.
    ta().commit();

    const UpdateArchive archive(TestDatabase::archivePath());
    const auto chain = UpdateSteps::chain();
    ASSERT_FALSE(chain.empty());
    db::Transaction update(database().admin());
    // Running the last step is enough, as it carries the current schema objects. A missing entry
    // would fail here too, because value() throws inside the checked statement.
    EXPECT_NO_THROW(ExecuteDBScript(update, archive.script(chain.back().entryName()).value()));
    update.commit();

    EXPECT_EQ(zahl("SELECT COUNT(*) FROM T_STAMMDATEN WHERE NUMMER_NUM = 276000912345678"), 2);
    // With the constraint left out, it is the trigger brought back by the script that refuses the
    // third animal below.
    EXPECT_EQ(zahl("SELECT COUNT(*) FROM RDB$RELATION_CONSTRAINTS "
                   "WHERE RDB$CONSTRAINT_NAME = 'I_STAMMDATEN_NUMMER_NUM'"),
        0);
    // No third animal joins them.
    EXPECT_THROW(tier(QStringLiteral("DE 0912345678"), tabellenGeburt), db::Error);
}
