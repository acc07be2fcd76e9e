/*
 * Brings a database from its recorded version to the program's version and then renews its
 * procedures, triggers and views if their stamp differs. run() decides what is due and whether to
 * work in place or, for a local file, on a copy under a lock; both ways meet in update(), which
 * calls runChain() and then renew(). Progress is kept in the database itself, in T_EINSTELLUNGEN,
 * and is written in the same transaction as the work it stands for. The copy replaces the file
 * only after everything on it has succeeded, and the grants follow on the final database.
 */
#include "SchemaUpdater.h"

#include "DBRenewal.h"
#include "DBScript.h"
#include "DatabaseFile.h"
#include "SchemaError.h"
#include "SchemaGrants.h"
#include "UpdateArchive.h"

#include <common/HVDebug.h>
#include <db/Database.h>
#include <db/Query.h>
#include <db/Transaction.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Both rows are written in the caller's transaction, so version and subversion become visible
// together with the step that led to them. MATCHING (NAME) updates the row of that name, or
// inserts it if there is none.
void recordVersion(db::Transaction &transaction, const SchemaVersion &version)
{
    db::Query record(transaction,
        QStringLiteral("UPDATE OR INSERT INTO T_EINSTELLUNGEN (NAME, WERT) "
                       "VALUES (:NAME, :WERT) MATCHING (NAME)"));
    record.setParam(QStringLiteral("NAME"), db::Value(QStringLiteral("Version")));
    record.setParam(QStringLiteral("WERT"), db::Value(QString::number(version.version)));
    record.execute();
    // The prepared statement is used a second time; both parameters are set anew before it runs.
    record.setParam(QStringLiteral("NAME"), db::Value(QStringLiteral("Unterversion")));
    record.setParam(QStringLiteral("WERT"), db::Value(QString::number(version.subversion)));
    record.execute();
}

// Does not commit, so the caller decides which work the stamp is tied to.
void recordObjectsStamp(db::Transaction &transaction, const QString &stamp)
{
    db::Query record(transaction,
        QStringLiteral("UPDATE OR INSERT INTO T_EINSTELLUNGEN (NAME, WERT) "
                       "VALUES (:NAME, :WERT) MATCHING (NAME)"));
    record.setParam(QStringLiteral("NAME"), db::Value(SchemaUpdater::objectsStampName));
    record.setParam(QStringLiteral("WERT"), db::Value(stamp));
    record.execute();
}

void log(const QString &text)
{
    DebugMsg(text.toUtf8().toStdString());
}

void logAlways(const QString &text)
{
    DebugMsgAlways(text.toUtf8().toStdString());
}

// A relative path with a colon is taken as host and path: "server:/data/herd.fdb" is not local,
// while "herd.fdb" and "/data/a:b.fdb" are if such a file exists. Only a local file can be copied
// and renamed from here.
bool isLocalFile(const QString &path)
{
    const QFileInfo file(path);
    return (file.isAbsolute() || !path.contains(u':')) && file.isFile();
}

// Being noreturn, it can end a branch without a return after it; the checks in copyFile() rely on
// that.
[[noreturn]] void cannotUpdate(const QString &path, const QString &reason)
{
    throw SchemaError(SchemaError::Kind::CannotUpdate,
        QStringLiteral("Das Datenupdate der Datenbank %1 ist nicht möglich:\n%2\n"
                       "Die Datenbank ist unverändert.")
            .arg(QDir::toNativeSeparators(path), reason));
}

