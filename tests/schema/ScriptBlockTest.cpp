/*
 * Checks how update scripts are taken apart, on plain text and without a database. A script is
 * split into blocks; a block may begin with a test head or with value commands, which the take
 * functions cut off the string passed to them, so what is left is checked as well as what is
 * returned. The test head becomes a table and a condition to query, and branch() picks the SQL
 * that fits the answer. The last test covers putting variables into the SQL. Throughout, markers
 * inside strings and comments must count as ordinary text.
 */
#include <schema/SchemaError.h>
#include <schema/ScriptBlock.h>
#include <schema/ScriptVariables.h>

#include <gtest/gtest.h>

namespace {

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace

TEST(ScriptBlock, SplitsAtSeparatorsInCode)
{
    struct Row
    {
        const char *name;
        const char *script;
        std::vector<const char *> blocks;
    };
    // Blocks come back trimmed, and blank ones are dropped. Two separators side by side contain a
    // double hyphen, which must not be read as the start of a comment, or B would be lost.
    const Row rows[] = {
        {"no separator: one block", "  A;\nB;  ", {"A;\nB;"}},
        {"empty blocks skipped", "-=#=-\nA;\n-=#=-\n  \n-=#=--=#=-\nB;\n-=#=-", {"A;", "B;"}},
        {"separator in a string", "INSERT INTO T VALUES ('-=#=-');\n-=#=-\nB;",
            {"INSERT INTO T VALUES ('-=#=-');", "B;"}},
        {"separator in a comment", "A; -- blocks end at -=#=-\nB;\n-=#=-\nC;",
            {"A; -- blocks end at -=#=-\nB;", "C;"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QStringList expected;
        for (const char *block : row.blocks)
            expected.append(text(block));
        EXPECT_EQ(ScriptBlock::split(text(row.script)), expected);
    }
}

TEST(ScriptBlock, ReadsTheTestHeadOnlyAtTheStart)
{
    // The comment before the head is skipped and cut off with it. Only the ends of the argument
    // are trimmed here; the blanks around the comma go when testQuery() splits it into table and
    // field.
    QString block = text("-- guard\nTEST: TABLEFIELD( T_X , WERT )\nALTER TABLE T_X ADD A INT;");
    const auto test = ScriptBlock::takeTest(block);
    ASSERT_TRUE(test);
    EXPECT_EQ(test->kind, u"TABLEFIELD");
    EXPECT_EQ(test->argument, u"T_X , WERT");
    EXPECT_EQ(block, u"ALTER TABLE T_X ADD A INT;");
    const ScriptBlock::TestQuery field = ScriptBlock::testQuery(*test);
    EXPECT_EQ(field.table, u"RDB$RELATION_FIELDS");
    EXPECT_EQ(field.condition, u"RDB$RELATION_NAME='T_X' AND RDB$FIELD_NAME='WERT'");

    // A kind that is no keyword is itself the table, and the argument is the condition as written.
    // The head ends at its matching bracket: neither the quoted one nor the one closing
    // CHAR_LENGTH( may end it.
    QString condition = text("TEST: T_X(NAME = ')' AND CHAR_LENGTH(WERT) > 0) DELETE FROM T_X;");
    const auto other = ScriptBlock::takeTest(condition);
    ASSERT_TRUE(other);
    EXPECT_EQ(ScriptBlock::testQuery(*other).table, u"T_X");
    EXPECT_EQ(ScriptBlock::testQuery(*other).condition, u"NAME = ')' AND CHAR_LENGTH(WERT) > 0");
    EXPECT_EQ(condition, u"DELETE FROM T_X;");

    // The keyword is accepted in lower case too.
    QString procedure = text("TEST: procedure(P_X)");
    EXPECT_EQ(ScriptBlock::testQuery(*ScriptBlock::takeTest(procedure)).condition,
        u"RDB$PROCEDURE_NAME='P_X'");

    // Without a head at the very start the result is empty and the block must stay untouched,
    // since it is ordinary SQL that still has to run.
    for (const char *notATest : {"INSERT INTO T VALUES ('TEST: TABLE(T)');", "-- TEST: TABLE(T)",
             "DELETE FROM T; TEST: TABLE(T)"}) {
        SCOPED_TRACE(notATest);
        QString unchanged = text(notATest);
        EXPECT_FALSE(ScriptBlock::takeTest(unchanged));
        EXPECT_EQ(unchanged, text(notATest));
    }
    // Once a block starts with the marker, a missing bracket or kind is an error and is not passed
    // on as SQL.
    for (const char *malformed : {"TEST: TABLE T_X", "TEST: TABLE(T_X", "TEST: (T_X)"}) {
        SCOPED_TRACE(malformed);
        QString block = text(malformed);
        EXPECT_THROW((void)ScriptBlock::takeTest(block), SchemaError);
    }
}

TEST(ScriptBlock, ChoosesTheBranch)
{
    // whenMissing is the text expected when the tested object does not exist, whenExists when it
    // does.
    struct Row
    {
        const char *name;
        const char *body;
        const char *whenMissing;
        const char *whenExists;
    };
    // Text without a marker counts as the branch for a missing object, so an existing one gives an
    // empty string, meaning nothing to run. Markers count only as words of their own in code.
    const Row rows[] = {
        {"plain", "CREATE A;", "CREATE A;", ""},
        {"then and else", "TESTTHEN: CREATE A;\nTESTELSE: ALTER A;", "CREATE A;", "ALTER A;"},
        {"then only", "TESTTHEN:\nCREATE A;", "CREATE A;", ""},
        {"else only", "CREATE A;\nTESTELSE:\nALTER A;", "CREATE A;", "ALTER A;"},
        {"marker in a string", "INSERT INTO T VALUES ('x TESTELSE: y');",
            "INSERT INTO T VALUES ('x TESTELSE: y');", ""},
        {"marker in a comment", "CREATE A; -- TESTELSE: no\nCREATE B;",
            "CREATE A; -- TESTELSE: no\nCREATE B;", ""},
        {"marker glued to a word", "UPDATE T SET XTESTELSE: = 1;", "UPDATE T SET XTESTELSE: = 1;",
            ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ScriptBlock::branch(text(row.body), false), text(row.whenMissing));
        EXPECT_EQ(ScriptBlock::branch(text(row.body), true), text(row.whenExists));
    }
}

TEST(ScriptBlock, TakesValueCommandsFromTheStart)
{
    using Type = ScriptBlock::ValueCommand::Type;
    // Each call takes one command off the front, so the third finds the INSERT and returns
    // nothing. The quoted semicolon belongs to the SELECT; the one after it separates the name.
    QString block = text("GETGENERATOR( G_X , 1 , NEU )\n"
                         "GETVALUE(SELECT MAX(ID) FROM T WHERE A = ';' ; GROESST)\n"
                         "INSERT INTO T VALUES (%NEU%);");
    const auto generator = ScriptBlock::takeValueCommand(block);
    ASSERT_TRUE(generator);
    EXPECT_EQ(generator->type, Type::Generator);
    EXPECT_EQ(generator->generator, u"G_X");
    EXPECT_EQ(generator->increment, u"1");
    EXPECT_EQ(generator->name, u"NEU");
    const auto value = ScriptBlock::takeValueCommand(block);
    ASSERT_TRUE(value);
    EXPECT_EQ(value->type, Type::Value);
    EXPECT_EQ(value->select, u"SELECT MAX(ID) FROM T WHERE A = ';'");
    EXPECT_EQ(value->name, u"GROESST");
    EXPECT_FALSE(ScriptBlock::takeValueCommand(block));
    EXPECT_EQ(block, u"INSERT INTO T VALUES (%NEU%);");

    // A missing closing bracket is tolerated here: the name then runs to the end of the text and
    // nothing is left of the block.
    QString unclosed = text("GETVALUE(SELECT 1 FROM RDB$DATABASE; EINS");
    const auto last = ScriptBlock::takeValueCommand(unclosed);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->name, u"EINS");
    EXPECT_TRUE(unclosed.isEmpty());

    QString inSql = text("INSERT INTO T VALUES ('GETVALUE(x; y)');");
    EXPECT_FALSE(ScriptBlock::takeValueCommand(inSql));
    // In turn too few arguments, an empty SELECT and an empty name.
    for (const char *malformed : {"GETGENERATOR(G_X)", "GETVALUE(; X)", "GETVALUE(SELECT 1;)"}) {
        SCOPED_TRACE(malformed);
        QString bad = text(malformed);
        EXPECT_THROW((void)ScriptBlock::takeValueCommand(bad), SchemaError);
    }
}

TEST(ScriptBlock, ReplacesMacrosInListOrder)
{
    ScriptVariables variables;
    variables.set(QStringLiteral("Id"), QStringLiteral("5"));
    variables.set(QStringLiteral("NAME"), QStringLiteral("%Id%"));
    // Names are matched without regard to case here, so this changes the first entry, which keeps
    // its spelling Id and its place before NAME.
    variables.set(QStringLiteral("ID"), QStringLiteral("7")); // same variable, new value
    EXPECT_EQ(variables.entries().size(), 2);
    QString sql = text("VALUES (%Id%, %ID%, '%NAME%')");
    // Id goes first and turns %Id% into 7, leaving %ID% alone. NAME then puts in a new %Id%, which
    // stays because the turn of Id is over.
    ErsetzeVariablen(sql, variables);
    // Case-sensitive macros; a value is not replaced again by an earlier variable.
    EXPECT_EQ(sql, u"VALUES (7, %ID%, '%Id%')");
}
