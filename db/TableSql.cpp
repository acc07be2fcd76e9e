/*
 * Writes the statements of a DataSet from a TableDef. Table, key and column names pass through
 * checked() because they become statement text, while row values appear as named parameters. The
 * where, orderBy and selectList texts are taken over as written.
 */
#include "TableSql.h"

#include "Error.h"

#include <QRegularExpression>

namespace db {

namespace {

// Returns its own argument, so the check can sit inside an expression; the reference lives as long
// as the name passed in.
const QString &checked(const QString &name)
{
    if (!isPlainIdentifier(name)) {
        throw Error(QStringLiteral("Tabelle beschreiben"),
            QStringLiteral("Ungültiger Name in der Tabellenbeschreibung: %1").arg(name));
    }
    return name;
}

// Key ID with prefix "OLD_" gives "ID = :OLD_ID", with an empty prefix "ID = :ID".
QString keyCondition(const TableDef &def, const QString &prefix)
{
    return checked(def.key) + QStringLiteral(" = :") + prefix + def.key;
}

} // namespace

bool isPlainIdentifier(const QString &name)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    return identifier.match(name).hasMatch();
}

DataSetSql tableSql(const TableDef &def)
{
    const QString from = QStringLiteral("SELECT ") + def.selectList + QStringLiteral(" FROM ")
        + checked(def.table);
    DataSetSql sql;
    sql.select = from;
    if (!def.where.isEmpty())
        sql.select += QStringLiteral(" WHERE ") + def.where;
    if (!def.orderBy.isEmpty())
        sql.select += QStringLiteral(" ORDER BY ") + def.orderBy;
    sql.refresh = from + QStringLiteral(" WHERE ") + keyCondition(def, {});
    if (def.canInsert) {
        // Names and values grow in step, so positions match: column NAME gives (ID, NAME) and
        // (:ID, :NAME).
        QStringList names{checked(def.key)};
        QStringList values{u':' + def.key};
        for (const QString &c : def.columns) {
            names.append(checked(c));
            values.append(u':' + c);
        }
        sql.insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                         .arg(def.table, names.join(QStringLiteral(", ")),
                             values.join(QStringLiteral(", ")));
    }
    sql.update = tableUpdateSql(def, def.columns);
    if (def.canRemove) {
        sql.remove = QStringLiteral("DELETE FROM ") + def.table + QStringLiteral(" WHERE ")
            + keyCondition(def, QStringLiteral("OLD_"));
    }
    return sql;
}

QString tableUpdateSql(const TableDef &def, const QStringList &columns)
{
    // An UPDATE without a SET list is not valid SQL, so no columns means an empty text.
    if (columns.isEmpty())
        return {};
    QStringList set;
    for (const QString &c : columns)
        set.append(checked(c) + QStringLiteral(" = :") + c);
    return QStringLiteral("UPDATE ") + checked(def.table) + QStringLiteral(" SET ")
        + set.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ")
        + keyCondition(def, QStringLiteral("OLD_"));
}

} // namespace db
