/*
 * Answers HTTP requests from a table of prepared replies, driven by socket signals in the thread
 * that owns the object. Each connection is read until its header block is complete; then lesen
 * records the request, looks up the reply by target, writes it and closes. A reply must be set
 * before its request arrives, since the lookup happens at that moment.
 */
#include "FakeHttpServer.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

FakeHttpServer::FakeHttpServer()
    : m_server(new QTcpServer(this))
{
    m_server->listen(QHostAddress::LocalHost, 0);
    connect(m_server, &QTcpServer::newConnection, this, [this] {
        // One newConnection signal can stand for several waiting clients, so the queue is drained.
        while (QTcpSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { lesen(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

FakeHttpServer::~FakeHttpServer() = default;

QUrl FakeHttpServer::url(const QString &zielPfad) const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server->serverPort()).arg(zielPfad));
}

void FakeHttpServer::setze(const QByteArray &ziel, const Antwort &antwort)
{
    m_antworten[ziel] = antwort;
}

void FakeHttpServer::lesen(QTcpSocket *socket)
{
    // A request may arrive in pieces; the part read so far is kept on the socket itself, so
    // connections don't mix.
    QByteArray puffer = socket->property("puffer").toByteArray() + socket->readAll();
    const qsizetype ende = puffer.indexOf("\r\n\r\n");
    if (ende < 0) {
        socket->setProperty("puffer", puffer);
        return;
    }
    const QList<QByteArray> zeilen = puffer.left(ende).split('\n');
    Anfrage anfrage;
    // For "GET /a?b=1 HTTP/1.1" the second word, "/a?b=1", becomes the lookup key, query included.
    const QList<QByteArray> start = zeilen.value(0).trimmed().split(' ');
    anfrage.ziel = start.value(1);
    for (qsizetype i = 1; i < zeilen.size(); ++i) {
        const qsizetype doppelpunkt = zeilen[i].indexOf(':');
        if (doppelpunkt > 0) {
            anfrage.header.insert(zeilen[i].left(doppelpunkt).trimmed().toLower(),
                zeilen[i].mid(doppelpunkt + 1).trimmed());
        }
    }
    m_anfragen.append(anfrage);

    Antwort antwort;
    const auto it = m_antworten.constFind(anfrage.ziel);
    if (it == m_antworten.cend()) {
        antwort.status = 404;
        antwort.body = "<html><body><h1>404 Not Found</h1></body></html>";
        antwort.header.append(qMakePair(QByteArray("Content-Type"), QByteArray("text/html")));
    } else {
        antwort = *it;
        if (!antwort.cookie.isEmpty() && !anfrage.header.value("cookie").contains(antwort.cookie)) {
            // Replaces the whole reply, so headers set for this target are dropped as well.
            antwort = {.status = 403, .body = "<html><body>Forbidden</body></html>"};
        }
    }
    QByteArray text = "HTTP/1.1 " + QByteArray::number(antwort.status) + " Status\r\n";
    text += "Content-Length: " + QByteArray::number(antwort.body.size()) + "\r\n";
    text += "Connection: close\r\n";
    for (const auto &[name, wert] : std::as_const(antwort.header))
        text += name + ": " + wert + "\r\n";
    text += "\r\n" + antwort.body;
    socket->write(text);
    // Closes only once the bytes queued by write have gone out.
    socket->disconnectFromHost();
}
