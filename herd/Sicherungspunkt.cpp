/*
 * Ties a named savepoint to an object's lifetime, with m_offen deciding whether the destructor
 * rolls back.
 */
#include "Sicherungspunkt.h"

#include <common/HVDebug.h>
#include <db/Query.h>
#include <db/Transaction.h>

Sicherungspunkt::Sicherungspunkt(db::Transaction &ta, const QString &name)
    : m_ta(ta)
    , m_name(name)
{
    // The name is the program's own identifier, never user input.
    db::Query q(m_ta, QStringLiteral("SAVEPOINT ") + m_name);
    q.execute();
}

Sicherungspunkt::~Sicherungspunkt()
{
    if (!m_offen)
        return;
    // An exception leaving a destructor would terminate the program, so a failed rollback is only
    // logged.
    try {
        db::Query q(m_ta, QStringLiteral("ROLLBACK TO SAVEPOINT ") + m_name);
        q.execute();
    } catch (const std::exception &e) {
        DebugMsg(std::string("Sicherungspunkt ") + m_name.toLatin1().toStdString()
            + " nicht zurueckgesetzt: " + e.what());
    } catch (...) {
    }
}

void Sicherungspunkt::freigeben()
{
    db::Query q(m_ta, QStringLiteral("RELEASE SAVEPOINT ") + m_name);
    q.execute();
    // Cleared only after the release succeeded; if execute() throws, the destructor still rolls
    // back.
    m_offen = false;
}
