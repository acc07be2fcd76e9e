#pragma once

#include <QStringList>

// Cuts SQL text into statements at the terminator (";" at first), outside strings and
// comments. "SET TERM x" changes the terminator the way isql does, so procedure and trigger
// bodies, whose statements end with ";", stay whole; the SET TERM lines themselves are not
// returned, nor are pieces made only of white space and comments. The last statement needs no
// terminator.
class StatementSplitter
{
public:
    [[nodiscard]] static QStringList split(const QString &sql);
};
