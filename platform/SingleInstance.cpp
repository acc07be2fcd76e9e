#include "SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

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

bool SingleInstance::erster()
{
    if (m_lock)
        return true;
    QDir().mkpath(m_ordner);
    auto lock
        = std::make_unique<QLockFile>(QDir(m_ordner).filePath(QStringLiteral("HV_Bovaro.lock")));
    lock->setStaleLockTime(0); // a lock of a dead process is stale, a living one never
    if (!lock->tryLock(0)) {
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
