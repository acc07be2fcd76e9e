/*
 * Saves work so that a commit without an answer does not lead to a second copy. save() first
 * settles a pending look-up, then writes and commits; if the outcome is unknown, it keeps the
 * look-up for the next save. m_pending is the only state carried between saves.
 */
#include "UncertainSave.h"

#include "Database.h"
#include "Error.h"
#include "Field.h"
#include "Query.h"
#include "TableSql.h"
#include "Transaction.h"

namespace db {

UncertainSave::Outcome UncertainSave::save(
    Transaction &ta, const std::function<Work()> &write, bool retaining)
{
    if (resolve(ta))
        return Outcome::FoundStored;
    Work work = write();
    try {
        if (retaining)
            ta.commitRetaining();
        else
            ta.commit();
    } catch (const Error &e) {
        // Other errors need no look-up: the work is known not to be stored.
        if (e.connectionFault() == Error::ConnectionFault::Unknown)
            keep(std::move(work));
        throw;
    }
    return Outcome::Stored;
}

bool UncertainSave::resolve(Transaction &ta)
{
    if (!m_pending)
        return false;
    // A transaction of its own that starts now (the window's own may hold an older snapshot)
    // and waits for a version not yet committed: a commit the server is still carrying out
    // is seen when it ends, not read past.
    bool found = false;
    {
        Transaction look(ta.database(),
            {.isolation = Isolation::ReadCommittedNoVersion,
                .wait = true,
                .lockTimeoutSeconds = kSperrWartezeit,
                .readOnly = true},
            QStringLiteral("Nachsehen"));
        // If this throws, m_pending is still set and the next save asks again.
        found = m_pending->lookUp(look);
        look.commit();
    }
    const QString what = m_pending->what;
    // Settled either way; if nothing was found, save() goes on to write again.
    m_pending.reset();
    if (found) {
        ta.database().notice(
            QStringLiteral("%1 ist gespeichert.\nDer Datenbank-Server hatte das Speichern noch "
                           "ausgeführt, aber nicht mehr geantwortet. Es wird nicht noch einmal "
                           "gespeichert.")
                .arg(what));
    }
    return found;
}

bool UncertainSave::pending() const
{
    return m_pending.has_value();
}

void UncertainSave::keep(Work work)
{
    m_pending = std::move(work);
}

UncertainSave::LookUp UncertainSave::row(const QString &table, const QString &key, int id)
{
    Q_ASSERT(isPlainIdentifier(table) && isPlainIdentifier(key));
    // Text and id are captured by value, since the look-up may run long after the caller has
    // returned.
    return [text = QStringLiteral("SELECT 1 FROM %1 WHERE %2 = :ID").arg(table, key),
               id](Transaction &ta) {
        Query q(ta, text);
        q.setParam(QStringLiteral("ID"), id);
        q.execute();
        return q.next();
    };
}

void keepGeneratorPast(Transaction &ta, const QString &generator, qint64 key)
{
    Q_ASSERT(isPlainIdentifier(generator));
    // GEN_ID with step 0 reads the value without moving it.
    Query now(ta, QStringLiteral("SELECT GEN_ID(%1, 0) FROM RDB$DATABASE").arg(generator));
    const qint64 current = Field(QString(), now.scalar()).asInt64(0);
    if (current >= key)
        return;
    // Current 40 and key 43 add 3, so the next key drawn is 44.
    Query(ta, QStringLiteral("SELECT GEN_ID(%1, %2) FROM RDB$DATABASE").arg(generator).arg(key - current))
        .scalar();
}

} // namespace db