// A closed descriptor on every way out.
struct Descriptor
{
    // The struct owns the descriptor and must not be copied, or two destructors would close the
    // same number.
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

// Copies the database file with its owner and mode (a run as root, e.g. a package's install
// step, must not leave the farmer a file he cannot open), flushed to the disk.
void copyFile(const QString &from, const QString &to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    Descriptor in{::open(source.constData(), O_RDONLY | O_CLOEXEC)};
    struct stat info{};
    if (in.fd < 0 || ::fstat(in.fd, &info) != 0)
        cannotUpdate(from, QStringLiteral("Die Datei kann nicht gelesen werden."));
    // O_EXCL refuses a name that is already taken, even by a link, so a leftover that could not be
    // deleted ends the update here. Until the final mode is set, the new file is readable only by
    // the user running this.
    Descriptor out{
        ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR)};
    if (out.fd < 0)
        cannotUpdate(from, QStringLiteral("Die Arbeitskopie %1 kann nicht angelegt werden.")
                               .arg(QDir::toNativeSeparators(to)));
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const ssize_t n = ::read(in.fd, buffer.data(), buffer.size());
        // A signal before the first byte was read is no failure; the read is repeated.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            cannotUpdate(from, QStringLiteral("Die Datei kann nicht gelesen werden."));
        if (n == 0)
            break;
        // write() may take less than it was given. If 4096 of 1048576 bytes were written, the next
        // round goes on at offset 4096.
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out.fd, buffer.data() + done, size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            // A result of 0 counts as a failure too, since the loop would otherwise make no
            // progress.
            if (w <= 0) {
                cannotUpdate(from,
                    QStringLiteral("Die Arbeitskopie kann nicht geschrieben werden "
                                   "(ist genug Platz auf dem Datenträger?)."));
            }
            done += w;
        }
    }
    // Ownership is changed only where it differs from what a new file gets, so the usual run by
    // the owner needs no special rights. The mode set below keeps just the owner's bits: 0664
    // becomes 0600.
    if ((info.st_uid != ::geteuid() || info.st_gid != ::getegid())
        && ::fchown(out.fd, info.st_uid, info.st_gid) != 0) {
        cannotUpdate(from,
            QStringLiteral("Die Arbeitskopie kann nicht dem Besitzer der Datenbank gegeben "
                           "werden."));
    }
    // The owner's rights only: a file of the herd that group or others could read becomes
    // private with its next update.
    if (::fchmod(out.fd, info.st_mode & S_IRWXU) != 0 || ::fsync(out.fd) != 0)
        cannotUpdate(from, QStringLiteral("Die Arbeitskopie kann nicht geschrieben werden."));
}

// A copy is only the database while no one else writes to the file.
void requireSoleAttachment(db::Database &database)
{
    db::TransactionOptions options;
    options.isolation = db::Isolation::ReadCommitted;
    options.readOnly = true;
    db::Transaction transaction(database, options);
    // CURRENT_CONNECTION leaves out this program's own attachment, and the system flag leaves out
    // the engine's internal ones.
    db::Query others(transaction,
        QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS "
                       "WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND MON$SYSTEM_FLAG = 0"));
    if (db::Field({}, others.scalar()).asInt(0) > 0) {
        throw SchemaError(SchemaError::Kind::InUse,
            QStringLiteral("Die Datenbank %1 ist noch in einem anderen Programm oder an einem "
                           "anderen Arbeitsplatz geöffnet.\nDas Datenupdate ist erst möglich, "
                           "wenn sie dort geschlossen ist. Die Datenbank ist unverändert.")
                .arg(QDir::toNativeSeparators(database.path())));
    }
}

} // namespace

// The path is kept apart from the connection because the work may run on a copy with another path,
// while messages must name the user's database.
SchemaUpdater::SchemaUpdater(db::Database &database, Options options)
    : m_database(database)
    , m_options(std::move(options))
    , m_path(database.path())
{
}

SchemaVersion SchemaUpdater::readVersion(db::Database &database)
{
    db::TransactionOptions options;
    options.isolation = db::Isolation::ReadCommitted;
    options.readOnly = true;
    db::Transaction transaction(database, options);
    db::Query query(transaction,
        QStringLiteral("SELECT NAME, WERT FROM T_EINSTELLUNGEN "
                       "WHERE NAME IN ('Version', 'Unterversion')"));
    query.execute();
    // Stays empty until a readable "Version" row is found, which tells a missing version from the
    // number 0.
    std::optional<int> version;
    int subversion = 0;
    while (query.next()) {
        bool ok = false;
        const int value = query.field(1).asString().trimmed().toInt(&ok);
        if (query.field(0).asString() == u"Version") {
            // Text that is not a number leaves the version unset and leads to the exception below.
            // An unreadable or missing "Unterversion" simply counts as 0.
            if (ok)
                version = value;
        } else if (ok) {
            subversion = value;
        }
    }
    if (!version) {
        throw SchemaError(SchemaError::Kind::VersionMissing,
            QStringLiteral("Die Datenbank enthält keine gültige Versionsangabe "
                           "(T_EINSTELLUNGEN, Version)."));
    }
    return {*version, subversion};
}

