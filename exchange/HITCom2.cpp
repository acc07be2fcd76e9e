/*
 * Runs a blocking dialogue of request and reply over one TCP socket. Verbinden picks a server and
 * restarts the command count; the send methods number a line, write it and remember what was sent,
 * and GetData reads the reply to it. The remembered state decides the reply's time limit and the
 * number it is matched against, so a reply has to be read before the next request is sent.
 */
#include "HITCom2.h"

#include "HITBefehle.h"

#include <QDeadlineTimer>
#include <QTcpSocket>

#include <algorithm>

namespace {

// Waits in short slices, so the abort test is asked while a connect or a read is pending.
constexpr int kScheibeMs = 100;

std::string latin1(const QString &text)
{
    return text.toLatin1().toStdString();
}

} // namespace

THITCom2::THITCom2() = default;

THITCom2::~THITCom2()
{
    // abort() closes at once and drops unsent data; a regular end with its status message goes
    // through DisconnectNotifyPeer.
    if (m_socket)
        m_socket->abort();
}

bool THITCom2::abgebrochen()
{
    // Once the callback has set m_terminated it is not asked again. Nothing in this class clears
    // the flag, so an aborted object stays aborted and Verbinden refuses to connect.
    if (!m_terminated && OnTestTerminated)
        OnTestTerminated(m_terminated);
    return m_terminated;
}

void THITCom2::status(THITServer server, THITStatus s, const std::string &text)
{
    if (OnStatus)
        OnStatus(server, s, text);
}

bool THITCom2::verbunden() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

THITServer THITCom2::Verbinden()
{
    // The greeting that follows a connect is read like the reply to a command, with AntwortFrist
    // as its limit.
    m_letztesWarBefehl = true;
    m_disconnecting = false;
    // An open connection is left as it is and also answers hsNotConn; verbunden() tells the two
    // cases apart.
    if (verbunden() || abgebrochen())
        return hsNotConn;
    const quint16 port = NormServer ? NormPort : TestPort;
    const struct
    {
        // The order is the preference: the primary server by PrimIP and then PrimAdr, after it the
        // backup server in the same way.
        const QString &adresse;
        THITServer server;
    } versuche[]
        = {{PrimIP, hsNormal}, {PrimAdr, hsNormal}, {BackIP, hsBackup}, {BackAdr, hsBackup}};

    bool angesagt = false;
    bool abbruch = false;
    THITServer ergebnis = hsNotConn;
    THITServer letzter = hsNotConn;
    for (int i = 0; i < 4 && ergebnis == hsNotConn; ++i) {
        // Here angesagt still describes the previous round. With PrimIP empty and PrimAdr set,
        // round 0 leaves it false, round 1 turns it true and announces hsNormal, and round 2 then
        // reports hsNormal as failed.
        if (i > 0 && angesagt)
            status(versuche[i - 1].server, hsConnectErr);
        // Each server is announced once: on its first try, or on its second when the first
        // was skipped.
        angesagt = i % 2 == 0 ? true : !angesagt;
        letzter = versuche[i].server;
        if (versuche[i].adresse.isEmpty() || abgebrochen()) {
            angesagt = false;
            // An empty address and an abort both lead here, and only m_terminated tells them
            // apart: the first goes on to the next address, the second ends the search.
            if (m_terminated) {
                abbruch = true;
                break;
            }
            continue;
        }
        if (angesagt)
            status(letzter, hsConnecting);

        // Every try gets a new socket, so no state or error of a failed one carries over.
        m_socket = std::make_unique<QTcpSocket>();
        // What the socket holds unread stays bounded; room for one line at its bound.
        m_socket->setReadBufferSize(2 * kMaxZeilenLaenge + 4096);
        m_socket->connectToHost(versuche[i].adresse, port);
        // TimeOut bounds a single try, not the whole call: the deadline starts anew with each
        // address.
        const QDeadlineTimer frist(TimeOut);
        QString fehler;
        while (m_socket->state() != QAbstractSocket::ConnectedState) {
            if (abgebrochen()) {
                abbruch = true;
                break;
            }
            if (frist.hasExpired()) {
                fehler = QStringLiteral("Der HIT-Server %1 Port %2 antwortet nicht "
                                        "(Zeit\u00fcberschreitung).")
                             .arg(versuche[i].adresse)
                             .arg(port);
                break;
            }
            if (!m_socket->waitForConnected(
                    int(std::min<qint64>(kScheibeMs, std::max<qint64>(1, frist.remainingTime()))))
                && m_socket->state() == QAbstractSocket::UnconnectedState) {
                fehler = socketFehler(versuche[i].adresse, port);
                break;
            }
        }
        if (abbruch)
            break;
        if (m_socket->state() == QAbstractSocket::ConnectedState) {
            // Kept for the error texts of later writes, which name the address and port.
            m_adresse = versuche[i].adresse;
            m_port = port;
            ergebnis = letzter;
            break;
        }
        // The design reports the exception's class and then its message.
        status(letzter, hsError,
            latin1(QStringLiteral("Verbindungsfehler %1 Port %2:")
                       .arg(versuche[i].adresse)
                       .arg(port)));
        status(letzter, hsError, latin1(fehler));
        m_socket->abort();
        m_socket.reset();
    }
    // An abort reports neither hsConnected nor hsConnectErr, and it leaves the command count as it
    // was.
    if (abbruch) {
        m_socket.reset();
        return hsNotConn;
    }
    // A failed try is reported at the start of the next round, so a failure first announced in the
    // last round is reported here. If both backup addresses were tried, the last round has already
    // reported it and angesagt is false.
    if (ergebnis != hsNotConn)
        status(ergebnis, hsConnected);
    else if (angesagt)
        status(letzter, hsConnectErr);
    // The count must restart before the greeting is read, because GetData matches the greeting
    // against main number 0.
    m_zaehler.zuruecksetzen();
    m_serverConn = ergebnis;
    return ergebnis;
}

