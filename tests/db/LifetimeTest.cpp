// The handle rule (which Firebird calls end an interface's life) holds for this client, and
// db/ holds no Firebird reference once its objects are gone, whatever path they took.
#include "DbFixture.h"

#include <db/DataSet.h>
#include <db/Error.h>
#include <db/Events.h>
#include <db/Service.h>
#include <db/private/Lifetime.h>

#include <QCoreApplication>
#include <QFile>

using db::Query;
using db::Transaction;

namespace {

TEST(Lifetime, EndingCallsReleaseTheirInterface)
{
    QTemporaryDir dir;
    // The probe works on a file in a directory of this test's own. Each flag it returns stands for
    // one ending call, so a failure names the call that did not behave as expected.
    const db::detail::ReleaseRules rules
        = db::detail::probeReleaseRules(dir.filePath(QStringLiteral("probe.fdb")));
    EXPECT_TRUE(rules.transactionCommit);
    EXPECT_TRUE(rules.transactionRollback);
    EXPECT_TRUE(rules.resultSetClose);
    EXPECT_TRUE(rules.statementFree);
    EXPECT_TRUE(rules.blobClose);
    EXPECT_TRUE(rules.blobCancel);
    EXPECT_TRUE(rules.eventsCancel);
    EXPECT_TRUE(rules.attachmentDetach);
    EXPECT_TRUE(rules.attachmentDrop);
    EXPECT_TRUE(rules.serviceDetach);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("probe.fdb"))));
}

TEST(Lifetime, NothingIsLeftHeld)
{
    // The count is compared with its value at the start, not with zero, so references held before
    // this test do not matter.
    const long before = db::detail::heldFirebirdReferences();
    QTemporaryDir dir;
    {
        // Locals end in reverse order, so the database, declared first, goes last, after the
        // transactions, queries and events made on it.
        db::Database database;
        database.create(dir.filePath(QStringLiteral("t.fdb")), {.user = QStringLiteral("SYSDBA")});
        {
            Transaction ddl(database);
            Query q(ddl,
                QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, "
                               "N VARCHAR(10) NOT NULL, B BLOB SUB_TYPE TEXT)"));
            q.execute();
            // The table must be committed before tr prepares statements against it: another
            // transaction does not see uncommitted DDL.
            ddl.commit();
        }
        Transaction tr(database);
        Query ins(tr, QStringLiteral("INSERT INTO T VALUES (:ID, :N, :B) RETURNING ID"));
        for (int id = 1; id <= 3; ++id) {
            ins.setParam(QStringLiteral("ID"), id);
            ins.setParam(QStringLiteral("N"), QStringLiteral("Größe"));
            // 70000 characters are more than a 16-bit length can count (65535), so the blob
            // handling runs with long text too.
            ins.setParam(QStringLiteral("B"), QString(70000, QChar(u'ü')));
            ins.execute();
        }
        // B keeps the text bound in the last round; only N is null, so the row fails on N alone.
        ins.setParam(QStringLiteral("ID"), 9);
        ins.setNull(QStringLiteral("N"));
        EXPECT_THROW(ins.execute(), db::Error); // NOT NULL, with the catalogue lookup
        tr.commitRetaining();

        Query open(tr, QStringLiteral("SELECT ID, B FROM T"));
        open.execute();
        ASSERT_TRUE(open.next());
        EXPECT_EQ(open.field(1).asString().size(), 70000);

        Query neverRun(tr, QStringLiteral("SELECT * FROM T"));
        neverRun.prepare();

        db::Events events(database, {QStringLiteral("E")});
        events.registerEvents();
        // doomed listens for the same event as events but ends through its destructor while still
        // registered; events is unregistered by an explicit call further down.
        auto doomed = std::make_unique<db::Events>(database, QStringList{QStringLiteral("E")});
        doomed->registerEvents();
        {
            Transaction poster(database);
            Query post(poster, QStringLiteral("EXECUTE BLOCK AS BEGIN POST_EVENT 'E'; END"));
            post.execute();
            poster.commit();
        }
        doomed.reset();
        // Whatever the post queued for this thread runs here, after doomed is gone.
        QCoreApplication::processEvents();

        db::DataSet ds(tr);
        ds.setSql({.select = QStringLiteral("SELECT ID, N FROM T"),
            .update = QStringLiteral("UPDATE T SET N = :N WHERE ID = :OLD_ID")});
        ds.open();
        ds.setValue(QStringLiteral("N"), QStringLiteral("neu"));
        ds.post();

        Transaction forgotten(database);
        Query f(forgotten, QStringLiteral("SELECT COUNT(*) FROM T"));
        (void)f.scalar();

        db::Service service({});
        service.backup(
            {.database = database.path(), .file = dir.filePath(QStringLiteral("t.gbk"))});
        // The backup file does not exist, so the service also goes through a failed run before it
        // ends.
        EXPECT_THROW(service.restore({.file = dir.filePath(QStringLiteral("fehlt.gbk")),
                         .database = dir.filePath(QStringLiteral("x.fdb"))}),
            db::Error);
        events.unregisterEvents();
        // Queries and transactions end here, an open cursor and active transactions included.
    }
    EXPECT_EQ(db::detail::heldFirebirdReferences(), before);
}

} // namespace
