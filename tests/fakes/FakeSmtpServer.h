#pragma once

#include <QByteArray>
#include <QList>

#include <atomic>
#include <mutex>
#include <thread>

// A small SMTP server for the mail tests: EHLO/HELO, optional AUTH PLAIN and LOGIN, MAIL,
// RCPT, DATA, RSET, NOOP, QUIT. It listens on 127.0.0.1 on a port it picks and serves one
// connection at a time in a thread of its own, so it answers whether or not the test runs an
// event loop. It can refuse every login, refuse recipients, offer STARTTLS (and then decline
// it: there is no TLS here) and drop the connection at a chosen point.
//     FakeSmtpServer sink({.auth = true, .benutzer = "bauer", .passwort = "geheim"});
//     ... send to 127.0.0.1:sink.port() ...
//     EXPECT_EQ(sink.mails().size(), 1);
class FakeSmtpServer final
{
public:
    enum class Abbruch { Nie, NachGruss, NachEhlo, NachAuth, NachMailFrom, ImData };
    struct Einstellung
    {
        bool auth = false; // offer AUTH with the mechanisms below
        QByteArray authArten = "PLAIN LOGIN";
        QByteArray benutzer; // the login that is accepted
        QByteArray passwort;
        bool anmeldungAblehnen = false; // 535 for every login
        bool starttls = false; // offer STARTTLS (answered 454)
        int rcptCode = 250; // reply to every RCPT
        Abbruch abbruch = Abbruch::Nie; // close the connection without a word at this point
    };
    struct Mail
    {
        QByteArray from; // MAIL FROM argument, brackets removed
        QList<QByteArray> rcpt;
        QByteArray daten; // the message as sent, dot-stuffing undone
        QByteArray benutzer; // the login used, empty without one
        QByteArray passwort;
    };

    FakeSmtpServer();
    explicit FakeSmtpServer(Einstellung einstellung);
    ~FakeSmtpServer();
    FakeSmtpServer(const FakeSmtpServer &) = delete;
    FakeSmtpServer &operator=(const FakeSmtpServer &) = delete;

    [[nodiscard]] quint16 port() const { return m_port; }
    // Mails taken (answered 250 after DATA).
    [[nodiscard]] QList<Mail> mails() const;
    // Every line the client sent outside DATA, in order.
    [[nodiscard]] QList<QByteArray> befehle() const;

private:
    void lauf();
    void sitzung(int fd);

    Einstellung m_einstellung;
    int m_listen = -1;
    quint16 m_port = 0;
    std::atomic<bool> m_stop{false};
    mutable std::mutex m_mutex;
    QList<Mail> m_mails;
    QList<QByteArray> m_befehle;
    std::thread m_thread;
};