bool THITCom2::schreibe(const std::string &zeile)
{
    m_schreibFehler.clear();
    if (!verbunden()) {
        m_schreibFehler = QStringLiteral("Keine Verbindung zum HIT-Server");
        return false;
    }
    const QByteArray daten = QByteArray::fromStdString(hit::alsAscii(zeile)) + "\r\n";
    // write() only queues the bytes, so the loop waits until the buffer has drained. TimeOut
    // applies to each wait, not to the line as a whole.
    bool ok = m_socket->write(daten) == daten.size();
    while (ok && m_socket->bytesToWrite() > 0)
        ok = m_socket->waitForBytesWritten(TimeOut);
    if (!ok || !verbunden()) {
        m_schreibFehler = socketFehler(m_adresse, m_port);
        return false;
    }
    return true;
}

bool THITCom2::Befehl_senden(const THITPBefehl &befehl)
{
    // The number is taken before the write, while the remembered command and the last reply change
    // only after the write has succeeded.
    const TBefehlNummer nummer = m_zaehler.naechsterBefehl(befehl.BefehlsKenner);
    if (!schreibe(hit::befehlsZeile(befehl, nummer)))
        return false;
    m_letztesWarBefehl = true;
    m_letzterBefehl = befehl;
    m_letzteAntwort.clear();
    return true;
}

bool THITCom2::Abfrage_senden(const THITPQuery &anfrage)
{
    const TBefehlNummer nummer = m_zaehler.naechsteAnfrage();
    if (!schreibe(hit::anfrageZeile(anfrage, nummer)))
        return false;
    // Makes GetData allow AbfrageFrist instead of AntwortFrist, by default 10 minutes instead of
    // 2.
    m_letztesWarBefehl = false;
    m_letzteAnfrage = anfrage;
    m_letzteAntwort.clear();
    return true;
}

bool THITCom2::LogOn(const std::string &betriebsNr, const std::string &pin)
{
    m_zaehler.zuruecksetzen();
    return Befehl_senden(BefehlAnAbmelden(2, betriebsNr, HITPin(pin)));
}

bool THITCom2::LogOff()
{
    return Befehl_senden(BefehlAnAbmelden(1, {}, {}));
}

