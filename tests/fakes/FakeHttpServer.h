#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QUrl>

class QTcpServer;
class QTcpSocket;

// A small HTTP/1.1 server for the update check: GET only, one request per connection, fixed
// answers by path and query. Serves while the test's thread runs an event loop.
//     FakeHttpServer server;
//     server.setze("/support/akthvbo4.txt", {.body = "4001000"});
//     ... code under test requests server.url("/support/akthvbo4.txt") ...
class FakeHttpServer final : public QObject
{
    Q_OBJECT
public:
    struct Antwort
    {
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> header; // e.g. {"Location", "/datei"}
        QByteArray cookie; // when set: without this "Cookie:" value the answer is 403
    };
    struct Anfrage
    {
        QByteArray ziel; // path and query as sent
        QMap<QByteArray, QByteArray> header; // names in lower case
    };

    FakeHttpServer();
    ~FakeHttpServer() override;

    [[nodiscard]] QUrl url(const QString &zielPfad = {}) const;
    // Anything not set is a 404 with an HTML page.
    void setze(const QByteArray &ziel, const Antwort &antwort);
    [[nodiscard]] const QList<Anfrage> &anfragen() const { return m_anfragen; }

private:
    void lesen(QTcpSocket *socket);

    QTcpServer *m_server;
    QMap<QByteArray, Antwort> m_antworten;
    QList<Anfrage> m_anfragen;
};
