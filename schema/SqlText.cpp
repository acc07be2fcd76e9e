/*
 * Scans SQL text from left to right and jumps over strings and comments as a whole.
 * skipQuotedOrComment() decides what starts at a position, and the searches build on it, so a new
 * kind of literal needs adding only there. A start position must lie in code: a scan begun inside
 * a string would take its closing quote for an opening one.
 */
#include "SqlText.h"

namespace {

// Brackets close with their counterpart, other characters with themselves: q'{..}' but q'!..!'.
QChar closingQuoteDelimiter(QChar open)
{
    switch (open.unicode()) {
    case '(':
        return u')';
    case '[':
        return u']';
    case '{':
        return u'}';
    case '<':
        return u'>';
    default:
        return open;
    }
}

bool isIdentifierChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

qsizetype skipQuoted(QStringView text, qsizetype pos, QChar quote)
{
    // A doubled quote stands for one quote inside the string.
    qsizetype i = pos + 1;
    while (i < text.size()) {
        if (text[i] == quote) {
            // In 'a''b' the quotes at 2 and 3 are passed together, and the one at 5 ends the
            // string, giving 6.
            if (i + 1 < text.size() && text[i + 1] == quote) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return text.size();
}

} // namespace

namespace SqlText {

qsizetype skipQuotedOrComment(QStringView text, qsizetype pos)
{
    if (pos >= text.size())
        return pos;
    const QChar c = text[pos];
    const QChar next = pos + 1 < text.size() ? text[pos + 1] : QChar();
    if (c == u'\'' || c == u'"')
        return skipQuoted(text, pos, c);
    if (c == u'-' && next == u'-') {
        const qsizetype end = text.indexOf(u'\n', pos);
        return end < 0 ? text.size() : end + 1;
    }
    if (c == u'/' && next == u'*') {
        const qsizetype end = text.indexOf(u"*/", pos + 2);
        return end < 0 ? text.size() : end + 2;
    }
    // A q that ends a longer identifier opens no literal; the quote after it then starts an
    // ordinary string.
    if ((c == u'q' || c == u'Q') && next == u'\'' && pos + 2 < text.size()
        && (pos == 0 || !isIdentifierChar(text[pos - 1]))) {
        const QChar close = closingQuoteDelimiter(text[pos + 2]);
        for (qsizetype i = pos + 3; i + 1 < text.size(); ++i) {
            if (text[i] == close && text[i + 1] == u'\'')
                return i + 2;
        }
        return text.size();
    }
    return pos;
}

qsizetype skipSpaceAndComments(QStringView text, qsizetype pos)
{
    while (pos < text.size()) {
        if (text[pos].isSpace()) {
            ++pos;
            continue;
        }
        const QChar c = text[pos];
        // Strings count as content and stop the skipping, as does a lone "-" or "/".
        const bool comment = (c == u'-' || c == u'/') && skipQuotedOrComment(text, pos) != pos;
        if (!comment)
            break;
        pos = skipQuotedOrComment(text, pos);
    }
    return pos;
}

qsizetype findInCode(QStringView text, QStringView needle, qsizetype from)
{
    qsizetype i = from;
    while (i < text.size()) {
        // Tested before skipping, so a needle that itself begins with a quote or comment mark is
        // still found.
        if (text.mid(i).startsWith(needle))
            return i;
        const qsizetype skipped = skipQuotedOrComment(text, i);
        i = skipped == i ? i + 1 : skipped;
    }
    return -1;
}

qsizetype findMarker(QStringView text, QStringView marker, qsizetype from)
{
    qsizetype i = from;
    while ((i = findInCode(text, marker, i)) >= 0) {
        if (i == 0 || text[i - 1].isSpace())
            return i;
        ++i;
    }
    return -1;
}

qsizetype findClosingParen(QStringView text, qsizetype from)
{
    // The opening parenthesis before from is already counted: "a(b)c)" from 0 gives 5, not 3.
    int depth = 1;
    qsizetype i = from;
    while (i < text.size()) {
        const qsizetype skipped = skipQuotedOrComment(text, i);
        if (skipped != i) {
            i = skipped;
            continue;
        }
        if (text[i] == u'(') {
            ++depth;
        } else if (text[i] == u')' && --depth == 0) {
            return i;
        }
        ++i;
    }
    return -1;
}

bool isBlank(QStringView text)
{
    return skipSpaceAndComments(text, 0) >= text.size();
}

} // namespace SqlText
