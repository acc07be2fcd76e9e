/*
 * Sends one text mail by SMTP through libcurl in a thread of its own, so the window stays usable.
 * The owner sets server, addresses, subject and body before starting the thread, because no lock
 * guards these fields. run calls sende, which builds the complete message in memory, sets up the
 * transfer and blocks until it ends, while the callbacks in Lauf feed the data, report progress
 * and collect the server's replies. Errors travel as exceptions with German text up to run, which
 * keeps the text for Fehler. Log lines are posted back to the owner's thread.
 */
#include "MailSend.h"

#include <core/data/Grundeinstellungen.h>

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QLocale>
#include <QRegularExpression>
#include <QUuid>

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace {

// Used when the settings hold no port from 1 to 65535.
constexpr int kStandardPort = 25;
constexpr int kSmtpsPort = 465;
const QByteArray kHeloName = "HV-Bovaro";
const QByteArray kMailer = "HV Bovaro Mailer";

// The text is carried as UTF-8; run reads it back the same way, which keeps the umlauts intact.
std::runtime_error fehler(const QString &text)
{
    return std::runtime_error(text.toStdString());
}

// ISO-8859-15: Latin-1 except eight places (the euro sign among them).
QByteArray latin9(const QString &text)
{
    QByteArray aus;
    aus.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        char b = '?';
        switch (u) {
        case 0x20AC:
            b = char(0xA4);
            break;
        case 0x0160:
            b = char(0xA6);
            break;
        case 0x0161:
            b = char(0xA8);
            break;
        case 0x017D:
            b = char(0xB4);
            break;
        case 0x017E:
            b = char(0xB8);
            break;
        case 0x0152:
            b = char(0xBC);
            break;
        case 0x0153:
            b = char(0xBD);
            break;
        case 0x0178:
            b = char(0xBE);
            break;
        // The bytes of these eight Latin-1 characters mean something else in Latin-9: U+00A4 sent
        // as A4 would arrive as a euro sign. They keep the '?'.
        case 0xA4:
        case 0xA6:
        case 0xA8:
        case 0xB4:
        case 0xB8:
        case 0xBC:
        case 0xBD:
        case 0xBE:
            break; // replaced in Latin-9
        default:
            if (u < 0x100)
                b = char(u);
        }
        aus += b;
    }
    return aus;
}

// Any charset name not tested here, an empty one included, gives Latin-9 bytes.
QByteArray kodiere(const QString &text, const QString &charset)
{
    const QString cs = charset.trimmed().toLower();
    if (cs == u"utf-8" || cs == u"utf8")
        return text.toUtf8();
    if (cs == u"iso-8859-1" || cs == u"latin1")
        return text.toLatin1();
    return latin9(text);
}

