/*
 * Sends one mail with an attachment from a worker thread while a modal dialog shows the log.
 * Senden fills the thread's mail data and runs the dialog; the first showEvent starts the
 * connection, whose callbacks lead through vorbereiten to starte. The end of the thread arrives as
 * a signal in laufEnde, while done covers a dialog closed earlier. Both share m_threadTerminated,
 * so the result is taken over only once.
 */
#include "FBesamungsmeldungSenden.h"

#include "FHITAnmeld.h"
#include "InetVerbindung.h"

#include <controls/Meldungen.h>
#include <core/start/GlobalExceptionHandler.h>
#include <core/data/Grundeinstellungen.h>

#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TfrmBesamungsmeldungSenden::TfrmBesamungsmeldungSenden(QWidget *owner)
    : QDialog(owner,
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
            | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , Protokoll(new QListWidget(this))
    , Schliessen(new QPushButton(QStringLiteral("Schließen"), this))
    , m_thread(new TMailSend(this))
    , m_protokoll(std::make_unique<TProtokoll>(QStringLiteral("BesMeldung Protokoll"), Protokoll))
{
    setObjectName(QStringLiteral("frmBesamungsmeldungSenden"));
    setWindowTitle(QStringLiteral("Besamungsmeldungen senden..."));
    Protokoll->setObjectName(QStringLiteral("Protokoll"));
    Protokoll->setMinimumSize(420, 220);
    Schliessen->setObjectName(QStringLiteral("Schliessen"));
    Schliessen->setEnabled(false);

    auto *gruppe = new QGroupBox(QStringLiteral("Protokoll"), this);
    auto *gl = new QVBoxLayout(gruppe);
    gl->addWidget(Protokoll);
    auto *knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    knoepfe->addWidget(Schliessen);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(gruppe);
    layout->addLayout(knoepfe);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(Schliessen, &QPushButton::clicked, this, &QDialog::accept);
    m_thread->OnProtokoll = m_protokoll->Event();
    // The signal comes from the worker and the dialog is its receiver, so the lambda runs later in
    // the dialog's thread. Exceptions are caught here because none may pass through Qt's event
    // loop.
    connect(m_thread, &QThread::finished, this, [this] {
        try {
            laufEnde();
        } catch (...) {
            GlobalExceptionHandler::handle(std::current_exception());
        }
    });

    m_verbindung = std::make_unique<TInetVerbindung>(this);
    m_verbindung->OnProtokoll = m_protokoll->Event();
    m_verbindung->OnPrepare = [this](bool &weiter) { weiter = vorbereiten(); };
    m_verbindung->OnStart = [this] { starte(); };
    m_verbindung->OnAnmeldung = [this](const QString &titel, QString &benutzer, QString &passwort) {
        return HITAnmeldung(this, benutzer, passwort, QString(), titel, false);
    };
}

TfrmBesamungsmeldungSenden::~TfrmBesamungsmeldungSenden()
{
    // The thread logs through m_protokoll, which is destroyed right after this body, so it has to
    // have ended by then. The wait returns at once if it never ran.
    m_thread->Terminate();
    m_thread->wait();
}

bool TfrmBesamungsmeldungSenden::Senden(QWidget *owner, const QStringList &body,
    const QString &filename, const QString &displayname, const QString &fromAdress,
    const QString &toAdress, const QString &subject, const TMailServer &server, bool promtUser)
{
    TfrmBesamungsmeldungSenden dialog(owner);
    TMailSend &mail = *dialog.m_thread;
    mail.FromAdress = fromAdress;
    mail.ToAdress = toAdress;
    mail.Subject = subject;
    mail.Server = server;
    mail.AddBody(body, QStringLiteral("text/plain"), QStringLiteral("iso-8859-15"));
    mail.AddAttachment(filename, displayname);
    dialog.m_promtUser = promtUser;
    dialog.m_prepared = false;
    dialog.m_protokoll->Start();
    // The dialog's own result is ignored: how it was closed says nothing about whether the mail
    // went out.
    dialog.exec();
    return dialog.m_erfolg;
}

void TfrmBesamungsmeldungSenden::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A window can receive further show events, for example when it is restored, but the
    // connection must be started only once.
    if (m_gestartet)
        return;
    m_gestartet = true;
    // Once the window is on screen: the connection may ask the user first.
    QTimer::singleShot(0, this, [this] {
        try {
            m_verbindung->Start();
        } catch (...) {
            m_protokoll->Add(GlobalExceptionHandler::text(std::current_exception()), paFehler);
            GlobalExceptionHandler::handle(std::current_exception());
        }
    });
}

// Reached both from OnPrepare and from starte; m_prepared keeps the user from being asked twice.
// Cancelling returns false and leaves the server's login unchanged.
bool TfrmBesamungsmeldungSenden::vorbereiten()
{
    if (m_prepared)
        return true;
    if (m_promtUser) {
        QString benutzer = m_thread->Server.Username;
        QString passwort = m_thread->Server.Password;
        if (!HITAnmeldung(this, benutzer, passwort, QString(), m_thread->Server.Host, false))
            return false;
        m_thread->Server.Username = benutzer;
        m_thread->Server.Password = passwort;
    }
    m_prepared = true;
    return true;
}

void TfrmBesamungsmeldungSenden::starte()
{
    // A thread that has finished is not started again, so one dialog makes at most one attempt.
    if (!vorbereiten() || m_thread->isRunning() || m_thread->isFinished())
        return;
    Schliessen->setEnabled(false);
    m_warteAufThread = false;
    // Has to be false before the run ends, otherwise laufEnde would return at once and leave
    // Schließen disabled.
    m_threadTerminated = false;
    m_thread->start();
}

void TfrmBesamungsmeldungSenden::laufEnde()
{
    if (m_threadTerminated)
        return;
    m_thread->wait(); // finished is sent just before the thread's very end
    m_erfolg = m_thread->Successfully();
    if (Einstellungen && Einstellungen->GetValueBool(sDFUAutoTrennen))
        m_verbindung->Trennen();
    m_threadTerminated = true;
    Schliessen->setEnabled(true);
    if (!m_warteAufThread) {
        m_protokoll->Add(QStringLiteral("Fertig"), paVerbindung);
        if (m_erfolg)
            ZeigeInfo(QStringLiteral("Die e-Mail wurde versandt"));
        else
            ZeigeFehler(
                QStringLiteral(
                    "Die e-Mail wurde nicht erfolgreich versandt.\rEin Fehler ist aufgetreten.")
                + QStringLiteral("\r\r") + m_thread->Fehler());
    }
    Q_EMIT laufBeendet();
}

// Accepting and rejecting the dialog both end here. A running worker is told to stop and waited
// for, which blocks the window meanwhile. If no run was started, m_threadTerminated is still true
// and m_erfolg stays false.
void TfrmBesamungsmeldungSenden::done(int result)
{
    // "Schließen" is disabled while the mail goes out; the close box lands here as well.
    m_warteAufThread = true;
    if (m_thread->isRunning()) {
        m_protokoll->Add(QStringLiteral("Warte auf Ende der Verbindung..."), paVerbindung);
        m_thread->Terminate();
        m_thread->wait();
    }
    if (!m_threadTerminated) {
        // The finished signal is still queued: take the result now, tell nobody.
        m_erfolg = m_thread->isFinished() && m_thread->Successfully();
        // When the queued laufEnde does arrive, it finds this flag set and returns without a
        // message.
        m_threadTerminated = true;
    }
    QDialog::done(result);
}
