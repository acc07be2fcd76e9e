/*
 * Provokes constraint violations and connection errors and checks what db::Error reports about
 * them. SetUp() builds two linked tables with named and unnamed constraints. A table of statements
 * then breaks one rule at a time, and the caught error must give the code, the constraint and the
 * statement. A second test separates errors raised by the db layer itself from those of the
 * engine.
 */
#include "DbFixture.h"

#include <db/Error.h>

using db::Query;
using db::Transaction;

namespace {

class ErrorTest : public DbFixture
{
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        // NAME and the primary key of T_TIER are left unnamed on purpose, so the engine has to
        // name them. I_TIER_TRANSPONDER is a plain unique index, not a constraint.
        exec({"CREATE TABLE T_BETRIEB (ID INTEGER NOT NULL CONSTRAINT PK_BETRIEB PRIMARY KEY)",
            "CREATE TABLE T_TIER (ID INTEGER NOT NULL PRIMARY KEY, "
            "BETRIEB INTEGER CONSTRAINT FK_TIER_BETRIEB REFERENCES T_BETRIEB(ID), "
            "NUMMER VARCHAR(20) CONSTRAINT NN_TIER_NUMMER NOT NULL, "
            "NAME VARCHAR(15) NOT NULL, "
            "KNR INTEGER CONSTRAINT CK_TIER_KNR CHECK (KNR > 0), TRANSPONDER INTEGER)",
            "CREATE UNIQUE INDEX I_TIER_TRANSPONDER ON T_TIER (TRANSPONDER)"});
        // The later statements collide with these rows: ID 1 in both tables, TRANSPONDER 7, and
        // the reference that blocks deleting the T_BETRIEB row.
        exec({"INSERT INTO T_BETRIEB (ID) VALUES (1)",
            "INSERT INTO T_TIER (ID, BETRIEB, NUMMER, NAME, KNR, TRANSPONDER) "
            "VALUES (1, 1, 'DE 01', 'Anna', 1, 7)"});
    }
};

TEST_F(ErrorTest, ViolationsNameTheirConstraint)
{
    struct Row
    {
        const char *name;
        const char *sql;
        const char *constraint; // nullptr: an INTEG_ name given by the engine
        long gdsCode;
    };
    // Each statement may break just the rule it is listed for. The unique index case, for example,
    // uses the free ID 2 and fills NUMMER and NAME, so only TRANSPONDER 7 can fail. The index is
    // reported by its own name, with a different code from a primary key.
    const Row rows[] = {
        {"named primary key", "INSERT INTO T_BETRIEB (ID) VALUES (1)", "PK_BETRIEB", 335544665},
        {"unnamed primary key", "INSERT INTO T_TIER (ID, NUMMER, NAME) VALUES (1, 'x', 'y')",
            nullptr, 335544665},
        {"unique index",
            "INSERT INTO T_TIER (ID, NUMMER, NAME, TRANSPONDER) VALUES (2, 'x', 'y', 7)",
            "I_TIER_TRANSPONDER", 335544349},
        {"foreign key on insert",
            "INSERT INTO T_TIER (ID, BETRIEB, NUMMER, NAME) VALUES (2, 9, 'x', 'y')",
            "FK_TIER_BETRIEB", 335544466},
        {"foreign key on delete", "DELETE FROM T_BETRIEB", "FK_TIER_BETRIEB", 335544466},
        {"check", "UPDATE T_TIER SET KNR = 0", "CK_TIER_KNR", 335544558},
        {"named not null", "UPDATE T_TIER SET NUMMER = NULL", "NN_TIER_NUMMER", 335544347},
        {"unnamed not null", "UPDATE T_TIER SET NAME = NULL", nullptr, 335544347},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A transaction per case, never committed, keeps the cases independent of each other.
        Transaction tr(m_db);
        Query q(tr, QString::fromUtf8(row.sql));
        try {
            q.execute();
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "no violation";
        } catch (const db::Error &e) {
            EXPECT_EQ(e.status().gdsCode, row.gdsCode) << e.what();
            EXPECT_EQ(e.status().sqlState, QStringLiteral("23000"));
            EXPECT_NE(e.status().sqlCode, 0);
            // The number after INTEG_ is given out by the engine, so only the prefix is checked.
            if (row.constraint)
                EXPECT_EQ(e.status().constraintName, QString::fromUtf8(row.constraint));
            else
                EXPECT_TRUE(e.status().constraintName.startsWith(QStringLiteral("INTEG_")))
                    << e.status().constraintName.toStdString();
            EXPECT_EQ(e.sql(), QString::fromUtf8(row.sql));
            EXPECT_FALSE(e.status().engineText.isEmpty());
            EXPECT_FALSE(e.isLockConflict());
        }
    }
}

TEST_F(ErrorTest, NonEngineErrorsCarryNoStatus)
{
    db::Database detached;
    // Constructing the transaction and the query on an unattached database does not throw yet; the
    // error comes from execute().
    Transaction tr(detached);
    Query q(tr, QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
    try {
        q.execute();
        FAIL();
    } catch (const db::Error &e) {
        EXPECT_FALSE(e.isEngineError());
        EXPECT_EQ(e.message(), QStringLiteral("Die Datenbank ist nicht verbunden."));
    }
    db::Database missing;
    try {
        // Here the engine itself is asked for a file that does not exist, so the error counts as
        // an engine error and names the failed operation.
        missing.attach(path(QStringLiteral("fehlt.fdb")), credentials());
        FAIL();
    } catch (const db::Error &e) {
        EXPECT_TRUE(e.isEngineError());
        EXPECT_EQ(e.operation(), QStringLiteral("Datenbank öffnen"));
    }
}

} // namespace
