#include "Error.h"

#include <algorithm>
#include <iterator>

namespace db {

namespace {

// Engine codes of "another transaction holds the row": deadlock (update conflict under
// wait), lock conflict (no wait), lock time-out.
constexpr long deadlockCode = 335544336L;
constexpr long lockConflictCode = 335544345L;
constexpr long updateConflictCode = 335544451L;
constexpr long lockTimeoutCode = 335544510L;

// Engine codes of a connection that broke: network error, read/write error on the socket,
// connection lost, the connection shut down by the server.
constexpr long lostCodes[] = {
    335544648L, // isc_conn_lost
    335544721L, // isc_network_error
    335544726L, // isc_net_read_err
    335544727L, // isc_net_write_err
    335544741L, // isc_lost_db_connection
    335544856L, // isc_att_shutdown
};

std::string describe(const QString &operation, const QString &message, const Error::Status &status,
    const QString &sql)
{
    QString text = operation + QStringLiteral(": ") + message;
    if (status.gdsCode != 0) {
        text += QStringLiteral(" [GDS %1, SQLCODE %2, SQLSTATE %3")
                    .arg(status.gdsCode)
                    .arg(status.sqlCode)
                    .arg(status.sqlState);
        if (!status.constraintName.isEmpty())
            text += QStringLiteral(", constraint ") + status.constraintName;
        text += QLatin1Char(']');
    }
    if (!sql.isEmpty())
        text += QStringLiteral("\nSQL: ") + sql;
    return text.toStdString();
}

} // namespace

Error::Error(QString operation, QString message)
    : Error(std::move(operation), std::move(message), Status{})
{
}

Error::Error(QString operation, QString message, Status status, QString sql)
    : std::runtime_error(describe(operation, message, status, sql))
    , m_operation(std::move(operation))
    , m_message(std::move(message))
    , m_status(std::move(status))
    , m_sql(std::move(sql))
{
    if (m_status.connectionFault == ConnectionFault::None && isConnectionLostCode(m_status.gdsCode))
        m_status.connectionFault = ConnectionFault::Lost;
}

bool Error::isConnectionLostCode(long gdsCode)
{
    return std::find(std::begin(lostCodes), std::end(lostCodes), gdsCode) != std::end(lostCodes);
}

bool Error::isConnectionLost() const
{
    return m_status.connectionFault != ConnectionFault::None;
}

bool Error::isLockConflict() const
{
    switch (m_status.gdsCode) {
    case deadlockCode:
    case lockConflictCode:
    case updateConflictCode:
    case lockTimeoutCode:
        return true;
    default:
        return false;
    }
}

} // namespace db
