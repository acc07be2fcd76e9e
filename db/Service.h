#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace db {

// Where the services run: an empty host is the embedded engine on this machine.
struct ServiceConnection
{
    QString host;
    QString user = QStringLiteral("SYSDBA");
    QString password; // never logged
};

struct BackupOptions
{
    QString database; // path as seen by the server
    QString file;     // backup file
    bool verbose = true;
};

struct RestoreOptions
{
    QString file;
    QString database;
    bool replace = false;            // overwrite an existing database
    std::optional<int> pageBuffers;
    std::optional<int> pageSize;
    QString fixCharset;              // e.g. "ISO8859_1": repair texts stored in another charset
    bool verbose = true;
};

struct UserData
{
    QString name;
    QString password;
    QString firstName;
    QString lastName;
};

using ProgressLine = std::function<void(const QString &line)>;

// Backup, restore and user management through the engine's service manager. Calls block until
// the service has finished (run them in a worker); verbose output is handed line by line to
// the callback, on the calling thread.
class Service
{
public:
    explicit Service(ServiceConnection connection);
    ~Service();
    Service(const Service &) = delete;
    Service &operator=(const Service &) = delete;

    void backup(const BackupOptions &options, const ProgressLine &progress = {});
    void restore(const RestoreOptions &options, const ProgressLine &progress = {});

    [[nodiscard]] QStringList users();
    [[nodiscard]] bool userExists(const QString &name);
    void addUser(const UserData &user);
    void modifyUser(const UserData &user);
    void deleteUser(const QString &name);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace db
