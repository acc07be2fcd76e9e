#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QTcpServer;
class QTcpSocket;
class QTimer;

// The animal-tracing service's end of the line protocol, for tests: listens on 127.0.0.1 on a
// port it picks, greets each connection and answers each line the client writes as the test's
// script says. Serves while the test's thread runs an event loop.
//     FakeHitServer hit;
//     hit.setSkript([](const FakeHitServer::Zeile &z) {
//         return FakeHitServer::Antwort{{FakeHitServer::antwort('=', z, 0, 0, z.meldung)}};
//     });
class FakeHitServer final : public QObject
{
    Q_OBJECT
public:
    // One line of the client, taken apart as the service reads it.
    struct Zeile
    {
        QByteArray roh; // as received, without line end
        char kenner = 0; // '*' or '+'
        int haupt = 0;
        int unter = 0;
        QByteArray aktion; // action and piece letter, e.g. "XS", "IS", "RS"
        QByteArray subCode; // e.g. "/T", "/P"; empty without
        QByteArray meldung; // entity
        QList<QByteArray> felder;
        QList<QByteArray> werte; // unescaped (conditions of a query stay as sent)

        // The value of a field; empty when the field is absent.
        [[nodiscard]] QByteArray wert(const QByteArray &feld) const;
    };
    // The reply lines to a client line (each without line end); close the connection after them.
    struct Antwort
    {
        QList<QByteArray> zeilen;
        bool schliessen = false;
    };
    using Skript = std::function<Antwort(const Zeile &)>;

    FakeHitServer();
    ~FakeHitServer() override;

    [[nodiscard]] quint16 port() const;
    // Lines sent when a client connects; default one ready line. schliessen: close right after.
    void setGruss(const QList<QByteArray> &zeilen, bool schliessen = false);
    // Without a script every line gets "=<number>:0/0:<entity>:".
    void setSkript(Skript skript);

    // A slow line: every byte the service sends leaves msJeByte milliseconds after the one
    // before (0: all at once).
    void setTropfen(int msJeByte);

    [[nodiscard]] const QList<Zeile> &zeilen() const { return m_zeilen; }
    [[nodiscard]] int verbindungen() const { return m_verbindungen; }

    // A reply line: kenner '=' (last) or '%' (more follow), the number of the line answered,
    // severity and code, entity, fields and values (escaped here).
    static QByteArray antwort(char kenner, const Zeile &zu, int schwere, int code,
        const QByteArray &meldung, const QList<QByteArray> &felder = {},
        const QList<QByteArray> &werte = {});
    static Zeile zerlege(const QByteArray &zeile);

private:
    void lesen(QTcpSocket *socket);
    void senden(QTcpSocket *socket, const Antwort &antwort);
    void tropfen();

    QTcpServer *m_server;
    QList<QByteArray> m_gruss;
    bool m_grussSchliessen = false;
    Skript m_skript;
    QList<Zeile> m_zeilen;
    int m_verbindungen = 0;
    int m_tropfenMs = 0;
    QTimer *m_tropfer;
    struct Ausstehend
    {
        QPointer<QTcpSocket> socket;
        QByteArray daten;
        bool schliessen = false;
    };
    QList<Ausstehend> m_ausstehend; // what a slow line has still to send, in order
};
