/*
 * Runs queries against a Firebird database to check parameters, results, errors and the start of
 * transactions. SetUp makes the tables and the generator for each test, which then opens a
 * Transaction and binds Query objects to it. Values go in by parameter name and come back through
 * next and field, or through scalar, which executes by itself. Rows a test needs beforehand go in
 * through exec before its transaction is made.
 */
#include "DbFixture.h"

#include <db/Error.h>

using db::Bytes;
using db::Decimal;
using db::Query;
using db::Transaction;
using db::Value;

namespace {

class QueryTest : public DbFixture
{
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        // All columns of T_TYPES but ID may be null, so a row can be inserted with its ID alone
        // and then have a single column filled.
        exec({"CREATE TABLE T_TYPES (ID INTEGER NOT NULL PRIMARY KEY, S SMALLINT, I INTEGER, "
              "B BIGINT, N NUMERIC(15,4), N2 NUMERIC(9,2), D DOUBLE PRECISION, F FLOAT, DT DATE, "
              "TM TIME, TS TIMESTAMP, C CHAR(5), V VARCHAR(40), BO BOOLEAN, FL CHAR(1), "
              "TB BLOB SUB_TYPE TEXT, BB BLOB SUB_TYPE BINARY)",
            "CREATE TABLE T_KUH (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40), "
            "GEBDAT DATE)",
            "CREATE GENERATOR G_KUH"});
    }
};

// Gives the byte values 0 to 255 in turn, repeat times, so zero bytes and bytes that are no valid
// text are in the data; 300 rounds make 76800 bytes.
QByteArray allBytes(int repeat)
{
    QByteArray b;
    for (int r = 0; r < repeat; ++r)
        for (int i = 0; i < 256; ++i)
            b.append(char(i));
    return b;
}

TEST_F(QueryTest, EveryTypeRoundTrips)
{
    struct Row
    {
        const char *column;
        Value in;
        // What reading back gives. It differs from in where the column decides: Decimal{12345, 2}
        // is 123.45 and returns from NUMERIC(15,4) as 1234500 with scale 4.
        Value out;
    };
    const QString longText = QString(50000, QChar(u'ä')) + QStringLiteral("Ende");
    // Many values sit at an edge: the largest and smallest integers, the dates 0001-01-01 and
    // 9999-12-31, and -0.0001, whose sign must survive a whole part of zero. The double 1.23456 is
    // rounded to the four places of N, 1.2346.
    const Row rows[] = {
        {"S", 32767, 32767},
        {"S", -32768, -32768},
        {"I", 2147483647, 2147483647},
        {"I", QStringLiteral("42"), 42}, // the engine converts a text
        {"B", qint64(9223372036854775807LL), qint64(9223372036854775807LL)},
        {"B", qint64(-9223372036854775807LL - 1), qint64(-9223372036854775807LL - 1)},
        {"N", Decimal{999999999999999LL, 4}, Decimal{999999999999999LL, 4}},
        {"N", Decimal{-999999999999999LL, 4}, Decimal{-999999999999999LL, 4}},
        {"N", Decimal{-1, 4}, Decimal{-1, 4}},
        {"N", Decimal{12345, 2}, Decimal{1234500, 4}},
        {"N", 7, Decimal{70000, 4}},
        {"N", 1.23456, Decimal{12346, 4}},
        {"N2", Decimal{-12345678, 2}, Decimal{-12345678, 2}},
        {"D", 0.1, 0.1},
        {"D", -1.0e300, -1.0e300},
        {"F", 1.5, 1.5},
        {"DT", QDate(1858, 11, 17), QDate(1858, 11, 17)},
        {"DT", QDate(2024, 2, 29), QDate(2024, 2, 29)},
        {"DT", QDate(1, 1, 1), QDate(1, 1, 1)},
        {"DT", QDate(9999, 12, 31), QDate(9999, 12, 31)},
        {"TM", QTime(23, 59, 59, 999), QTime(23, 59, 59, 999)},
        {"TS", QDateTime(QDate(2024, 3, 15), QTime(6, 5, 4, 321)),
            QDateTime(QDate(2024, 3, 15), QTime(6, 5, 4, 321))},
        {"C", QStringLiteral("ab"), QStringLiteral("ab   ")}, // CHAR keeps its padding
        {"V", QStringLiteral("Kuh Bärbel Größe"), QStringLiteral("Kuh Bärbel Größe")},
        {"V", QStringLiteral(""), QStringLiteral("")},
        {"BO", true, true},
        {"BO", false, false},
        {"FL", true, QStringLiteral("T")}, // flags are 'T'/'F' letters
        {"FL", false, QStringLiteral("F")},
        {"TB", longText, longText},
        {"TB", QStringLiteral(""), QStringLiteral("")},
        {"BB", Bytes{allBytes(300)}, Bytes{allBytes(300)}},
        {"V", std::monostate{}, std::monostate{}},
        {"TB", std::monostate{}, std::monostate{}},
        {"N", std::monostate{}, std::monostate{}},
    };
    Transaction tr(m_db);
    Query ins(tr, QStringLiteral("INSERT INTO T_TYPES (ID) VALUES (:ID)"));
    int id = 0;
    for (const Row &row : rows) {
        // The trace is built before id goes up, so it shows the index in rows counted from 0: the
        // first row is traced as 0 and stored with ID 1.
        SCOPED_TRACE(row.column + std::string(" row ") + std::to_string(id));
        ins.setParam(QStringLiteral("ID"), ++id);
        ins.execute();
        // A column name cannot be a parameter, so it is put into the text; a new Query per row
        // lets :VALUE take the type of that column.
        Query upd(tr,
            QStringLiteral("UPDATE T_TYPES SET %1 = :VALUE WHERE ID = :ID")
                .arg(QLatin1String(row.column)));
        upd.setParam(QStringLiteral("VALUE"), row.in);
        upd.setParam(QStringLiteral("ID"), id);
        upd.execute();
        EXPECT_EQ(upd.rowsAffected(), 1);
        Query sel(tr,
            QStringLiteral("SELECT %1 FROM T_TYPES WHERE ID = :ID").arg(QLatin1String(row.column)));
        sel.setParam(QStringLiteral("ID"), id);
        EXPECT_EQ(sel.scalar(), row.out);
    }
}

