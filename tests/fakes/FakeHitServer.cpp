/*
 * Plays the server side of a line protocol, driven by the event loop. A new connection gets the
 * greeting; after that lesen takes each complete line, zerlege splits it, the script or a default
 * makes the reply, and senden delivers it. With a delay set, senden puts the bytes into
 * m_ausstehend and the timer's tropfen writes them one at a time.
 */
#include "FakeHitServer.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {

QByteArray kodiere(QByteArray wert)
{
    // The percent sign must come first, or the escapes made after it would be escaped again: ";"
    // would end as "%253B".
    return wert.replace("%", "%25")
        .replace(";", "%3B")
        .replace(":", "%3A")
        .replace("\n", "%0A")
        .replace("\r", "%0D");
}

QByteArray dekodiere(const QByteArray &wert)
{
    QByteArray aus;
    for (qsizetype i = 0; i < wert.size(); ++i) {
        bool ok = false;
        // An escape needs two more characters, so "50%" stays as it is.
        const int code
            = i + 2 < wert.size() && wert[i] == '%' ? wert.mid(i + 1, 2).toInt(&ok, 16) : 0;
        if (ok) {
            aus += char(code);
            i += 2;
        } else {
            aus += wert[i];
        }
    }
    return aus;
}

} // namespace

QByteArray FakeHitServer::Zeile::wert(const QByteArray &feld) const
{
    // Fields and values belong together by position; a field without a value at its place gives an
    // empty result.
    const qsizetype i = felder.indexOf(feld);
    return i >= 0 && i < werte.size() ? werte[i] : QByteArray();
}

FakeHitServer::FakeHitServer()
    : m_server(new QTcpServer(this))
    , m_gruss{"=0:0/0::Bereit"}
    , m_tropfer(new QTimer(this))
{
    connect(m_tropfer, &QTimer::timeout, this, [this] { tropfen(); });
    // Port 0 lets the system choose a free one, which port() then returns.
    m_server->listen(QHostAddress::LocalHost, 0);
    connect(m_server, &QTcpServer::newConnection, this, [this] {
        // One signal can stand for several waiting connections.
        while (QTcpSocket *socket = m_server->nextPendingConnection()) {
            ++m_verbindungen;
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { lesen(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            senden(socket, {m_gruss, m_grussSchliessen});
        }
    });
}

FakeHitServer::~FakeHitServer() = default;

quint16 FakeHitServer::port() const
{
    return m_server->serverPort();
}

void FakeHitServer::setGruss(const QList<QByteArray> &zeilen, bool schliessen)
{
    m_gruss = zeilen;
    m_grussSchliessen = schliessen;
}

void FakeHitServer::setTropfen(int msJeByte)
{
    // A running timer keeps its interval, and with 0 new replies overtake queued ones, so set this
    // before a client connects.
    m_tropfenMs = msJeByte;
}

void FakeHitServer::tropfen()
{
    while (!m_ausstehend.isEmpty()) {
        Ausstehend &a = m_ausstehend.front();
        // Entries of closed connections are dropped without using up a tick. The QPointer turns
        // null once the socket is deleted.
        if (!a.socket || a.socket->state() != QAbstractSocket::ConnectedState) {
            m_ausstehend.removeFirst();
            continue;
        }
        a.socket->write(a.daten.left(1));
        a.socket->flush();
        a.daten.remove(0, 1);
        if (a.daten.isEmpty()) {
            if (a.schliessen)
                a.socket->disconnectFromHost();
            m_ausstehend.removeFirst();
        }
        // One byte per tick across all connections; the next entry waits until the front one is
        // done.
        return;
    }
    m_tropfer->stop();
}

void FakeHitServer::setSkript(Skript skript)
{
    m_skript = std::move(skript);
}

// "*12+3:XS/T:ENT/A;B:1;2" gives haupt 12, unter 3, aktion "XS", subCode "/T", meldung "ENT",
// fields A and B and values 1 and 2. With fewer than four parts only roh is filled.
FakeHitServer::Zeile FakeHitServer::zerlege(const QByteArray &zeile)
{
    Zeile z;
    z.roh = zeile;
    const QList<QByteArray> teile = zeile.split(':');
    if (teile.size() < 4 || zeile.isEmpty())
        return z;
    z.kenner = zeile[0];
    const QByteArray nummer = teile[0].mid(1);
    const qsizetype plus = nummer.indexOf('+');
    z.haupt = nummer.left(plus < 0 ? nummer.size() : plus).toInt();
    z.unter = plus < 0 ? 0 : nummer.mid(plus + 1).toInt();
    z.aktion = teile[1].left(2);
    z.subCode = teile[1].mid(2);
    const qsizetype strich = teile[2].indexOf('/');
    z.meldung = strich < 0 ? teile[2] : teile[2].left(strich);
    if (strich >= 0)
        z.felder = teile[2].mid(strich + 1).split(';');
    // Values never hold ":" unescaped; the rest after the third ":" is the value list.
    const QByteArray rest = teile.mid(3).join(':');
    for (const QByteArray &w : rest.split(';'))
        z.werte << (z.aktion == "RS" ? w : dekodiere(w));
    return z;
}

// With haupt 12 and unter 3 and no fields, the result is "=12+3:0/0:ENT:". The last colon is
// written even without values.
QByteArray FakeHitServer::antwort(char kenner, const Zeile &zu, int schwere, int code,
    const QByteArray &meldung, const QList<QByteArray> &felder, const QList<QByteArray> &werte)
{
    QByteArray z(1, kenner);
    z += QByteArray::number(zu.haupt);
    if (zu.unter > 0)
        z += '+' + QByteArray::number(zu.unter);
    z += ':' + QByteArray::number(schwere) + '/' + QByteArray::number(code) + ':' + meldung;
    if (!felder.isEmpty())
        z += '/' + felder.join(';');
    z += ':';
    QList<QByteArray> kodiert;
    for (const QByteArray &w : werte)
        kodiert << kodiere(w);
    return z + kodiert.join(';');
}

void FakeHitServer::lesen(QTcpSocket *socket)
{
    // An incomplete line stays in the socket's buffer until more data arrives.
    while (socket->canReadLine()) {
        QByteArray roh = socket->readLine();
        while (roh.endsWith('\n') || roh.endsWith('\r'))
            roh.chop(1);
        const Zeile z = zerlege(roh);
        m_zeilen << z;
        senden(socket, m_skript ? m_skript(z) : Antwort{{antwort('=', z, 0, 0, z.meldung)}});
        // Once the reply has closed the connection, lines still in the buffer get no answer.
        if (socket->state() != QAbstractSocket::ConnectedState)
            return;
    }
}

void FakeHitServer::senden(QTcpSocket *socket, const Antwort &antwort)
{
    if (m_tropfenMs > 0) {
        QByteArray daten;
        for (const QByteArray &zeile : antwort.zeilen)
            daten += zeile + "\r\n";
        // The close flag travels with the data, so a slow connection is closed after its last
        // byte.
        m_ausstehend.append({socket, daten, antwort.schliessen});
        if (!m_tropfer->isActive())
            m_tropfer->start(m_tropfenMs);
        return;
    }
    for (const QByteArray &zeile : antwort.zeilen)
        socket->write(zeile + "\r\n");
    socket->flush();
    if (antwort.schliessen)
        socket->disconnectFromHost();
}
