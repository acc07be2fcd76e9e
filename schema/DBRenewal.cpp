#include "DBRenewal.h"

#include "DBScript.h"
#include "SchemaError.h"
#include "ScriptBlock.h"
#include "SqlText.h"
#include "StatementSplitter.h"

#include <common/HVDebug.h>
#include <db/Error.h>
#include <db/Query.h>
#include <db/Transaction.h>

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <optional>
#include <vector>

namespace {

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
        QStringLiteral(
            "^CREATE(\\s+)(PROCEDURE|TRIGGER|VIEW|FUNCTION)\\s+(\"[^\"]+\"|[A-Za-z0-9_$]+)"),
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

const QHash<QString, QString> &kindNames()
{
    static const QHash<QString, QString> kinds{
        {QStringLiteral("PROCEDURE"), QStringLiteral("Die Prozedur")},
        {QStringLiteral("TRIGGER"), QStringLiteral("Der Trigger")},
        {QStringLiteral("VIEW"), QStringLiteral("Die Sicht")},
        {QStringLiteral("FUNCTION"), QStringLiteral("Die Funktion")},
    };
    return kinds;
}

QString engineText(const db::Error &e)
{
    return (e.status().engineText.isEmpty() ? e.message() : e.status().engineText).trimmed();
}

QString quoted(const QString &name)
{
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// A view set aside while an object it uses was renewed: its definition as it was.
struct SetAsideView
{
    QString name;
    QString definition; // CREATE VIEW ...
    QString because; // the renewal that set it aside: "Die Prozedur P_X"
    QString error; // why it could not come back yet
};

// The views a renewal has set aside and not yet brought back, in the order they are made
// (what a view uses first).
struct SetAside
{
    QList<SetAsideView> views;
};

bool runCommitted(db::Transaction &transaction, const QString &statement, QString *error)
{
    try {
        db::Query query(transaction, statement);
        query.execute();
        transaction.commit(); // a dependency shows only at the commit
        return true;
    } catch (const db::Error &e) {
        if (transaction.isActive())
            transaction.rollback();
        if (error)
            *error = engineText(e);
        return false;
    }
}

QStringList dependentViewsOf(db::Transaction &transaction, const QString &name)
{
    db::Query query(transaction,
        QStringLiteral("SELECT DISTINCT TRIM(D.RDB$DEPENDENT_NAME) FROM RDB$DEPENDENCIES D "
                       "JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = D.RDB$DEPENDENT_NAME "
                       "WHERE D.RDB$DEPENDED_ON_NAME = :NAME AND D.RDB$DEPENDENT_TYPE = 1 "
                       "AND R.RDB$VIEW_BLR IS NOT NULL"));
    query.setParam(QStringLiteral("NAME"), db::Value(name));
    query.execute();
    QStringList views;
    while (query.next())
        views.append(query.field(0).asString());
    return views;
}

// The views that use name, directly or through each other: users before what they use.
void collectDependentViews(
    db::Transaction &transaction, const QString &name, QStringList &order, QSet<QString> &seen)
{
    for (const QString &view : dependentViewsOf(transaction, name)) {
        if (seen.contains(view))
            continue;
        seen.insert(view);
        collectDependentViews(transaction, view, order, seen);
        order.append(view);
    }
}

std::optional<QString> viewDefinition(db::Transaction &transaction, const QString &view)
{
    db::Query source(transaction,
        QStringLiteral("SELECT RDB$VIEW_SOURCE FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :N"));
    source.setParam(QStringLiteral("N"), db::Value(view));
    const QString select = db::Field({}, source.scalar()).asString().trimmed();
    if (select.isEmpty())
        return std::nullopt;
    db::Query fields(transaction,
        QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS "
                       "WHERE RDB$RELATION_NAME = :N ORDER BY RDB$FIELD_POSITION"));
    fields.setParam(QStringLiteral("N"), db::Value(view));
    fields.execute();
    QStringList columns;
    while (fields.next())
        columns.append(quoted(fields.field(0).asString()));
    if (columns.isEmpty())
        return std::nullopt;
    return QStringLiteral("CREATE VIEW %1 (%2) AS %3")
        .arg(quoted(view), columns.join(QStringLiteral(", ")), select);
}

bool viewExists(db::Transaction &transaction, const QString &view)
{
    db::Query query(transaction,
        QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = :N"));
    query.setParam(QStringLiteral("N"), db::Value(view));
    const bool exists = db::Field({}, query.scalar()).asInt(0) > 0;
    transaction.commit();
    return exists;
}

// Brings back what was set aside, what a view uses first; a view that cannot come back yet
// (it uses an output the renewal dropped, and the script's own body comes later) stays set
// aside.
void bringBack(db::Transaction &transaction, SetAside &setAside)
{
    QList<SetAsideView> still;
    for (SetAsideView &view : setAside.views) {
        if (viewExists(transaction, view.name))
            continue; // the script made it with its own body
        if (!runCommitted(transaction, view.definition, &view.error))
            still.append(view);
    }
    setAside.views = still;
}

// A procedure, function or view whose change the views using it refuse: those views are set
// aside (dropped, users first), the change is made, and they are brought back. False when that
// does not help (nothing to set aside, a view that cannot be read or dropped, or the change
// still fails): everything is then as before.
bool renewAroundViews(db::Transaction &transaction, const Renewal &renewal, SetAside &setAside)
{
    if (renewal.kind == u"TRIGGER")
        return false;
    QStringList order;
    QSet<QString> seen;
    std::vector<SetAsideView> views;
    try {
        collectDependentViews(transaction, renewal.name.toUpper().remove(u'"'), order, seen);
        for (const QString &view : std::as_const(order)) {
            const std::optional<QString> definition = viewDefinition(transaction, view);
            if (!definition)
                return false;
            views.push_back(
                {view, *definition, kindNames().value(renewal.kind) + u' ' + renewal.name, {}});
        }
        transaction.commit();
    } catch (const db::Error &) {
        if (transaction.isActive())
            transaction.rollback();
        return false;
    }
    if (views.empty())
        return false;
    DebugMsgAlways(("DB-Skript: Sichten werden um die Änderung von " + renewal.name
        + " beiseitegelegt: " + order.join(QStringLiteral(", ")))
                       .toUtf8()
                       .toStdString());
    std::vector<SetAsideView> dropped;
    bool changed = true;
    for (const SetAsideView &view : views) {
        if (!runCommitted(transaction, QStringLiteral("DROP VIEW ") + quoted(view.name), nullptr)) {
            changed = false;
            break;
        }
        dropped.push_back(view);
    }
    if (changed)
        changed = runCommitted(transaction, renewal.statement, nullptr);
    // Back in the order they were made: what a view uses first.
    for (auto it = dropped.rbegin(); it != dropped.rend(); ++it)
        setAside.views.append(*it);
    bringBack(transaction, setAside);
    return changed;
}

void runRenewals(db::Transaction &transaction, const QList<Renewal> &renewals, SetAside &setAside)
{
    for (const Renewal &renewal : renewals) {
        DebugMsg(
            ("DB-Skript (erneuern): " + renewal.kind + " " + renewal.name).toUtf8().toStdString());
        QString error;
        if (runCommitted(transaction, renewal.statement, &error)
            || renewAroundViews(transaction, renewal, setAside)) {
            if (!setAside.views.isEmpty())
                bringBack(transaction, setAside);
            continue;
        }
        DebugMsgAlways(("DB-Skript: Erneuern fehlgeschlagen: " + error).toUtf8().toStdString());
        throw SchemaError(SchemaError::Kind::RenewFailed,
            QStringLiteral("%1 %2 kann nicht auf den Stand dieses Programms gebracht "
                           "werden:\n%3")
                .arg(kindNames().value(renewal.kind), renewal.name, error));
    }
}

} // namespace

void RenewDBObjects(db::Transaction &transaction, const QString &script)
{
    DBScriptRunner runner(transaction);
    QSet<QString> createdTables; // tables this run made, whose first rows may follow
    SetAside setAside; // views set aside around a change, not yet back
    for (const QString &block : ScriptBlock::split(script)) {
        QString body = block;
        const auto test = ScriptBlock::takeTest(body);
        if (test) {
            if (const auto renew = renewals(ScriptBlock::branch(body, false))) {
                runRenewals(transaction, *renew, setAside);
                continue;
            }
            // Rows the farmer may have changed or deleted are his; only the program's
            // constraint texts and the first rows of a table made now are added.
            if (!ScriptBlock::testsSchema(*test)
                && test->kind.compare(u"T_DB_FEHLER", Qt::CaseInsensitive) != 0
                && !createdTables.contains(test->kind.toUpper()))
                continue;
        }
        const std::optional<bool> existed = runner.run(block);
        if (test && existed == false && test->kind.compare(u"TABLE", Qt::CaseInsensitive) == 0)
            createdTables.insert(test->argument.toUpper());
    }
    if (setAside.views.isEmpty())
        return;
    bringBack(transaction, setAside);
    if (!setAside.views.isEmpty()) {
        const SetAsideView &view = setAside.views.constFirst();
        for (const SetAsideView &v : std::as_const(setAside.views)) {
            DebugMsgAlways(
                ("DB-Skript: Sicht nicht wieder angelegt: " + v.definition).toUtf8().toStdString());
        }
        throw SchemaError(SchemaError::Kind::RenewFailed,
            QStringLiteral("%1 kann nicht auf den Stand dieses Programms gebracht werden:\n"
                           "Die Sicht %2 verwendet sie und passt nicht mehr dazu (%3).")
                .arg(view.because, view.name, view.error));
    }
}
