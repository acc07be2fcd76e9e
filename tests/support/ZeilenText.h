#pragma once

#include <db/Query.h>
#include <db/Transaction.h>

#include <QString>
#include <QStringList>

// The rows of a query already prepared (and given its parameters) as text: each field in its
// text form (German numbers and dates), trimmed, NULL as the empty text, joined by "|"; the
// rows in the query's order. Tests compare whole rows at once this way.
inline QStringList ZeilenAlsText(db::Query &q)
{
    q.execute();
    QStringList zeilen;
    while (q.next()) {
        QStringList felder;
        for (int i = 0; i < q.columnCount(); ++i)
            felder.append(q.field(i).asString().trimmed());
        zeilen.append(felder.join(QLatin1Char('|')));
    }
    return zeilen;
}

inline QStringList ZeilenAlsText(db::Transaction &ta, const QString &sql)
{
    db::Query q(ta, sql);
    return ZeilenAlsText(q);
}
