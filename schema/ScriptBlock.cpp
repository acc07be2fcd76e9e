/*
 * Cuts a script into blocks and takes the leading heads off them, without touching a database. A
 * block from split() goes to takeTest(), which strips the existence test; testQuery() turns that
 * test into a table and a condition to count in, and branch() picks the text to run from the
 * outcome. takeValueCommand() strips a leading value command in the same way. No state is kept
 * between calls: both take functions hand on the remaining text by rewriting the caller's block.
 * Malformed heads end in a SchemaError of kind ScriptSyntax.
 */
#include "ScriptBlock.h"

#include "SchemaError.h"
#include "SqlText.h"

namespace {

// Starts with "-=" and so is not taken for a comment; one more dash directly before it would make
// "--" and hide the separator.
const QString separator = QStringLiteral("-=#=-");
// The colon keeps a block that begins with "TESTTHEN:" from being taken for a test.
const QString testKeyword = QStringLiteral("TEST:");
const QString thenMarker = QStringLiteral("TESTTHEN:");
const QString elseMarker = QStringLiteral("TESTELSE:");
const QString generatorKeyword = QStringLiteral("GETGENERATOR(");
const QString valueKeyword = QStringLiteral("GETVALUE(");

[[noreturn]] void syntaxError(const QString &what, const QString &block)
{
    const QString firstLine = block.section(u'\n', 0, 0).trimmed();
    throw SchemaError(SchemaError::Kind::ScriptSyntax,
        QStringLiteral("Das Datenbankskript ist fehlerhaft: %1\n%2").arg(what, firstLine));
}

// The text from pos up to the delimiter (in code); pos moves past the delimiter, or to the end
// when the delimiter is missing.
QString readArgument(const QString &text, qsizetype &pos, QStringView delimiter)
{
    // A delimiter inside a string or comment does not end the argument.
    const qsizetype end = SqlText::findInCode(text, delimiter, pos);
    const qsizetype stop = end < 0 ? text.size() : end;
    const QString argument = text.mid(pos, stop - pos).trimmed();
    // After a missing delimiter pos stands at the end, so a following argument reads as empty and
    // the caller's checks reject the command.
    pos = end < 0 ? text.size() : end + delimiter.size();
    return argument;
}

} // namespace

QStringList ScriptBlock::split(const QString &script)
{
    QStringList blocks;
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = SqlText::findInCode(script, separator, start);
        // A length of -1 takes everything up to the end, so the last block needs no separator
        // after it.
        const QString block = script.mid(start, end < 0 ? -1 : end - start).trimmed();
        if (!block.isEmpty())
            blocks.append(block);
        if (end < 0)
            return blocks;
        start = end + separator.size();
    }
}

std::optional<ScriptBlock::Test> ScriptBlock::takeTest(QString &block)
{
    const qsizetype start = SqlText::skipSpaceAndComments(block, 0);
    if (!QStringView(block).mid(start).startsWith(testKeyword))
        return std::nullopt;
    const qsizetype head = start + testKeyword.size();
    const qsizetype open = SqlText::findInCode(block, u"(", head);
    // Nested pairs belong to the argument: "TEST:T_A(ID IN (1,2)) X" gives the kind "T_A", the
    // argument "ID IN (1,2)" and leaves "X" as the block.
    const qsizetype close = open < 0 ? -1 : SqlText::findClosingParen(block, open + 1);
    if (close < 0)
        syntaxError(QStringLiteral("Nach TEST: fehlt die Angabe in Klammern."), block);
    Test test{
        block.mid(head, open - head).trimmed(), block.mid(open + 1, close - open - 1).trimmed()};
    if (test.kind.isEmpty() || test.argument.isEmpty())
        syntaxError(QStringLiteral("Nach TEST: fehlt die Art oder der Name."), block);
    // Comments before the head are dropped with it; the block is changed only here, so a throw
    // above leaves it as it was.
    block = block.mid(close + 1).trimmed();
    return test;
}

