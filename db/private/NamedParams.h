#pragma once

// Private to db/ (and its tests): the :NAME pass over SQL text.

#include <QString>
#include <QStringList>

#include <vector>

namespace db::detail {

struct ParsedSql
{
    QString sql; // each :NAME replaced by '?'
    QStringList names; // distinct, upper case, in order of first appearance
    std::vector<int> positions; // for each '?' in order, its index in names
};

// One pass that leaves comments (-- and /* */), quoted strings ('...', q'{...}') and quoted
// identifiers ("...") alone. DDL (CREATE, ALTER, ...) takes no parameters, so its :NAMEs are
// PSQL variables and stay; in EXECUTE BLOCK only the header before AS takes parameters.
[[nodiscard]] ParsedSql parseNamedParams(const QString &sql);

} // namespace db::detail
