/*
 * Runs schema scripts against a test database and checks what they leave behind. Before a test,
 * setupScript creates objects of the kinds a guard can ask for; the test then sends its own script
 * through ExecuteDBScript, which obeys the guards, or RenewDBObjects, which replaces bodies that
 * already exist. Scripts report the branch they took by inserting into T_LOG, which the test reads
 * and empties. Scripts and queries run in separate transactions, so a check sees committed work
 * and not the leftovers of an open block.
 */
#include <db/Database.h>
#include <db/Error.h>
#include <db/Query.h>
#include <db/Transaction.h>
#include <schema/DBRenewal.h>
#include <schema/DBScript.h>
#include <schema/UpdateArchive.h>
#include <schema/UpdateSteps.h>

#include <support/TestDatabase.h>

#include <gtest/gtest.h>

namespace {

// Objects of every kind a test can ask for, made by the script runner itself.
const char setupScript[] = R"(
CREATE DOMAIN D_JA AS CHAR(1);
CREATE GENERATOR G_TEST;
CREATE TABLE T_KOPF (ID INTEGER NOT NULL, NAME VARCHAR(40),
                     CONSTRAINT PK_KOPF PRIMARY KEY (ID));
CREATE TABLE T_LOG (TEXT VARCHAR(40));
-=#=-
-- Objects made in one block are used from the next block on.
SET GENERATOR G_TEST TO 41;
CREATE TABLE T_POS (ID INTEGER, KOPF INTEGER,
                    CONSTRAINT FK_POS_KOPF FOREIGN KEY (KOPF) REFERENCES T_KOPF (ID));
CREATE INDEX I_KOPF_NAME ON T_KOPF (NAME);
SET TERM ^ ;
CREATE PROCEDURE P_ZAEHL RETURNS (R INTEGER) AS
DECLARE VARIABLE N INTEGER;
BEGIN
  SELECT COUNT(*) FROM T_KOPF INTO :N; -- a ';' in a comment
  R = :N;
  SUSPEND;
END^
CREATE TRIGGER TR_KOPF FOR T_KOPF BEFORE INSERT AS
BEGIN
  IF (NEW.NAME = 'x;y') THEN NEW.NAME = 'z';
END^
CREATE FUNCTION F_TEST RETURNS INTEGER AS BEGIN RETURN 1; END^
SET TERM ; ^
-=#=-
INSERT INTO T_KOPF (ID, NAME) VALUES (1, 'Kuh Bärbel Größe');
)";

// The tables of cases hold plain char literals, some with umlauts; they have to be decoded as
// UTF-8 to compare equal with what the database returns.
QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

// GoogleTest builds a new fixture object for each test, so the tables, rows and generator values
// one test changes do not reach the next.
class DBScriptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db::Transaction transaction(m_database.admin());
        // The setup is itself a test of the runner: it needs the block separator, SET TERM and
        // semicolons inside bodies, strings and comments to be handled, or the tests fail here.
        ExecuteDBScript(transaction, utf8(setupScript));
    }

    // There is no commit here because ExecuteDBScript commits block by block, the last one
    // included; otherwise column() would not see the result from its own transaction.
    void run(const QString &script)
    {
        db::Transaction transaction(m_database.admin());
        ExecuteDBScript(transaction, script);
    }

    // Same shape as run(), but existing procedures, triggers and views take the script's body
    // instead of being skipped.
    void renew(const QString &script)
    {
        db::Transaction transaction(m_database.admin());
        RenewDBObjects(transaction, script);
    }

    // Returns the first column of the result, one entry per row, and an empty list when there are
    // no rows. Values are trimmed, so padded CHAR columns compare equal to plain text.
    QStringList column(const QString &sql)
    {
        db::Transaction transaction(m_database.admin());
        db::Query query(transaction, sql);
        query.execute();
        QStringList values;
        while (query.next())
            values.append(query.field(0).asString().trimmed());
        return values;
    }

    // Reads the log and then empties it, so the next script starts from nothing and its entries
    // cannot be confused with earlier ones.
    QStringList takeLog()
    {
        const QStringList log = column(QStringLiteral("SELECT TEXT FROM T_LOG"));
        run(QStringLiteral("DELETE FROM T_LOG"));
        return log;
    }

    // Holds the shipped schema besides the objects of setupScript; the archive test relies on that
    // when it counts settings and runs the update scripts again.
    TestDatabase m_database;
};

} // namespace

