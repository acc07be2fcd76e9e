#pragma once

#include <QString>

#include <functional>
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
//
// A server connection that breaks (network, server stopped, killed or restarted) is
// recognised by the failing call (Error::isConnectionLost). The next call that needs the
// database attaches it again, with the same path and credentials; the transactions start anew
// and statements are prepared again when next used. A transaction that had written and not
// committed when the connection broke lost that work with the server: its next use (commit
// included) throws Error with ConnectionFault::WorkLost once, so no commit reports it stored.
class Database
{
public:
    // Bounds on waiting for a server (an embedded database is not watched).
    struct Timeouts
    {
        int connectSeconds = 15; // attach: the server must take the connection in this time
        // A call without an answer for this long makes the server be asked for a new connection
        // (bounded by probeSeconds); when it does not answer that either, the call is ended
        // with ConnectionFault::NoAnswer.
        int answerSeconds = 10;
        int probeSeconds = 5;
    };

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

    void setTimeouts(const Timeouts &timeouts); // takes effect at the next attach
    [[nodiscard]] const Timeouts &timeouts() const;
    // True from a call that found the connection broken until it is attached again. The
    // database still counts as attached meanwhile: detach() only forgets it.
    [[nodiscard]] bool isConnectionLost() const;
    // Runs after the database was attached again on its own (in the thread whose call did
    // it), e.g. to register events again. Its failures are logged, never thrown.
    void setAfterReconnect(std::function<void()> afterReconnect);
    // Tells the farmer what became of work whose commit got no answer, once a look-up found it
    // stored (db::UncertainSave, DataSet). Without a handler the text is logged only.
    void setNotice(std::function<void(const QString &)> notice);
    void notice(const QString &text) const;

    struct Private;
    [[nodiscard]] Private *impl() const { return d.get(); } // for db/ internals only

private:
    std::unique_ptr<Private> d;
};

} // namespace db
