#pragma once

#include <core/FProgUpdate.h>
#include <core/ProgUpdate.h>
#include <fakes/FakeHttpServer.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

// Plays the user of the download window: once it shows, presses its button either at once
// ("Abbrechen") or when the download has ended (the button no longer reads "Abbrechen").
class UpdateFensterBediener final : public QObject
{
public:
    explicit UpdateFensterBediener(bool sofortAbbrechen = false)
        : m_sofort(sofortAbbrechen)
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { schauen(); });
        m_timer.start();
    }

    QStringList knoepfe; // the captions the button had when pressed
    QStringList infos; // the status text then

private:
    void schauen()
    {
        auto *fenster = qobject_cast<TfrmProgUpdate *>(QApplication::activeModalWidget());
        if (!fenster)
            return;
        const QString text = fenster->abbrechen()->text();
        if (!m_sofort && text == QStringLiteral("Abbrechen"))
            return;
        knoepfe.append(text);
        infos.append(fenster->Info()->text());
        fenster->abbrechen()->click();
    }

    bool m_sofort;
    QTimer m_timer;
};

// The update server with a published version and a setup behind a redirect and a cookie, as
// a web shop serves them; the checksum beside the file.
struct UpdateServerFixture
{
    FakeHttpServer server;
    QByteArray paket = QByteArray("!<arch>\ndebian-binary   ") + QByteArray(50000, 'x');
    QUrl vorher;

    UpdateServerFixture()
    {
        vorher = UpdateServer();
        UpdateServer() = server.url();
    }
    ~UpdateServerFixture() { UpdateServer() = vorher; }

    void version(const QByteArray &body) { server.setze("/support/akthvbo4.txt", {.body = body}); }

    void setup(const QByteArray &summe)
    {
        server.setze("/cgi-bin/update.pl?version=4.0.0",
            {.status = 302,
                .header = {{"Location", "/download/hvbovaro_4.1.0_amd64.deb"},
                    {"Set-Cookie", "sitzung=abc123; Path=/"}}});
        server.setze(
            "/download/hvbovaro_4.1.0_amd64.deb", {.body = paket, .cookie = "sitzung=abc123"});
        server.setze("/download/hvbovaro_4.1.0_amd64.deb.sha256",
            {.body = summe + "  hvbovaro_4.1.0_amd64.deb\n"});
    }

    QByteArray richtigeSumme() const
    {
        return QCryptographicHash::hash(paket, QCryptographicHash::Sha256).toHex();
    }
};