TEST_F(DBScriptTest, TestsEveryObjectKind)
{
    struct Row
    {
        const char *kind;
        const char *existing;
        const char *missing;
    };
    // Most kinds take one name, TABLEFIELD takes table and field parted by a comma. The last row
    // has a table in place of the kind: its argument is then a condition on the rows, true for ID
    // = 1 from the setup and false for ID = 2.
    const Row rows[] = {
        {"DOMAIN", "D_JA", "D_NEIN"},
        {"FUNCTION", "F_TEST", "F_NEIN"},
        {"GENERATOR", "G_TEST", "G_NEIN"},
        {"TABLE", "T_KOPF", "T_NEIN"},
        {"INDEX", "I_KOPF_NAME", "I_NEIN"},
        {"REFCONS", "FK_POS_KOPF", "FK_NEIN"},
        {"RELCONS", "PK_KOPF", "PK_NEIN"},
        {"TABLEFIELD", "T_KOPF,NAME", "T_KOPF,NEIN"},
        {"TRIGGER", "TR_KOPF", "TR_NEIN"},
        {"PROCEDURE", "P_ZAEHL", "P_NEIN"},
        {"T_KOPF", "ID = 1", "ID = 2"},
    };
    // TESTTHEN is the branch for a missing object and TESTELSE the one for an existing object,
    // since the usual guarded statement is a CREATE.
    const QString block = QStringLiteral("TEST: %1(%2)\n"
                                         "TESTTHEN: INSERT INTO T_LOG VALUES ('fehlt');\n"
                                         "TESTELSE: INSERT INTO T_LOG VALUES ('da');");
    for (const Row &row : rows) {
        SCOPED_TRACE(row.kind);
        run(block.arg(utf8(row.kind), utf8(row.existing)));
        // Exactly one entry also proves that the other branch stayed out.
        EXPECT_EQ(takeLog(), QStringList{QStringLiteral("da")});
        run(block.arg(utf8(row.kind), utf8(row.missing)));
        EXPECT_EQ(takeLog(), QStringList{QStringLiteral("fehlt")});
    }
}

