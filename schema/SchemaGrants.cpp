/*
 * Finds the schema objects on which a user lacks rights and grants them in one transaction. A
 * single query over the system tables returns pairs of grant text and object name, grantAll()
 * turns each pair into a GRANT statement, and the statements run after the query has been closed.
 * The user name goes through normalizedUser() first, because the query compares it with the stored
 * names and the statements quote it.
 */
#include "SchemaGrants.h"

#include "SchemaError.h"

#include <common/HVDebug.h>
#include <db/Query.h>
#include <db/Transaction.h>

namespace {

// Objects without the full set of rights the program needs, with the GRANT that gives them.
// Functions include the declared external ones: Firebird 3 checks EXECUTE on those too.
// RDB$USER_PRIVILEGES: user type 8 is a user; object types 0 relation, 5 procedure,
// 7 exception, 14 generator, 15 function.
const char16_t missingGrantsSql[] = uR"(
SELECT 'ALL ON ', R.RDB$RELATION_NAME FROM RDB$RELATIONS R
WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0
  AND (SELECT COUNT(DISTINCT P.RDB$PRIVILEGE) FROM RDB$USER_PRIVILEGES P
       WHERE P.RDB$USER = :USERNAME AND P.RDB$USER_TYPE = 8 AND P.RDB$OBJECT_TYPE = 0
         AND P.RDB$RELATION_NAME = R.RDB$RELATION_NAME AND P.RDB$FIELD_NAME IS NULL
         AND P.RDB$PRIVILEGE IN ('S', 'I', 'U', 'D', 'R')) < 5
UNION ALL
SELECT 'EXECUTE ON PROCEDURE ', X.RDB$PROCEDURE_NAME FROM RDB$PROCEDURES X
WHERE COALESCE(X.RDB$SYSTEM_FLAG, 0) = 0 AND X.RDB$PACKAGE_NAME IS NULL
  AND NOT EXISTS (SELECT 1 FROM RDB$USER_PRIVILEGES P
       WHERE P.RDB$USER = :USERNAME AND P.RDB$USER_TYPE = 8 AND P.RDB$OBJECT_TYPE = 5
         AND P.RDB$RELATION_NAME = X.RDB$PROCEDURE_NAME AND P.RDB$PRIVILEGE = 'X')
UNION ALL
SELECT 'EXECUTE ON FUNCTION ', F.RDB$FUNCTION_NAME FROM RDB$FUNCTIONS F
WHERE COALESCE(F.RDB$SYSTEM_FLAG, 0) = 0 AND F.RDB$PACKAGE_NAME IS NULL
  AND NOT EXISTS (SELECT 1 FROM RDB$USER_PRIVILEGES P
       WHERE P.RDB$USER = :USERNAME AND P.RDB$USER_TYPE = 8 AND P.RDB$OBJECT_TYPE = 15
         AND P.RDB$RELATION_NAME = F.RDB$FUNCTION_NAME AND P.RDB$PRIVILEGE = 'X')
UNION ALL
SELECT 'USAGE ON GENERATOR ', G.RDB$GENERATOR_NAME FROM RDB$GENERATORS G
WHERE COALESCE(G.RDB$SYSTEM_FLAG, 0) = 0
  AND NOT EXISTS (SELECT 1 FROM RDB$USER_PRIVILEGES P
       WHERE P.RDB$USER = :USERNAME AND P.RDB$USER_TYPE = 8 AND P.RDB$OBJECT_TYPE = 14
         AND P.RDB$RELATION_NAME = G.RDB$GENERATOR_NAME AND P.RDB$PRIVILEGE = 'G')
UNION ALL
SELECT 'USAGE ON EXCEPTION ', E.RDB$EXCEPTION_NAME FROM RDB$EXCEPTIONS E
WHERE COALESCE(E.RDB$SYSTEM_FLAG, 0) = 0
  AND NOT EXISTS (SELECT 1 FROM RDB$USER_PRIVILEGES P
       WHERE P.RDB$USER = :USERNAME AND P.RDB$USER_TYPE = 8 AND P.RDB$OBJECT_TYPE = 7
         AND P.RDB$RELATION_NAME = E.RDB$EXCEPTION_NAME AND P.RDB$PRIVILEGE = 'G')
)";

// Doubles inner quotes, so a"b becomes "a""b" and cannot end the identifier early. Quoting also
// makes the case of the name count, which is why the user name must be in upper case beforehand.
QString quotedIdentifier(const QString &name)
{
    QString quoted = name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

} // namespace

QString SchemaGrants::normalizedUser(const QString &user)
{
    return user.trimmed().toUpper();
}

void SchemaGrants::grantAll(db::Database &database, const QString &user)
{
    const QString name = normalizedUser(user);
    // Firebird 3 names have at most 31 characters.
    if (name.isEmpty() || name.size() > 31) {
        // The message shows the name as the caller gave it, not the normalized form.
        throw SchemaError(SchemaError::Kind::BadUserName,
            QStringLiteral("Der Datenbankbenutzer \"%1\" ist ungültig.").arg(user));
    }
    db::Transaction transaction(database);
    QStringList grants;
    {
        // A table or view counts as complete only with all five of select, insert, update, delete
        // and references on the whole relation. With four of them it is listed and gets ALL again;
        // rights on single columns do not count.
        db::Query missing(transaction, QString::fromUtf16(missingGrantsSql));
        missing.setParam(QStringLiteral("USERNAME"), db::Value(name));
        missing.execute();
        while (missing.next()) {
            // The system tables pad names with blanks, which would become part of a quoted
            // identifier, hence the trim. The pair 'ALL ON ' and T_EINSTELLUNGEN gives GRANT ALL
            // ON "T_EINSTELLUNGEN" TO USER "BOVARO" for the user BOVARO.
            grants.append(QStringLiteral("GRANT %1%2 TO USER %3")
                              .arg(missing.field(0).asString(),
                                  quotedIdentifier(missing.field(1).asString().trimmed()),
                                  quotedIdentifier(name)));
        }
    }
    for (const QString &grant : std::as_const(grants)) {
        DebugMsg(grant.toUtf8().toStdString());
        db::Query query(transaction, grant);
        query.execute();
    }
    // The only commit, reached after the last grant; an exception on the way skips it.
    transaction.commit();
}
