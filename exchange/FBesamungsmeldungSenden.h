#pragma once

#include "MailSend.h"
#include "Protokoll.h"

#include <QDialog>

#include <memory>

class QListWidget;
class QPushButton;
class TInetVerbindung;

// "Besamungsmeldungen senden...": makes sure the computer is online, asks for the mail login
// when the station wants that, mails the report file in a worker thread and shows its log.
// "Schließen" stays disabled while the mail is on its way; the close box stops the transfer
// and waits for it.
class TfrmBesamungsmeldungSenden final : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmBesamungsmeldungSenden(QWidget *owner = nullptr);
    ~TfrmBesamungsmeldungSenden() override;

    // Mails filename (shown to the receiver as displayname) with body as the text. True only
    // when the server took the mail; the user has been told either way.
    static bool Senden(QWidget *owner, const QStringList &body, const QString &filename,
        const QString &displayname, const QString &fromAdress, const QString &toAdress,
        const QString &subject, const TMailServer &server, bool promtUser);

    QListWidget *Protokoll;
    QPushButton *Schliessen;

    [[nodiscard]] TMailSend *Thread() const { return m_thread; }
    [[nodiscard]] const TProtokoll &Log() const { return *m_protokoll; }
    // The thread's success as it was when it ended; false when it never ran.
    [[nodiscard]] bool Erfolg() const { return m_erfolg; }

Q_SIGNALS:
    // The worker has ended and the user has been told.
    void laufBeendet();

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    bool vorbereiten();
    void starte();
    void laufEnde();

    TMailSend *m_thread;
    std::unique_ptr<TProtokoll> m_protokoll;
    std::unique_ptr<TInetVerbindung> m_verbindung;
    bool m_prepared = false;
    bool m_threadTerminated = true;
    bool m_warteAufThread = false;
    bool m_promtUser = false;
    bool m_gestartet = false;
    bool m_erfolg = false;
};
