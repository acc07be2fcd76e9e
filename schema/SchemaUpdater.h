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
// commit. A failure leaves the last completed step recorded; the next run resumes there, which
// is safe because every script guards what it creates.
class SchemaUpdater
{
public:
    enum class Result {
        Current, // nothing to do
        Updated, // steps ran; the database is at the program's version now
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
    };

    // The database is attached as the administrator and must outlive the updater.
    SchemaUpdater(db::Database &database, Options options);

    // Throws SchemaError (archive or entry missing, no version row, a version off the chain),
    // db::Error for a failing statement.
    Result run();

    // The version rows; a missing "Unterversion" counts as 0. Throws SchemaError
    // (VersionMissing) when there is no usable "Version" row.
    [[nodiscard]] static SchemaVersion readVersion(db::Database &database);

private:
    void ensureSubversionRow();
    void runStep(const UpdateArchive &archive, const UpdateStep &step);

    db::Database &m_database;
    Options m_options;
};
