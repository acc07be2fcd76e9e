#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The parts of the database script language that need no database: cutting a script into
// blocks, the existence test at the start of a block and its branches, and the value commands.
// Keywords count only in code (not in strings or comments); "TEST:", "GETGENERATOR(" and
// "GETVALUE(" only at the start of the block (comments before them are allowed), "TESTTHEN:"
// and "TESTELSE:" only at the start of a line or after white space.
class ScriptBlock
{
public:
    struct Test
    {
        QString kind; // DOMAIN, TABLE, ... or a table name
        QString argument; // the object name, "table,field", or a condition
    };

    // The system table and condition an existence test counts in.
    struct TestQuery
    {
        QString table;
        QString condition;
    };

    struct ValueCommand
    {
        enum class Type { Generator, Value };
        Type type = Type::Value;
        QString generator; // Generator: GEN_ID(generator, increment)
        QString increment;
        QString select; // Value: first field of the first row
        QString name; // the variable that receives the text
    };

    // Trimmed, non-empty blocks between "-=#=-" separators.
    [[nodiscard]] static QStringList split(const QString &script);

    // When the block starts with "TEST:", removes the test head and returns it; the block
    // keeps the (trimmed) rest. Throws SchemaError for a malformed head.
    [[nodiscard]] static std::optional<Test> takeTest(QString &block);
    [[nodiscard]] static TestQuery testQuery(const Test &test);
    // True when the test looks at the schema (a kind above or a system table), false when it
    // counts rows of a table of the database.
    [[nodiscard]] static bool testsSchema(const Test &test);
    // The part of a tested block that runs: after "TESTELSE:" when the object exists, else the
    // part after "TESTTHEN:" (or the whole) up to "TESTELSE:".
    [[nodiscard]] static QString branch(const QString &body, bool objectExists);

    // When the block starts with a value command, removes it and returns it.
    [[nodiscard]] static std::optional<ValueCommand> takeValueCommand(QString &block);
};
