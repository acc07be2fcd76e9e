#pragma once

#include <schema/UpdateSteps.h>

#include <QString>

#include <functional>

namespace db {
class Database;
class Transaction;
} // namespace db
class UpdateArchive;

// Brings a database to the program's schema version by the update chain: every step whose
// start version is the current one runs, in chain order. One step is: its script from the
// archive (each block committed on its own), the afterStep hook, the new version recorded,
// commit.
//
// A database file of this machine is updated on a copy beside it ("<file>.datenupdate"), which
// replaces the file in one rename only when the whole chain completed: a failure or a kill
// (power cut) leaves the file as it was, never half updated, and the next run starts again
// (a copy left by a killed run is discarded). This needs the database to itself: another
// attachment is refused (SchemaError InUse), and so is a second program at work on the same
// file (DatabaseFileLock, held from the decision to the rename). A path that is a symbolic
// link is resolved: the copy and the rename are beside and on the real file, the link stays.
// A copy that would not fit is refused before it is begun. A database on a server is updated
// in place; there
// a failure leaves the last completed step recorded and the next run resumes there, which is
// safe because every script guards what it creates.
//
// A database at the program's version is renewed when the objects/ text of this build (the
// archive's objekte.sql) is not the one it was last brought to (its SHA-256 in T_EINSTELLUNGEN,
// "SchemaObjekte"): the objects/ script runs again with every procedure, trigger and view
// (CREATE OR ALTER) re-created from this build's body, and what a guard misses (a new table,
// field or row) added. It runs on a copy as the chain does (in place on a server) and the
// stamp is recorded last; when nothing changed, the start costs reading the stamp and hashing
// the entry. After a chain run the objects are renewed too: a database from an older program
// may hold older bodies under names the guards skip.
class SchemaUpdater
{
public:
    enum class Result {
        Current, // nothing to do
        Updated, // steps ran; the database is at the program's version now
        Renewed, // at the program's version already; procedures, triggers, views renewed
        TooNew, // the database is newer than the program: nothing was touched
    };

    // Runs inside the step's transaction, after the script and before the new version is
    // recorded: a failure there leaves the step to be run again. For data migrations.
    using StepHook = std::function<void(const UpdateStep &step, db::Transaction &transaction)>;

    struct Options
    {
        QString archivePath; // dbupd.db; opened only when a step has to run
        QString programUser; // granted every object after each run; empty: no grants
        StepHook afterStep;
        // false: update in place also for a file of this machine (a work file of its own).
        bool onCopy = true;
        // The database was just made from the base script by this program (DatabaseCreator):
        // every object comes from this build's objects/, so the stamp is recorded without a
        // renewal.
        bool newDatabase = false;
    };

    // The database is attached as the administrator and must outlive the updater.
    SchemaUpdater(db::Database &database, Options options);

    // Throws SchemaError (archive or entry missing, no version row, a version off the chain,
    // the file in use or its copy not made), db::Error for a failing statement. After an update
    // on a copy the database is attached to the updated file.
    Result run();

    // The version rows; a missing "Unterversion" counts as 0. Throws SchemaError
    // (VersionMissing) when there is no usable "Version" row.
    [[nodiscard]] static SchemaVersion readVersion(db::Database &database);
    // The SHA-256 (hex) of the objects/ text the database was last brought to; empty when none.
    [[nodiscard]] static QString readObjectsStamp(db::Database &database);
    static inline const QString objectsStampName = QStringLiteral("SchemaObjekte");

private:
    struct Objects
    {
        QString script; // the archive's objekte.sql; empty when the archive has none
        QString stamp;
    };

    void update(db::Database &database, const UpdateArchive &archive, SchemaVersion current,
        const Objects &objects, bool onCopy);
    void runChain(db::Database &database, const UpdateArchive &archive, SchemaVersion current);
    void renew(db::Database &database, const Objects &objects, bool onCopy) const;
    void updateOnCopy(const UpdateArchive &archive, SchemaVersion current, const Objects &objects);
    static void ensureSubversionRow(db::Database &database);
    void runStep(db::Database &database, const UpdateArchive &archive, const UpdateStep &step);

    db::Database &m_database;
    Options m_options;
    QString m_path; // the database as the user knows it (not its work copy)
};