TEST_F(DBScriptTest, RunsTheBranchTheTestChooses)
{
    // The two lists are the log texts expected, in order, when the table is missing and when it
    // exists. An empty list means that nothing may run.
    struct Row
    {
        const char *name;
        const char *body;
        std::vector<const char *> whenMissing;
        std::vector<const char *> whenExists;
    };
    // Statements before a marker belong to the missing branch, so "neither" logs a and b for
    // T_NEIN and nothing for T_KOPF. A marker counts only outside strings and comments: in the
    // last case both inserts run for T_NEIN, and the text TESTELSE: x is logged as data.
    const Row rows[] = {
        {"then and else",
            "TESTTHEN: INSERT INTO T_LOG VALUES ('then');\n"
            "TESTELSE: INSERT INTO T_LOG VALUES ('else');",
            {"then"}, {"else"}},
        {"neither", "INSERT INTO T_LOG VALUES ('a'); INSERT INTO T_LOG VALUES ('b');", {"a", "b"},
            {}},
        {"then only", "TESTTHEN: INSERT INTO T_LOG VALUES ('then');", {"then"}, {}},
        {"else only",
            "INSERT INTO T_LOG VALUES ('a');\n"
            "TESTELSE:\nINSERT INTO T_LOG VALUES ('else');",
            {"a"}, {"else"}},
        {"markers in strings and comments",
            "INSERT INTO T_LOG VALUES ('TESTELSE: x'); -- TESTELSE: y\n"
            "INSERT INTO T_LOG VALUES ('TESTTHEN: z');",
            {"TESTELSE: x", "TESTTHEN: z"}, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        for (const bool exists : {false, true}) {
            const char *table = exists ? "T_KOPF" : "T_NEIN";
            // Both arguments go into one arg() call, which replaces the places in a single pass;
            // text in the body is not searched for places again.
            run(QStringLiteral("TEST: TABLE(%1)\n%2").arg(utf8(table), utf8(row.body)));
            QStringList expected;
            for (const char *text : exists ? row.whenExists : row.whenMissing)
                expected.append(utf8(text));
            EXPECT_EQ(takeLog(), expected) << (exists ? "object exists" : "object missing");
        }
    }
}

TEST_F(DBScriptTest, RunsProceduresTriggersAndUmlautsFromTheScript)
{
    // The 1 is the single T_KOPF row of the setup. The body has semicolons of its own, one of them
    // in a comment, so it must have reached the server in one piece.
    EXPECT_EQ(column(QStringLiteral("SELECT R FROM P_ZAEHL")), QStringList{QStringLiteral("1")});
    EXPECT_EQ(column(QStringLiteral("SELECT NAME FROM T_KOPF WHERE ID = 1")),
        QStringList{utf8("Kuh Bärbel Größe")});
    // The trigger turns 'x;y' into 'z', which shows that the semicolon inside its string did not
    // cut the body, nor the one in this insert.
    run(QStringLiteral("INSERT INTO T_KOPF (ID, NAME) VALUES (2, 'x;y');"));
    EXPECT_EQ(column(QStringLiteral("SELECT NAME FROM T_KOPF WHERE ID = 2")),
        QStringList{QStringLiteral("z")});
}

TEST_F(DBScriptTest, GeneratorAndValueCommandsFillMacros)
{
    // The setup left G_TEST at 41, so a step of 1 puts 42 into NEU. The macro outlives its block:
    // it is used again in the second block and in the guard of the third. A GETVALUE that finds no
    // row fills its macro with empty text, so [%LEER%] becomes [].
    run(utf8("GETGENERATOR(G_TEST, 1, NEU)\n"
             "INSERT INTO T_KOPF (ID, NAME) VALUES (%NEU%, 'neu');\n"
             "-=#=-\n"
             "GETVALUE(SELECT NAME FROM T_KOPF WHERE ID = -5; LEER)\n"
             "GETVALUE(SELECT NAME FROM T_KOPF WHERE ID = 1; NAME)\n"
             "INSERT INTO T_LOG VALUES ('[%LEER%] %NEU%');\n"
             "INSERT INTO T_LOG VALUES ('%NAME%');\n"
             "-=#=-\n"
             "TEST: T_KOPF(ID = %NEU%)\n"
             "TESTTHEN: INSERT INTO T_LOG VALUES ('fehlt');\n"
             "TESTELSE: INSERT INTO T_LOG VALUES ('da');"));
    EXPECT_EQ(column(QStringLiteral("SELECT NAME FROM T_KOPF WHERE ID = 42")),
        QStringList{QStringLiteral("neu")});
    EXPECT_EQ(takeLog(),
        (QStringList{QStringLiteral("[] 42"), utf8("Kuh Bärbel Größe"), QStringLiteral("da")}));
}

TEST_F(DBScriptTest, EachBlockIsCommittedOnItsOwn)
{
    // The second block begins with an insert that succeeds, so the test can tell a rollback of the
    // whole block from the loss of the failing statement alone.
    const QString script = QStringLiteral("INSERT INTO T_LOG VALUES ('eins');\n"
                                          "-=#=-\n"
                                          "INSERT INTO T_LOG VALUES ('zwei');\n"
                                          "INSERT INTO T_NEIN VALUES (1);");
    {
        // The inner scope ends this transaction before takeLog() opens others.
        db::Transaction transaction(m_database.admin());
        EXPECT_THROW(ExecuteDBScript(transaction, script), db::Error);
    } // the failed block is rolled back with the transaction
    // 'eins' was committed at the end of its block; 'zwei' went back together with the failed
    // insert.
    EXPECT_EQ(takeLog(), QStringList{QStringLiteral("eins")});
}

TEST_F(DBScriptTest, GuardedScriptsRunTwiceWithoutHarm)
{
    // The table and its row stand in separate blocks, because an object made in one block can be
    // used from the next one on.
    const QString script = QStringLiteral("TEST: TABLE(T_NEU)\n"
                                          "CREATE TABLE T_NEU (ID INTEGER);\n"
                                          "-=#=-\n"
                                          "TEST: T_NEU(ID = 1)\n"
                                          "INSERT INTO T_NEU VALUES (1);");
    // The first run creates T_NEU and adds the row. In the second both guards find what they ask
    // for, so neither statement runs; an unguarded CREATE TABLE would throw.
    run(script);
    run(script);
    EXPECT_EQ(column(QStringLiteral("SELECT ID FROM T_NEU")), QStringList{QStringLiteral("1")});

    // Every script of the shipped archive is guarded: run again on a current database, each
    // leaves it as it is.
    const UpdateArchive archive(TestDatabase::archivePath());
    // Three counts in one text, such as 5/9/2 for tables, fields and settings. RDB$FIELDS also has
    // an entry for each column declared with a plain type, so an added column shows up as well.
    // RDB$DATABASE has exactly one row and serves to make the query return one.
    const QString countObjects = QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM RDB$RELATIONS) || '/' || (SELECT COUNT(*) FROM RDB$FIELDS)"
        " || '/' || (SELECT COUNT(*) FROM T_EINSTELLUNGEN) FROM RDB$DATABASE");
    const QStringList before = column(countObjects);
    // The base script goes first and the steps follow in chain order, the order in which a
    // database is built up.
    run(archive.script(UpdateSteps::baseEntryName()).value());
    const auto chain = UpdateSteps::chain();
    for (const UpdateStep &step : chain) {
        SCOPED_TRACE(step.entryName().toStdString());
        run(archive.script(step.entryName()).value());
    }
    EXPECT_EQ(column(countObjects), before);
}

