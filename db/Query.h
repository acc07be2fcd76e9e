#pragma once

#include <db/Field.h>
#include <db/Value.h>

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace db {

class Transaction;

// One SQL statement with :NAME parameters (a name may appear several times; names inside
// comments and quoted strings are left alone). Prepared once on first execute and reused;
// values are always bound, never put into the SQL text.
//
//   Query q(tr, "SELECT ID, NAME FROM T_STAMMDATEN WHERE GEBDAT > :AB");
//   q.setParam("AB", QDate(2020, 1, 1));
//   q.execute();
//   while (q.next()) use(q.field("NAME").asString());
//
// For statements that return one row without a cursor (EXECUTE PROCEDURE with outputs,
// INSERT ... RETURNING) next() yields that row once. Executing with a parameter that has not
// been set throws.
class Query
{
public:
    explicit Query(Transaction &transaction, const QString &sql = {});
    ~Query();
    Query(const Query &) = delete;
    Query &operator=(const Query &) = delete;

    void setSql(const QString &sql); // drops the prepared statement and the parameter values
    [[nodiscard]] const QString &sql() const;
    [[nodiscard]] Transaction &transaction() const;

    void prepare();
    [[nodiscard]] QStringList paramNames() const; // in order of first appearance, upper case

    void setParam(const QString &name, const Value &value);
    template <typename T>
    void setParam(const QString &name, const std::optional<T> &value)
    {
        if (value)
            setParam(name, Value(*value));
        else
            setNull(name);
    }
    void setParam(const QString &name, const char *) = delete; // a literal would bind as bool
    void setNull(const QString &name);
    void clearParams(); // every parameter unset again

    // Runs the statement (starting the transaction if it is not active). A select is then
    // positioned before its first row. Closes a previous cursor first.
    void execute();
    [[nodiscard]] bool next(); // false at the end: "no more rows" is not an error
    void close();
    [[nodiscard]] bool isOpen() const;
    [[nodiscard]] int rowsAffected() const; // insert/update/delete count of the last execute

    [[nodiscard]] int columnCount() const;
    [[nodiscard]] QString columnName(int index) const; // alias as the engine reports it
    [[nodiscard]] int columnIndex(const QString &name) const; // -1 when missing; case-insensitive
    [[nodiscard]] Field field(int index) const;
    [[nodiscard]] Field field(const QString &name) const; // throws for an unknown name
    [[nodiscard]] Value value(int index) const;

    // Convenience: execute and return the first column of the first row (NULL when no row).
    [[nodiscard]] Value scalar();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace db
