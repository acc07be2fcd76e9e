/*
 * Creates databases on the embedded engine, asks the engine's monitoring and system tables what it
 * made of them, and drops one again. The fixture's database shows the defaults, a second one an
 * explicit page size. The rest covers calls that do not fit the state of the connection or the
 * file.
 */
#include "DbFixture.h"

#include <db/Error.h>

#include <QFile>

using db::Query;
using db::Transaction;
using db::Value;

namespace {

class DatabaseTest : public DbFixture
{
};

TEST_F(DatabaseTest, CreatesWithItsOptionsAndDrops)
{
    EXPECT_TRUE(m_db.isAttached());
    EXPECT_EQ(m_db.path(), path());
    // The fixture passes no options to create(), so the values here are its defaults.
    EXPECT_EQ(scalar(QStringLiteral("SELECT MON$PAGE_SIZE FROM MON$DATABASE")), Value(8192));
    EXPECT_EQ(scalar(QStringLiteral("SELECT MON$SQL_DIALECT FROM MON$DATABASE")), Value(3));
    EXPECT_EQ(scalar(QStringLiteral("SELECT TRIM(RDB$CHARACTER_SET_NAME) FROM RDB$DATABASE")),
        Value(QStringLiteral("ISO8859_1")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT TRIM(MON$REMOTE_PROTOCOL) FROM MON$ATTACHMENTS "
                                    "WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION")),
        Value())
        << "embedded: no network protocol";
    EXPECT_EQ(scalar(QStringLiteral("SELECT TRIM(C.RDB$CHARACTER_SET_NAME) FROM MON$ATTACHMENTS A "
                                    "JOIN RDB$CHARACTER_SETS C "
                                    "ON C.RDB$CHARACTER_SET_ID = A.MON$CHARACTER_SET_ID "
                                    "WHERE A.MON$ATTACHMENT_ID = CURRENT_CONNECTION")),
        Value(QStringLiteral("ISO8859_1")))
        << "the connection's character set";

    db::Database big;
    const QString bigPath = m_dir.filePath(QStringLiteral("gross.fdb"));
    big.create(bigPath, credentials(), {.pageSize = 16384});
    {
        // The inner block ends the query and the transaction before the database is dropped.
        Transaction tr(big);
        Query q(tr, QStringLiteral("SELECT MON$PAGE_SIZE FROM MON$DATABASE"));
        EXPECT_EQ(q.scalar(), Value(16384));
    }
    EXPECT_THROW(big.attach(bigPath, credentials()), db::Error) << "already attached";
    EXPECT_THROW(big.create(bigPath, credentials()), db::Error);
    big.drop();
    EXPECT_FALSE(big.isAttached());
    EXPECT_FALSE(QFile::exists(bigPath));

    db::Database again;
    // An existing file is refused, not overwritten. The object stays unattached afterwards.
    EXPECT_THROW(again.create(path(), credentials()), db::Error) << "the file exists";
    again.detach(); // not attached: nothing to do
}

} // namespace
