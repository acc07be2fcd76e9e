/*
 * Checks that granting rights lets the program's user work with objects that the administrator
 * created, and that granting again adds nothing. The first test creates the objects, shows that
 * the user is refused on each, grants, and repeats the same statements over a new connection.
 * Between the two grants it compares the number of privilege rows. The second test covers user
 * names that must be refused and one with a quote that must be accepted.
 */
#include <db/Database.h>
#include <db/Error.h>
#include <db/Query.h>
#include <db/Transaction.h>
#include <schema/DBScript.h>
#include <schema/SchemaError.h>
#include <schema/SchemaGrants.h>

#include <support/TestDatabase.h>

#include <gtest/gtest.h>

namespace {

// One object of each kind the program's user must be able to use.
const char objects[] = R"(
CREATE TABLE "T_Gemischt" (ID INTEGER);
CREATE GENERATOR G_RECHTE;
CREATE EXCEPTION E_RECHTE 'Fehler';
DECLARE EXTERNAL FUNCTION U_ABS DOUBLE PRECISION RETURNS DOUBLE PRECISION BY VALUE
    ENTRY_POINT 'IB_UDF_abs' MODULE_NAME 'ib_udf';
-=#=-
CREATE VIEW V_RECHTE AS SELECT ID FROM "T_Gemischt";
SET TERM ^ ;
CREATE PROCEDURE P_RECHTE AS BEGIN IF (1 = 0) THEN EXCEPTION E_RECHTE; END^
CREATE FUNCTION F_RECHTE RETURNS INTEGER AS BEGIN RETURN 1; END^
SET TERM ; ^
)";

// Each statement needs a right on a different object, and the same list runs before and after the
// grants. P_RECHTE names the exception in a branch that is never taken, so the call itself
// succeeds.
const char *const uses[] = {
    "INSERT INTO \"T_Gemischt\" (ID) VALUES (1)",
    "SELECT ID FROM V_RECHTE",
    "SELECT GEN_ID(G_RECHTE, 1) FROM RDB$DATABASE",
    "EXECUTE PROCEDURE P_RECHTE",
    "SELECT F_RECHTE() FROM RDB$DATABASE",
    "SELECT U_ABS(-2) FROM RDB$DATABASE",
};

// Counts in a transaction of its own, so it sees what the grants have committed by then. -1 stands
// for no result and can't be mistaken for a count.
int privilegeCount(db::Database &database)
{
    db::Transaction transaction(database);
    db::Query query(transaction,
        QStringLiteral("SELECT COUNT(*) FROM RDB$USER_PRIVILEGES "
                       "WHERE RDB$USER = 'BOVARO'"));
    query.execute();
    return query.next() ? query.field(0).asInt(-1) : -1;
}

} // namespace

TEST(SchemaGrants, ProgramUserGetsEveryKindOfObjectOnce)
{
    TestDatabase database;
    {
        db::Transaction transaction(database.admin());
        ExecuteDBScript(transaction, QString::fromUtf8(objects));
    }
    {
        db::Transaction transaction(database.programUser());
        for (const char *sql : uses) {
            SCOPED_TRACE(sql);
            db::Query query(transaction, QString::fromUtf8(sql));
            EXPECT_THROW(query.execute(), db::Error) << "usable before the grants";
        }
    }
    // Lower case and blanks around the name are deliberate. If this call granted to any name other
    // than the user's, the second call would add rows and the counts would differ.
    SchemaGrants::grantAll(database.admin(), QStringLiteral(" bovaro "));
    const int granted = privilegeCount(database.admin());
    SchemaGrants::grantAll(database.admin(), TestDatabase::programUserName());
    EXPECT_EQ(privilegeCount(database.admin()), granted);

    // Rights are read at attach time.
    database.detachAll();
    db::Transaction transaction(database.programUser());
    for (const char *sql : uses) {
        SCOPED_TRACE(sql);
        db::Query query(transaction, QString::fromUtf8(sql));
        EXPECT_NO_THROW(query.execute());
    }
}

TEST(SchemaGrants, RejectsUnusableUserNames)
{
    TestDatabase database;
    // Empty, only blanks, and 32 characters, one more than the classic Firebird limit of 31 for a
    // name.
    for (const QString &name : {QString(), QStringLiteral("   "), QString(32, u'A')}) {
        SCOPED_TRACE(name.toStdString());
        try {
            SchemaGrants::grantAll(database.admin(), name);
            ADD_FAILURE() << "no error";
        } catch (const SchemaError &e) {
            EXPECT_EQ(e.kind(), SchemaError::Kind::BadUserName);
        }
    }
    // A quote in the name stays inside the identifier.
    EXPECT_NO_THROW(SchemaGrants::grantAll(database.admin(), QStringLiteral("A\"B")));
}
