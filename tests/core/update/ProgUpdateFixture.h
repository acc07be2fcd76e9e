#pragma once

#include <core/update/FProgUpdate.h>
#include <core/update/ProgUpdate.h>
#include <fakes/FakeHttpServer.h>

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

// One member of an "ar" archive as the package tools write it.
inline QByteArray ArMitglied(const QByteArray &name, const QByteArray &inhalt)
{
    QByteArray kopf = name.leftJustified(16, ' ') + QByteArray("0").leftJustified(12, ' ')
        + QByteArray("0").leftJustified(6, ' ') + QByteArray("0").leftJustified(6, ' ')
        + QByteArray("100644").leftJustified(8, ' ')
        + QByteArray::number(inhalt.size()).leftJustified(10, ' ') + "`\n";
    return kopf + inhalt + (inhalt.size() % 2 ? QByteArray("\n") : QByteArray());
}

// A small real Debian package of about 50 KB (built by dpkg-deb; where it is missing, the
// same layout by hand, which is all the program can check then).
inline QByteArray TestPaket()
{
    static const QByteArray paket = []() -> QByteArray {
        QRandomGenerator zufall(4711);
        QByteArray daten(50000, Qt::Uninitialized);
        for (char &c : daten)
            c = char(zufall.bounded(256));
        const QString dpkgDeb = QStandardPaths::findExecutable(QStringLiteral("dpkg-deb"));
        QTemporaryDir ordner;
        if (!dpkgDeb.isEmpty() && ordner.isValid()) {
            const QDir wurzel(ordner.filePath(QStringLiteral("wurzel")));
            wurzel.mkpath(QStringLiteral("DEBIAN"));
            wurzel.mkpath(QStringLiteral("usr/share/hvbovaro"));
            QFile steuerung(wurzel.filePath(QStringLiteral("DEBIAN/control")));
            steuerung.open(QIODevice::WriteOnly);
            steuerung.write("Package: hvbovaro\nVersion: 4.1.0\nArchitecture: all\n"
                            "Maintainer: Test <test@example.invalid>\nDescription: Test\n");
            steuerung.close();
            QFile inhalt(wurzel.filePath(QStringLiteral("usr/share/hvbovaro/daten.bin")));
            inhalt.open(QIODevice::WriteOnly);
            inhalt.write(daten);
            inhalt.close();
            const QString ziel = ordner.filePath(QStringLiteral("paket.deb"));
            if (QProcess::execute(dpkgDeb,
                    {QStringLiteral("-Zgzip"), QStringLiteral("--root-owner-group"),
                        QStringLiteral("--build"), wurzel.path(), ziel})
                == 0) {
                QFile gebaut(ziel);
                if (gebaut.open(QIODevice::ReadOnly))
                    return gebaut.readAll();
            }
        }
        return QByteArray("!<arch>\n") + ArMitglied("debian-binary", "2.0\n")
            + ArMitglied("control.tar.gz", QByteArray("\x1f\x8b") + QByteArray(300, 'c'))
            + ArMitglied("data.tar.gz", QByteArray("\x1f\x8b") + daten);
    }();
    return paket;
}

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
    QByteArray paket = TestPaket();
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
