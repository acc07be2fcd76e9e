/*
 * Walks once through the SQL text and cuts a piece at each terminator found in code. Each piece
 * goes through take(), which either switches the terminator or stores the statement, so a SET TERM
 * acts from the next piece on.
 */
#include "StatementSplitter.h"

#include "SqlText.h"

#include <QRegularExpression>

namespace {

// The new terminator when the statement is "SET TERM x" (comments before it allowed).
QString setTermArgument(QStringView statement)
{
    // Anchored at both ends, so only a piece that is nothing but SET TERM matches. "SET TERM ^ ;"
    // arrives as "SET TERM ^" and gives "^"; "SET TERM ; ^" later restores ";".
    static const QRegularExpression setTerm(
        QStringLiteral("^SET\\s+TERM\\s+(\\S+)\\s*$"), QRegularExpression::CaseInsensitiveOption);
    const QStringView code = statement.mid(SqlText::skipSpaceAndComments(statement, 0));
    const QRegularExpressionMatch match = setTerm.match(code.toString());
    return match.hasMatch() ? match.captured(1) : QString();
}

} // namespace

QStringList StatementSplitter::split(const QString &sql)
{
    QStringList statements;
    QString terminator = QStringLiteral(";");
    qsizetype start = 0;
    qsizetype i = 0;
    const QStringView text(sql);

    const auto take = [&](qsizetype end) {
        const QStringView statement = text.mid(start, end - start).trimmed();
        const QString newTerminator = setTermArgument(statement);
        if (!newTerminator.isEmpty())
            terminator = newTerminator;
        else if (!SqlText::isBlank(statement))
            statements.append(statement.toString());
    };

    while (i < text.size()) {
        const qsizetype skipped = SqlText::skipQuotedOrComment(text, i);
        if (skipped != i) {
            i = skipped;
            continue;
        }
        if (text.mid(i).startsWith(terminator)) {
            const qsizetype length = terminator.size(); // take() may change the terminator
            take(i);
            i += length;
            start = i;
            continue;
        }
        ++i;
    }
    // Takes what follows the last terminator; when nothing does, the blank piece is dropped.
    take(text.size());
    return statements;
}
