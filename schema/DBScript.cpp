/*
 * Runs update scripts block by block against the database. A block's optional test picks the
 * branch, its value commands fill variables, the variables are put into the remaining text, and
 * the resulting statements are executed and committed together. The runner holds the variables, so
 * later blocks can use what earlier ones set. Database errors are not caught here and reach the
 * caller with the transaction still uncommitted.
 */
#include "DBScript.h"

#include "ScriptBlock.h"
#include "StatementSplitter.h"

#include <common/HVDebug.h>
#include <db/Query.h>
#include <db/Transaction.h>

namespace {

// A value as it is written into SQL text: numbers with a point, dates in ISO form.
QString macroText(const db::Value &value)
{
    struct Visitor
    {
        // A database null becomes the empty text, the same as a query without a row.
        QString operator()(std::monostate) const { return {}; }
        QString operator()(bool v) const
        {
            return v ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        }
        QString operator()(int v) const { return QString::number(v); }
        QString operator()(qint64 v) const { return QString::number(v); }
        // Seventeen significant digits let a double survive the trip through text unchanged; 0.1
        // is written as 0.10000000000000001.
        QString operator()(double v) const { return QString::number(v, 'g', 17); }
        QString operator()(const db::Decimal &v) const { return v.toString(); }
        QString operator()(const QString &v) const { return v; }
        QString operator()(const QDate &v) const { return v.toString(Qt::ISODate); }
        QString operator()(const QTime &v) const { return v.toString(u"HH:mm:ss.zzz"); }
        QString operator()(const QDateTime &v) const
        {
            return v.toString(u"yyyy-MM-dd HH:mm:ss.zzz");
        }
        QString operator()(const db::Bytes &v) const { return QString::fromLatin1(v.data); }
    };
    return std::visit(Visitor{}, value);
}

bool objectExists(
    db::Transaction &transaction, const ScriptBlock::Test &test, const ScriptVariables &variables)
{
    const ScriptBlock::TestQuery target = ScriptBlock::testQuery(test);
    // The condition may name variables set by earlier blocks. This block's own value commands run
    // after the test, so their results are not available to it.
    QString condition = target.condition;
    ErsetzeVariablen(condition, variables);
    db::Query query(transaction,
        QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(target.table, condition));
    const db::Value count = query.scalar();
    // Comparing as text works whichever integer type the count arrives in.
    return macroText(count) != u"0";
}

void runValueCommand(db::Transaction &transaction, const ScriptBlock::ValueCommand &command,
    ScriptVariables &variables)
{
    // GEN_ID advances the generator outside transaction control, so a later rollback does not give
    // the number back.
    const QString sql = command.type == ScriptBlock::ValueCommand::Type::Generator
        ? QStringLiteral("SELECT GEN_ID(%1, %2) FROM RDB$DATABASE")
              .arg(command.generator, command.increment)
        : command.select;
    db::Query query(transaction, sql);
    // No row gives the empty text.
    variables.set(command.name, macroText(query.scalar()));
}

void runStatements(db::Transaction &transaction, const QString &block)
{
    const QStringList statements = StatementSplitter::split(block);
    for (const QString &statement : statements) {
        DebugMsg(("DB-Skript: " + statement).toUtf8().toStdString());
        db::Query query(transaction, statement);
        query.execute();
    }
    // One commit covers the whole block. A failing statement throws before it, so nothing of the
    // block is committed.
    transaction.commit();
}

} // namespace

DBScriptRunner::DBScriptRunner(db::Transaction &transaction)
    : m_transaction(transaction)
{
}

std::optional<bool> DBScriptRunner::run(QString block)
{
    std::optional<bool> existed;
    if (const auto test = ScriptBlock::takeTest(block)) {
        existed = objectExists(m_transaction, *test, m_variables);
        block = ScriptBlock::branch(block, *existed);
    }
    // Value commands are taken out of the block one after another until none is left. All run
    // before the replacement below, so the statements see their final values.
    while (const auto command = ScriptBlock::takeValueCommand(block))
        runValueCommand(m_transaction, *command, m_variables);
    ErsetzeVariablen(block, m_variables);
    block = block.trimmed();
    // A block left empty, such as one holding only value commands, commits nothing.
    if (!block.isEmpty())
        runStatements(m_transaction, block);
    // The state before the block ran: false for a table the block has just created, which
    // RenewDBObjects uses to recognise new tables.
    return existed;
}

void ExecuteDBScript(db::Transaction &transaction, const QString &script)
{
    DBScriptRunner runner(transaction);
    for (const QString &block : ScriptBlock::split(script))
        runner.run(block);
}
