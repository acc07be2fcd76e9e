#pragma once

#include <QStringView>

// Where SQL text is code and where it is a quoted string ('..' with '' inside, ".." names,
// q'{..}' literals) or a comment (-- to the line end, /* */). The script language looks for
// its markers and statement ends only in code, so a keyword inside a string or a comment
// never changes what a script does.
namespace SqlText {

// Index just past the string or comment that starts at pos; pos itself when none starts there.
// An unterminated one runs to the end of the text.
[[nodiscard]] qsizetype skipQuotedOrComment(QStringView text, qsizetype pos);
// Index of the first character at or after pos that is neither white space nor in a comment.
[[nodiscard]] qsizetype skipSpaceAndComments(QStringView text, qsizetype pos);
// First index at or after from where needle stands in code; -1 when nowhere.
[[nodiscard]] qsizetype findInCode(QStringView text, QStringView needle, qsizetype from = 0);
// As findInCode, but the needle must stand at the start of the text or after white space.
[[nodiscard]] qsizetype findMarker(QStringView text, QStringView marker, qsizetype from = 0);
// Index of the ")" that closes the "(" just before from (nested pairs and strings skipped);
// -1 when it is missing.
[[nodiscard]] qsizetype findClosingParen(QStringView text, qsizetype from);
// True when the text holds nothing but white space and comments.
[[nodiscard]] bool isBlank(QStringView text);

} // namespace SqlText
