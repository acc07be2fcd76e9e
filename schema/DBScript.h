#pragma once

#include "ScriptVariables.h"

#include <QString>

#include <optional>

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
// malformed block throws SchemaError. (Bringing existing objects to a script's bodies is
// RenewDBObjects, DBRenewal.h.)
void ExecuteDBScript(db::Transaction &transaction, const QString &script);

// One run of a script, block by block: the variables set by value commands live from one
// block to the next. ExecuteDBScript is a runner fed every block; the renewal feeds it the
// blocks it does not renew itself.
class DBScriptRunner
{
public:
    explicit DBScriptRunner(db::Transaction &transaction);

    // Runs one block (as ScriptBlock::split gives it): its test, value commands and
    // statements, committed when any ran. Returns whether the tested object existed; nullopt
    // for a block without a test.
    std::optional<bool> run(QString block);

private:
    db::Transaction &m_transaction;
    ScriptVariables m_variables;
};
