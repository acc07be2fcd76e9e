#pragma once

#include <db/Database.h>

#include <QString>

#include <memory>

// A Firebird server of this test run: the Debian package's server program, started as a child
// process on a folder of its own (firebird.conf, security database with an administrator
// password only this object knows, lock and temporary folders, UDF/ with the build's
// bovaro_udf.so and nothing else allowed), listening on 127.0.0.1 on a free port. Stopped and
// its folder removed when the object goes; a server whose test process dies is ended by the
// kernel (parent-death signal). No system file or service is touched.
//
//   FirebirdServer server; // throws std::runtime_error when it cannot start
//   db.attach(server.remote(path), server.admin());
class FirebirdServer
{
public:
    FirebirdServer(); // makes the folder and starts the server
    ~FirebirdServer();
    FirebirdServer(const FirebirdServer &) = delete;
    FirebirdServer &operator=(const FirebirdServer &) = delete;

    void start(); // again after stop() or kill(), on the same port
    void stop();
    void kill(); // SIGKILL, as a crash or a power cut of the server machine
    // SIGSTOP / SIGCONT: the server keeps its sockets but answers nothing, as behind a
    // network that drops packets without a reset.
    void pause();
    void resume();
    [[nodiscard]] bool running() const;

    [[nodiscard]] int port() const;
    [[nodiscard]] QString host() const; // "localhost/PORT", for the service manager
    [[nodiscard]] QString remote(const QString &path) const; // "localhost/PORT:path"
    [[nodiscard]] db::Credentials admin() const; // SYSDBA with the fixture's password
    [[nodiscard]] QString folder() const;
    [[nodiscard]] QString log() const; // what the server printed

    // Adds a user to the server's security database (e.g. the program's user).
    void addUser(const QString &name, const QString &password);

    // The package's server program (/usr/sbin/firebird); a missing one is a failure of the
    // test, not a skip: scripts/setup.sh installs it.
    [[nodiscard]] static QString serverProgram();
    [[nodiscard]] static QString isqlProgram(); // isql-fb

private:
    struct Private;
    std::unique_ptr<Private> d;
};