QString THITCom2::socketFehler(const QString &adresse, quint16 port) const
{
    const QString wo = QStringLiteral("%1 Port %2").arg(adresse).arg(port);
    // Without a socket there is no error to ask for, and the general text of the default branch is
    // used.
    switch (m_socket ? m_socket->error() : QAbstractSocket::UnknownSocketError) {
    case QAbstractSocket::ConnectionRefusedError:
        return QStringLiteral("Der HIT-Server %1 hat die Verbindung abgelehnt.").arg(wo);
    case QAbstractSocket::RemoteHostClosedError:
        return QStringLiteral("Der HIT-Server %1 hat die Verbindung getrennt.").arg(wo);
    case QAbstractSocket::HostNotFoundError:
        return QStringLiteral("Der HIT-Server %1 wurde nicht gefunden.").arg(wo);
    case QAbstractSocket::SocketTimeoutError:
        return QStringLiteral("Der HIT-Server %1 antwortet nicht (Zeitüberschreitung).").arg(wo);
    case QAbstractSocket::NetworkError:
        return QStringLiteral("Netzwerkfehler bei der Verbindung zu %1.").arg(wo);
    case QAbstractSocket::SocketAccessError:
        return QStringLiteral("Keine Berechtigung für die Verbindung zu %1.").arg(wo);
    case QAbstractSocket::SocketResourceError:
        return QStringLiteral("Zu wenig Systemmittel für die Verbindung zu %1.").arg(wo);
    case QAbstractSocket::ProxyConnectionRefusedError:
    case QAbstractSocket::ProxyConnectionClosedError:
    case QAbstractSocket::ProxyConnectionTimeoutError:
    case QAbstractSocket::ProxyNotFoundError:
    case QAbstractSocket::ProxyProtocolError:
    case QAbstractSocket::ProxyAuthenticationRequiredError:
        return QStringLiteral("Der Proxy für die Verbindung zu %1 hat nicht vermittelt.").arg(wo);
    default:
        return QStringLiteral("Die Verbindung zu %1 ist gescheitert.").arg(wo);
    }
}

bool THITCom2::leseZeile(std::string &zeile, const QDeadlineTimer &ganz, qint64 &bytes)
{
    // Two clocks run: this one starts anew for each line, while ganz covers the whole reply. By
    // default a line may take 60 seconds and the reply to a command 120 seconds in total.
    const QDeadlineTimer frist(TimeOut);
    m_zuLang = false;
    m_zuGross = false;
    while (true) {
        // Buffered lines are taken before the abort test, the connection and the clocks are looked
        // at, so complete lines that came in before the server closed are still delivered.
        if (m_socket && m_socket->canReadLine()) {
            // The 2 extra bytes leave room for the carriage return and line feed. A piece without
            // a line feed at its end was cut off by the limit, so the line is too long.
            QByteArray roh = m_socket->readLine(kMaxZeilenLaenge + 2);
            if (!roh.endsWith('\n')) {
                m_zuLang = true;
                return false;
            }
            bytes += roh.size();
            if (bytes > MaxAntwortBytes) {
                m_zuGross = true;
                return false;
            }
            roh.chop(1); // line feed
            if (roh.endsWith('\r'))
                roh.chop(1);
            zeile = roh.toStdString();
            return true;
        }
        // Without a line end in the first megabyte this is no line of the protocol.
        if (m_socket && m_socket->bytesAvailable() > kMaxZeilenLaenge + 2) {
            // This can be reached only because the read buffer set in Verbinden holds 2101248
            // bytes, more than the 1048578 tested here. A smaller buffer would stop filling first,
            // and the read would end as a time-out instead.
            m_zuLang = true;
            return false;
        }
        if (abgebrochen()) {
            m_leseEnde = LeseEnde::Abgebrochen;
            return false;
        }
        if (!verbunden()) {
            m_leseEnde = LeseEnde::Getrennt;
            if (!m_disconnecting && OnGetrennt)
                OnGetrennt();
            return false;
        }
        if (frist.hasExpired() || ganz.hasExpired()) {
            m_leseEnde = LeseEnde::Zeitueberschreitung;
            // A line that never ends within the reply's time is a slow server, not a silent one.
            m_zuLangsam = ganz.hasExpired() && (bytes > 0 || m_socket->bytesAvailable() > 0);
            return false;
        }
        const qint64 rest = std::min(frist.remainingTime(), ganz.remainingTime());
        // Waits at least 1 ms and at most one slice: with 40 ms left it waits 40, with 5000 left
        // it waits 100 and then runs all tests again.
        m_socket->waitForReadyRead(int(std::min<qint64>(kScheibeMs, std::max<qint64>(1, rest))));
    }
}

