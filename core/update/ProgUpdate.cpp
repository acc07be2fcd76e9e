/*
 * Asks the update server for the published version number, downloads the matching package and
 * accepts it only after a checksum and a format check. The version query blocks:
 * PruefeAktuelleVersion waits in the local event loop of TUpdateHttp::laden and reports trouble by
 * throwing. The download is driven by signals instead: start() leads to geladen(), which requests
 * the checksum, whose reply leads to pruefen(). Each way out of the download ends in one fertig
 * signal, with scheitern() clearing up after a failure or a cancel. m_antwort holds the request
 * that is running in either phase, so cancel, deadline and destructor need to know only that
 * pointer.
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
#include <QDeadlineTimer>
#include <QProcess>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrlQuery>

namespace {

// Bounds a stalled transfer, in which no bytes move. A server that keeps trickling data is stopped
// by the separate deadline timers in laden() and start().
constexpr int kZeitlimitMs = 60'000;

const QString kVersionFehler
    = QStringLiteral("Die aktuelle Version von HV Bovaro konnte nicht beim Update-Server "
                     "abgefragt werden.\nBitte prüfen Sie die Internet-Verbindung.");
const QString kDownloadFehler = QStringLiteral("Das Update konnte nicht geladen werden.\n"
                                               "Bitte prüfen Sie die Internet-Verbindung.");
// Also used when the checksum itself cannot be fetched, hence the wording that covers both "not
// checkable" and "damaged".
const QString kPruefFehler
    = QStringLiteral("Das geladene Update konnte nicht geprüft werden oder ist beschädigt.\n"
                     "Es wird nicht installiert.");

void log(const QString &text)
{
    // Characters outside Latin-1 are lost in the log.
    DebugMsg(text.toLatin1().toStdString());
}

// The update is a Debian package and is stored as one whatever the server called it: the
// program's end hands the file to the desktop's opener, which picks the handler by the name.
// The server's name is kept only when it is a plain package name.
QString dateiname(const QUrl &url)
{
    // The name must begin with a letter or digit and holds no slash or blank, so it stays a plain
    // file name inside the download folder. "hvbo_4.0.1.deb" is kept; "update.pl" gets the fixed
    // name below.
    static const QRegularExpression paket(
        QStringLiteral("^[A-Za-z0-9][A-Za-z0-9._+-]{0,100}\\.deb$"));
    const QString name = url.fileName();
    if (paket.match(name).hasMatch())
        return name;
    return QStringLiteral("hvbovaro-update.deb");
}

// Whether a member's data begins as its name's compression says (a tar without one has
// "ustar" at 257).
bool passendeDaten(const QString &name, const QByteArray &anfang)
{
    if (name.endsWith(u".gz"))
        return anfang.startsWith("\x1f\x8b");
    // The length is given because the signature ends in a zero byte, which would otherwise end the
    // string. The literal is split so that the 7 is not read as part of the hex escape.
    if (name.endsWith(u".xz"))
        return anfang.startsWith(QByteArray("\xfd" "7zXZ\0", 6));
    if (name.endsWith(u".zst"))
        return anfang.startsWith("\x28\xb5\x2f\xfd");
    if (name.endsWith(u".bz2"))
        return anfang.startsWith("BZh");
    if (name.endsWith(u".lzma"))
        return anfang.startsWith(QByteArray("\x5d\0\0", 3));
    // Needs 262 bytes of data; a shorter beginning yields a shorter piece and does not match.
    return anfang.mid(257, 5) == "ustar";
}

// A Debian package is an "ar" archive of "debian-binary" (format 2.x), "control.tar[.*]" and
// "data.tar[.*]", in this order, whose members fill the file exactly (members whose name
// begins with "_" may come between). Reads the member headers only: bounded by the file.
bool istPaketAufbau(QFile &datei)
{
    // Leaves the file open on return, whatever the result; istDebianPaket closes it.
    if (!datei.open(QIODevice::ReadOnly) || datei.read(8) != "!<arch>\n")
        return false;
    static const QRegularExpression steuerung(QStringLiteral("^control\\.tar(\\.(gz|xz|zst))?$"));
    static const QRegularExpression daten(
        QStringLiteral("^data\\.tar(\\.(gz|xz|zst|bz2|lzma))?$"));
    int teil = 0; // 0: debian-binary expected, 1: control, 2: data, 3: done
    while (!datei.atEnd()) {
        // Every member has a 60-byte header: the name in bytes 0 to 15, the decimal size in 48 to
        // 57 and the two end marks in 58 and 59. A truncated header ends the check.
        const QByteArray kopf = datei.read(60);
        if (kopf.size() != 60 || kopf.mid(58, 2) != "`\n")
            return false;
        // Names are padded with blanks, and some archivers end them with a slash; both go before
        // the comparison.
        QString name = QString::fromLatin1(kopf.left(16)).trimmed();
        if (name.endsWith(u'/'))
            name.chop(1);
        bool ok = false;
        // A size larger than what is left of the file is refused here, so the seek at the loop's
        // end can pass the end by the padding byte at most.
        const qint64 groesse = kopf.mid(48, 10).trimmed().toLongLong(&ok);
        if (!ok || groesse < 0 || groesse > datei.size() - datei.pos())
            return false;
        // peek() does not move the position, so the next header is computed from here. The first
        // member's data starts at 8 + 60 = 68; with the four bytes "2.0\n" the next header is at
        // 72.
        const qint64 beginn = datei.pos();
        const QByteArray anfang = datei.peek(qMin<qint64>(groesse, 512));
        if (teil == 0) {
            const QByteArray format = datei.peek(groesse);
            if (name != u"debian-binary" || groesse > 16 || !format.startsWith("2.")
                || !format.endsWith('\n'))
                return false;
            teil = 1;
        } else if (name.startsWith(u'_') && teil < 3) {
            // an addition dpkg ignores
        } else if (teil == 1 && steuerung.match(name).hasMatch() && passendeDaten(name, anfang)) {
            teil = 2;
        } else if (teil == 2 && daten.match(name).hasMatch() && passendeDaten(name, anfang)) {
            teil = 3;
        } else {
            // Wrong order, an unknown name, data that does not fit its name, or anything after
            // data.tar ends up here.
            return false;
        }
        // Members start at even offsets.
        if (!datei.seek(beginn + groesse + (groesse % 2)))
            return false;
    }
    // The position may lie one past the end when the last member has an odd size and its padding
    // byte is absent, hence ">=".
    return teil == 3 && datei.pos() >= datei.size();
}

// The package as the package tools read it: its layout, and when dpkg-deb is installed, its
// control data and its list of files.
bool istDebianPaket(QFile &datei)
{
    // The file must be closed on entry, because the layout check opens it itself. It is closed
    // again before dpkg-deb reads it by name.
    const bool aufbau = istPaketAufbau(datei);
    datei.close();
    if (!aufbau)
        return false;
    const QString dpkgDeb = QStandardPaths::findExecutable(QStringLiteral("dpkg-deb"));
    // Without the tool the layout check alone decides.
    if (dpkgDeb.isEmpty())
        return true;
    // The first run reads the control data; the second lists the files and so has to unpack the
    // data archive as well. Both must succeed.
    for (const QString &was : {QStringLiteral("--info"), QStringLiteral("--contents")}) {
        QProcess leser;
        // With one merged channel, the readAll() in the loop empties errors and normal output
        // alike.
        leser.setProcessChannelMode(QProcess::MergedChannels);
        leser.start(dpkgDeb, {was, datei.fileName()});
        // The list of a large package is long: read it as it comes, keep nothing.
        QDeadlineTimer frist(120'000);
        // Wakes at least once a second to look at the deadline. Each of the two runs has its own
        // 120 seconds.
        while (leser.state() != QProcess::NotRunning && !frist.hasExpired()) {
            leser.waitForReadyRead(int(qMin<qint64>(frist.remainingTime(), 1000)));
            leser.readAll();
        }
        // Still running means that the time is up, which counts as a failed check.
        if (leser.state() != QProcess::NotRunning) {
            leser.kill();
            leser.waitForFinished(5000);
            return false;
        }
        if (leser.exitStatus() != QProcess::NormalExit || leser.exitCode() != 0)
            return false;
    }
    return true;
}

} // namespace

QUrl &UpdateServer()
{
    // Both requests resolve an absolute path against this address, so a path in it would be
    // replaced. An assignment through the reference holds for all later requests.
    static QUrl server(QStringLiteral("http://www.hv-bovaro.de"));
    return server;
}

QString FormatVersion(const QString &num)
{
    // Padding to seven digits leaves at least one digit for the first part. "4001012" is cut into
    // "4", "001" and "012" and gives "4.1.12"; "12" becomes "0000012" and gives "0.0.12".
    const QString ziffern = num.rightJustified(7, u'0');
    const qsizetype n = ziffern.size();
    const auto zahl = [](const QString &teil) { return QString::number(teil.toLongLong()); };
    return zahl(ziffern.left(n - 6)) + u'.' + zahl(ziffern.mid(n - 6, 3)) + u'.'
        + zahl(ziffern.right(3));
}

bool IstNeuereVersion(const QString &veroeffentlicht, const QString &eigene)
{
    // At most twelve digits, so the conversion below cannot overflow.
    static const QRegularExpression zahl(QStringLiteral("^[0-9]{7,12}$"));
    const QString text = veroeffentlicht.trimmed();
    if (!zahl.match(text).hasMatch())
        return false;
    // An equal version is not newer. If eigene is not a number it counts as 0, and any published
    // number above 0 is newer.
    return text.toLongLong() > eigene.toLongLong();
}

// The base class keeps the text as UTF-8 for what(); message() returns the QString unchanged.
EUpdateFehler::EUpdateFehler(const QString &meldung)
    : std::runtime_error(meldung.toStdString())
    , m_message(meldung)
{
}

TUpdateHttp::TUpdateHttp()
    : m_manager(std::make_unique<QNetworkAccessManager>())
{
    m_manager->setCookieJar(new QNetworkCookieJar(m_manager.get()));
    // Redirects are followed, except from https down to http.
    m_manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    m_manager->setTransferTimeout(kZeitlimitMs);
}

// Defined here because the header only declares QNetworkAccessManager, and the unique_ptr needs
// the full type to delete it.
TUpdateHttp::~TUpdateHttp() = default;

// Static, so that TUpdateDownload builds its own requests with the same headers and redirect
// limit.
QNetworkRequest TUpdateHttp::anfrage(const QUrl &url)
{
    QNetworkRequest r(url);
    r.setRawHeader("Accept", "text/html, */*");
    r.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("HV Bovaro"));
    r.setMaximumRedirectsAllowed(10);
    return r;
}

