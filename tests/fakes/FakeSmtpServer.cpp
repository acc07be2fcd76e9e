/*
 * Plays the server side of an SMTP dialogue on a loopback socket and keeps what the client sent.
 * The constructor opens the port and starts a thread; lauf accepts clients there and hands each to
 * sitzung, which reads lines through Leser and answers with schreibe. Mails and commands are
 * shared with the test's thread, so both sides take m_mutex for them. Shutdown goes through
 * m_stop, which the waiting loops look at after each poll of at most 50 ms.
 */
#include "FakeSmtpServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace {

// Reads CRLF lines from a socket; empty optional when the peer closed or the server stops.
class Leser
{
public:
    Leser(int fd, const std::atomic<bool> &stop)
        : m_fd(fd)
        , m_stop(stop)
    {
    }
    // Hands out one line per call and keeps the rest: after receiving "NOOP\r\nQU" it returns
    // "NOOP" and leaves "QU" in m_puffer until more bytes complete it. A bare LF ends a line too.
    bool zeile(QByteArray &aus)
    {
        for (;;) {
            const qsizetype ende = m_puffer.indexOf('\n');
            if (ende >= 0) {
                aus = m_puffer.left(ende);
                if (aus.endsWith('\r'))
                    aus.chop(1);
                m_puffer.remove(0, ende + 1);
                return true;
            }
            pollfd p{m_fd, POLLIN, 0};
            // The short timeout lets a silent client's session notice m_stop; without it the
            // destructor's join could wait forever.
            const int r = ::poll(&p, 1, 50);
            if (m_stop.load())
                return false;
            if (r <= 0)
                continue;
            char puffer[4096];
            const ssize_t n = ::recv(m_fd, puffer, sizeof puffer, 0);
            if (n <= 0)
                return false;
            m_puffer.append(puffer, n);
        }
    }

private:
    int m_fd;
    const std::atomic<bool> &m_stop;
    QByteArray m_puffer;
};

// MSG_NOSIGNAL keeps a client that has already hung up from ending the test process with SIGPIPE.
void schreibe(int fd, const QByteArray &text)
{
    const QByteArray zeile = text + "\r\n";
    ::send(fd, zeile.constData(), size_t(zeile.size()), MSG_NOSIGNAL);
}

} // namespace

FakeSmtpServer::FakeSmtpServer()
    : FakeSmtpServer(Einstellung{})
{
}

FakeSmtpServer::FakeSmtpServer(Einstellung einstellung)
    : m_einstellung(std::move(einstellung))
{
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    int ja = 1;
    ::setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &ja, sizeof ja);
    sockaddr_in adresse{};
    adresse.sin_family = AF_INET;
    adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    adresse.sin_port = 0;
    if (::bind(m_listen, reinterpret_cast<sockaddr *>(&adresse), sizeof adresse) != 0
        || ::listen(m_listen, 4) != 0)
        throw std::runtime_error("FakeSmtpServer: cannot listen");
    // Port 0 let the system choose, so the real number has to be read back after bind.
    socklen_t laenge = sizeof adresse;
    ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&adresse), &laenge);
    m_port = ntohs(adresse.sin_port);
    // Started last, because lauf uses the listening socket at once.
    m_thread = std::thread([this] { lauf(); });
}

FakeSmtpServer::~FakeSmtpServer()
{
    // The order matters: the flag lets lauf return, join waits for that, and only then is the
    // descriptor closed that lauf polls.
    m_stop.store(true);
    m_thread.join();
    ::close(m_listen);
}

QList<FakeSmtpServer::Mail> FakeSmtpServer::mails() const
{
    const std::lock_guard lock(m_mutex);
    return m_mails;
}

QList<QByteArray> FakeSmtpServer::befehle() const
{
    const std::lock_guard lock(m_mutex);
    return m_befehle;
}

void FakeSmtpServer::lauf()
{
    while (!m_stop.load()) {
        pollfd p{m_listen, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0)
            continue;
        const int fd = ::accept(m_listen, nullptr, nullptr);
        if (fd < 0)
            continue;
        // Runs in this same thread, so further clients wait in the listen queue until the session
        // ends.
        sitzung(fd);
        ::close(fd);
    }
}