bool THITCom2::GetData(THITPAntworten &data, int maxZeilen)
{
    data.clear();
    m_letzteAntwort.clear();
    m_unlesbar = false;
    m_zuLangsam = false;
    // Assumed until something else ends the reading; leseZeile overwrites it on an abort, a lost
    // connection or a time-out.
    m_leseEnde = LeseEnde::Ende;
    // The reply belongs to the line written last: its main number (0 for the greeting).
    hit::AntwortLeser leser(m_letzterBefehl.Meldung, m_zaehler.aktuell().HauptNummer);
    const QDeadlineTimer ganz(m_letztesWarBefehl ? AntwortFrist : AbfrageFrist);
    qint64 bytes = 0;
    bool weiter = true;
    std::string grenze; // why the reply was cut off at a bound
    while (weiter) {
        std::string roh;
        if (!leseZeile(roh, ganz, bytes)) {
            // Only the two size bounds put a text into grenze. After an abort, a lost connection
            // or a time-out it stays empty, and the records gathered so far are handed out
            // together with the answer false. The octal escapes are Latin-1 letters.
            if (m_zuLang)
                grenze = "Fehler: Eine Zeile der Antwort des HIT-Servers ist l\344nger als "
                    + std::to_string(kMaxZeilenLaenge / (1024 * 1024))
                    + " MB, die Verbindung wird getrennt";
            else if (m_zuGross)
                grenze = "Fehler: Die Antwort des HIT-Servers ist gr\366\337er als "
                    + (MaxAntwortBytes >= 1024 * 1024
                            ? std::to_string(MaxAntwortBytes / (1024 * 1024)) + " MB"
                            : std::to_string(MaxAntwortBytes) + " Bytes")
                    + ", die Verbindung wird getrennt";
            break;
        }
        // A carriage return inside what was read separates reply lines too.
        std::string_view rest(roh);
        while (true) {
            // Unlike an abort noticed in leseZeile, one noticed here returns with data and
            // m_letzteAntwort empty.
            if (abgebrochen()) {
                m_leseEnde = LeseEnde::Abgebrochen;
                return false;
            }
            // Without a carriage return p is npos and substr takes all that is left; "A", a
            // carriage return and "B" are fed as two lines. When the reader answers true the reply
            // is complete, and anything behind that piece is dropped.
            const std::size_t p = rest.find('\r');
            if (leser.zeile(rest.substr(0, p))) {
                weiter = false;
                break;
            }
            if (leser.zeilen() % 50 == 0) {
                status(m_serverConn, hsProgress,
                    "< Fortschritt: " + std::to_string(leser.zeilen())
                        + " Zeilen von HIT erhalten");
            }
            // The test for the reply's end comes first, so a reply that ends exactly on the last
            // permitted line still passes, while one that is unfinished there is cut off.
            if (leser.zeilen() >= MaxAntwortZeilen) {
                grenze = "Fehler: Die Antwort des HIT-Servers hat mehr als "
                    + std::to_string(MaxAntwortZeilen) + " Zeilen, die Verbindung wird getrennt";
                weiter = false;
                break;
            }
            // Stopping at the caller's limit counts as success. Later lines of the reply stay in
            // the socket, where the next read would meet them first.
            if (maxZeilen > 0 && leser.zeilen() >= maxZeilen) {
                m_leseEnde = LeseEnde::Zeilenzahl;
                weiter = false;
                break;
            }
            if (p == std::string_view::npos)
                break;
            rest.remove_prefix(p + 1);
        }
    }
    m_unlesbar = leser.unlesbar();
    if (!grenze.empty()) {
        // The reply as a whole is a transmission error; what came of it is dropped unread.
        THITPAntwort fehler;
        InitHITPAntwort(fehler);
        fehler.Ergebnis.Schwere = -3;
        fehler.Meldung = m_letzterBefehl.Meldung;
        fehler.TextListe = {grenze};
        leser.antworten() = {std::move(fehler)};
        m_unlesbar = true;
        // GetData therefore answers true for a reply cut off at a bound. The caller recognises it
        // by unlesbar() or the severity -3 and has to end the connection itself, since the socket
        // may still hold the remainder.
        m_leseEnde = LeseEnde::Ende;
    }
    m_letzteAntwort = leser.antworten();
    data = m_letzteAntwort;
    return m_leseEnde == LeseEnde::Ende || m_leseEnde == LeseEnde::Zeilenzahl;
}

void THITCom2::DisconnectNotifyPeer()
{
    // Set before closing, so that a read does not report the end of the connection through
    // OnGetrennt. Verbinden clears it again.
    m_disconnecting = true;
    if (m_socket) {
        // Lets pending data go out and gives the close one second; the abort() below then ends
        // whatever is left.
        m_socket->disconnectFromHost();
        if (m_socket->state() != QAbstractSocket::UnconnectedState)
            m_socket->waitForDisconnected(1000);
        m_socket->abort();
    }
    // Reported before m_serverConn is reset, so the event still names the server that was
    // connected.
    status(m_serverConn, hsDisconnected);
    m_serverConn = hsNotConn;
}
