/*
 * Asks the update server for the published version number, and downloads an update package and
 * compares it with its SHA-256 sum. PruefeAktuelleVersion waits for its short answer in a local
 * event loop, while TUpdateDownload is driven by signals: start creates a temporary folder and
 * sends the request, geladen names the file and requests the sum, pruefen compares the two.
 * m_antwort holds the one request in flight, and m_datei is set only once the sum has matched.
 * Success is reported by pruefen and failure or a cancelled request by scheitern, both through the
 * signal fertig.
 */
#include "ProgUpdate.h"

#include <common/HVDebug.h>

#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrlQuery>

namespace {

constexpr int kZeitlimitMs = 60'000;

const QString kVersionFehler
    = QStringLiteral("Die aktuelle Version von HV Bovaro konnte nicht beim Update-Server "
                     "abgefragt werden.\nBitte prüfen Sie die Internet-Verbindung.");
const QString kDownloadFehler = QStringLiteral("Das Update konnte nicht geladen werden.\n"
                                               "Bitte prüfen Sie die Internet-Verbindung.");
const QString kPruefFehler
    = QStringLiteral("Das geladene Update konnte nicht geprüft werden oder ist beschädigt.\n"
                     "Es wird nicht installiert.");

void log(const QString &text)
{
    DebugMsg(text.toLatin1().toStdString());
}

// The name the server gave the file, when it is a plain file name.
QString dateiname(const QUrl &url)
{
    // The pattern admits no slash and no leading dot, so the name cannot lead out of the download
    // folder. A name ending in .pl is the script that was asked, not a package, and gets the fixed
    // name too.
    static const QRegularExpression einfach(QStringLiteral("^[A-Za-z0-9][A-Za-z0-9._+-]{0,100}$"));
    const QString name = url.fileName();
    if (einfach.match(name).hasMatch() && !name.endsWith(QStringLiteral(".pl")))
        return name;
    return QStringLiteral("hvbovaro-update.deb");
}

} // namespace

// Returns a reference to the one shared address, so an assignment by a caller changes the server
// for later requests.
QUrl &UpdateServer()
{
    static QUrl server(QStringLiteral("http://www.hv-bovaro.de"));
    return server;
}

QString FormatVersion(const QString &num)
{
    // Padding to seven digits guarantees at least one digit before the two groups of three.
    // "4012003" is cut into 4, 012 and 003 and gives "4.12.3"; "12003" is first padded to
    // "0012003" and gives "0.12.3".
    const QString ziffern = num.rightJustified(7, u'0');
    const qsizetype n = ziffern.size();
    const auto zahl = [](const QString &teil) { return QString::number(teil.toLongLong()); };
    return zahl(ziffern.left(n - 6)) + u'.' + zahl(ziffern.mid(n - 6, 3)) + u'.'
        + zahl(ziffern.right(3));
}

bool IstNeuereVersion(const QString &veroeffentlicht, const QString &eigene)
{
    // An answer that is not a plain number, such as an HTML page, never counts as newer. Twelve
    // digits at most also keep toLongLong from overflowing.
    static const QRegularExpression zahl(QStringLiteral("^[0-9]{7,12}$"));
    const QString text = veroeffentlicht.trimmed();
    if (!zahl.match(text).hasMatch())
        return false;
    return text.toLongLong() > eigene.toLongLong();
}

EUpdateFehler::EUpdateFehler(const QString &meldung)
    : std::runtime_error(meldung.toStdString())
    , m_message(meldung)
{
}

TUpdateHttp::TUpdateHttp()
    : m_manager(std::make_unique<QNetworkAccessManager>())
{
    m_manager->setCookieJar(new QNetworkCookieJar(m_manager.get()));
    m_manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    // The limit applies to a transfer that stands still, not to its total time, so a slow but
    // steady download may take longer than a minute.
    m_manager->setTransferTimeout(kZeitlimitMs);
}

TUpdateHttp::~TUpdateHttp() = default;

QNetworkRequest TUpdateHttp::anfrage(const QUrl &url)
{
    QNetworkRequest r(url);
    r.setRawHeader("Accept", "text/html, */*");
    r.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("HV Bovaro"));
    r.setMaximumRedirectsAllowed(10);
    return r;
}

// Blocks the caller until the reply is finished, though timers and network events still run
// meanwhile. Anything but status 200 without a network error is logged with its details and thrown
// as EUpdateFehler with the general text.
QByteArray TUpdateHttp::laden(const QUrl &url)
{
    std::unique_ptr<QNetworkReply> antwort(m_manager->get(anfrage(url)));
    QEventLoop schleife;
    QObject::connect(antwort.get(), &QNetworkReply::finished, &schleife, &QEventLoop::quit);
    // If the reply were already finished, its signal would not come again and the loop would never
    // quit. User input is held back during the wait, so no second action can be started from the
    // window.
    if (!antwort->isFinished())
        schleife.exec(QEventLoop::ExcludeUserInputEvents);
    const int status = antwort->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (antwort->error() != QNetworkReply::NoError || status != 200) {
        log(QStringLiteral("Update-Server: ") + url.toString() + QStringLiteral(": ")
            + antwort->errorString());
        throw EUpdateFehler(kVersionFehler);
    }
    return antwort->readAll();
}

// Returns true when nothing newer is published, which includes an answer that is not a version
// number. A failed request throws from laden, and aktuelle then keeps its old value.
bool PruefeAktuelleVersion(const QString &eigene, QString &aktuelle)
{
    TUpdateHttp http;
    const QUrl url = UpdateServer().resolved(QUrl(QStringLiteral("/support/akthvbo4.txt")));
    aktuelle = QString::fromLatin1(http.laden(url));
    return !IstNeuereVersion(aktuelle, eigene);
}