// A header value: as it stands when it is plain ASCII, else an encoded word (RFC 2047, "Q").
QByteArray kopfWert(const QString &text, const QString &charset)
{
    // A line break inside the value would end this header and start another one.
    if (text.contains(u'\r') || text.contains(u'\n'))
        throw fehler(QStringLiteral("Der Betreff der e-Mail darf keinen Zeilenumbruch enthalten."));
    bool ascii = true;
    for (const QChar c : text)
        ascii = ascii && c.unicode() >= 0x20 && c.unicode() < 0x7F;
    if (ascii)
        return text.toLatin1();
    // "Grüße" with iso-8859-15 becomes =?ISO-8859-15?Q?Gr=FC=DFe?=.
    QByteArray aus = "=?" + charset.toUpper().toLatin1() + "?Q?";
    for (const char ch : kodiere(text, charset)) {
        const auto b = static_cast<unsigned char>(ch);
        // In this encoding '_' stands for a blank, so a real underscore falls to the last branch
        // and goes out as =5F.
        if (b == ' ')
            aus += '_';
        else if ((b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'))
            aus += char(b);
        else
            aus += '=' + QByteArray::number(b, 16).toUpper().rightJustified(2, '0');
    }
    return aus + "?=";
}

// Takes 0 to 63. Zero becomes a backquote instead of the blank that 0x20 would give, since mail
// systems may strip blanks at a line end.
QByteArray uueZeichen(int wert)
{
    return QByteArray(1, wert == 0 ? '`' : char(0x20 + wert));
}

// The host goes into the URL, so characters with a meaning there, such as '/', '@' or ':', fail
// the pattern. An IPv6 address has colons and is accepted by the second test instead.
bool istHostName(const QString &host)
{
    static const QRegularExpression name(
        QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?$"));
    if (name.match(host).hasMatch())
        return true;
    QHostAddress adresse;
    return adresse.setAddress(host) && adresse.protocol() == QAbstractSocket::IPv6Protocol;
}

QString zeile(const char *daten, size_t laenge)
{
    return QString::fromLatin1(daten, qsizetype(laenge)).trimmed();
}

} // namespace

// Only the host is trimmed; user name and password are taken exactly as stored. The port is passed
// on unchecked, which is why users of it go through MailPort. OhneTLS is set by the exact text "1"
// alone.
TMailServer MailServerDerStation(const QString &stationCode)
{
    TMailServer s;
    s.Host = Einstellungen->GetEigenbesamung(stationCode, QStringLiteral("EMail-Host")).trimmed();
    s.Port = Einstellungen->GetEigenbesamungInt(stationCode, QStringLiteral("EMail-Port"));
    s.Username = Einstellungen->GetEigenbesamung(stationCode, QStringLiteral("EMail-Username"));
    s.Password = Einstellungen->GetEigenbesamung(stationCode, QStringLiteral("EMail-Password"));
    s.OhneTLS
        = Einstellungen->GetEigenbesamung(stationCode, QStringLiteral("EMail-OhneTLS")) == u"1";
    return s;
}

int MailPort(const TMailServer &server)
{
    return server.Port > 0 && server.Port <= 65535 ? server.Port : kStandardPort;
}

// Covers the name localhost, names below it and the loopback addresses of IPv4 and IPv6, where the
// mail does not leave the machine.
bool IstLokalerMailServer(const QString &host)
{
    const QString h = host.trimmed().toLower();
    if (h == u"localhost" || h.endsWith(u".localhost"))
        return true;
    QHostAddress adresse;
    return adresse.setAddress(h) && adresse.isLoopback();
}

// TLS becomes a condition only when a password would cross the network: a login is configured, the
// station has not opted out and the server is not local. In the other cases sende still tries it.
bool MailTLSNoetig(const TMailServer &server)
{
    return !server.Username.isEmpty() && !server.OhneTLS && !IstLokalerMailServer(server.Host);
}

// Encodes the file as uuencoded text. Each line holds up to 45 bytes as 60 characters, with a
// leading character for the byte count: "Cat" gives "#0V%T", where '#' stands for 3. Only the file
// name goes into the begin line, not its folder.
QByteArray UUEBlock(const QByteArray &daten, const QString &name)
{
    QByteArray aus = "begin 644 " + latin9(QFileInfo(name).fileName()) + "\r\n";
    for (qsizetype pos = 0; pos < daten.size(); pos += 45) {
        const QByteArray stueck = daten.mid(pos, 45);
        aus += uueZeichen(int(stueck.size()));
        for (qsizetype i = 0; i < stueck.size(); i += 3) {
            // Bytes past the end count as 0, so the last group still yields four characters; the
            // count at the line start tells the reader how many bytes are real.
            const auto b = [&](qsizetype k) {
                return i + k < stueck.size() ? static_cast<unsigned char>(stueck[i + k]) : 0u;
            };
            const unsigned v = (b(0) << 16) | (b(1) << 8) | b(2);
            for (int s = 18; s >= 0; s -= 6)
                aus += uueZeichen(int((v >> s) & 0x3F));
        }
        aus += "\r\n";
    }
    // A line of length zero closes the data. An empty file consists of the begin line and this
    // ending alone.
    return aus + "`\r\nend\r\n";
}

// Returns the bare addresses without display names. One bad entry rejects the whole list, and an
// empty result throws too, so callers may use first() without a test.
QStringList MailAdressen(const QString &liste)
{
    static const QRegularExpression trenner(QStringLiteral("[,;]"));
    static const QRegularExpression adresse(QStringLiteral("^[^\\s<>@,;\"]+@[^\\s<>@,;\"]+$"));
    QStringList ergebnis;
    for (QString teil : liste.split(trenner, Qt::SkipEmptyParts)) {
        teil = teil.trimmed();
        if (teil.isEmpty())
            continue;
        // Line breaks at the ends are gone after trimming; one in the middle would reach the
        // headers and SMTP commands, so it is refused.
        for (const QChar c : teil)
            if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                throw fehler(QStringLiteral("Die e-Mail-Adressen dürfen keine Steuerzeichen oder "
                                            "Zeilenumbrüche enthalten."));
        const qsizetype auf = teil.lastIndexOf(u'<');
        // With '<' at position 4 of 12 characters, mid takes the 6 characters from position 5,
        // leaving out both brackets.
        if (auf >= 0 && teil.endsWith(u'>'))
            teil = teil.mid(auf + 1, teil.size() - auf - 2).trimmed();
        if (!adresse.match(teil).hasMatch())
            throw fehler(QStringLiteral("„%1“ ist keine gültige e-Mail-Adresse.").arg(teil));
        ergebnis << teil;
    }
    if (ergebnis.isEmpty())
        throw fehler(QStringLiteral("Es ist keine e-Mail-Adresse angegeben."));
    return ergebnis;
}

// libcurl's global setup must happen once per process and before the first transfer, however many
// senders are created.
TMailSend::TMailSend(QObject *parent)
    : QThread(parent)
{
    static std::once_flag einmal;
    std::call_once(einmal, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// A QThread must not be destroyed while its thread runs, so the destructor waits until run has
// returned.
TMailSend::~TMailSend()
{
    Terminate();
    wait();
}

// Replaces the body set before rather than adding to it. Each list entry is one line, without its
// line end.
void TMailSend::AddBody(const QStringList &body, const QString &contentType, const QString &charset)
{
    m_body = body;
    m_contentType = contentType;
    m_charset = charset;
}

// There is one attachment; a second call replaces the first. The file is read only when the
// message is built, so it must still exist then.
void TMailSend::AddAttachment(const QString &filename, const QString &displayname)
{
    m_datei = filename;
    m_dateiName = displayname;
}

// Written by the sending thread without a lock, so read it once that thread has finished. It is
// empty after a success.
QString TMailSend::Fehler() const
{
    return m_fehler;
}

// The C locale keeps day and month names English, as mail headers require, whatever language the
// system uses.
QByteArray TMailSend::DatumKopf(const QDateTime &zeit)
{
    const QLocale c = QLocale::c();
    // The offset in minutes, split by its absolute value so the sign appears once: -12600 seconds
    // give -210 minutes and "-0330".
    const int versatz = zeit.offsetFromUtc() / 60;
    const QString zone = QStringLiteral("%1%2%3")
                             .arg(QChar(versatz < 0 ? u'-' : u'+'))
                             .arg(qAbs(versatz) / 60, 2, 10, QChar(u'0'))
                             .arg(qAbs(versatz) % 60, 2, 10, QChar(u'0'));
    return (c.toString(zeit, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss ")) + zone).toLatin1();
}

// Builds headers, body and attachment as one block of bytes and throws on bad addresses, a line
// break in the subject or an unreadable file. The attachment is appended to the text in uuencoded
// form, so the message needs no MIME parts.
QByteArray TMailSend::Nachricht() const
{
    const QStringList an = MailAdressen(ToAdress);
    const QStringList von = MailAdressen(FromAdress);
    QByteArray datei;
    if (!m_datei.isEmpty()) {
        QFile f(m_datei);
        if (!f.open(QIODevice::ReadOnly))
            throw fehler(QStringLiteral("Die Datei „%1“ kann nicht gelesen werden:\n%2")
                             .arg(m_datei, f.errorString()));
        datei = f.readAll();
    }
    QByteArray m;
    // Only the first sender address is used, here and in sende, so header and envelope agree.
    m += "From: " + von.first().toLatin1() + "\r\n";
    m += "To: " + an.join(QStringLiteral(", ")).toLatin1() + "\r\n";
    m += "Subject: " + kopfWert(Subject, m_charset) + "\r\n";
    m += "Date: " + DatumKopf(QDateTime::currentDateTime()) + "\r\n";
    m += "Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + '@' + kHeloName
        + ">\r\n";
    m += "X-Mailer: " + kMailer + "\r\n";
    m += "MIME-Version: 1.0\r\n";
    m += "Content-Type: " + m_contentType.toLatin1() + "; charset=\"" + m_charset.toLatin1()
        + "\"\r\n";
    m += "Content-Transfer-Encoding: 8bit\r\n";
    // The empty line ends the headers; anything after it is body.
    m += "\r\n";
    // A line that begins with a dot goes in unchanged, since libcurl does the doubling that SMTP
    // asks for.
    for (const QString &z : m_body)
        m += kodiere(z, m_charset) + "\r\n";
    if (!m_datei.isEmpty())
        m += "\r\n" + UUEBlock(datei, m_dateiName.isEmpty() ? m_datei : m_dateiName);
    return m;
}

void TMailSend::protokoll(const QString &text, TProtokollArt art)
{
    // Into the thread that owns this object (the GUI thread), in order.
    QMetaObject::invokeMethod(
        this,
        [this, text, art] {
            if (OnProtokoll)
                OnProtokoll(text, art);
        },
        Qt::QueuedConnection);
}

// Clears the result of the last run first, so the same object can be started again. No exception
// may leave a thread's run, therefore it is caught and kept as text here.
void TMailSend::run()
{
    m_erfolg.store(false);
    m_fehler.clear();
    try {
        sende();
        m_erfolg.store(true);
    } catch (const std::exception &e) {
        m_fehler = QString::fromUtf8(e.what());
        protokoll(m_fehler, paFehler);
    }
}

// One transfer with libcurl: what its callbacks need.
struct TMailSend::Lauf
{
    TMailSend *mail = nullptr;
    QByteArray daten;
    qsizetype gelesen = 0;
    qint64 kb = 0;
    bool begonnen = false;
    bool anmeldung = false; // inside an AUTH exchange: client lines are credentials
    QString letzteAntwort; // the server's last refusal (4xx, 5xx)

    // Copies the next piece of the message into libcurl's buffer. With 20000 bytes and a buffer of
    // 16384 the calls return 16384, then 3616; a further call returns 0, which means the end of
    // the data.
    static size_t lesen(char *puffer, size_t groesse, size_t anzahl, void *ziel)
    {
        auto *l = static_cast<Lauf *>(ziel);
        if (!l->begonnen) {
            l->begonnen = true;
            l->kb = 0;
            l->mail->protokoll(QStringLiteral("Sende e-Mail..."), paClient);
        }
        const qsizetype n
            = std::min<qsizetype>(qsizetype(groesse * anzahl), l->daten.size() - l->gelesen);
        std::memcpy(puffer, l->daten.constData() + l->gelesen, size_t(n));
        l->gelesen += n;
        return size_t(n);
    }

    // libcurl calls this repeatedly, also while it waits, so a set m_abbruch takes effect without
    // new data. The nonzero return ends the transfer with CURLE_ABORTED_BY_CALLBACK.
    static int fortschritt(void *ziel, curl_off_t, curl_off_t, curl_off_t, curl_off_t gesendet)
    {
        auto *l = static_cast<Lauf *>(ziel);
        if (l->mail->m_abbruch.load())
            return 1;
        const qint64 kb = qint64(gesendet) / 1024;
        // At most one log line for each full kilobyte reached; a jump from 1 to 5 writes only "5
        // kb".
        if (kb > l->kb) {
            l->kb = kb;
            l->mail->protokoll(QStringLiteral("%1 kb").arg(kb), paClient);
        }
        return 0;
    }

    static int debug(CURL *, curl_infotype art, char *daten, size_t laenge, void *ziel)
    {
        auto *l = static_cast<Lauf *>(ziel);
        // Only the lines of the SMTP dialogue are handled; message data and libcurl's own remarks
        // fall through.
        if (art == CURLINFO_HEADER_IN) {
            const QString text = zeile(daten, laenge);
            if (text.isEmpty())
                return 0;
            // The last refusal, kept over the QUIT that libcurl sends after it; a later
            // acceptance clears it (a declined STARTTLS is not what failed).
            if (text.startsWith(u'4') || text.startsWith(u'5'))
                l->letzteAntwort = text;
            else if (!text.startsWith(u"221"))
                l->letzteAntwort.clear();
            // A 334 asks for the next part of the login, so the client line that follows is still
            // secret. Any other reply ends the exchange.
            if (!text.startsWith(u"334"))
                l->anmeldung = false;
            l->mail->protokoll(text, paServer);
        } else if (art == CURLINFO_HEADER_OUT) {
            QString text = zeile(daten, laenge);
            // Credentials never reach the log: only the mechanism of an AUTH command.
            if (text.startsWith(u"AUTH", Qt::CaseInsensitive)) {
                l->anmeldung = true;
                // "AUTH LOGIN" followed by data keeps its first two words; client lines after it
                // are replaced whole as long as anmeldung is set.
                text = text.section(u' ', 0, 1) + QStringLiteral(" ****");
            } else if (l->anmeldung) {
                text = QStringLiteral("****");
            }
            l->mail->protokoll(text, paClient);
        }
        return 0;
    }
};

namespace {

// One deleter for both kinds of libcurl object; the pointer type selects the matching release
// call.
struct CurlFrei
{
    void operator()(CURL *c) const { curl_easy_cleanup(c); }
    void operator()(curl_slist *s) const { curl_slist_free_all(s); }
};

// The order decides the message: causes with a sentence of their own come first, then a refusal by
// the server, then the broken connection, and last libcurl's own English text. The target shows
// the port really used, so a port setting of 0 appears as 25.
QString curlFehler(CURLcode code, const QString &antwort, const TMailServer &server)
{
    const QString ziel = server.Host + u':' + QString::number(MailPort(server));
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("Der e-Mail Server „%1“ wurde nicht gefunden.").arg(server.Host);
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("Keine Verbindung zum e-Mail Server %1 möglich.").arg(ziel);
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("Der e-Mail Server hat die Anmeldung abgelehnt.\nBitte prüfen Sie "
                              "Benutzername und Passwort.")
            + (antwort.isEmpty() ? QString() : QStringLiteral("\n(") + antwort + u')');
    case CURLE_USE_SSL_FAILED:
        return QStringLiteral("Der e-Mail Server %1 bietet keine verschlüsselte Verbindung "
                              "(STARTTLS) an.\nDas Passwort wird nicht unverschlüsselt gesendet.")
            .arg(ziel);
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
        return QStringLiteral("Die verschlüsselte Verbindung zum e-Mail Server %1 konnte nicht "
                              "aufgebaut werden (Zertifikat ungültig?).")
            .arg(ziel);
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("Der e-Mail Server %1 antwortet nicht.").arg(ziel);
    case CURLE_ABORTED_BY_CALLBACK:
        return QStringLiteral("Das Senden der e-Mail wurde abgebrochen.");
    default:
        break;
    }
    // A refusal the server gave (a 4xx or 5xx reply) says more than the transport's code.
    if (antwort.startsWith(u'4') || antwort.startsWith(u'5'))
        return QStringLiteral("Der e-Mail Server hat die e-Mail abgelehnt:\n") + antwort;
    switch (code) {
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_PARTIAL_FILE:
        return QStringLiteral("Die Verbindung zum e-Mail Server %1 wurde unterbrochen.").arg(ziel);
    default:
        return QStringLiteral("Die e-Mail konnte nicht gesendet werden: %1")
            .arg(QString::fromUtf8(curl_easy_strerror(code)));
    }
}

} // namespace

// Everything that can be checked locally, from the host name to the attachment, fails before a
// connection is opened.
void TMailSend::sende()
{
    const QString host = Server.Host.trimmed();
    if (host.isEmpty())
        throw fehler(QStringLiteral("Es ist kein e-Mail Server (SMTP) eingestellt."));
    if (!istHostName(host))
        throw fehler(QStringLiteral("„%1“ ist kein gültiger Name eines e-Mail Servers.").arg(host));
    Lauf lauf;
    lauf.mail = this;
    lauf.daten = Nachricht();
    const QStringList an = MailAdressen(ToAdress);
    const QString von = MailAdressen(FromAdress).first();

    const int port = MailPort(Server);
    const bool tlsNoetig = MailTLSNoetig(Server);
    // An IPv6 address needs brackets in a URL, or its colons would run into the port.
    const QString hostUrl = host.contains(u':') ? u'[' + host + u']' : host;
    // libcurl takes the path of an SMTP URL as the name it announces to the server in EHLO.
    const QByteArray url = (port == kSmtpsPort ? QByteArray("smtps://") : QByteArray("smtp://"))
        + hostUrl.toLatin1() + ':' + QByteArray::number(port) + '/' + kHeloName;

    std::unique_ptr<CURL, CurlFrei> curl(curl_easy_init());
    if (!curl)
        throw fehler(QStringLiteral("Die e-Mail Verbindung kann nicht vorbereitet werden."));
    curl_slist *liste = nullptr;
    for (const QString &a : an) {
        // On failure the append returns null and leaves the old list standing, so the result goes
        // into a second variable and the old list can still be freed.
        curl_slist *neu
            = curl_slist_append(liste, QByteArray('<' + a.toLatin1() + '>').constData());
        if (!neu) {
            curl_slist_free_all(liste);
            throw fehler(QStringLiteral("Die e-Mail Verbindung kann nicht vorbereitet werden."));
        }
        liste = neu;
    }
    // libcurl keeps only the pointer to this list, so it has to live until the transfer is over.
    // The option strings below are copied.
    const std::unique_ptr<curl_slist, CurlFrei> empfaenger(liste);
    const QByteArray absender = '<' + von.toLatin1() + '>';
    const QByteArray benutzer = Server.Username.toUtf8();
    const QByteArray passwort = Server.Password.toUtf8();
    char fehlerText[CURL_ERROR_SIZE] = {};

    CURL *c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    // Keeps libcurl from using signals for its timeouts, which do not work well with several
    // threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
    // Less than 1 byte per second for 60 seconds ends the transfer as a timeout, so a silent
    // server cannot hold the thread forever.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 60L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, fehlerText);
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, absender.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, empfaenger.get());
    // ALL fails when the server offers no TLS, before the password is sent; TRY goes on
    // unencrypted in that case.
    curl_easy_setopt(c, CURLOPT_USE_SSL, tlsNoetig ? long(CURLUSESSL_ALL) : long(CURLUSESSL_TRY));
    // Without a user name no login is attempted, and MailTLSNoetig has then not demanded TLS
    // either.
    if (!benutzer.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, benutzer.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, passwort.constData());
    }
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, &Lauf::lesen);
    curl_easy_setopt(c, CURLOPT_READDATA, &lauf);
    // curl_easy_setopt has variable arguments and cannot convert them, so each number must already
    // have the exact type, here curl_off_t and elsewhere long.
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(lauf.daten.size()));
    // Progress is off by default; without this line fortschritt would never run and an abort would
    // go unnoticed.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &Lauf::fortschritt);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &lauf);
    // The debug callback is called only in verbose mode, and the log and letzteAntwort both depend
    // on it.
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, &Lauf::debug);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &lauf);

    protokoll(QStringLiteral("Verbinde mit %1:%2...").arg(host).arg(port), paVerbindung);
    // Blocks until the transfer has ended; the callbacks run in this thread meanwhile.
    const CURLcode code = curl_easy_perform(c);
    protokoll(QStringLiteral("Verbindung getrennt"), paVerbindung);
    if (code != CURLE_OK)
        throw fehler(curlFehler(code, lauf.letzteAntwort, Server));
    protokoll(QStringLiteral("e-Mail gesendet"), paClient);
}