QString SchemaUpdater::readObjectsStamp(db::Database &database)
{
    db::TransactionOptions options;
    options.isolation = db::Isolation::ReadCommitted;
    options.readOnly = true;
    db::Transaction transaction(database, options);
    db::Query query(transaction,
        QStringLiteral("SELECT WERT FROM T_EINSTELLUNGEN WHERE NAME = :NAME"));
    query.setParam(QStringLiteral("NAME"), db::Value(objectsStampName));
    return db::Field({}, query.scalar()).asString().trimmed();
}

SchemaUpdater::Result SchemaUpdater::run()
{
    // A database newer than the program is left before anything is written, grants included.
    SchemaVersion current = readVersion(m_database);
    if (current > UpdateSteps::programVersion)
        return Result::TooNew;
    bool chain = current < UpdateSteps::programVersion;
    std::optional<UpdateArchive> archive;
    // With steps to run the archive is required, so it is opened even if the file is missing and
    // the failure reaches the caller. Without steps a missing archive only costs the comparison.
    if (chain || QFileInfo::exists(m_options.archivePath)) {
        archive.emplace(m_options.archivePath);
    } else {
        // The database is at the program's version and works; its bodies cannot be compared.
        logAlways(QStringLiteral("Das Update-Archiv %1 fehlt: Prozeduren, Trigger und Sichten "
                                 "der Datenbank wurden nicht geprüft.")
                      .arg(QDir::toNativeSeparators(m_options.archivePath)));
    }
    // Stays empty when there is no archive or no such entry in it; an empty script means further
    // down that no renewal is due.
    Objects objects;
    if (archive) {
        if (const std::optional<QString> script
            = archive->script(UpdateSteps::objectsEntryName())) {
            objects.script = *script;
            // The stamp is the SHA-256 of the script's UTF-8 text in hex, 64 characters. Any
            // change to the script gives another stamp and so triggers a renewal on the next run.
            objects.stamp = QString::fromLatin1(
                QCryptographicHash::hash(script->toUtf8(), QCryptographicHash::Sha256).toHex());
        }
    }
    bool renewal = !objects.script.isEmpty() && readObjectsStamp(m_database) != objects.stamp;
    Result result = Result::Current;
    if (chain || renewal) {
        if (m_options.onCopy && isLocalFile(m_database.path())) {
            // One program at a time, for the whole run. What was read above may be another
            // program's file of before: it is read again under the lock.
            const DatabaseFileLock lock(m_path);
            if (!lock.held()) {
                throw SchemaError(SchemaError::Kind::InUse,
                    lock.message(m_path) + QStringLiteral("\nDie Datenbank ist unverändert."));
            }
            // Taken before the detach, since they are needed to attach again.
            const db::Credentials credentials = m_database.credentials();
            m_database.detach();
            // If another program has just renamed its copy into place, the old connection still
            // belongs to the replaced file. Attaching by name reaches the new one, and only then
            // are version and stamp worth reading.
            m_database.attach(m_path, credentials);
            current = readVersion(m_database);
            if (current > UpdateSteps::programVersion)
                return Result::TooNew;
            chain = current < UpdateSteps::programVersion;
            renewal = !objects.script.isEmpty() && readObjectsStamp(m_database) != objects.stamp;
            // The archive is present here: getting this far took either a due chain, for which it
            // was opened, or a script read from it. Both flags may be false by now if another
            // program did the work in the meantime; the result then stays Current.
            if (chain || renewal)
                updateOnCopy(*archive, current, objects);
        } else {
            // Works directly on the open database, for a new one or one that is not a local file.
            // Each step commits by itself, so after a failure the earlier steps remain and the
            // next run goes on from the recorded version.
            update(m_database, *archive, current, objects, false);
        }
        // When both were due, the version update is the one reported.
        if (chain || renewal)
            result = chain ? Result::Updated : Result::Renewed;
    }
    // Also runs when nothing was updated, so missing grants are made up on each run that gets
    // here. An empty user name turns it off.
    if (!m_options.programUser.isEmpty())
        SchemaGrants::grantAll(m_database, m_options.programUser);
    return result;
}

