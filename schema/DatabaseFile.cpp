/*
 * Wraps the POSIX calls for flushing, renaming and measuring database files, and implements a lock
 * between programs on top of flock. The rename helpers flush the source first, then change the
 * name, then flush the target's folder. DatabaseFileLock keeps its descriptors in one table per
 * process, guarded by a mutex, with a user count for each lock file. The first lock object on a
 * file opens and locks it, later ones only raise the count, and the last one to go deletes and
 * closes it.
 */
#include "DatabaseFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

QByteArray native(const QString &path)
{
    return QFile::encodeName(path);
}

bool syncPath(const QString &path, int flags)
{
    // A read-only descriptor is enough for fsync, and it is the kind a folder can be opened with.
    const int fd = ::open(native(path).constData(), O_RDONLY | O_CLOEXEC | flags);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    // close() may overwrite errno, so the value left by fsync is put back for the caller.
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return ok;
}

// One lock per file and process; nested users share it.
struct Shared
{
    // The locked descriptor, owned by this entry and not by any one lock object.
    int fd = -1;
    // Lock objects in this process that rely on the descriptor; at 0 it is closed.
    int users = 0;
};

QMutex &locksMutex()
{
    static QMutex mutex;
    return mutex;
}

QHash<QString, Shared> &locks()
{
    static QHash<QString, Shared> held;
    return held;
}

} // namespace

namespace DatabaseFile {

QString realPath(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    // canonicalFilePath() is empty for a path that does not exist, which leads to the fallback
    // below.
    if (!canonical.isEmpty())
        return canonical;
    // Not there (yet): the folder's links resolved, the name as given.
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    // If /data is a link to /mnt/disk, a missing /data/new.fdb becomes /mnt/disk/new.fdb. With the
    // folder missing too, the path is only made absolute.
    return folder.isEmpty() ? info.absoluteFilePath() : QDir(folder).filePath(info.fileName());
}

bool syncFile(const QString &path)
{
    return syncPath(path, 0);
}

bool syncFolder(const QString &path)
{
    // O_DIRECTORY makes the open fail if the parent is anything but a folder.
    return syncPath(QFileInfo(path).absolutePath(), O_DIRECTORY);
}

bool makePrivate(const QString &path)
{
    return ::chmod(native(path).constData(), S_IRUSR | S_IWUSR) == 0;
}

bool replace(const QString &from, const QString &to)
{
    if (!syncFile(from))
        return false;
    if (std::rename(native(from).constData(), native(to).constData()) != 0)
        return false;
    return syncFolder(to);
}

bool renameNoReplace(const QString &from, const QString &to)
{
    if (!syncFile(from))
        return false;
    const QByteArray source = native(from);
    const QByteArray target = native(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE)
        != 0) {
        // Only these two errors mean that the flag or the call is not supported. Others, EEXIST
        // among them, go to the caller. In the fallback both names lead to the same file until the
        // old one is unlinked.
        if (errno != EINVAL && errno != ENOSYS)
            return false;
        // A file system without the flag: a second name fails on an existing one as well.
        if (::link(source.constData(), target.constData()) != 0)
            return false;
        ::unlink(source.constData());
    }
    return syncFolder(to);
}

qint64 freeSpace(const QString &path)
{
    struct statvfs info{};
    const QFileInfo file(path);
    const QString folder = file.isDir() ? file.absoluteFilePath() : file.absolutePath();
    if (::statvfs(native(folder).constData(), &info) != 0)
        return -1;
    // f_bavail counts the blocks open to ordinary users, in units of f_frsize: 2560 blocks of 4096
    // bytes give 10485760 bytes. The casts come first so that the product is computed in 64 bits.
    return qint64(info.f_bavail) * qint64(info.f_frsize);
}

} // namespace DatabaseFile

QString DatabaseFileLock::lockFileOf(const QString &databaseFile)
{
    return DatabaseFile::realPath(databaseFile) + QStringLiteral(".lock");
}

DatabaseFileLock::DatabaseFileLock(const QString &databaseFile)
    : m_lockFile(lockFileOf(databaseFile))
{
    QMutexLocker guard(&locksMutex());
    // operator[] inserts an entry with no users when the file is new here; each way out without a
    // lock has to remove it again. The mutex stays held throughout, so the reference remains
    // valid.
    Shared &shared = locks()[m_lockFile];
    if (shared.users > 0) {
        ++shared.users;
        m_state = State::Held;
        return;
    }
    // The holder removes the file before it lets go: a program that opened the old file and
    // got its lock then finds another file (or none) under the name and tries again.
    for (int attempt = 0; attempt < 20; ++attempt) {
        const int fd
            = ::open(native(m_lockFile).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) {
            m_error = QString::fromLocal8Bit(std::strerror(errno));
            break;
        }
        int result = 0;
        // A signal can interrupt flock, which is no answer about the lock, so the call is
        // repeated.
        do {
            result = ::flock(fd, LOCK_EX | LOCK_NB);
        } while (result != 0 && errno == EINTR);
        if (result != 0) {
            const int saved = errno;
            ::close(fd);
            if (saved == EWOULDBLOCK)
                m_state = State::Busy;
            else
                m_error = QString::fromLocal8Bit(std::strerror(saved));
            break;
        }
        struct stat opened{};
        struct stat named{};
        // Device and inode together identify a file. If the descriptor and the name disagree, the
        // lock is on a deleted file that no other program would look at.
        if (::fstat(fd, &opened) == 0 && ::stat(native(m_lockFile).constData(), &named) == 0
            && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino) {
            shared.fd = fd;
            shared.users = 1;
            m_state = State::Held;
            return;
        }
        ::close(fd);
    }
    locks().remove(m_lockFile);
}

DatabaseFileLock::~DatabaseFileLock()
{
    // A Busy or Failed object never raised the count, so it must not lower it.
    if (m_state != State::Held)
        return;
    QMutexLocker guard(&locksMutex());
    auto it = locks().find(m_lockFile);
    // With two nested locks the count goes from 2 to 1 and the file stays; the second destructor
    // brings it to 0 and goes on to the removal.
    if (it == locks().end() || --it->users > 0)
        return;
    ::unlink(native(m_lockFile).constData());
    ::close(it->fd); // releases the lock
    locks().erase(it);
}

QString DatabaseFileLock::message(const QString &databaseFile) const
{
    const QString name = QDir::toNativeSeparators(databaseFile);
    switch (m_state) {
    case State::Held:
        return {};
    case State::Busy:
        return QStringLiteral("Ein Datenupdate läuft bereits: die Datenbank %1 wird gerade von "
                              "einem anderen Programm aktualisiert oder rückgesichert.\n"
                              "Starten Sie HV Bovaro erneut, wenn es fertig ist.")
            .arg(name);
    case State::Failed:
        break;
    }
    return QStringLiteral("Die Sperrdatei %1 der Datenbank kann nicht angelegt werden (%2).")
        .arg(QDir::toNativeSeparators(m_lockFile), m_error);
}
