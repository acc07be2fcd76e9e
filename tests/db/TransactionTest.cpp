/*
 * Checks what transactions see of one another, what happens to cursors and uncommitted rows when
 * they end, and how their options reach the engine. Several transactions share the fixture's one
 * attachment, and a statement starts its transaction if that is not active, so many tests never
 * call start. The insert and count helpers work inside the transaction they are given and leave it
 * open; ending it is up to the test. Where a result must be seen from outside, it is read through
 * the fixture's scalar.
 */
#include "DbFixture.h"

#include <db/Error.h>

#include <thread>

using db::Isolation;
using db::Query;
using db::Transaction;
using db::Value;

namespace {

class TransactionTest : public DbFixture
{
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        exec({"CREATE TABLE T_KUH (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40))"});
    }

    // Does not commit, so the caller decides whether the row stays.
    static void insert(Transaction &tr, int id, const QString &name = QStringLiteral("Kuh"))
    {
        Query q(tr, QStringLiteral("INSERT INTO T_KUH (ID, NAME) VALUES (:ID, :NAME)"));
        q.setParam(QStringLiteral("ID"), id);
        q.setParam(QStringLiteral("NAME"), name);
        q.execute();
    }

    static qint64 count(Transaction &tr)
    {
        Query q(tr, QStringLiteral("SELECT COUNT(*) FROM T_KUH"));
        // std::get throws if the engine's count does not arrive as a 64-bit integer, so a wrong
        // type shows up too.
        return std::get<qint64>(q.scalar());
    }
};

TEST_F(TransactionTest, TwoTransactionsSeeEachOthersWorkOnlyAfterCommit)
{
    Transaction writer(m_db, {}, QStringLiteral("TAWriter"));
    Transaction readCommitted(m_db, {.isolation = Isolation::ReadCommitted});
    Transaction snapshot(m_db, {.isolation = Isolation::Snapshot});
    // Started by hand, so that its view is fixed before the insert; the other two start with their
    // first statement.
    snapshot.start();

    insert(writer, 1);
    EXPECT_EQ(count(writer), 1);
    EXPECT_EQ(count(readCommitted), 0);
    EXPECT_EQ(count(snapshot), 0);

    writer.commit();
    EXPECT_FALSE(writer.isActive());
    EXPECT_EQ(count(readCommitted), 1);
    EXPECT_EQ(count(snapshot), 0) << "a snapshot keeps the view of its start";
    // Ends the old view. The next count starts the transaction anew and takes a fresh one, which
    // holds the row.
    snapshot.commit();
    EXPECT_EQ(count(snapshot), 1) << "restarted by the statement";

    // And the other way round, on the same attachment.
    insert(readCommitted, 2);
    EXPECT_EQ(count(writer), 1);
    readCommitted.commit();
    // The writer ends its own transaction before it counts again, so the check does not depend on
    // whether its default isolation would have kept the earlier view.
    writer.commit();
    EXPECT_EQ(count(writer), 2);
}

TEST_F(TransactionTest, CommitRetainingKeepsAnOpenCursorUsable)
{
    Transaction tr(m_db);
    for (int id = 1; id <= 10; ++id)
        insert(tr, id);
    tr.commit();

    Query cursor(tr, QStringLiteral("SELECT ID FROM T_KUH ORDER BY ID"));
    cursor.execute();
    for (int id = 1; id <= 3; ++id) {
        ASSERT_TRUE(cursor.next());
        EXPECT_EQ(cursor.field(0).asInt(0), id);
    }
    // Runs in the cursor's own transaction while three of its ten rows have been read, so there is
    // work to commit while the cursor stands in the middle.
    Query upd(tr, QStringLiteral("UPDATE T_KUH SET NAME = 'Berta' WHERE ID = 1"));
    upd.execute();
    tr.commitRetaining();
    EXPECT_TRUE(tr.isActive());
    EXPECT_TRUE(cursor.isOpen());
    // Goes on from the third row: the increment comes before the comparison, so the next row must
    // be 4. The final 10 shows that the cursor did not stop early.
    int id = 3;
    while (cursor.next())
        EXPECT_EQ(cursor.field(0).asInt(0), ++id);
    EXPECT_EQ(id, 10);
    EXPECT_EQ(scalar(QStringLiteral("SELECT NAME FROM T_KUH WHERE ID = 1")),
        Value(QStringLiteral("Berta")))
        << "the retained commit is visible to others";
}

