#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace db {
class DataSet;
class Error;
class Query;
class Transaction;
} // namespace db

// Helpers every data-entry window uses: posting with the database's constraint violations
// turned into German texts, locating a row by an integer key, deleting a row or running a
// statement after a question, reading a column, copying a row into name=value lines.
// Main thread only.

// The constraint texts of T_DB_FEHLER (constraint name -> German text), set by the data
// module when it connects and cleared when it disconnects. Without them every lookup fails
// quietly. Names compare without regard to case.
void SetDBFehlerTexte(const QHash<QString, QString> &texte);
void ClearDBFehlerTexte();
// Reads every row of T_DB_FEHLER through the transaction (which is left as it is).
[[nodiscard]] QHash<QString, QString> LeseDBFehlerTexte(db::Transaction &transaction);

// The German text for the constraint named in an engine message: the quoted name that
// begins with I_ ("... constraint "I_STAMMDATEN_NUMMER" ..."). False, with text empty, when
// there is none or no text is known for it. Never throws, never shows anything.
bool DBFehlerText(const QString &meldung, QString &text);
// The same for a database error: the constraint the engine named (any name, also CHECK and
// NOT NULL constraints, whose names the engine does not quote), else the message. For a
// user exception raised by the schema the text of its name, with "%s" replaced by the
// message it was raised with.
bool DBFehlerText(const db::Error &fehler, QString &text);

// Posts the current record when the set is open and in Edit or Insert state (else nothing to
// do: true). On a database error with a known constraint text: with meldungZeigen the text is
// shown and the action ends with SilentAbort (the record stays in its state for correction);
// without, the edit is cancelled and false returned with the text. An error without a text
// passes on when weiterreichen, else the edit is cancelled and false returned. Any other
// exception passes on with meldungZeigen, else cancels and returns false.
bool SafePostEx(db::DataSet &dataSet, bool meldungZeigen, QString &text, bool weiterreichen);
// Post; a known constraint violation is shown and ends the action silently; every other error
// passes on.
void SafePost(db::DataSet &dataSet);

// Makes the row whose field (read as integer, NULL as 0) equals wert the current row, looking
// from the current row to the end and then from the first row up to it. Not found: the
// position stays. Only the found row is made current, so bound controls see one move at most
// (disableControls is kept for the callers' sake).
bool LocateInteger(
    db::DataSet &dataSet, const QString &feld, int wert, bool disableControls = true);

// After the question frage (No focused; an empty question asks nothing) the current row is
// deleted. False for an empty set (not inserting) or an answer other than Yes. A violated
// constraint with a text is shown and ends the action silently. Nothing is committed.
bool DeleteConfirmed(db::DataSet &dataSet, const QString &frage);
// The same, running sql in the set's transaction instead of a delete.
bool ExecSQLConfirmed(db::DataSet &dataSet, const QString &sql, const QString &frage);

// The text of the named column of the query's current row.
[[nodiscard]] QString FieldAsString(const db::Query &query, const QString &feldname);
// liste := one "NAME=text" line per field of the current row, in field order; fields with an
// empty text get no line.
void DataSetToStrings(const db::DataSet &dataSet, QStringList &liste);