void SchemaUpdater::update(db::Database &database, const UpdateArchive &archive,
    SchemaVersion current, const Objects &objects, bool onCopy)
{
    // The chain comes first because the renewal script belongs to the schema at the program's
    // version.
    if (current < UpdateSteps::programVersion)
        runChain(database, archive, current);
    // The stamp is read from the database passed in, after the chain, and not taken from what
    // run() saw.
    if (objects.script.isEmpty() || readObjectsStamp(database) == objects.stamp)
        return;
    // A new database is only marked with the current stamp, with no renewal run; without the mark
    // the next start would see a difference and renew everything.
    if (m_options.newDatabase) {
        db::Transaction transaction(database);
        recordObjectsStamp(transaction, objects.stamp);
        transaction.commit();
        return;
    }
    renew(database, objects, onCopy);
}

// objects/ once more, every procedure, trigger and view from this build's body; the stamp
// is recorded only when all of it ran.
void SchemaUpdater::renew(db::Database &database, const Objects &objects, bool onCopy) const
{
    // Twelve characters are enough to recognize the stamp in the log; the full one is what gets
    // stored.
    logAlways(QStringLiteral("Prozeduren, Trigger und Sichten werden auf den Stand dieses "
                             "Programms gebracht (%1)")
                  .arg(objects.stamp.left(12)));
    db::Transaction transaction(database);
    try {
        RenewDBObjects(transaction, objects.script);
    } catch (const SchemaError &e) {
        // Only a failed renewal gets the longer message; other kinds pass through untouched.
        if (e.kind() != SchemaError::Kind::RenewFailed)
            throw;
        // The closing sentence depends on where the work ran. On a copy the user's file was not
        // touched; in place the old stamp is still recorded, so the next start finds the renewal
        // due again.
        throw SchemaError(SchemaError::Kind::RenewFailed,
            QStringLiteral("Das Datenupdate der Datenbank %1 ist nicht möglich:\n%2\n%3")
                .arg(QDir::toNativeSeparators(m_path), e.message(),
                    onCopy ? QStringLiteral("Die Datenbank ist unverändert.")
                           : QStringLiteral("Die Datenbank bleibt benutzbar; der nächste "
                                            "Start versucht es erneut.")));
    }
    // Same transaction as the renewal: the new bodies and their stamp are committed together.
    recordObjectsStamp(transaction, objects.stamp);
    transaction.commit();
}

void SchemaUpdater::runChain(
    db::Database &database, const UpdateArchive &archive, SchemaVersion current)
{
    // Has to happen before the first step runs and is committed separately from it.
    if (current == UpdateSteps::baseVersion)
        ensureSubversionRow(database);
    // One pass is enough as long as the chain is in order. With steps a to b and b to c, a
    // database at b skips the first and runs the second; one at a runs both, because current moves
    // on after each step.
    for (const UpdateStep &step : UpdateSteps::chain()) {
        if (step.from != current)
            continue;
        runStep(database, archive, step);
        current = step.to;
    }
    // Reached with another version when no step starts at the current one. Steps that ran before
    // the gap are already committed in the database being worked on.
    if (current != UpdateSteps::programVersion) {
        throw SchemaError(SchemaError::Kind::NoUpdatePath,
            QStringLiteral("Für die Datenbankversion %1 gibt es kein Update "
                           "auf die Version %2.")
                .arg(current.toString(), UpdateSteps::programVersion.toString()));
    }
}

