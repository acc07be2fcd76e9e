#pragma once

#include "Protokoll.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>

// The mail server of a breeding station and how to log in.
struct TMailServer
{
    QString Host; // "EMail-Host"
    int Port = 0; // "EMail-Port"; 0 means 25. Port 465 speaks TLS from the start (SMTPS).
    QString Username; // "EMail-Username"; empty: no login
    QString Password; // "EMail-Password"; never logged or shown
    // "EMail-OhneTLS": a login may go out unencrypted when the server offers no STARTTLS. Off by
    // default; a login to the own computer never needs encryption.
    bool OhneTLS = false;
};

// The station's mail settings (code as BesamungsstationCode).
[[nodiscard]] TMailServer MailServerDerStation(const QString &stationCode);

// The port actually used (25 for 0 or anything out of range).
[[nodiscard]] int MailPort(const TMailServer &server);
// True for names that reach this computer only (localhost, 127.x.x.x, ::1).
[[nodiscard]] bool IstLokalerMailServer(const QString &host);
// True when the connection must be encrypted (STARTTLS required, not only tried): a login is
// sent to another computer and the user has not allowed it in clear.
[[nodiscard]] bool MailTLSNoetig(const TMailServer &server);

// The file as a uuencoded block ("begin 644 name" ... "end"), lines ending in CR LF.
[[nodiscard]] QByteArray UUEBlock(const QByteArray &daten, const QString &name);
// The bare addresses of an address list ("a@b.de; Name <c@d.de>, ..."); throws
// std::runtime_error with a German text for an empty list or an address that is not one.
[[nodiscard]] QStringList MailAdressen(const QString &liste);

// Sends one mail with a plain-text body and one file over SMTP in its own thread. The file
// travels uuencoded at the end of the body (the breeding stations' mail systems read that), the
// body in the character set given to AddBody, sent as 8-bit text. STARTTLS is used whenever the
// server offers it, and required as MailTLSNoetig says.
//
// Created in the GUI thread; every log line reaches OnProtokoll there, queued in order, also
// after the run (never after the object is gone). The object may be started once.
//     auto *mail = new TMailSend(this);
//     mail->FromAdress = ...; mail->ToAdress = ...; mail->Subject = ...; mail->Server = ...;
//     mail->AddBody(zeilen, "text/plain", "iso-8859-15");
//     mail->AddAttachment(pfad, dateiname);
//     mail->OnProtokoll = protokoll.Event();
//     connect(mail, &QThread::finished, this, ...);   // then read Successfully()
//     mail->start();
class TMailSend final : public QThread
{
    Q_OBJECT
public:
    explicit TMailSend(QObject *parent = nullptr);
    // Stops a running transfer and waits for it.
    ~TMailSend() override;

    QString FromAdress;
    QString ToAdress; // one or more addresses, separated by "," or ";"
    QString Subject;
    TMailServer Server;
    TProtokollEvent OnProtokoll;

    void AddBody(const QStringList &body, const QString &contentType, const QString &charset);
    void AddAttachment(const QString &filename, const QString &displayname);

    // True when the server took the mail; false before and after a failed run.
    [[nodiscard]] bool Successfully() const { return m_erfolg.load(); }
    // The German text of the error that ended a failed run (read it after the run).
    [[nodiscard]] QString Fehler() const;
    // Asks a running transfer to stop; the run then ends as failed.
    void Terminate() { m_abbruch.store(true); }

    // The message as it goes to the server (headers, body, the file). Throws
    // std::runtime_error with a German text when the file cannot be read or an address or
    // the subject is unusable.
    [[nodiscard]] QByteArray Nachricht() const;

    // The text of the "Date:" header for a moment (exposed for tests).
    [[nodiscard]] static QByteArray DatumKopf(const QDateTime &zeit);

protected:
    void run() override;

private:
    struct Lauf;
    friend struct Lauf;
    void protokoll(const QString &text, TProtokollArt art);
    void sende();

    QStringList m_body;
    QString m_contentType = QStringLiteral("text/plain");
    QString m_charset = QStringLiteral("iso-8859-15");
    QString m_datei;
    QString m_dateiName;
    std::atomic<bool> m_erfolg{false};
    std::atomic<bool> m_abbruch{false};
    QString m_fehler; // written by the thread, read after it ended
};
