#include "SchemaUpdater.h"

#include "DBScript.h"
#include "SchemaError.h"
#include "SchemaGrants.h"
#include "UpdateArchive.h"

#include <common/HVDebug.h>
#include <db/Query.h>
#include <db/Transaction.h>

namespace {

void recordVersion(db::Transaction &transaction, const SchemaVersion &version)
{
    db::Query record(transaction,
        QStringLiteral("UPDATE OR INSERT INTO T_EINSTELLUNGEN (NAME, WERT) "
                       "VALUES (:NAME, :WERT) MATCHING (NAME)"));
    record.setParam(QStringLiteral("NAME"), db::Value(QStringLiteral("Version")));
    record.setParam(QStringLiteral("WERT"), db::Value(QString::number(version.version)));
    record.execute();
    record.setParam(QStringLiteral("NAME"), db::Value(QStringLiteral("Unterversion")));
    record.setParam(QStringLiteral("WERT"), db::Value(QString::number(version.subversion)));
    record.execute();
}

void log(const QString &text)
{
    DebugMsg(text.toUtf8().toStdString());
}

} // namespace

SchemaUpdater::SchemaUpdater(db::Database &database, Options options)
    : m_database(database)
    , m_options(std::move(options))
{
}

SchemaVersion SchemaUpdater::readVersion(db::Database &database)
{
    db::TransactionOptions options;
    options.isolation = db::Isolation::ReadCommitted;
    options.readOnly = true;
    db::Transaction transaction(database, options);
    db::Query query(transaction,
        QStringLiteral("SELECT NAME, WERT FROM T_EINSTELLUNGEN "
                       "WHERE NAME IN ('Version', 'Unterversion')"));
    query.execute();
    std::optional<int> version;
    int subversion = 0;
    while (query.next()) {
        bool ok = false;
        const int value = query.field(1).asString().trimmed().toInt(&ok);
        if (query.field(0).asString() == u"Version") {
            if (ok)
                version = value;
        } else if (ok) {
            subversion = value;
        }
    }
    if (!version) {
        throw SchemaError(SchemaError::Kind::VersionMissing,
            QStringLiteral("Die Datenbank enthält keine gültige Versionsangabe "
                           "(T_EINSTELLUNGEN, Version)."));
    }
    return {*version, subversion};
}

SchemaUpdater::Result SchemaUpdater::run()
{
    SchemaVersion current = readVersion(m_database);
    if (current > UpdateSteps::programVersion)
        return Result::TooNew;
    Result result = Result::Current;
    if (current < UpdateSteps::programVersion) {
        if (current == UpdateSteps::baseVersion)
            ensureSubversionRow();
        const UpdateArchive archive(m_options.archivePath);
        for (const UpdateStep &step : UpdateSteps::chain()) {
            if (step.from != current)
                continue;
            runStep(archive, step);
            current = step.to;
        }
        if (current != UpdateSteps::programVersion) {
            throw SchemaError(SchemaError::Kind::NoUpdatePath,
                QStringLiteral("Für die Datenbankversion %1 gibt es kein Update "
                               "auf die Version %2.")
                    .arg(current.toString(), UpdateSteps::programVersion.toString()));
        }
        result = Result::Updated;
    }
    if (!m_options.programUser.isEmpty())
        SchemaGrants::grantAll(m_database, m_options.programUser);
    return result;
}

void SchemaUpdater::ensureSubversionRow()
{
    // Without the row the first step could not record its subversion.
    db::Transaction transaction(m_database);
    db::Query insert(transaction,
        QStringLiteral("INSERT INTO T_EINSTELLUNGEN (NAME, WERT) "
                       "SELECT 'Unterversion', '0' FROM RDB$DATABASE WHERE NOT EXISTS "
                       "(SELECT 1 FROM T_EINSTELLUNGEN WHERE NAME = 'Unterversion')"));
    insert.execute();
    transaction.commit();
}

void SchemaUpdater::runStep(const UpdateArchive &archive, const UpdateStep &step)
{
    const QString entry = step.entryName();
    const std::optional<QString> script = archive.script(entry);
    if (!script) {
        throw SchemaError(SchemaError::Kind::EntryMissing,
            QStringLiteral("Fehler während des Datenupdates.\n"
                           "Die Datei %1 wurde nicht gefunden.")
                .arg(entry));
    }
    log(QStringLiteral("Datenupdate %1 -> %2 (Teil %3)")
            .arg(step.from.toString(), step.to.toString())
            .arg(step.part));
    db::Transaction transaction(m_database);
    ExecuteDBScript(transaction, *script);
    if (m_options.afterStep)
        m_options.afterStep(step, transaction);
    recordVersion(transaction, step.to);
    transaction.commit();
}
