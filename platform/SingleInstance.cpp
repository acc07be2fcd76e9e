#include "SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

#include <cerrno>
#include <csignal>
#include <stdexcept>

namespace {

const QByteArray kNachVorne = QByteArrayLiteral("nach-vorne\n");

QString benutzer()
{
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty())
        name = qEnvironmentVariable("LOGNAME");
    return name;
}

} // namespace

SingleInstance::SingleInstance(const QString &datenordner, QObject *parent)
    : QObject(parent)
    , m_ordner(QFileInfo(datenordner).absoluteFilePath())
{
}

SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
}

// The socket's name stands for the user and the data folder; a short hash keeps it within the
// length a socket path may have.
QString SingleInstance::serverName() const
{
    const QByteArray key = (benutzer() + u'\n' + QFileInfo(m_ordner).canonicalFilePath()).toUtf8();
    return QStringLiteral("hv-bovaro-")
        + QString::fromLatin1(
            QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex().left(16));
}

// Only a lock that a living process holds means "running"; a lock that cannot be written (a
// read-only folder, a full disk) is an error the user must read about.
bool SingleInstance::erster()
{
    if (m_lock)
        return true;
    if (!QDir().mkpath(m_ordner)) {
        throw std::runtime_error(QStringLiteral("Der Datenordner %1 kann nicht angelegt werden.")
                                     .arg(m_ordner)
                                     .toStdString());
    }
    const QString datei = QDir(m_ordner).filePath(QStringLiteral("HV_Bovaro.lock"));
    auto lock = std::make_unique<QLockFile>(datei);
    lock->setStaleLockTime(0); // a lock of a dead process is stale, a living one never
    if (!lock->tryLock(0)) {
        qint64 pid = 0;
        QString host;
        QString app;
        const bool lebt = lock->error() == QLockFile::LockFailedError
            && lock->getLockInfo(&pid, &host, &app) && pid > 0
            && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
        if (!lebt) {
            const QString grund = lock->error() == QLockFile::PermissionError
                ? QStringLiteral("Keine Berechtigung zum Schreiben im Datenordner.")
                : lock->error() == QLockFile::LockFailedError
                ? QStringLiteral("Eine alte Sperrdatei kann nicht entfernt werden.")
                : QStringLiteral("Der Datenträger ist voll oder nicht beschreibbar.");
            throw std::runtime_error(QStringLiteral("Die Sperrdatei %1 kann nicht angelegt "
                                                    "werden.\n%2")
                                         .arg(datei, grund)
                                         .toStdString());
        }
        QLocalSocket socket;
        socket.connectToServer(serverName());
        if (socket.waitForConnected(2000)) {
            socket.write(kNachVorne);
            socket.waitForBytesWritten(2000);
            socket.disconnectFromServer();
        }
        return false;
    }
    m_lock = std::move(lock);
    QLocalServer::removeServer(serverName()); // left over from a program that crashed
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::verbindung);
    m_server->listen(serverName());
    return true;
}

void SingleInstance::verbindung()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            // Only the one request is understood; anything else is dropped.
            if (socket->canReadLine() && socket->readLine(64) == kNachVorne)
                Q_EMIT aktivieren();
            socket->disconnectFromServer();
        });
    }
}

#include "moc_SingleInstance.cpp"
