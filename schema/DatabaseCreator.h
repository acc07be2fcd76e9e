#pragma once

#include <db/Database.h>

#include <QString>

// Creates a new database: the file at schema version 1.0 (page size 8192, ISO8859_1,
// dialect 3), then the update chain to the program's version, then the grants to the program's
// user. The work happens in "<path>.neu", renamed to the path only when all of it succeeded,
// so a failed or interrupted creation never leaves a half-built database under the real name.
class DatabaseCreator
{
public:
    struct Options
    {
        QString path; // a local file, e.g. <data folder>/Bovaro.fdb
        QString archivePath; // dbupd.db
        db::Credentials admin{QStringLiteral("SYSDBA"), {}, {}};
        QString programUser = QStringLiteral("BOVARO");
    };

    // Throws SchemaError (the file exists, archive or entry missing, ...) or db::Error.
    static void create(const Options &options);
};
