/*
 * Feeds whole SQL scripts to StatementSplitter::split and compares the returned list with the
 * expected statements, in order and number. The table covers terminators within strings, quoted
 * names, q-strings and comments, and scripts that change the terminator with SET TERM. The
 * expected texts carry neither the terminator nor the SET TERM lines.
 */
#include <schema/StatementSplitter.h>

#include <gtest/gtest.h>

TEST(StatementSplitter, CutsOnlyAtTerminatorsInCode)
{
    struct Row
    {
        const char *name;
        const char *sql;
        // A comment ahead of a statement stays part of its text, while a piece with nothing but
        // blanks or comments yields no entry: ";; SELECT 1 FROM A;;" gives one statement. After
        // SET TERM ^ ; a semicolon is ordinary text, so "...('^');^" keeps its ";" at the end.
        std::vector<const char *> statements;
    };
    const Row rows[] = {
        {"plain", "SELECT 1 FROM A; SELECT 2 FROM B;", {"SELECT 1 FROM A", "SELECT 2 FROM B"}},
        {"last without terminator", "SELECT 1 FROM A", {"SELECT 1 FROM A"}},
        {"empty", "  \n ", {}},
        {"empty statements", ";; SELECT 1 FROM A;;", {"SELECT 1 FROM A"}},
        {"string with ; and --", "INSERT INTO T VALUES ('a;b -- c'); DELETE FROM T",
            {"INSERT INTO T VALUES ('a;b -- c')", "DELETE FROM T"}},
        {"doubled quote", "INSERT INTO T VALUES ('it''s; ok'); X",
            {"INSERT INTO T VALUES ('it''s; ok')", "X"}},
        {"quoted name", "SELECT \"A;B\" FROM T; X", {"SELECT \"A;B\" FROM T", "X"}},
        {"q-string", "SELECT q'{a;'b}' FROM T; X", {"SELECT q'{a;'b}' FROM T", "X"}},
        {"line comment", "-- don't; split\nSELECT 1 FROM A; X",
            {"-- don't; split\nSELECT 1 FROM A", "X"}},
        {"block comment", "/* a; 'b */ SELECT 1 FROM A; X", {"/* a; 'b */ SELECT 1 FROM A", "X"}},
        {"trailing comment dropped", "SELECT 1 FROM A; -- the end\n/* really */",
            {"SELECT 1 FROM A"}},
        {"procedure body",
            "SET TERM ^ ;\n"
            "CREATE PROCEDURE P RETURNS (R INTEGER) AS\nBEGIN\n  R = 1; -- one; two\n"
            "  SUSPEND;\nEND^\n"
            "SET TERM ; ^\n"
            "SELECT R FROM P;",
            {"CREATE PROCEDURE P RETURNS (R INTEGER) AS\nBEGIN\n  R = 1; -- one; two\n"
             "  SUSPEND;\nEND",
                "SELECT R FROM P"}},
        {"set term in lower case, two characters",
            "set term !! ;\nEXECUTE BLOCK AS BEGIN END!!\n-- comment; before\nset term ; !!\nX;",
            {"EXECUTE BLOCK AS BEGIN END", "X"}},
        {"terminator inside a string after set term", "SET TERM ^ ;\nINSERT INTO T VALUES ('^');^",
            {"INSERT INTO T VALUES ('^');"}},
    };
    for (const Row &row : rows) {
        // Names the row in a failure message, since all rows share one EXPECT_EQ.
        SCOPED_TRACE(row.name);
        QStringList expected;
        for (const char *statement : row.statements)
            expected.append(QString::fromUtf8(statement));
        EXPECT_EQ(StatementSplitter::split(QString::fromUtf8(row.sql)), expected);
    }
}