TEST_F(TransactionTest, RollbackRetainingUndoesAndKeepsTheContext)
{
    Transaction tr(m_db);
    insert(tr, 1);
    // Row 1 is kept by this commit, so the rollback below can reach back only as far as here and
    // takes row 2 alone.
    tr.commitRetaining();
    insert(tr, 2);
    tr.rollbackRetaining();
    EXPECT_TRUE(tr.isActive());
    EXPECT_EQ(count(tr), 1);
    insert(tr, 3);
    tr.commit();
    // Row 3 was added after the rollback in the same transaction, so "1,3" shows both that row 2
    // is gone and that work could go on.
    EXPECT_EQ(scalar(QStringLiteral("SELECT LIST(ID) FROM (SELECT ID FROM T_KUH ORDER BY ID)")),
        Value(QStringLiteral("1,3")));
}

TEST_F(TransactionTest, CommitAndRollbackEndOpenCursors)
{
    Transaction tr(m_db);
    insert(tr, 1);
    // With two rows and one of them read, another is still due; next can return false only because
    // the commit closed the cursor.
    insert(tr, 2);
    Query cursor(tr, QStringLiteral("SELECT ID FROM T_KUH"));
    cursor.execute();
    ASSERT_TRUE(cursor.next());
    tr.commit();
    EXPECT_FALSE(cursor.isOpen());
    EXPECT_FALSE(cursor.next());
    // The same query object can be executed again and starts the transaction once more.
    cursor.execute();
    ASSERT_TRUE(cursor.next());
    tr.rollback();
    EXPECT_FALSE(cursor.next());
    tr.rollback(); // rollback of an inactive transaction does nothing
    tr.commit();
}

TEST_F(TransactionTest, DestroyedActiveTransactionRollsBack)
{
    {
        Transaction tr(m_db);
        insert(tr, 1);
        // Declared after the transaction and so destroyed before it; the transaction is then still
        // active and its destructor takes the insert back.
        Query open(tr, QStringLiteral("SELECT ID FROM T_KUH"));
        open.execute();
    }
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM T_KUH")), Value(qint64(0)));
}

TEST_F(TransactionTest, OptionsReachTheEngine)
{
    exec({"INSERT INTO T_KUH (ID, NAME) VALUES (1, 'Anna')"});
    // Stays uncommitted and so holds the row for the two clashes below.
    Transaction holder(m_db);
    Query hold(holder, QStringLiteral("UPDATE T_KUH SET NAME = 'Berta' WHERE ID = 1"));
    hold.execute();

    // Without waiting the clash fails at once. With it the test would hang, as holder is committed
    // further down in the same thread.
    Transaction noWait(m_db, {.isolation = Isolation::ReadCommitted, .wait = false});
    Query clash(noWait, QStringLiteral("UPDATE T_KUH SET NAME = 'Clara' WHERE ID = 1"));
    try {
        clash.execute();
        FAIL() << "the row is locked by another transaction";
    } catch (const db::Error &e) {
        EXPECT_TRUE(e.isLockConflict()) << e.what();
    }

    Transaction readOnly(m_db, {.readOnly = true});
    Query write(readOnly, QStringLiteral("INSERT INTO T_KUH (ID) VALUES (2)"));
    EXPECT_THROW(write.execute(), db::Error);

    // Read committed without record versions waits for (here: refuses) uncommitted rows.
    Transaction noVersion(m_db, {.isolation = Isolation::ReadCommittedNoVersion, .wait = false});
    Query read(noVersion, QStringLiteral("SELECT NAME FROM T_KUH WHERE ID = 1"));
    EXPECT_THROW((void)read.scalar(), db::Error);
    // With the change committed, the query that was refused before now runs unchanged and reads
    // the new name.
    holder.commit();
    EXPECT_EQ(read.scalar(), Value(QStringLiteral("Berta")));

    // The read above left the transaction open, and starting it a second time is an error.
    EXPECT_THROW(noVersion.start(), db::Error) << "already active";
}

