/*
 * Rewrites SQL with :NAME parameters into SQL with ? marks, in one pass from left to right. The
 * scanner takes one token per round: a comment, a literal, a parameter, a word or a single
 * character. All but parameters are copied unchanged. The result lists each distinct name once
 * and, for each ?, the index of its name, so the caller can bind one value to several places.
 */
#include "private/NamedParams.h"

namespace db::detail {

namespace {

bool isIdentifierStart(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
}

bool isIdentifierPart(QChar c)
{
    return isIdentifierStart(c) || (c >= u'0' && c <= u'9') || c == u'$';
}

// Statements whose text may carry PSQL variables (:VAR) but never parameters.
bool isDdl(const QString &keyword)
{
    static const QStringList ddl = {
        QStringLiteral("CREATE"),
        QStringLiteral("ALTER"),
        QStringLiteral("RECREATE"),
        QStringLiteral("DROP"),
        QStringLiteral("DECLARE"),
        QStringLiteral("GRANT"),
        QStringLiteral("REVOKE"),
        QStringLiteral("COMMENT"),
    };
    return ddl.contains(keyword);
}

QChar closingQuote(QChar open)
{
    // Brackets close with their counterpart, other characters with themselves: q'[it's]' ends at
    // ]' and q'!it's!' at !'.
    switch (open.unicode()) {
    case u'(':
        return u')';
    case u'[':
        return u']';
    case u'{':
        return u'}';
    case u'<':
        return u'>';
    default:
        return open;
    }
}

} // namespace

ParsedSql parseNamedParams(const QString &sql)
{
    ParsedSql result;
    result.sql.reserve(sql.size());
    const qsizetype n = sql.size();
    bool substitute = true;
    bool firstWord = true;
    bool executeBlock = false;
    QString previousWord;
    int depth = 0;

    for (qsizetype i = 0; i < n;) {
        const QChar c = sql.at(i);
        const QChar next = i + 1 < n ? sql.at(i + 1) : QChar();
        qsizetype end = i + 1;

        if (c == u'-' && next == u'-') {
            end = sql.indexOf(u'\n', i);
            end = end < 0 ? n : end;
        } else if (c == u'/' && next == u'*') {
            end = sql.indexOf(QStringLiteral("*/"), i + 2);
            end = end < 0 ? n : end + 2;
        } else if (c == u'\'' || c == u'"') {
            // A doubled quote inside closes and reopens: the loop sees two literals.
            end = sql.indexOf(c, i + 1);
            end = end < 0 ? n : end + 1;
        } else if ((c == u'q' || c == u'Q') && next == u'\'' && i + 2 < n) {
            const QChar close = closingQuote(sql.at(i + 2));
            end = sql.indexOf(QString(close) + u'\'', i + 3);
            end = end < 0 ? n : end + 2;
        } else if (c == u':' && substitute && next.isNull() == false && isIdentifierStart(next)) {
            qsizetype j = i + 1;
            while (j < n && isIdentifierPart(sql.at(j)))
                ++j;
            // Names are folded to upper case, so :ab and :AB share one entry. "A = :x OR B = :Y OR
            // C = :X" gives names X, Y and positions 0, 1, 0.
            const QString name = sql.mid(i + 1, j - i - 1).toUpper();
            qsizetype index = result.names.indexOf(name);
            if (index < 0) {
                index = result.names.size();
                result.names.append(name);
            }
            result.positions.push_back(int(index));
            result.sql += u'?';
            i = j;
            continue;
        } else if (isIdentifierStart(c)) {
            // The whole word is consumed at once, so a q at its end cannot open a q-literal.
            while (end < n && isIdentifierPart(sql.at(end)))
                ++end;
            const QString word = sql.mid(i, end - i).toUpper();
            if (firstWord) {
                firstWord = false;
                substitute = !isDdl(word);
            } else if (previousWord == QLatin1String("EXECUTE") && word == QLatin1String("BLOCK")) {
                executeBlock = true;
            } else if (executeBlock && depth == 0 && word == QLatin1String("AS")) {
                // From this AS on, the block's body follows, where :NAME is a PSQL variable and
                // must stay. An AS inside parentheses, as in a CAST, does not count.
                substitute = false;
            }
            previousWord = word;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            --depth;
        }
        result.sql += QStringView(sql).mid(i, end - i);
        i = end;
    }
    return result;
}

} // namespace db::detail
