/*
 * Runs parseNamedParams over a table of SQL texts and compares three results: the SQL with each
 * recognised :NAME turned into ?, the distinct names, and for each ? the index of its name.
 * Comments, quoted text and PSQL bodies must come through unchanged, since a colon there does not
 * mark a parameter of the statement.
 */
#include <db/private/NamedParams.h>

#include <gtest/gtest.h>

using db::detail::parseNamedParams;

namespace {

TEST(NamedParams, ReplacesNamesOutsideCommentsAndQuotes)
{
    struct Row
    {
        const char *name;
        const char *in;
        const char *out;
        // Upper case, each name once, in order of first use: :Tier and :TIER both give TIER.
        QStringList names;
        // One entry per ?, an index into names: (:B, :A, :B) gives the names B, A and the
        // positions 0, 1, 0, so one value can serve several placeholders.
        std::vector<int> positions;
    };
    // In EXECUTE BLOCK the part before AS takes parameters, while :N in the body is a block
    // variable. In q'{:X '}' the inner quote does not end the literal, }' does.
    const Row rows[] = {
        {"plain", "SELECT * FROM T WHERE ID = :ID", "SELECT * FROM T WHERE ID = ?", {"ID"}, {0}},
        {"repeated, any case", "WHERE (:Tier IS NULL OR TIER = :TIER) AND D > :ab",
            "WHERE (? IS NULL OR TIER = ?) AND D > ?", {"TIER", "AB"}, {0, 0, 1}},
        {"line comment", "SELECT 1 -- :NOT here\nFROM T WHERE A=:A",
            "SELECT 1 -- :NOT here\nFROM T WHERE A=?", {"A"}, {0}},
        {"block comment", "SELECT /* :X ' */ :Y FROM T", "SELECT /* :X ' */ ? FROM T", {"Y"}, {0}},
        {"string with doubled quote", "WHERE N = 'it''s :NO' AND M = :M",
            "WHERE N = 'it''s :NO' AND M = ?", {"M"}, {0}},
        {"quoted identifier", "SELECT \":X\" FROM T WHERE A = :A_1$",
            "SELECT \":X\" FROM T WHERE A = ?", {"A_1$"}, {0}},
        {"alternative quoting", "SELECT q'{:X '}' FROM T WHERE A = :A",
            "SELECT q'{:X '}' FROM T WHERE A = ?", {"A"}, {0}},
        {"names in order of first use", "VALUES (:B, :A, :B)", "VALUES (?, ?, ?)", {"B", "A"},
            {0, 1, 0}},
        {"lone colon and digits", "SELECT a :1, ':' FROM T", "SELECT a :1, ':' FROM T", {}, {}},
        {"unterminated comment", "SELECT :A /* :B", "SELECT ? /* :B", {"A"}, {0}},
        {"DDL keeps PSQL variables", "CREATE PROCEDURE P (X INT) AS BEGIN Y = :X; END",
            "CREATE PROCEDURE P (X INT) AS BEGIN Y = :X; END", {}, {}},
        {"DDL after a comment", "/* c */ create or alter trigger t as begin x = :y; end",
            "/* c */ create or alter trigger t as begin x = :y; end", {}, {}},
        {"EXECUTE BLOCK: header only",
            "EXECUTE BLOCK (N INTEGER = :N) RETURNS (I INTEGER) AS BEGIN I = :N; SUSPEND; END",
            "EXECUTE BLOCK (N INTEGER = ?) RETURNS (I INTEGER) AS BEGIN I = :N; SUSPEND; END",
            {"N"}, {0}},
        {"AS as an alias is not a block", "SELECT X AS Y FROM T WHERE A = :A",
            "SELECT X AS Y FROM T WHERE A = ?", {"A"}, {0}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const auto parsed = parseNamedParams(QString::fromUtf8(row.in));
        EXPECT_EQ(parsed.sql.toStdString(), row.out);
        EXPECT_EQ(parsed.names, row.names);
        EXPECT_EQ(parsed.positions, row.positions);
    }
}

} // namespace