TUpdateDownload::TUpdateDownload(QObject *parent)
    : QObject(parent)
    , m_http(std::make_unique<TUpdateHttp>())
{
}

TUpdateDownload::~TUpdateDownload()
{
    if (m_antwort) {
        // Disconnected first, because abort() emits finished at once and would otherwise call
        // geladen on an object that is being destroyed.
        m_antwort->disconnect(this);
        m_antwort->abort();
        delete m_antwort;
    }
}

// Can emit fertig before it returns, when the folder or file cannot be created, so the receiver
// has to be connected beforehand.
void TUpdateDownload::start(const QString &curver)
{
    if (m_antwort || !m_datei.isEmpty())
        return; // one download per object
    QTemporaryDir ordner(QDir(QDir::tempPath()).filePath(QStringLiteral("hvbo-XXXXXX")));
    if (!ordner.isValid()) {
        scheitern(kDownloadFehler);
        return;
    }
    // The folder must outlive the local ordner, since the download goes on after start returns.
    // From here on scheitern removes it.
    ordner.setAutoRemove(false);
    m_ordner = ordner.path();
    m_ziel = std::make_unique<QFile>(QDir(m_ordner).filePath(QStringLiteral("download.part")));
    if (!m_ziel->open(QIODevice::WriteOnly)) {
        scheitern(kDownloadFehler);
        return;
    }
    QUrl url = UpdateServer().resolved(QUrl(QStringLiteral("/cgi-bin/update.pl")));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("version"), curver);
    url.setQuery(query);
    m_antwort = m_http->manager().get(TUpdateHttp::anfrage(url));
    connect(m_antwort, &QNetworkReply::metaDataChanged, this,
        [this] { Q_EMIT status(QStringLiteral("Verbunden")); });
    // Written piece by piece as it arrives, so the whole package need not be held in memory.
    connect(m_antwort, &QNetworkReply::readyRead, this,
        [this] { m_ziel->write(m_antwort->readAll()); });
    connect(m_antwort, &QNetworkReply::downloadProgress, this, &TUpdateDownload::fortschritt);
    connect(m_antwort, &QNetworkReply::finished, this, &TUpdateDownload::geladen);
}

void TUpdateDownload::abbrechen()
{
    // Set before the abort, because abort() emits finished directly and the handler reads this
    // flag to tell a cancel from a network error.
    m_abgebrochen = true;
    if (m_antwort)
        m_antwort->abort();
}

void TUpdateDownload::geladen()
{
    // Clears the member, so that abbrechen and the destructor no longer touch this reply. It is
    // released with deleteLater because its own signal is still being handled.
    QNetworkReply *antwort = std::exchange(m_antwort, nullptr);
    antwort->deleteLater();
    if (m_abgebrochen) {
        scheitern({});
        return;
    }
    // Takes whatever arrived after the last readyRead, before flush shows whether the data could
    // be written.
    m_ziel->write(antwort->readAll());
    const int code = antwort->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (antwort->error() != QNetworkReply::NoError || code != 200 || !m_ziel->flush()) {
        log(QStringLiteral("Update laden: ") + antwort->errorString());
        scheitern(kDownloadFehler);
        return;
    }
    m_ziel->close();
    // The address after any redirects, from which both the file name and the address of the sum
    // are derived: a path /x/a.deb leads to /x/a.deb.sha256.
    const QUrl endgueltig = antwort->url();
    const QString name = QDir(m_ordner).filePath(dateiname(endgueltig));
    // The rename also changes the name held by m_ziel, so pruefen reads, and scheitern deletes,
    // the file under its new name.
    if (!m_ziel->rename(name)) {
        scheitern(kDownloadFehler);
        return;
    }
    Q_EMIT status(QStringLiteral("Update wird geprüft"));
    QUrl summe = endgueltig;
    summe.setPath(endgueltig.path() + QStringLiteral(".sha256"));
    m_antwort = m_http->manager().get(TUpdateHttp::anfrage(summe));
    connect(m_antwort, &QNetworkReply::finished, this, [this] {
        QNetworkReply *antwort = std::exchange(m_antwort, nullptr);
        antwort->deleteLater();
        const int code = antwort->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (m_abgebrochen)
            scheitern({});
        else if (antwort->error() != QNetworkReply::NoError || code != 200)
            scheitern(kPruefFehler);
        else
            pruefen(antwort->readAll());
    });
}

void TUpdateDownload::pruefen(const QByteArray &summe)
{
    // "sha256sum" form: the hex digest, then optionally blanks and the file name.
    const QByteArray erwartet = summe.trimmed().split(' ').value(0).toLower();
    QFile datei(m_ziel->fileName());
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // The order matters: the file is hashed only if the digest has the 64 hex digits of SHA-256
    // and the file opens. toHex yields lower case, hence the toLower above.
    if (erwartet.size() != 64 || !datei.open(QIODevice::ReadOnly) || !hash.addData(&datei)
        || hash.result().toHex() != erwartet) {
        log(QStringLiteral("Update: die Prüfsumme stimmt nicht"));
        scheitern(kPruefFehler);
        return;
    }
    m_datei = datei.fileName();
    Q_EMIT fertig(true, {});
}

// Shared end of failed and cancelled downloads; a cancel passes an empty text, so the receiver can
// tell the two apart. m_ziel and m_ordner may still be unset when start failed early. The signal
// comes last, when the files have been removed.
void TUpdateDownload::scheitern(const QString &fehler)
{
    if (m_ziel)
        m_ziel->remove();
    if (!m_ordner.isEmpty())
        QDir(m_ordner).removeRecursively();
    m_datei.clear();
    Q_EMIT fertig(false, fehler);
}
