#pragma once

#include <QString>

#include <stdexcept>

namespace db {

// Every failure of db/: the operation that failed plus, for engine errors, the Firebird status.
// what() is for the debug log (English engine text, SQL); users see core's German text for
// the constraint or the situation, never what().
class Error : public std::runtime_error
{
public:
    // Why a call on a server connection failed, when the connection is the cause.
    enum class ConnectionFault {
        None,
        Lost,     // network or server gone (read/write error, server shut down or restarted)
        NoAnswer, // the server took the connection but did not answer: the wait was ended
        WorkLost, // the connection was regained, but a transaction's unsaved work went with it
        Unknown,  // a commit of written work got no answer: whether it is stored is not known
    };

    struct Status
    {
        long gdsCode = 0;       // first isc_ code of the status vector, 0 if not an engine error
        int sqlCode = 0;        // SQLCODE
        QString sqlState;       // SQLSTATE, e.g. "23000"
        QString constraintName; // the violated constraint or index, as the engine quotes it,
                                // or the name of a user exception raised by PSQL
        QString engineText;     // the engine's text
        QString exceptionText;  // a user exception's own message (as raised, else its text)
        // Set from gdsCode by the constructor (Lost) unless given.
        ConnectionFault connectionFault = ConnectionFault::None;
    };

    Error(QString operation, QString message);
    Error(QString operation, QString message, Status status, QString sql = {});

    [[nodiscard]] const QString &operation() const { return m_operation; }
    [[nodiscard]] const QString &message() const { return m_message; }
    [[nodiscard]] const Status &status() const { return m_status; }
    [[nodiscard]] const QString &sql() const { return m_sql; }
    [[nodiscard]] bool isEngineError() const { return m_status.gdsCode != 0; }
    // Lock conflict / update conflict (another transaction holds the row).
    [[nodiscard]] bool isLockConflict() const;
    // The connection to the server broke or did not answer (see ConnectionFault): the one
    // place that tells a lost connection from an error of the statement.
    [[nodiscard]] bool isConnectionLost() const;
    [[nodiscard]] ConnectionFault connectionFault() const { return m_status.connectionFault; }
    [[nodiscard]] static bool isConnectionLostCode(long gdsCode);

private:
    QString m_operation;
    QString m_message;
    Status m_status;
    QString m_sql;
};

} // namespace db