TEST_F(QueryTest, PreparedOnceExecutedManyWithGrowingValues)
{
    Transaction tr(m_db);
    Query ins(tr, QStringLiteral("INSERT INTO T_KUH (ID, NAME, GEBDAT) VALUES (:ID, :NAME, :GEB)"));
    for (int i = 1; i <= 50; ++i) {
        ins.setParam(QStringLiteral("ID"), i);
        // Lengths run from 1 to 40, the width of NAME: i = 39 gives 40 characters, i = 40 gives 1.
        // A value must neither be cut to an earlier length nor keep the rest of a longer one.
        ins.setParam(QStringLiteral("NAME"), QString(i % 40 + 1, QChar(u'x')));
        // Each third round binds null and the next one a date again, so a null must not stick to
        // the parameter.
        if (i % 3 == 0)
            ins.setNull(QStringLiteral("GEB"));
        else
            ins.setParam(QStringLiteral("GEB"), QDate(2020, 1, 1).addDays(i));
        ins.execute();
    }
    Query sel(tr, QStringLiteral("SELECT ID, NAME, GEBDAT FROM T_KUH ORDER BY ID"));
    sel.execute();
    int count = 0;
    while (sel.next()) {
        ++count;
        // The IDs 1 to 50 come sorted, so count is also the ID, and the expected length and null
        // follow from it. Field names match in any case.
        EXPECT_EQ(sel.field(QStringLiteral("id")).asInt(0), count);
        EXPECT_EQ(sel.field(QStringLiteral("NAME")).asString().size(), count % 40 + 1);
        EXPECT_EQ(sel.field(QStringLiteral("GebDat")).isNull(), count % 3 == 0);
    }
    EXPECT_EQ(count, 50);
    EXPECT_FALSE(sel.next()) << "no more rows stays no more rows";
    EXPECT_FALSE(sel.isOpen());
}

TEST_F(QueryTest, NamedParametersRepeatAndMustBeSet)
{
    exec({"INSERT INTO T_KUH (ID, NAME) VALUES (1, 'Berta')",
        "INSERT INTO T_KUH (ID, NAME) VALUES (2, 'Anna')"});
    Transaction tr(m_db);
    // The names in the comment and in the string literal are no parameters; the two uses of :ID
    // share one value.
    Query q(tr,
        QStringLiteral("SELECT COUNT(*) FROM T_KUH -- :NICHT im Kommentar\n"
                       "WHERE (:ID IS NULL OR ID = :ID) AND NAME <> ':KEIN'"));
    EXPECT_EQ(q.paramNames(), QStringList{QStringLiteral("ID")});
    try {
        q.execute();
        FAIL() << "an unset parameter must be refused";
    } catch (const db::Error &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Der Parameter :ID ist nicht gesetzt."));
    }
    // Null makes the first half of the condition true, so both rows count; ID 2 then leaves one.
    q.setNull(QStringLiteral("ID"));
    EXPECT_EQ(q.scalar(), Value(qint64(2)));
    q.setParam(QStringLiteral("id"), 2);
    EXPECT_EQ(q.scalar(), Value(qint64(1)));
    // Cleared parameters count as unset again, unlike null, which is a value of its own.
    q.clearParams();
    EXPECT_THROW(q.execute(), db::Error);
    EXPECT_THROW(q.setParam(QStringLiteral("UNBEKANNT"), 1), db::Error);
}

