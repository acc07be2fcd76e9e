#include "DBScript.h"

#include "SchemaError.h"
#include "ScriptBlock.h"
#include "ScriptVariables.h"
#include "SqlText.h"
#include "StatementSplitter.h"

#include <common/HVDebug.h>
#include <db/Error.h>
#include <db/Query.h>
#include <db/Transaction.h>

#include <QHash>
#include <QSet>
#include <QRegularExpression>

namespace {

// A value as it is written into SQL text: numbers with a point, dates in ISO form.
QString macroText(const db::Value &value)
{
    struct Visitor
    {
        QString operator()(std::monostate) const { return {}; }
        QString operator()(bool v) const
        {
            return v ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        }
        QString operator()(int v) const { return QString::number(v); }
        QString operator()(qint64 v) const { return QString::number(v); }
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
    QString condition = target.condition;
    ErsetzeVariablen(condition, variables);
    db::Query query(transaction,
        QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(target.table, condition));
    const db::Value count = query.scalar();
    return macroText(count) != u"0";
}

void runValueCommand(db::Transaction &transaction, const ScriptBlock::ValueCommand &command,
    ScriptVariables &variables)
{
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
    transaction.commit();
}

struct Renewal
{
    QString statement; // CREATE OR ALTER ...
    QString kind; // PROCEDURE, TRIGGER, VIEW, FUNCTION
    QString name;
};

// The block's statements as CREATE OR ALTER; nullopt when one of them is something else.
std::optional<QList<Renewal>> renewals(const QString &createBranch)
{
    static const QRegularExpression create(
        QStringLiteral("^CREATE(\\s+)(PROCEDURE|TRIGGER|VIEW|FUNCTION)\\s+(\"[^\"]+\"|[A-Za-z0-9_$]+)"),
        QRegularExpression::CaseInsensitiveOption);
    const QStringList statements = StatementSplitter::split(createBranch);
    if (statements.isEmpty())
        return std::nullopt;
    QList<Renewal> result;
    for (const QString &statement : statements) {
        const qsizetype start = SqlText::skipSpaceAndComments(statement, 0);
        const QRegularExpressionMatch match = create.match(statement.mid(start));
        if (!match.hasMatch())
            return std::nullopt;
        QString text = statement.mid(start);
        text.insert(match.capturedStart(1), QStringLiteral(" OR ALTER"));
        result.append({text, match.captured(2).toUpper(), match.captured(3)});
    }
    return result;
}

void runRenewals(db::Transaction &transaction, const QList<Renewal> &renewals)
{
    for (const Renewal &renewal : renewals) {
        DebugMsg(("DB-Skript (erneuern): " + renewal.kind + " " + renewal.name)
                .toUtf8()
                .toStdString());
        // A dependency shows only at the commit.
        try {
            db::Query query(transaction, renewal.statement);
            query.execute();
            transaction.commit();
        } catch (const db::Error &e) {
            DebugMsgAlways(
                ("DB-Skript: Erneuern fehlgeschlagen: " + QString::fromUtf8(e.what()))
                    .toUtf8()
                    .toStdString());
            static const QHash<QString, QString> kinds{
                {QStringLiteral("PROCEDURE"), QStringLiteral("Die Prozedur")},
                {QStringLiteral("TRIGGER"), QStringLiteral("Der Trigger")},
                {QStringLiteral("VIEW"), QStringLiteral("Die Sicht")},
                {QStringLiteral("FUNCTION"), QStringLiteral("Die Funktion")},
            };
            const QString engine
                = e.status().engineText.isEmpty() ? e.message() : e.status().engineText;
            throw SchemaError(SchemaError::Kind::RenewFailed,
                QStringLiteral("%1 %2 kann nicht auf den Stand dieses Programms gebracht "
                               "werden:\n%3")
                    .arg(kinds.value(renewal.kind), renewal.name, engine.trimmed()));
        }
    }
}

} // namespace

void ExecuteDBScript(db::Transaction &transaction, const QString &script, ScriptMode mode)
{
    ScriptVariables variables;
    QSet<QString> createdTables; // Renew: tables this run made, whose first rows may follow
    const QStringList blocks = ScriptBlock::split(script);
    for (QString block : blocks) {
        if (const auto test = ScriptBlock::takeTest(block)) {
            if (mode == ScriptMode::Renew) {
                if (const auto renew = renewals(ScriptBlock::branch(block, false))) {
                    runRenewals(transaction, *renew);
                    continue;
                }
                // Rows the farmer may have changed or deleted are his; only the program's
                // constraint texts and the first rows of a table made now are added.
                if (!ScriptBlock::testsSchema(*test)
                    && test->kind.compare(u"T_DB_FEHLER", Qt::CaseInsensitive) != 0
                    && !createdTables.contains(test->kind.toUpper()))
                    continue;
            }
            const bool exists = objectExists(transaction, *test, variables);
            if (!exists && test->kind.compare(u"TABLE", Qt::CaseInsensitive) == 0)
                createdTables.insert(test->argument.toUpper());
            block = ScriptBlock::branch(block, exists);
        }
        while (const auto command = ScriptBlock::takeValueCommand(block))
            runValueCommand(transaction, *command, variables);
        ErsetzeVariablen(block, variables);
        block = block.trimmed();
        if (!block.isEmpty())
            runStatements(transaction, block);
    }
}
