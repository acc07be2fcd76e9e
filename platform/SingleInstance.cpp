#include "SingleInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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
    if (m_sperre >= 0) {
        // Removed before the lock is let go: a start that opened this file meanwhile finds
        // another file (or none) under the name once it gets the lock, and tries again.
        ::unlink(QFile::encodeName(QDir(m_ordner).filePath(QStringLiteral("HV_Bovaro.lock")))
                     .constData());
        ::close(m_sperre);
    }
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

// Only a lock that a living process holds means "running"; what a file holds says nothing (a
// program killed while starting leaves it empty). A lock that cannot be made (a read-only folder,
// a full disk) is an error the user must read about.
bool SingleInstance::erster()
{
    if (m_sperre >= 0)
        return true;
    if (!QDir().mkpath(m_ordner)) {
        throw std::runtime_error(QStringLiteral("Der Datenordner %1 kann nicht angelegt werden.")
                                     .arg(m_ordner)
                                     .toStdString());
    }
    const QString datei = QDir(m_ordner).filePath(QStringLiteral("HV_Bovaro.lock"));
    const QByteArray pfad = QFile::encodeName(datei);
    const auto fehler = [&datei](int nummer) {
        const QString grund = nummer == EACCES || nummer == EPERM || nummer == EROFS
            ? QStringLiteral("Keine Berechtigung zum Schreiben im Datenordner.")
            : nummer == ENOSPC || nummer == EDQUOT ? QStringLiteral("Der Datenträger ist voll.")
                                                   : QString::fromLocal8Bit(std::strerror(nummer));
        return std::runtime_error(
            QStringLiteral("Die Sperrdatei %1 kann nicht angelegt werden.\n%2")
                .arg(datei, grund)
                .toStdString());
    };
    bool belegt = false;
    // A few rounds: the holder removes its file as it ends, so the file opened here may be gone
    // from its name by the time its lock is ours.
    for (int versuch = 0; versuch < 20 && m_sperre < 0 && !belegt; ++versuch) {
        const int fd = ::open(pfad.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600);
        if (fd < 0)
            throw fehler(errno);
        int ergebnis = 0;
        do {
            ergebnis = ::flock(fd, LOCK_EX | LOCK_NB);
        } while (ergebnis != 0 && errno == EINTR);
        if (ergebnis != 0) {
            const int nummer = errno;
            ::close(fd);
            if (nummer != EWOULDBLOCK)
                throw fehler(nummer);
            belegt = true;
            break;
        }
        struct stat offen
        {
        };
        struct stat benannt
        {
        };
        if (::fstat(fd, &offen) == 0 && ::stat(pfad.constData(), &benannt) == 0
            && offen.st_dev == benannt.st_dev && offen.st_ino == benannt.st_ino) {
            m_sperre = fd;
        } else {
            ::close(fd);
        }
    }
    if (m_sperre < 0) {
        if (!belegt) {
            throw std::runtime_error(QStringLiteral("Die Sperrdatei %1 kann nicht angelegt "
                                                    "werden.\nSie wird ständig ersetzt.")
                                         .arg(datei)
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