TEST_F(QueryTest, ProceduresReturningAndSelectableOutputs)
{
    exec(
        {"CREATE PROCEDURE P_DOPPELT (X INTEGER, T VARCHAR(30)) RETURNS (Y INTEGER, U VARCHAR(40)) "
         "AS BEGIN Y = :X * 2; U = :T || '!'; END",
            "CREATE PROCEDURE P_REIHE (N INTEGER) RETURNS (I INTEGER) AS BEGIN I = 1; "
            "WHILE (I <= :N) DO BEGIN SUSPEND; I = I + 1; END END"});
    Transaction tr(m_db);
    Query proc(tr, QStringLiteral("EXECUTE PROCEDURE P_DOPPELT(:X, :T)"));
    proc.setParam(QStringLiteral("X"), 21);
    proc.setParam(QStringLiteral("T"), QStringLiteral("Größe"));
    proc.execute();
    ASSERT_TRUE(proc.next());
    EXPECT_EQ(proc.field(QStringLiteral("Y")).asInt(0), 42);
    EXPECT_EQ(proc.field(QStringLiteral("U")).asString(), QStringLiteral("Größe!"));
    EXPECT_FALSE(proc.next()) << "the output row comes once";

    Query series(tr, QStringLiteral("SELECT I FROM P_REIHE(:N)"));
    series.setParam(QStringLiteral("N"), 3);
    series.execute();
    QList<int> seen;
    while (series.next())
        seen.append(series.field(0).asInt(0));
    EXPECT_EQ(seen, (QList<int>{1, 2, 3}));

    Query ret(tr,
        QStringLiteral("INSERT INTO T_KUH (ID, NAME) VALUES (GEN_ID(G_KUH, 1), :NAME) "
                       "RETURNING ID, NAME"));
    // The same statement runs twice and the new generator gives 1, then 2. The second next is
    // false because RETURNING yields one row per run.
    for (int expected = 1; expected <= 2; ++expected) {
        ret.setParam(QStringLiteral("NAME"), QStringLiteral("Kuh"));
        ret.execute();
        ASSERT_TRUE(ret.next());
        EXPECT_EQ(ret.field(QStringLiteral("ID")).asInt(0), expected);
        EXPECT_FALSE(ret.next());
    }
}

TEST_F(QueryTest, FieldsAndErrors)
{
    exec({"INSERT INTO T_KUH (ID, NAME, GEBDAT) VALUES (1, 'Berta', '2020-05-01')"});
    Transaction tr(m_db);
    Query q(tr, QStringLiteral("SELECT ID AS NR, NAME, GEBDAT FROM T_KUH"));
    EXPECT_EQ(q.columnCount(), 3);
    EXPECT_EQ(q.columnName(0), QStringLiteral("NR"));
    EXPECT_EQ(q.columnIndex(QStringLiteral("gebdat")), 2);
    EXPECT_EQ(q.columnIndex(QStringLiteral("FEHLT")), -1);
    q.execute();
    EXPECT_THROW((void)q.value(0), db::Error) << "before the first row";
    ASSERT_TRUE(q.next());
    EXPECT_THROW((void)q.field(QStringLiteral("FEHLT")), db::Error);
    const db::Field geb = q.field(QStringLiteral("GEBDAT"));
    EXPECT_EQ(geb.asDate(), QDate(2020, 5, 1));
    EXPECT_EQ(geb.asString(), QStringLiteral("01.05.2020"));
    EXPECT_THROW((void)geb.toInt(), db::Error);
    EXPECT_FALSE(q.next());
    EXPECT_EQ(geb.asDate(), QDate(2020, 5, 1)) << "a Field is a copy";

    struct Bad
    {
        const char *name;
        const char *sql;
        const char *param;
        Value value;
    };
    const Bad bad[] = {
        {"syntax", "SELEKT 1 FROM RDB$DATABASE", nullptr, {}},
        {"text too long", "UPDATE T_KUH SET NAME = :X", "X", QString(41, QChar(u'x'))},
        {"not a number", "UPDATE T_KUH SET ID = :X", "X", QStringLiteral("zwölf")},
    };
    for (const Bad &b : bad) {
        SCOPED_TRACE(b.name);
        // The constructor and setParam stand outside the try, so even the syntax error has to come
        // from execute.
        Query e(tr, QString::fromUtf8(b.sql));
        if (b.param)
            e.setParam(QString::fromLatin1(b.param), b.value);
        try {
            e.execute();
            FAIL() << "should fail";
        } catch (const db::Error &err) {
            EXPECT_TRUE(err.isEngineError());
            // The error carries the SQL as written, with :X and not with the ? that replaces it.
            EXPECT_EQ(err.sql(), QString::fromUtf8(b.sql));
            EXPECT_NE(err.status().sqlCode, 0);
        }
    }
}

TEST_F(QueryTest, StatementsStartAnInactiveTransaction)
{
    Transaction tr(m_db);
    // Making the Transaction does not start it; the first scalar does, and the one after the
    // commit starts it again without a new Query.
    EXPECT_FALSE(tr.isActive());
    Query q(tr, QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
    EXPECT_EQ(q.scalar(), Value(1));
    EXPECT_TRUE(tr.isActive());
    tr.commit();
    EXPECT_FALSE(tr.isActive());
    EXPECT_EQ(q.scalar(), Value(1)) << "the prepared statement outlives the transaction";
}

} // namespace
