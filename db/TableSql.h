#pragma once

#include <db/DataSet.h>

#include <QString>
#include <QStringList>

namespace db {

// One table edited row by row as it is stored: the five statements of a DataSet written from
// the table's name, its key and the stored columns, instead of by hand in every window.
struct TableDef
{
    QString table;
    QStringList columns; // written by insert and update, without the key
    QString where; // the select's condition, e.g. "TIER = :TIER"
    QString orderBy; // e.g. "DATUM NULLS LAST"
    QString selectList = QStringLiteral("*"); // what select and refresh read (computed columns)
    QString key = QStringLiteral("ID");
    QString generator; // a new row's key, when it is NULL
    bool canInsert = true;
    bool canRemove = true;
};

// select:  SELECT <selectList> FROM <table> [WHERE <where>] [ORDER BY <orderBy>]
// refresh: SELECT <selectList> FROM <table> WHERE <key> = :<key>
// insert:  the key and the columns; update: the columns, by :OLD_<key>; remove: by :OLD_<key>.
// Names must be plain SQL identifiers (they are part of the statement text).
[[nodiscard]] DataSetSql tableSql(const TableDef &def);

// Whether name is a plain SQL identifier (a letter, then letters, digits, "_" and "$"): the one
// form a name from outside may take where it becomes part of a statement's text.
[[nodiscard]] bool isPlainIdentifier(const QString &name);

// UPDATE of only the given columns by the row's key as read.
[[nodiscard]] QString tableUpdateSql(const TableDef &def, const QStringList &columns);

} // namespace db
