#pragma once

#include <QString>

// The rules for replacing the herd's database file (update on a copy, renewal, restore):
//
// - The work is done on the real file: a path that is a symbolic link (a database on another
//   disk) is resolved first, so the work copy lies beside the real file, the rename replaces
//   the real file, and the link stays.
// - Durable: a file is flushed before it takes a name by rename, and the folder after the
//   rename, before the old file goes. A power cut never leaves a live name with missing pages.
// - One program at a time: DatabaseFileLock ("<file>.lock") is held for the whole run, and
//   a leftover work file is removed only while it is held.
namespace DatabaseFile {

// The real file a path names (links resolved); a path that does not exist yet is made
// absolute, with its folder's links resolved.
[[nodiscard]] QString realPath(const QString &path);

// fsync of a file's content; false on failure (errno set).
bool syncFile(const QString &path);
// fsync of the folder holding path (its names: a rename, a link, a new file); false on failure.
bool syncFolder(const QString &path);

// The herd's files are the owner's alone: read and write for the owner, nothing for group and
// others (0600), whatever the umask or the engine that made the file gave it. False on failure
// (errno set).
bool makePrivate(const QString &path);

// Renames from over to, durably: from is flushed before, the folder after. False on failure
// (errno set); to is then unchanged.
bool replace(const QString &from, const QString &to);

// Gives from the name to only when to does not exist yet, durably. False with errno EEXIST
// when it does; to is never replaced.
bool renameNoReplace(const QString &from, const QString &to);

// The free space of the file system holding path (a file or a folder); -1 when unknown.
[[nodiscard]] qint64 freeSpace(const QString &path);

} // namespace DatabaseFile

// An exclusive lock (flock) on "<real file>.lock", held while the object lives; the file is
// removed before the lock is let go (and one that a killed holder left is taken over). Nested
// locks of one file in one process share the lock: a restore's reopen runs the schema check on
// the file it already holds.
class DatabaseFileLock
{
public:
    enum class State {
        Held,
        Busy, // another program holds it
        Failed, // the lock file cannot be made (error() says why)
    };

    // Does not wait: a second program is told, not kept waiting without a word.
    explicit DatabaseFileLock(const QString &databaseFile);
    ~DatabaseFileLock();
    DatabaseFileLock(const DatabaseFileLock &) = delete;
    DatabaseFileLock &operator=(const DatabaseFileLock &) = delete;

    [[nodiscard]] State state() const { return m_state; }
    [[nodiscard]] bool held() const { return m_state == State::Held; }
    [[nodiscard]] const QString &lockFile() const { return m_lockFile; }
    [[nodiscard]] const QString &error() const { return m_error; } // the system's reason

    [[nodiscard]] static QString lockFileOf(const QString &databaseFile);

    // The German sentence for a lock that is not held (Busy: "Ein Datenupdate läuft bereits").
    [[nodiscard]] QString message(const QString &databaseFile) const;

private:
    QString m_lockFile;
    QString m_error;
    State m_state = State::Failed;
};
