#pragma once

#include <QString>

namespace db {
class Database;
}

// Grants every object of the schema to the program's database user: all rights on tables and
// views, EXECUTE on procedures and functions, USAGE on generators and exceptions. Only what the
// user does not hold yet is granted, so running it after every update costs one query.
class SchemaGrants
{
public:
    // The name is taken as the engine takes a login name (upper case) and quoted as an
    // identifier. Throws SchemaError (BadUserName) for an empty or overlong name.
    static void grantAll(db::Database &database, const QString &user);
    // The login name as the engine stores it: trimmed, upper case.
    [[nodiscard]] static QString normalizedUser(const QString &user);
};