ScriptBlock::TestQuery ScriptBlock::testQuery(const Test &test)
{
    struct Kind
    {
        const char16_t *kind;
        const char16_t *table;
        const char16_t *column;
    };
    static const Kind kinds[] = {
        {u"DOMAIN", u"RDB$FIELDS", u"RDB$FIELD_NAME"},
        {u"FUNCTION", u"RDB$FUNCTIONS", u"RDB$FUNCTION_NAME"},
        {u"GENERATOR", u"RDB$GENERATORS", u"RDB$GENERATOR_NAME"},
        {u"TABLE", u"RDB$RELATIONS", u"RDB$RELATION_NAME"},
        {u"INDEX", u"RDB$INDICES", u"RDB$INDEX_NAME"},
        {u"REFCONS", u"RDB$REF_CONSTRAINTS", u"RDB$CONSTRAINT_NAME"},
        {u"RELCONS", u"RDB$RELATION_CONSTRAINTS", u"RDB$CONSTRAINT_NAME"},
        {u"TRIGGER", u"RDB$TRIGGERS", u"RDB$TRIGGER_NAME"},
        {u"PROCEDURE", u"RDB$PROCEDURES", u"RDB$PROCEDURE_NAME"},
    };
    // Names go in as written: the scripts are ours and write system names in upper case.
    for (const Kind &kind : kinds) {
        if (test.kind.compare(QStringView(kind.kind), Qt::CaseInsensitive) == 0) {
            // "INDEX" with "I_A" gives RDB$INDICES and RDB$INDEX_NAME='I_A'.
            return {QString::fromUtf16(kind.table),
                QStringLiteral("%1='%2'").arg(QStringView(kind.column), test.argument)};
        }
    }
    if (test.kind.compare(u"TABLEFIELD", Qt::CaseInsensitive) == 0) {
        // A field needs two names: "T_A, F_B" is cut at the first comma and both parts are
        // trimmed, since the system table is compared with the bare names.
        const QString table = test.argument.section(u',', 0, 0).trimmed();
        const QString field = test.argument.section(u',', 1).trimmed();
        return {QStringLiteral("RDB$RELATION_FIELDS"),
            QStringLiteral("RDB$RELATION_NAME='%1' AND RDB$FIELD_NAME='%2'").arg(table, field)};
    }
    // Any other kind is itself the table to count in, and the argument is used as the condition
    // unchanged.
    return {test.kind, test.argument};
}

bool ScriptBlock::testsSchema(const Test &test)
{
    // Must list the kinds testQuery() translates: one added only there would return false here and
    // pass for a count of ordinary rows.
    static const char16_t *const kinds[] = {u"DOMAIN", u"FUNCTION", u"GENERATOR", u"TABLE",
        u"INDEX", u"REFCONS", u"RELCONS", u"TRIGGER", u"PROCEDURE", u"TABLEFIELD"};
    for (const char16_t *kind : kinds) {
        if (test.kind.compare(QStringView(kind), Qt::CaseInsensitive) == 0)
            return true;
    }
    return test.kind.startsWith(u"RDB$", Qt::CaseInsensitive)
        || test.kind.startsWith(u"MON$", Qt::CaseInsensitive);
}

QString ScriptBlock::branch(const QString &body, bool objectExists)
{
    if (objectExists) {
        // For "TESTTHEN: A TESTELSE: B" an existing object gives "B" and a missing one "A".
        // Without "TESTELSE:" there is nothing to do for an existing object, hence the empty text.
        const qsizetype elsePos = SqlText::findMarker(body, elseMarker);
        return elsePos < 0 ? QString() : body.mid(elsePos + elseMarker.size()).trimmed();
    }
    QString part = body;
    const qsizetype thenPos = SqlText::findMarker(part, thenMarker);
    if (thenPos >= 0)
        part = part.mid(thenPos + thenMarker.size()).trimmed();
    const qsizetype elsePos = SqlText::findMarker(part, elseMarker);
    if (elsePos >= 0)
        part.truncate(elsePos);
    return part.trimmed();
}

std::optional<ScriptBlock::ValueCommand> ScriptBlock::takeValueCommand(QString &block)
{
    // Works on a copy without the leading comments, so a block that holds no value command keeps
    // them. From here on pos counts in rest, not in block.
    const QString rest = block.mid(SqlText::skipSpaceAndComments(block, 0));
    ValueCommand command;
    qsizetype pos = 0;
    if (rest.startsWith(generatorKeyword)) {
        pos = generatorKeyword.size();
        command.type = ValueCommand::Type::Generator;
        command.generator = readArgument(rest, pos, u",");
        command.increment = readArgument(rest, pos, u",");
        command.name = readArgument(rest, pos, u")");
        if (command.generator.isEmpty() || command.increment.isEmpty())
            syntaxError(QStringLiteral("GETGENERATOR braucht Generator und Schrittweite."), rest);
    } else if (rest.startsWith(valueKeyword)) {
        pos = valueKeyword.size();
        command.type = ValueCommand::Type::Value;
        // The query ends at ";" and not at a comma, because its field list may contain commas:
        // "GETVALUE(SELECT A, B FROM T; X)" gives the query "SELECT A, B FROM T" and the name "X".
        command.select = readArgument(rest, pos, u";");
        command.name = readArgument(rest, pos, u")");
        if (command.select.isEmpty())
            syntaxError(QStringLiteral("GETVALUE braucht eine Abfrage."), rest);
    } else {
        return std::nullopt;
    }
    if (command.name.isEmpty())
        syntaxError(QStringLiteral("Es fehlt der Name der Variablen."), rest);
    block = rest.mid(pos).trimmed();
    return command;
}
