#pragma once

#include <QString>

#include <memory>

namespace db {

struct Credentials
{
    QString user;
    QString password; // not needed by the embedded engine; never logged
    QString role;
};

struct CreateOptions
{
    int pageSize = 8192;
    QString defaultCharset = QStringLiteral("ISO8859_1");
    int dialect = 3;
};

// One attachment. The path is a file path (served in-process by the embedded engine) or
// "host:path" for a server. Every connection uses lc_ctype ISO8859_1; db/ converts text to and
// from QString. Non-copyable, one owner; Transactions borrow it and must not outlive it.
// May be used from several threads, each with its own Transaction.
class Database
{
public:
    Database();
    ~Database(); // detaches; never throws
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    void attach(const QString &path, const Credentials &credentials);
    // Creates the database file and stays attached to it.
    void create(const QString &path, const Credentials &credentials, const CreateOptions &options = {});
    void detach();
    // Drops the attached database (the file is deleted).
    void drop();

    [[nodiscard]] bool isAttached() const;
    [[nodiscard]] const QString &path() const;
    [[nodiscard]] const Credentials &credentials() const;

    struct Private;
    [[nodiscard]] Private *impl() const { return d.get(); } // for db/ internals only

private:
    std::unique_ptr<Private> d;
};

} // namespace db