// Renew: what exists gets the script's body; rows come only for the program's constraint
// texts and for a table made in the same run, never again for rows the farmer deleted.
TEST_F(DBScriptTest, RenewRecreatesBodiesAndAddsNoRowsTheFarmerDeleted)
{
    // T_KOPF is there before the renewal, so its missing row counts as deleted by the farmer and
    // must stay away.
    const QString kopf = QStringLiteral("TEST: T_KOPF(ID = 1)\n"
                                        "INSERT INTO T_KOPF (ID, NAME) VALUES (1, 'wieder');\n");
    // It begins with a separator so that it can follow kopf, and it also runs alone further down,
    // where the first block is then empty. The view is guarded with TABLE, since Firebird keeps
    // views and tables in the same catalogue.
    const QString body = QStringLiteral(
        "-=#=-\nTEST: PROCEDURE(P_ZAEHL)\nSET TERM ^ ;\n"
        "CREATE PROCEDURE P_ZAEHL RETURNS (R INTEGER) AS BEGIN R = 7; SUSPEND; END^\n"
        "SET TERM ; ^\n"
        "-=#=-\nTEST: TRIGGER(TR_KOPF)\nSET TERM ^ ;\n"
        "CREATE TRIGGER TR_KOPF FOR T_KOPF BEFORE INSERT AS BEGIN NEW.NAME = 'neu'; END^\n"
        "SET TERM ; ^\n"
        "-=#=-\nTEST: TABLE(V_KOPF)\nCREATE VIEW V_KOPF (ID) AS SELECT ID FROM T_KOPF;\n"
        "-=#=-\nTEST: TABLE(T_NEU)\nCREATE TABLE T_NEU (ID INTEGER);\n"
        "-=#=-\nTEST: T_NEU(ID = 1)\nINSERT INTO T_NEU VALUES (1);\n");
    // With the row gone, the guard T_KOPF(ID = 1) fails, and a plain run would insert 'wieder'.
    run(QStringLiteral("DELETE FROM T_KOPF"));
    renew(kopf + body);
    EXPECT_EQ(column(QStringLiteral("SELECT R FROM P_ZAEHL")), QStringList{QStringLiteral("7")});
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM T_KOPF")),
        QStringList{QStringLiteral("0")});
    // This row is added because T_NEU was made in the same renewal.
    EXPECT_EQ(column(QStringLiteral("SELECT ID FROM T_NEU")), QStringList{QStringLiteral("1")});
    // The count is 0 because T_KOPF is empty; that the query runs at all shows the view was
    // created.
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM V_KOPF")),
        QStringList{QStringLiteral("0")});
    run(QStringLiteral("INSERT INTO T_KOPF (ID, NAME) VALUES (2, 'x')"));
    // The setup's trigger would have kept 'x'; 'neu' comes from the renewed body.
    EXPECT_EQ(column(QStringLiteral("SELECT NAME FROM T_KOPF")), QStringList{QStringLiteral("neu")});
    // A second renewal alters again and adds nothing.
    run(QStringLiteral("DELETE FROM T_NEU"));
    // T_NEU now exists before the renewal starts, so its emptied rows are treated like those of
    // T_KOPF and are not put back.
    renew(kopf + body);
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM T_NEU")),
        QStringList{QStringLiteral("0")});
    // Guarded, the same script leaves existing bodies alone.
    QString guarded = body;
    // replace() changes guarded in place. Had the guard been ignored, the procedure would return 8
    // instead of the 7 from the renewal.
    run(guarded.replace(QStringLiteral("R = 7"), QStringLiteral("R = 8")));
    EXPECT_EQ(column(QStringLiteral("SELECT R FROM P_ZAEHL")), QStringList{QStringLiteral("7")});
}

