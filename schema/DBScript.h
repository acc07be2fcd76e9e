#pragma once

#include <QString>

namespace db {
class Transaction;
}

// The database script language of the update archive:
//
//   TEST: TABLE(T_X)               -- the block runs only when T_X is missing
//   TESTTHEN: CREATE TABLE T_X (...);
//   TESTELSE: ALTER TABLE T_X ...; -- this part runs only when T_X exists
//   -=#=-                          -- separates blocks; each block is committed on its own
//   GETGENERATOR(G_X, 1, NEUID)    -- NEUID = GEN_ID(G_X, 1)
//   GETVALUE(SELECT MAX(ID) FROM T_X; MAXID)  -- "" when there is no row
//   INSERT INTO T_X (ID) VALUES (%NEUID%);
//
// Test kinds: DOMAIN, FUNCTION, GENERATOR, TABLE, INDEX, REFCONS, RELCONS, TABLEFIELD(T,F),
// TRIGGER, PROCEDURE; any other kind is a table and the argument its condition. Statements
// are separated by ";" or a terminator set with SET TERM. An object created in a block can be
// used from the next block on (the engine sees it after the commit).
//
// Runs every block in the transaction and commits after each non-empty one. A failing
// statement throws db::Error and leaves that block's work to the caller's rollback; a
// malformed block throws SchemaError.
//
// Renew: a tested block whose create branch holds only CREATE PROCEDURE, TRIGGER, VIEW or
// FUNCTION (PSQL) statements runs whether its object exists or not, as CREATE OR ALTER, so an
// existing object gets the script's body (its grants stay). Every other block runs as in
// Guarded, except that a block guarded by rows of a table of the database runs only for
// T_DB_FEHLER (the program's constraint texts) or a table this run created: rows the farmer
// may have changed or deleted are not added again. A failing CREATE OR ALTER throws
// SchemaError (RenewFailed) naming the object.
enum class ScriptMode { Guarded, Renew };
void ExecuteDBScript(
    db::Transaction &transaction, const QString &script, ScriptMode mode = ScriptMode::Guarded);