UpdateGrenzen &UpdateGrenzenEinstellen()
{
    static UpdateGrenzen grenzen;
    return grenzen;
}

// Runs the request in a nested event loop and returns the body only for a complete reply with
// status 200. grund stays empty unless this method itself broke off the request, and so tells a
// local stop from a network error.
QByteArray TUpdateHttp::laden(const QUrl &url, qint64 maxBytes, int fristMs, QProgressDialog *abbrechen)
{
    std::unique_ptr<QNetworkReply> antwort(m_manager->get(anfrage(url)));
    QByteArray body;
    QString grund;
    QEventLoop schleife;
    const auto beenden = [&](const QString &warum) {
        // The first reason wins: the abort can set off further signals, and Esc in the window may
        // arrive as both canceled and rejected.
        if (grund.isEmpty())
            grund = warum;
        antwort->abort();
        schleife.quit();
    };
    QObject::connect(antwort.get(), &QNetworkReply::readyRead, &schleife, [&] {
        // Asks for one byte more than allowed, so that an overlong body shows: with a cap of 4096
        // the body reaches 4097 and the request is stopped.
        body += antwort->read(maxBytes + 1 - body.size());
        if (body.size() > maxBytes)
            beenden(QStringLiteral("Antwort zu lang"));
    });
    QObject::connect(antwort.get(), &QNetworkReply::finished, &schleife, &QEventLoop::quit);
    QTimer frist;
    frist.setSingleShot(true);
    QObject::connect(&frist, &QTimer::timeout, &schleife,
        [&] { beenden(QStringLiteral("keine vollständige Antwort in der Frist")); });
    frist.start(fristMs);
    if (abbrechen) {
        const auto abgebrochen = [&] { beenden(QStringLiteral("abgebrochen")); };
        QObject::connect(abbrechen, &QProgressDialog::canceled, &schleife, abgebrochen);
        QObject::connect(abbrechen, &QDialog::rejected, &schleife, abgebrochen); // Esc
        abbrechen->show();
    }
    // If the reply is already finished, its signal has passed and the loop would wait for the
    // deadline.
    if (!antwort->isFinished()) {
        // Without a window, user input is held back so that nobody can operate the program's other
        // windows during the wait. With one, input must get through for its button to work.
        schleife.exec(abbrechen ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    }
    if (abbrechen)
        abbrechen->hide();
    // Collects what arrived after the last readyRead; the cap is then tested once more.
    if (grund.isEmpty() && antwort->isFinished())
        body += antwort->read(maxBytes + 1 - body.size());
    if (grund.isEmpty() && body.size() > maxBytes)
        grund = QStringLiteral("Antwort zu lang");
    const int status = antwort->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (!grund.isEmpty() || antwort->error() != QNetworkReply::NoError || status != 200) {
        log(QStringLiteral("Update-Server: ") + url.toString() + QStringLiteral(": ")
            + (grund.isEmpty() ? antwort->errorString() : grund));
        // A cancel is recognised by its text, so this literal must stay equal to the one in the
        // cancel handler above. Callers take the empty message as "say nothing".
        throw EUpdateFehler(grund == QStringLiteral("abgebrochen") ? QString() : kVersionFehler);
    }
    return body;
}

// aktuelle receives the body as sent, blanks included. It stays unchanged if the request fails,
// but is already overwritten when the reply turns out not to be a number.
bool PruefeAktuelleVersion(
    const QString &eigene, QString &aktuelle, bool mitAbbrechen, int fristMs)
{
    TUpdateHttp http;
    const QUrl url = UpdateServer().resolved(QUrl(QStringLiteral("/support/akthvbo4.txt")));
    std::unique_ptr<QProgressDialog> fenster;
    if (mitAbbrechen) {
        // The range 0 to 0 shows a busy bar without a percentage. laden() shows and hides the
        // window, so its automatic closing and resetting are off.
        fenster = std::make_unique<QProgressDialog>(
            QStringLiteral("Die aktuelle Version wird beim Update-Server abgefragt..."),
            QStringLiteral("Abbrechen"), 0, 0);
        fenster->setObjectName(QStringLiteral("UpdateAbfrage"));
        fenster->setWindowTitle(QStringLiteral("Auf Aktualisierungen prüfen"));
        fenster->setWindowModality(Qt::ApplicationModal);
        fenster->setMinimumDuration(0);
        fenster->setAutoClose(false);
        fenster->setAutoReset(false);
    }
    const UpdateGrenzen &grenzen = UpdateGrenzenEinstellen();
    aktuelle = QString::fromLatin1(
        http.laden(url, grenzen.versionMaxBytes, fristMs < 0 ? grenzen.versionFristMs : fristMs,
            fenster.get()));
    // Anything but a version number (a Wi-Fi login page, a proxy's notice) means the server
    // was not reached: that is never "up to date".
    static const QRegularExpression zahl(QStringLiteral("^[0-9]{7,12}$"));
    if (!zahl.match(aktuelle.trimmed()).hasMatch()) {
        log(QStringLiteral("Update-Server: keine Versionsnummer in der Antwort von ")
            + url.toString());
        throw EUpdateFehler(kVersionFehler);
    }
    // The text has passed the same pattern that IstNeuereVersion uses, so false from there can
    // only mean "not newer", not "unreadable".
    return !IstNeuereVersion(aktuelle, eigene);
}

TUpdateDownload::TUpdateDownload(QObject *parent)
    : QObject(parent)
    , m_http(std::make_unique<TUpdateHttp>())
{
}

// Disconnects first, because abort() emits finished and would otherwise call geladen() on an
// object that is being destroyed. The reply is deleted while its manager still exists.
TUpdateDownload::~TUpdateDownload()
{
    if (m_antwort) {
        m_antwort->disconnect(this);
        m_antwort->abort();
        delete m_antwort;
    }
}

// Sets up folder, file and deadline before sending the request. If the folder or file cannot be
// made, fertig(false) is emitted before start() returns, so the signal must be connected
// beforehand.
void TUpdateDownload::start(const QString &curver)
{
    if (m_antwort || !m_datei.isEmpty())
        return; // one download per object
    QTemporaryDir ordner(QDir(QDir::tempPath()).filePath(QStringLiteral("hvbo-XXXXXX")));
    if (!ordner.isValid()) {
        scheitern(kDownloadFehler);
        return;
    }
    // The folder has to outlive this method. From here on scheitern() removes it; after a success
    // it stays, since it holds the checked file.
    ordner.setAutoRemove(false);
    m_ordner = ordner.path();
    // A provisional name; the final one depends on the address after redirects, known only in
    // geladen().
    m_ziel = std::make_unique<QFile>(QDir(m_ordner).filePath(QStringLiteral("download.part")));
    if (!m_ziel->open(QIODevice::WriteOnly)) {
        scheitern(kDownloadFehler);
        return;
    }
    QUrl url = UpdateServer().resolved(QUrl(QStringLiteral("/cgi-bin/update.pl")));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("version"), curver);
    url.setQuery(query);
    // The whole download, checksum included, ends by its deadline however slowly the server
    // sends.
    m_frist = new QTimer(this);
    m_frist->setSingleShot(true);
    // Only aborts: the finished handler of the running phase then reports the failure, so there is
    // a single way out.
    connect(m_frist, &QTimer::timeout, this, [this] {
        log(QStringLiteral("Update laden: keine vollständige Antwort in der Frist"));
        if (m_antwort)
            m_antwort->abort();
    });
    m_frist->start(UpdateGrenzenEinstellen().downloadFristMs);
    m_antwort = m_http->manager().get(TUpdateHttp::anfrage(url));
    connect(m_antwort, &QNetworkReply::metaDataChanged, this,
        [this] { Q_EMIT status(QStringLiteral("Verbunden")); });
    connect(m_antwort, &QNetworkReply::readyRead, this, [this] {
        const QByteArray teil = m_antwort->readAll();
        // Tested before writing, so the piece that would exceed the limit never reaches the disk.
        if (m_ziel->size() + teil.size() > UpdateGrenzenEinstellen().downloadMaxBytes) {
            log(QStringLiteral("Update laden: die Datei ist zu groß"));
            // Must be set before abort(), whose finished signal runs geladen(), which reads the
            // flag. After that the target file may already be gone, so the handler returns at
            // once.
            m_zuGross = true;
            m_antwort->abort();
            return;
        }
        m_ziel->write(teil);
    });
    connect(m_antwort, &QNetworkReply::downloadProgress, this, &TUpdateDownload::fortschritt);
    connect(m_antwort, &QNetworkReply::finished, this, &TUpdateDownload::geladen);
}