// A renewal that changes a procedure's outputs which views use: the views are set aside
// around the change and come back, the script's own with its new body, the farmer's own
// view on top of them as it was.
TEST_F(DBScriptTest, RenewChangesAnOutputThatViewsUse)
{
    // V_KUH reads the output that is about to vanish, while V_KUH_ID reads ID, which both versions
    // have; either view depends on the procedure and stands in the way of the change.
    const QString alt = QStringLiteral(
        "TEST: PROCEDURE(P_KUH)\nSET TERM ^ ;\n"
        "CREATE PROCEDURE P_KUH RETURNS (ID INTEGER, ALT INTEGER) AS "
        "BEGIN ID = 1; ALT = 2; SUSPEND; END^\nSET TERM ; ^\n"
        "-=#=-\nTEST: TABLE(V_KUH)\nCREATE VIEW V_KUH (ID, WERT) AS SELECT ID, ALT FROM P_KUH;\n"
        "-=#=-\nTEST: TABLE(V_KUH_ID)\nCREATE VIEW V_KUH_ID (ID) AS SELECT ID FROM P_KUH;\n");
    // ALT is replaced by NEU with a different value, so a 3 in a view can come only from the new
    // body.
    const QString neu = QStringLiteral(
        "TEST: PROCEDURE(P_KUH)\nSET TERM ^ ;\n"
        "CREATE PROCEDURE P_KUH RETURNS (ID INTEGER, NEU INTEGER) AS "
        "BEGIN ID = 1; NEU = 3; SUSPEND; END^\nSET TERM ; ^\n"
        "-=#=-\nTEST: TABLE(V_KUH)\nCREATE VIEW V_KUH (ID, WERT) AS SELECT ID, NEU FROM P_KUH;\n"
        "-=#=-\nTEST: TABLE(V_KUH_ID)\nCREATE VIEW V_KUH_ID (ID) AS SELECT ID FROM P_KUH;\n");
    run(alt);
    // The farmer's own view on the program's view.
    run(QStringLiteral("CREATE VIEW V_EIGENE (ID, WERT) AS SELECT ID, WERT FROM V_KUH"));
    // The starting value has to be 2, or the 3 expected after the renewal would prove nothing.
    ASSERT_EQ(column(QStringLiteral("SELECT WERT FROM V_EIGENE")), QStringList{QStringLiteral("2")});

    renew(neu);
    EXPECT_EQ(column(QStringLiteral("SELECT NEU FROM P_KUH")), QStringList{QStringLiteral("3")});
    EXPECT_EQ(column(QStringLiteral("SELECT WERT FROM V_KUH")), QStringList{QStringLiteral("3")});
    EXPECT_EQ(column(QStringLiteral("SELECT ID FROM V_KUH_ID")), QStringList{QStringLiteral("1")});
    // V_EIGENE is not in the script. Its unchanged text reads WERT from V_KUH, which now takes it
    // from NEU, hence 3.
    EXPECT_EQ(column(QStringLiteral("SELECT WERT FROM V_EIGENE")), QStringList{QStringLiteral("3")});
    // Once more: nothing to set aside now.
    renew(neu);
    EXPECT_EQ(column(QStringLiteral("SELECT WERT FROM V_EIGENE")), QStringList{QStringLiteral("3")});
}