void FakeSmtpServer::sitzung(int fd)
{
    const Einstellung &e = m_einstellung;
    Leser leser(fd, m_stop);
    // The client is accepted and then closed before it has received a single byte.
    if (e.abbruch == Abbruch::NachGruss)
        return;
    schreibe(fd, "220 fake.smtp.test ESMTP ready");
    Mail mail;
    // The login belongs to the connection, not to one mail: MAIL and RSET leave it alone, and it
    // is copied into each mail at the end of DATA.
    QByteArray angemeldetBenutzer;
    QByteArray angemeldetPasswort;
    QByteArray zeile;
    auto merke = [this](const QByteArray &z) {
        const std::lock_guard lock(m_mutex);
        m_befehle << z;
    };
    // PLAIN carries "authzid\0user\0password"; LOGIN user and password one by one.
    auto anmelden = [&](const QByteArray &benutzer, const QByteArray &passwort) {
        if (e.abbruch == Abbruch::NachAuth)
            return false;
        if (e.anmeldungAblehnen || benutzer != e.benutzer || passwort != e.passwort) {
            schreibe(fd, "535 5.7.8 Authentication credentials invalid");
        } else {
            angemeldetBenutzer = benutzer;
            angemeldetPasswort = passwort;
            schreibe(fd, "235 2.7.0 Authentication successful");
        }
        return true;
    };
    // Records the line as well, including replies to a 334 prompt. DATA calls leser.zeile directly
    // to keep message text out of m_befehle.
    auto lies = [&](QByteArray &z) {
        if (!leser.zeile(z))
            return false;
        merke(z);
        return true;
    };
    while (lies(zeile)) {
        // Four letters in upper case select the command, so "mail from:<a@b>" counts as "MAIL".
        const QByteArray befehl = zeile.left(4).toUpper();
        if (befehl == "EHLO" || befehl == "HELO") {
            if (e.abbruch == Abbruch::NachEhlo)
                return;
            if (befehl == "HELO") {
                schreibe(fd, "250 fake.smtp.test");
                continue;
            }
            schreibe(fd, "250-fake.smtp.test greets " + zeile.mid(5));
            if (e.starttls)
                schreibe(fd, "250-STARTTLS");
            if (e.auth)
                schreibe(fd, "250-AUTH " + e.authArten);
            // A hyphen after the code announces another line and a space ends the reply, so this
            // line must stay last.
            schreibe(fd, "250 SIZE 10240000");
        } else if (zeile.toUpper() == "STARTTLS") {
            schreibe(fd, "454 4.7.0 TLS not available");
        } else if (befehl == "AUTH") {
            const QList<QByteArray> teile = zeile.split(' ');
            const QByteArray art = teile.value(1).toUpper();
            if (!e.auth || !e.authArten.split(' ').contains(art)) {
                schreibe(fd, "502 5.5.1 AUTH not supported");
            } else if (art == "PLAIN") {
                // The credentials may come with the command itself; otherwise an empty prompt asks
                // for them.
                QByteArray antwort = teile.value(2);
                if (antwort.isEmpty()) {
                    schreibe(fd, "334 ");
                    if (!lies(antwort))
                        return;
                }
                // "\0bauer\0geheim" splits into "", "bauer" and "geheim", hence fields 1 and 2. A
                // missing field reads as empty.
                const QList<QByteArray> felder = QByteArray::fromBase64(antwort).split('\0');
                if (!anmelden(felder.value(1), felder.value(2)))
                    return;
            } else if (art == "LOGIN") {
                QByteArray benutzer = teile.value(2);
                if (benutzer.isEmpty()) {
                    schreibe(fd, "334 VXNlcm5hbWU6");
                    if (!lies(benutzer))
                        return;
                }
                QByteArray passwort;
                schreibe(fd, "334 UGFzc3dvcmQ6");
                if (!lies(passwort))
                    return;
                if (!anmelden(QByteArray::fromBase64(benutzer), QByteArray::fromBase64(passwort)))
                    return;
            } else {
                // Reached when authArten offers a mechanism other than PLAIN and LOGIN and the
                // client picks it.
                schreibe(fd, "504 5.5.4 Unrecognized authentication type");
            }
        } else if (befehl == "MAIL") {
            if (e.abbruch == Abbruch::NachMailFrom)
                return;
            mail = Mail{};
            const qsizetype auf = zeile.indexOf('<');
            const qsizetype zu = zeile.indexOf('>');
            // In "MAIL FROM:<a@b> SIZE=10" the brackets are at 10 and 14, so three characters from
            // 11 give "a@b". The empty sender "<>" gives an empty string.
            mail.from = auf >= 0 && zu > auf ? zeile.mid(auf + 1, zu - auf - 1) : QByteArray();
            schreibe(fd, "250 2.1.0 Ok");
        } else if (befehl == "RCPT") {
            const qsizetype auf = zeile.indexOf('<');
            const qsizetype zu = zeile.indexOf('>');
            // Refused recipients are left out of the mail, though their RCPT lines still appear in
            // m_befehle.
            if (e.rcptCode == 250)
                mail.rcpt << zeile.mid(auf + 1, zu - auf - 1);
            schreibe(fd,
                QByteArray::number(e.rcptCode)
                    + (e.rcptCode == 250 ? " 2.1.5 Ok" : " 5.1.1 Recipient address rejected"));
        } else if (befehl == "DATA") {
            schreibe(fd, "354 End data with <CR><LF>.<CR><LF>");
            QByteArray z;
            for (;;) {
                if (!leser.zeile(z))
                    return;
                // Must be tested before the leading dot is removed: a text line "." is sent as
                // ".." and would otherwise end the message.
                if (z == ".")
                    break;
                if (z.startsWith('.'))
                    z.remove(0, 1);
                mail.daten += z + "\r\n";
                // The size counts the CRLFs: with lines of 78 characters it grows 80, 160, 240, so
                // the third line ends the connection. The mail is then not stored.
                if (e.abbruch == Abbruch::ImData && mail.daten.size() > 200)
                    return;
            }
            mail.benutzer = angemeldetBenutzer;
            mail.passwort = angemeldetPasswort;
            {
                // Stored before the 250 goes out, so a test whose client has seen the success
                // finds the mail in mails().
                const std::lock_guard lock(m_mutex);
                m_mails << mail;
            }
            schreibe(fd, "250 2.0.0 Ok: queued");
        } else if (befehl == "RSET") {
            mail = Mail{};
            schreibe(fd, "250 2.0.0 Ok");
        } else if (befehl == "NOOP") {
            schreibe(fd, "250 2.0.0 Ok");
        } else if (befehl == "QUIT") {
            schreibe(fd, "221 2.0.0 Bye");
            return;
        } else {
            schreibe(fd, "502 5.5.2 Error: command not recognized");
        }
    }
}