// The file keeps its name and content until the updated copy replaces it in one rename. The
// caller holds the file's lock.
void SchemaUpdater::updateOnCopy(
    const UpdateArchive &archive, SchemaVersion current, const Objects &objects)
{
    // Needs the open connection, so it comes before the detach.
    requireSoleAttachment(m_database);
    const QString path = m_database.path();
    // The real file: through a link the copy and the rename must reach the file itself.
    const QString real = DatabaseFile::realPath(path);
    const db::Credentials credentials = m_database.credentials();
    // Beside the real file and therefore on the same file system, which the rename at the end
    // depends on.
    const QString work = real + QStringLiteral(".datenupdate");
    // exists() follows links and is false for one that leads nowhere, so links are asked for
    // separately.
    if (QFileInfo::exists(work) || QFileInfo(work).isSymLink()) {
        // Left by a killed run: the lock says no program is at work on it.
        logAlways(QStringLiteral("Die Kopie eines unterbrochenen Datenupdates wird verworfen: ")
            + work);
        QFile::remove(work);
    }
    const qint64 needed = QFileInfo(real).size();
    const qint64 free = DatabaseFile::freeSpace(real);
    // An unknown amount, -1, does not stop the update; a full disk would then show up while
    // copying.
    if (free >= 0 && free < needed) {
        // Rounds up to whole megabytes: 5242881 bytes, one more than 5 MB, give 6, and a single
        // byte gives 1.
        const auto mb = [](qint64 bytes) {
            return QString::number((bytes + (1 << 20) - 1) >> 20);
        };
        cannotUpdate(path,
            QStringLiteral("Für die Arbeitskopie werden %1 MB freier Platz in %2 gebraucht "
                           "(so groß ist die Datenbank); dort sind nur %3 MB frei.")
                .arg(mb(needed), QDir::toNativeSeparators(QFileInfo(real).absolutePath()),
                    mb(free)));
    }
    log(QStringLiteral("Datenupdate auf einer Kopie: ") + work);
    // The file is copied with plain reads, so this program's own connection must be closed first.
    // From here on each way out has to try to attach again.
    m_database.detach();
    try {
        copyFile(real, work);
        {
            // The block ends the copy's connection before the file is flushed and renamed.
            db::Database copy;
            copy.attach(work, credentials);
            update(copy, archive, current, objects, true);
            // Detached explicitly, so that an error while closing the copy still leads to the
            // catch block and not to the rename.
            copy.detach();
        }
        // What the engine wrote into the copy is on the disk before the copy takes the name,
        // and the new name before anything else happens.
        if (!DatabaseFile::replace(work, real)) {
            cannotUpdate(path, QStringLiteral("Die aktualisierte Kopie kann nicht an ihre Stelle "
                                              "gesetzt werden."));
        }
    } catch (...) {
        // Also covers a failure in copyFile() that left a partly written copy.
        QFile::remove(work);
        logAlways(QStringLiteral("Datenupdate abgebrochen; die Datenbank ist unverändert "
                                 "(Version %1).")
                      .arg(current.toString()));
        try {
            // Attached under the path the caller used, which may be a link, and not under the
            // resolved one. If this fails too, the connection stays closed and the caller still
            // gets the first error.
            m_database.attach(path, credentials);
        } catch (const std::exception &) {
            // The update's own error is the one to report.
        }
        throw;
    }
    // Outside the try block: the update is in place by now, so an error here must not be logged as
    // an aborted update.
    m_database.attach(path, credentials);
}

void SchemaUpdater::ensureSubversionRow(db::Database &database)
{
    // Without the row the first step could not record its subversion.
    db::Transaction transaction(database);
    // RDB$DATABASE has exactly one row, so the SELECT yields one row to insert, or none if the
    // setting exists. An existing value is never overwritten.
    db::Query insert(transaction,
        QStringLiteral("INSERT INTO T_EINSTELLUNGEN (NAME, WERT) "
                       "SELECT 'Unterversion', '0' FROM RDB$DATABASE WHERE NOT EXISTS "
                       "(SELECT 1 FROM T_EINSTELLUNGEN WHERE NAME = 'Unterversion')"));
    insert.execute();
    transaction.commit();
}

void SchemaUpdater::runStep(
    db::Database &database, const UpdateArchive &archive, const UpdateStep &step)
{
    const QString entry = step.entryName();
    const std::optional<QString> script = archive.script(entry);
    // Checked before a transaction is opened, so a missing script changes nothing in this step.
    if (!script) {
        throw SchemaError(SchemaError::Kind::EntryMissing,
            QStringLiteral("Fehler während des Datenupdates.\n"
                           "Die Datei %1 wurde nicht gefunden.")
                .arg(entry));
    }
    log(QStringLiteral("Datenupdate %1 -> %2 (Teil %3)")
            .arg(step.from.toString(), step.to.toString())
            .arg(step.part));
    db::Transaction transaction(database);
    ExecuteDBScript(transaction, *script);
    // The optional hook works in the step's own transaction, after the script and before the
    // version is written. An exception from it therefore keeps the step from being recorded.
    if (m_options.afterStep)
        m_options.afterStep(step, transaction);
    // Written last: a step that fails earlier does not get its target version here, and a later
    // run still finds it due.
    recordVersion(transaction, step.to);
    transaction.commit();
}
