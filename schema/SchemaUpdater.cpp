#include "SchemaUpdater.h"

#include "DBScript.h"
#include "SchemaError.h"
#include "SchemaGrants.h"
#include "UpdateArchive.h"

#include <common/HVDebug.h>
#include <db/Database.h>
#include <db/Query.h>
#include <db/Transaction.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <vector>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void recordVersion(db::Transaction &transaction, const SchemaVersion &version)
{
    db::Query record(transaction,
        QStringLiteral("UPDATE OR INSERT INTO T_EINSTELLUNGEN (NAME, WERT) "
                       "VALUES (:NAME, :WERT) MATCHING (NAME)"));
    record.setParam(QStringLiteral("NAME"), db::Value(QStringLiteral("Version")));
    record.setParam(QStringLiteral("WERT"), db::Value(QString::number(version.version)));
    record.execute();
    record.setParam(QStringLiteral("NAME"), db::Value(QStringLiteral("Unterversion")));
    record.setParam(QStringLiteral("WERT"), db::Value(QString::number(version.subversion)));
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

bool isLocalFile(const QString &path)
{
    const QFileInfo file(path);
    return (file.isAbsolute() || !path.contains(u':')) && file.isFile();
}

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
    Descriptor out{
        ::open(target.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR)};
    if (out.fd < 0)
        cannotUpdate(from, QStringLiteral("Die Arbeitskopie %1 kann nicht angelegt werden.")
                               .arg(QDir::toNativeSeparators(to)));
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const ssize_t n = ::read(in.fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            cannotUpdate(from, QStringLiteral("Die Datei kann nicht gelesen werden."));
        if (n == 0)
            break;
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out.fd, buffer.data() + done, size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                cannotUpdate(from,
                    QStringLiteral("Die Arbeitskopie kann nicht geschrieben werden "
                                   "(ist genug Platz auf dem Datenträger?)."));
            }
            done += w;
        }
    }
    if ((info.st_uid != ::geteuid() || info.st_gid != ::getegid())
        && ::fchown(out.fd, info.st_uid, info.st_gid) != 0) {
        cannotUpdate(from,
            QStringLiteral("Die Arbeitskopie kann nicht dem Besitzer der Datenbank gegeben "
                           "werden."));
    }
    if (::fchmod(out.fd, info.st_mode & 07777) != 0 || ::fsync(out.fd) != 0)
        cannotUpdate(from, QStringLiteral("Die Arbeitskopie kann nicht geschrieben werden."));
}

// What the engine wrote into the copy, on the disk before the copy takes the file's name.
void flush(const QString &path)
{
    Descriptor file{::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0 || ::fsync(file.fd) != 0)
        cannotUpdate(path, QStringLiteral("Die Arbeitskopie kann nicht geschrieben werden."));
}

void flushFolder(const QString &path)
{
    Descriptor folder{::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
        O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (folder.fd >= 0)
        ::fsync(folder.fd);
}

// A copy is only the database while no one else writes to the file.
void requireSoleAttachment(db::Database &database)
{
    db::TransactionOptions options;
    options.isolation = db::Isolation::ReadCommitted;
    options.readOnly = true;
    db::Transaction transaction(database, options);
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

SchemaUpdater::SchemaUpdater(db::Database &database, Options options)
    : m_database(database)
    , m_options(std::move(options))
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
    std::optional<int> version;
    int subversion = 0;
    while (query.next()) {
        bool ok = false;
        const int value = query.field(1).asString().trimmed().toInt(&ok);
        if (query.field(0).asString() == u"Version") {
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

SchemaUpdater::Result SchemaUpdater::run()
{
    const SchemaVersion current = readVersion(m_database);
    if (current > UpdateSteps::programVersion)
        return Result::TooNew;
    Result result = Result::Current;
    if (current < UpdateSteps::programVersion) {
        const UpdateArchive archive(m_options.archivePath);
        if (m_options.onCopy && isLocalFile(m_database.path()))
            updateOnCopy(archive, current);
        else
            runChain(m_database, archive, current);
        result = Result::Updated;
    }
    if (!m_options.programUser.isEmpty())
        SchemaGrants::grantAll(m_database, m_options.programUser);
    return result;
}

void SchemaUpdater::runChain(
    db::Database &database, const UpdateArchive &archive, SchemaVersion current)
{
    if (current == UpdateSteps::baseVersion)
        ensureSubversionRow(database);
    for (const UpdateStep &step : UpdateSteps::chain()) {
        if (step.from != current)
            continue;
        runStep(database, archive, step);
        current = step.to;
    }
    if (current != UpdateSteps::programVersion) {
        throw SchemaError(SchemaError::Kind::NoUpdatePath,
            QStringLiteral("Für die Datenbankversion %1 gibt es kein Update "
                           "auf die Version %2.")
                .arg(current.toString(), UpdateSteps::programVersion.toString()));
    }
}

// The file keeps its name and content until the updated copy replaces it in one rename.
void SchemaUpdater::updateOnCopy(const UpdateArchive &archive, SchemaVersion current)
{
    requireSoleAttachment(m_database);
    const QString path = m_database.path();
    const db::Credentials credentials = m_database.credentials();
    const QString work = path + QStringLiteral(".datenupdate");
    if (QFileInfo::exists(work)) {
        logAlways(QStringLiteral("Die Kopie eines unterbrochenen Datenupdates wird verworfen: ")
            + work);
        QFile::remove(work);
    }
    log(QStringLiteral("Datenupdate auf einer Kopie: ") + work);
    m_database.detach();
    try {
        copyFile(path, work);
        {
            db::Database copy;
            copy.attach(work, credentials);
            runChain(copy, archive, current);
            copy.detach();
        }
        flush(work);
        if (::rename(QFile::encodeName(work).constData(), QFile::encodeName(path).constData())
            != 0) {
            cannotUpdate(path, QStringLiteral("Die aktualisierte Kopie kann nicht an ihre Stelle "
                                              "gesetzt werden."));
        }
        flushFolder(path);
    } catch (...) {
        QFile::remove(work);
        logAlways(QStringLiteral("Datenupdate abgebrochen; die Datenbank ist unverändert "
                                 "(Version %1).")
                      .arg(current.toString()));
        try {
            m_database.attach(path, credentials);
        } catch (const std::exception &) {
            // The update's own error is the one to report.
        }
        throw;
    }
    m_database.attach(path, credentials);
}

void SchemaUpdater::ensureSubversionRow(db::Database &database)
{
    // Without the row the first step could not record its subversion.
    db::Transaction transaction(database);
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
    if (m_options.afterStep)
        m_options.afterStep(step, transaction);
    recordVersion(transaction, step.to);
    transaction.commit();
}