// The flag comes before the abort, so that the finished handler sees a cancel and not a network
// error. The result follows through fertig(false) with an empty text.
void TUpdateDownload::abbrechen()
{
    m_abgebrochen = true;
    if (m_antwort)
        m_antwort->abort();
}

void TUpdateDownload::geladen()
{
    // Clears the member, so that it names running requests only. The reply is released later
    // because this code runs inside its own signal.
    QNetworkReply *antwort = std::exchange(m_antwort, nullptr);
    antwort->deleteLater();
    // Has to come before the error test: an aborted reply carries an error too and would be
    // reported as a connection problem.
    if (m_abgebrochen) {
        scheitern({});
        return;
    }
    if (!m_zuGross)
        m_ziel->write(antwort->readAll());
    const int code = antwort->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (m_zuGross || antwort->error() != QNetworkReply::NoError || code != 200
        || !m_ziel->flush()) {
        log(QStringLiteral("Update laden: ") + antwort->errorString());
        scheitern(kDownloadFehler);
        return;
    }
    m_ziel->close();
    // The address after all redirects; both the file's name and the checksum's address come from
    // it.
    const QUrl endgueltig = antwort->url();
    const QString name = QDir(m_ordner).filePath(dateiname(endgueltig));
    // The QFile takes on the new name, so pruefen() and the removal in scheitern() find the
    // renamed file.
    if (!m_ziel->rename(name)) {
        scheitern(kDownloadFehler);
        return;
    }
    Q_EMIT status(QStringLiteral("Update wird geprüft"));
    QUrl summe = endgueltig;
    // Only the path grows and the query stays: "/a/x.deb?version=4.0.0" becomes
    // "/a/x.deb.sha256?version=4.0.0".
    summe.setPath(endgueltig.path() + QStringLiteral(".sha256"));
    // Stored in m_antwort again, so cancel and the still running deadline apply to this request
    // too.
    m_antwort = m_http->manager().get(TUpdateHttp::anfrage(summe));
    connect(m_antwort, &QNetworkReply::finished, this, [this] {
        QNetworkReply *antwort = std::exchange(m_antwort, nullptr);
        antwort->deleteLater();
        // A checksum that cannot be fetched fails the update; the package is not accepted without
        // the comparison.
        const int code = antwort->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (m_abgebrochen)
            scheitern({});
        else if (antwort->error() != QNetworkReply::NoError || code != 200)
            scheitern(kPruefFehler);
        else
            pruefen(antwort->read(4096)); // a sum and a file name
    });
}

