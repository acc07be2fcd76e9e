#pragma once

#include <db/Database.h>

#include <QString>

#include <functional>

// How the program reaches its database. A plain path is opened by the embedded engine in this
// process; "host:path" or "host/port:path" is a database on a server.
struct DatenbankOrt
{
    QString host; // empty: embedded
    int port = 3050;
    QString pfad;
    // Set (maybe empty) when the text after "host/" is no port from 1 to 65535: the name is
    // refused, never sent to the standard port instead.
    QString falscherPort;

    [[nodiscard]] bool istServer() const { return !host.isEmpty(); }
};

[[nodiscard]] DatenbankOrt ZerlegeDatenbankname(const QString &name);

// The database name with the program's own user and the administrator (who creates the
// program's user on a server). Names and passwords come from the settings; never logged.
struct DatenbankVerbindung
{
    QString datenbankname;
    db::Credentials benutzer;
    db::Credentials admin;
};

// Waits for a server's port to answer (the wait window with its countdown); true when it did.
using ServerWarten = std::function<bool(const QString &host, int port)>;

// Attaches datenbank. Embedded: one attempt. Server: when that fails, wait for the server's
// port, create the program's user when it is missing, and try once more. On failure with
// meldungZeigen one German error box says what went wrong (the engine's text goes to the debug
// log). No installer is ever run. warten defaults to the wait window.
bool ConnectDatabase(db::Database &datenbank, const DatenbankVerbindung &verbindung,
    bool meldungZeigen, const ServerWarten &warten = {});
