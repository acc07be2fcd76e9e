// Text is ISO8859_1 on the wire and QString above db/.
#include "DbFixture.h"

#include <db/Error.h>

#include <QProcess>
#include <QStandardPaths>

using db::Query;
using db::Transaction;
using db::Value;

namespace {

// Its umlauts and the ß each take one byte in ISO8859_1 but two in UTF-8, so a missed or doubled
// conversion changes the text and breaks the comparisons.
const QString kuh = QStringLiteral("Kuh Bärbel Größe");

class TextTest : public DbFixture
{
protected:
    void SetUp() override
    {
        // The base class goes first, because exec needs its database. The procedure puts an umlaut
        // of its own before its parameter, so text from the stored source and text from the client
        // meet in one result.
        DbFixture::SetUp();
        exec({"CREATE TABLE T_TEXT (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40), "
              "BEM BLOB SUB_TYPE TEXT, KURZ CHAR(20))",
            "CREATE PROCEDURE P_GRUSS (NAME VARCHAR(40)) RETURNS (GRUSS VARCHAR(60)) "
            "AS BEGIN GRUSS = 'Grüß ' || :NAME; END"});
    }
};

TEST_F(TextTest, UmlautsSurviveEveryPath)
{
    Transaction tr(m_db);
    // In the SQL text itself.
    Query literal(tr,
        QStringLiteral("INSERT INTO T_TEXT (ID, NAME, BEM, KURZ) "
                       "VALUES (1, 'Kuh Bärbel Größe', 'Kuh Bärbel Größe', "
                       "'Kuh Bärbel Größe')"));
    literal.execute();
    // As parameters, to a VARCHAR, a text blob and a CHAR.
    Query param(tr,
        QStringLiteral("INSERT INTO T_TEXT (ID, NAME, BEM, KURZ) "
                       "VALUES (2, :NAME, :NAME, :NAME)"));
    // One call fills all three places where :NAME stands.
    param.setParam(QStringLiteral("NAME"), kuh);
    param.execute();
    tr.commit();

    // TRIM is needed because CHAR(20) pads with blanks: the text has 16 characters, so four would
    // follow it. The transaction was committed above and begins again with this query.
    Query sel(tr, QStringLiteral("SELECT NAME, BEM, TRIM(KURZ) FROM T_TEXT ORDER BY ID"));
    sel.execute();
    // Row 1 was written through the SQL text and row 2 through parameters; both must read the
    // same.
    for (int row = 1; row <= 2; ++row) {
        SCOPED_TRACE(row);
        ASSERT_TRUE(sel.next());
        for (int col = 0; col < 3; ++col)
            EXPECT_EQ(sel.field(col).asString(), kuh);
    }
    // In a WHERE parameter and a procedure output.
    Query where(tr, QStringLiteral("SELECT COUNT(*) FROM T_TEXT WHERE NAME = :N AND BEM = :N"));
    where.setParam(QStringLiteral("N"), kuh);
    // Both rows have to match, in the VARCHAR and in the blob.
    EXPECT_EQ(where.scalar(), Value(qint64(2)));
    Query proc(tr, QStringLiteral("EXECUTE PROCEDURE P_GRUSS(:N)"));
    proc.setParam(QStringLiteral("N"), kuh);
    proc.execute();
    ASSERT_TRUE(proc.next());
    EXPECT_EQ(proc.field(QStringLiteral("GRUSS")).asString(), QStringLiteral("Grüß ") + kuh);
}

TEST_F(TextTest, TextOutsideLatin1IsRefused)
{
    Transaction tr(m_db);
    Query ins(tr, QStringLiteral("INSERT INTO T_TEXT (ID, NAME, BEM) VALUES (1, :NAME, :BEM)"));
    // The value is refused when it is set, before anything is sent. The message names a character
    // once even if it occurs twice: "€ 5 ✓ €" gives "€ ✓".
    try {
        ins.setParam(QStringLiteral("NAME"), QStringLiteral("Kuh € 5 ✓ €"));
        FAIL() << "the euro sign is not in ISO8859_1";
    } catch (const db::Error &e) {
        EXPECT_EQ(e.message(),
            QStringLiteral("Der Text enthält Zeichen, die die Datenbank nicht speichern "
                           "kann: € ✓"));
    }
    EXPECT_THROW(ins.setParam(QStringLiteral("BEM"), QStringLiteral("Kuh 🐄")), db::Error);
    // SQL text is checked later than a parameter: the query can be built and throws when executed.
    Query sqlText(tr, QStringLiteral("SELECT 'Ω' FROM RDB$DATABASE"));
    EXPECT_THROW(sqlText.execute(), db::Error);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM T_TEXT")), Value(qint64(0)));
}

// A client we did not write reads what we stored, umlauts included.
TEST_F(TextTest, IsqlReadsWhatWeWrote)
{
    const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    if (isql.isEmpty())
        GTEST_SKIP() << "isql-fb is not installed";
    {
        Transaction tr(m_db);
        Query ins(tr, QStringLiteral("INSERT INTO T_TEXT (ID, NAME) VALUES (1, :NAME)"));
        ins.setParam(QStringLiteral("NAME"), kuh);
        ins.execute();
        // The commit makes the row visible to another client, and the detach below gives up this
        // connection before that client opens the file.
        tr.commit();
    }
    m_db.detach();
    QProcess p;
    // isql is asked for UTF8, so the engine has to convert the stored ISO8859_1 text; the output
    // is decoded as UTF-8 to match.
    p.start(isql,
        {QStringLiteral("-q"), QStringLiteral("-ch"), QStringLiteral("UTF8"), QStringLiteral("-u"),
            QStringLiteral("SYSDBA"), path()});
    ASSERT_TRUE(p.waitForStarted());
    p.write("SELECT NAME FROM T_TEXT;\n");
    // Ends the input, which lets isql finish; otherwise the wait below would run into its 60
    // seconds.
    p.closeWriteChannel();
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    // A search and not a comparison, since isql also prints a heading and pads the column.
    EXPECT_TRUE(out.contains(kuh)) << out.toStdString();
}

} // namespace