void TUpdateDownload::pruefen(const QByteArray &summe)
{
    // "sha256sum" form: the hex digest, then optionally blanks and the file name.
    const QByteArray erwartet = summe.trimmed().split(' ').value(0).toLower();
    QFile datei(m_ziel->fileName());
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // A SHA-256 sum is 32 bytes, 64 hex digits, so an empty reply or an error page fails before
    // the file is opened. toHex() gives lower case, which is why the expected sum was lowered too.
    if (erwartet.size() != 64 || !datei.open(QIODevice::ReadOnly) || !hash.addData(&datei)
        || hash.result().toHex() != erwartet) {
        log(QStringLiteral("Update: die Prüfsumme stimmt nicht"));
        scheitern(kPruefFehler);
        return;
    }
    // istDebianPaket opens the file itself and would fail on an open one.
    datei.close();
    if (!istDebianPaket(datei)) {
        log(QStringLiteral("Update: die geladene Datei ist kein Debian-Paket"));
        scheitern(kPruefFehler);
        return;
    }
    // Set before the signal, so that a receiver can call datei() at once.
    m_datei = datei.fileName();
    m_frist->stop();
    Q_EMIT fertig(true, {});
}

// Usable at any stage, since timer, file and folder may each not exist yet. Everything is cleared
// before the signal goes out; an empty fehler stands for a cancel.
void TUpdateDownload::scheitern(const QString &fehler)
{
    if (m_frist)
        m_frist->stop();
    if (m_ziel)
        m_ziel->remove();
    if (!m_ordner.isEmpty())
        QDir(m_ordner).removeRecursively();
    m_datei.clear();
    Q_EMIT fertig(false, fehler);
}
