#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>
#include <stdexcept>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;

// The maker's update server (plain HTTP as published); tests point it at a local server.
QUrl &UpdateServer();

// "4000000" -> "4.0.0": the digits before the last six, then three and three, without leading
// zeros.
[[nodiscard]] QString FormatVersion(const QString &num);
// Whether the published text (the version file's body) names a strictly newer version than
// eigene. Blanks and line breaks around the number are ignored; anything that is not a
// number (an error page) is never newer.
[[nodiscard]] bool IstNeuereVersion(const QString &veroeffentlicht, const QString &eigene);

// The bounds of every request to the update server: the whole check and the whole download
// end by their deadline, however slowly a server answers; no body is taken beyond its cap.
// Tests shorten them.
struct UpdateGrenzen
{
    int versionFristMs = 30'000; // the version request, from asking to the last byte
    // The quiet check at start: the program waits for it, so a silent network may cost only
    // a few seconds (the next start asks again).
    int automatikFristMs = 4'000;
    qint64 versionMaxBytes = 4096; // a version number is a few bytes
    int downloadFristMs = 30 * 60'000; // the setup and its checksum
    qint64 downloadMaxBytes = qint64(1) << 30;
};
UpdateGrenzen &UpdateGrenzenEinstellen();

// A failed request, with a German sentence (the technical reason goes to the debug log).
class EUpdateFehler : public std::runtime_error
{
public:
    explicit EUpdateFehler(const QString &meldung);
    [[nodiscard]] const QString &message() const { return m_message; }

private:
    QString m_message;
};

// The HTTP client of the update: follows redirects, keeps cookies, sends the designed accept
// header and user agent.
class TUpdateHttp
{
public:
    TUpdateHttp();
    ~TUpdateHttp();
    [[nodiscard]] QNetworkAccessManager &manager() const { return *m_manager; }
    [[nodiscard]] static QNetworkRequest anfrage(const QUrl &url);
    // A whole small body of at most maxBytes, waiting in a local event loop until fristMs
    // passed or abbrechen (when given) was clicked; throws EUpdateFehler (with an empty message
    // when cancelled).
    [[nodiscard]] QByteArray laden(const QUrl &url, qint64 maxBytes, int fristMs,
        class QProgressDialog *abbrechen = nullptr);

private:
    std::unique_ptr<QNetworkAccessManager> m_manager;
};

// Reads the version file into aktuelle; true when no newer version is published (the program
// is current). Throws EUpdateFehler when the server cannot be asked. mitAbbrechen: a window
// with "Abbrechen" shows while the server is asked (a cancel throws with an empty message).
// fristMs: the bound of the request; -1: UpdateGrenzen::versionFristMs.
bool PruefeAktuelleVersion(
    const QString &eigene, QString &aktuelle, bool mitAbbrechen = false, int fristMs = -1);

// Downloads the setup for version curver into a private folder and checks it against the
// SHA-256 sum published beside it (the download's final address + ".sha256", same query):
// a file that does not match is deleted, so nothing unchecked is ever handed on.
class TUpdateDownload final : public QObject
{
    Q_OBJECT
public:
    explicit TUpdateDownload(QObject *parent = nullptr);
    ~TUpdateDownload() override;

    void start(const QString &curver);
    void abbrechen();
    // The checked file once fertig(true) came; empty otherwise.
    [[nodiscard]] const QString &datei() const { return m_datei; }

Q_SIGNALS:
    void status(const QString &text);
    void fortschritt(qint64 empfangen, qint64 gesamt);
    // ok: the file is there and checked; otherwise fehler says why (empty when cancelled).
    void fertig(bool ok, const QString &fehler);

private:
    void geladen();
    void pruefen(const QByteArray &summe);
    void scheitern(const QString &fehler);

    std::unique_ptr<TUpdateHttp> m_http;
    QNetworkReply *m_antwort = nullptr;
    std::unique_ptr<class QFile> m_ziel;
    class QTimer *m_frist = nullptr;
    bool m_zuGross = false;
    QString m_ordner;
    QString m_datei;
    bool m_abgebrochen = false;
};
