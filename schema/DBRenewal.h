#pragma once

#include <QString>

namespace db {
class Transaction;
}

// Brings the objects of an existing database to the bodies of a script of the update
// archive's language (DBScript.h), run through the script runner:
//
// A tested block whose create branch holds only CREATE PROCEDURE, TRIGGER, VIEW or FUNCTION
// (PSQL) statements runs whether its object exists or not, as CREATE OR ALTER, so an existing
// object gets the script's body (its grants stay). A view that refuses the change of what it
// uses is set aside (dropped and made again from its stored definition) around the change.
// Every other block runs as ExecuteDBScript runs it, except that a block guarded by rows of a
// table of the database runs only for T_DB_FEHLER (the program's constraint texts) or a table
// this run created: rows the farmer may have changed or deleted are not added again. A failing
// CREATE OR ALTER, or a view set aside that cannot come back, throws SchemaError (RenewFailed)
// naming the object.
void RenewDBObjects(db::Transaction &transaction, const QString &script);