TEST_F(TransactionTest, DetachRollsBackForgottenTransactionsAndQueriesLiveOn)
{
    Transaction tr(m_db, {}, QStringLiteral("TAVergessen"));
    Query count(tr, QStringLiteral("SELECT COUNT(*) FROM T_KUH"));
    insert(tr, 1);
    // The row is there before the detach, so the 0 at the end can only come from a rollback.
    EXPECT_EQ(count.scalar(), Value(qint64(1)));
    m_db.detach();
    EXPECT_FALSE(tr.isActive());
    EXPECT_FALSE(m_db.isAttached());
    EXPECT_THROW((void)count.scalar(), db::Error) << "no attachment";
    // As after a restore: attached again, the same objects work on.
    m_db.attach(path(), credentials());
    EXPECT_EQ(count.scalar(), Value(qint64(0)));
}

TEST_F(TransactionTest, WorkerThreadsReadThroughTheirOwnTransactions)
{
    Transaction tr(m_db);
    Query ins(tr, QStringLiteral("INSERT INTO T_KUH (ID, NAME) VALUES (:ID, :NAME)"));
    for (int id = 1; id <= 500; ++id) {
        // One query is executed 500 times with new parameter values.
        ins.setParam(QStringLiteral("ID"), id);
        ins.setParam(QStringLiteral("NAME"), QStringLiteral("Kuh Nr. %1 Größe").arg(id));
        ins.execute();
    }
    tr.commit();

    constexpr int workers = 4;
    // A worker writes to its own slot alone, and the main thread reads the slots after the joins,
    // so no lock is needed.
    qint64 sums[workers] = {};
    QString errors[workers];
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w) {
        // The number is captured by value, because the loop changes w while the threads run; the
        // arrays are captured by reference and outlive the threads.
        threads.emplace_back([&, w] {
            // An exception that leaves a thread's function ends the whole program, so it is kept
            // as text and checked in the main thread.
            try {
                for (int round = 0; round < 5; ++round) {
                    Transaction own(
                        m_db, {.isolation = Isolation::ReadCommitted, .readOnly = true});
                    Query q(own, QStringLiteral("SELECT ID, NAME FROM T_KUH"));
                    q.execute();
                    while (q.next()) {
                        if (!q.field(1).asString().endsWith(QStringLiteral("Größe")))
                            throw std::runtime_error("umlaut lost");
                        sums[w] += q.field(0).asInt(0);
                    }
                    own.commit();
                }
            } catch (const std::exception &e) {
                errors[w] = QString::fromUtf8(e.what());
            }
        });
    }
    // The main thread keeps writing meanwhile, in its own transaction.
    for (int id = 1000; id < 1050; ++id)
        insert(tr, id);
    // The rows from 1000 on are never committed. Read committed workers must not see them, so the
    // sums do not depend on timing.
    tr.rollback();
    for (std::thread &t : threads)
        t.join();
    for (int w = 0; w < workers; ++w) {
        EXPECT_EQ(errors[w], QString());
        // The IDs from 1 to 500 add up to 500 * 501 / 2 = 125250, and five rounds make 626250. A
        // lost or doubled row, or a glimpse of the main thread's rows, changes the sum.
        EXPECT_EQ(sums[w], 5 * 500 * 501 / 2);
    }
}

} // namespace
