/*
 * Builds a database under a temporary name beside its target and gives it the real name as the
 * last step. create() checks the target and the archive, makes the work file and hands the open
 * connection to buildSchema(), which runs the base script and then lets SchemaUpdater bring the
 * result up to date. An exception after the file was made drops and deletes it before being passed
 * on.
 */
#include "DatabaseCreator.h"

#include "DBScript.h"
#include "DatabaseFile.h"
#include "SchemaError.h"
#include "SchemaUpdater.h"
#include "UpdateArchive.h"

#include <common/HVDebug.h>
#include <db/Transaction.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The inner block ends the archive and the base transaction before SchemaUpdater starts. The
// updater reads the version through transactions of its own, so the base script has to be
// committed by then.
void buildSchema(db::Database &database, const DatabaseCreator::Options &options)
{
    {
        const UpdateArchive archive(options.archivePath);
        const std::optional<QString> base = archive.script(UpdateSteps::baseEntryName());
        if (!base) {
            throw SchemaError(SchemaError::Kind::EntryMissing,
                QStringLiteral("Fehler während des Datenupdates.\n"
                               "Die Datei %1 wurde nicht gefunden.")
                    .arg(UpdateSteps::baseEntryName()));
        }
        db::Transaction transaction(database);
        ExecuteDBScript(transaction, *base);
        transaction.commit();
    }
    SchemaUpdater::Options update;
    update.archivePath = options.archivePath;
    update.programUser = options.programUser;
    update.onCopy = false; // the new database is a work file already
    update.newDatabase = true;
    SchemaUpdater(database, update).run();
}

} // namespace

void DatabaseCreator::create(const Options &options)
{
    if (QFileInfo::exists(options.path)) {
        throw SchemaError(SchemaError::Kind::DatabaseExists,
            QStringLiteral("Die Datenbank %1 existiert bereits.")
                .arg(QDir::toNativeSeparators(options.path)));
    }
    // Fail before any file is made when the archive is missing.
    {
        const UpdateArchive check(options.archivePath);
    }

    const QString workPath = options.path + QStringLiteral(".neu");
    // remove() returns false when there is nothing to delete, which is the normal case and is
    // ignored.
    QFile::remove(workPath); // left over from an interrupted creation
    DebugMsg(("Neue Datenbank: " + options.path).toUtf8().toStdString());
    db::Database database;
    db::CreateOptions format;
    format.pageSize = 8192;
    format.defaultCharset = QStringLiteral("ISO8859_1");
    format.dialect = 3;
    database.create(workPath, options.admin, format);
    try {
        // The engine makes its files readable for its group.
        if (!DatabaseFile::makePrivate(workPath)) {
            throw SchemaError(SchemaError::Kind::CannotCreate,
                QStringLiteral("Die Datenbank %1 kann nicht vor fremdem Zugriff geschützt werden.")
                    .arg(QDir::toNativeSeparators(options.path)));
        }
        buildSchema(database, options);
        // The connection is closed before the rename below, so the engine no longer works under
        // the old name.
        database.detach();
    } catch (...) {
        try {
            database.drop();
        } catch (const std::exception &) {
            // The original error is the one to report; the work file goes below.
        }
        // Runs whether or not drop() worked; if the engine already deleted the file, this does
        // nothing.
        QFile::remove(workPath);
        throw;
    }
    // QFile::rename() does not overwrite: if a file took the target name since the check at the
    // top, the rename fails and that file stays.
    if (!QFile::rename(workPath, options.path)) {
        QFile::remove(workPath);
        throw SchemaError(SchemaError::Kind::CannotCreate,
            QStringLiteral("Die Datenbank %1 kann nicht angelegt werden.")
                .arg(QDir::toNativeSeparators(options.path)));
    }
}
