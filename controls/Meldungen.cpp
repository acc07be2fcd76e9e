/*
 * Builds a MessageRequest from a text, a kind and buttons, logs it and passes it to the current
 * MessageResponder, whose answer is returned as a modal result. All the message functions end in
 * the internal ask(), which logs the message before it is shown and the answer afterwards. Once
 * the program is marked as ending, nothing is shown and the box counts as closed. A call from a
 * worker thread blocks until the GUI thread has the answer.
 */
#include "Meldungen.h"

#include "MessageResponder.h"
#include "SilentAbort.h"
#include "TextTools.h"

#include <common/HVDebug.h>

#include <QCoreApplication>
#include <QThread>
#include <QWidget>

#include <atomic>

namespace {

// Atomic because messages may come from worker threads while another thread sets the mark.
std::atomic<bool> programmEndet = false;

// The answer as the box named it ("Ja", "Rückgängig").
QString antwortText(const MessageRequest &request, int result)
{
    for (const MsgDlgBtn button : request.buttonList()) {
        if (modalResult(button) == result)
            return request.caption(button).remove(u'&');
    }
    // A result that matches none of the buttons is logged as its number.
    return QString::number(result);
}

// Every box leaves a trace: errors and warnings also in a run without the DEBUG switch and on
// standard error, so a run nobody watches still tells why it ended.
void protokolliere(const MessageRequest &request)
{
    const std::string zeile
        = (QStringLiteral("Meldung (") + request.title() + QStringLiteral("): ") + request.text)
              .toUtf8()
              .toStdString();
    if (request.type == MsgDlgType::Error || request.type == MsgDlgType::Warning)
        DebugMsgAlways(zeile);
    else
        DebugMsg(zeile);
}

int zeige(const MessageRequest &request)
{
    QCoreApplication *const app = QCoreApplication::instance();
    // A blocking queued call from the application's own thread would wait for itself, so that
    // thread asks directly.
    if (!app || QThread::currentThread() == app->thread())
        return MessageResponder::current().ask(request);
    // A worker's question: the GUI thread shows it while the worker waits for the answer.
    int result = ModalResult::None;
    // The references stay valid because the call returns only after the lambda has run. The
    // application's thread must be processing events, or the worker keeps waiting.
    QMetaObject::invokeMethod(
        app, [&request, &result] { result = MessageResponder::current().ask(request); },
        Qt::BlockingQueuedConnection);
    return result;
}

int ask(const MessageRequest &request)
{
    protokolliere(request);
    if (programmEndet) {
        // Nobody is left to answer: the box counts as closed.
        DebugMsg("Meldung nicht gezeigt: das Programm wird beendet");
        const std::optional<MsgDlgBtn> schliessen = request.escapeButton();
        // A request without an escape button is answered with Cancel, even if it offers no such
        // button.
        return schliessen ? modalResult(*schliessen) : ModalResult::Cancel;
    }
    const int result = zeige(request);
    DebugMsg(("Antwort: " + antwortText(request, result)).toUtf8().toStdString());
    return result;
}

QString withNewlines(QString text)
{
    // The pair must go first; otherwise "\r\n" would end up as two line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

} // namespace

void SetzeProgrammEndet(bool endet)
{
    programmEndet = endet;
}

bool ProgrammEndet()
{
    return programmEndet;
}

int ZeigeMeldung(
    const QString &text, MsgDlgType type, MsgDlgButtons buttons, int helpCtx, int defaultButton)
{
    MessageRequest request;
    request.text = withNewlines(text);
    request.type = type;
    request.buttons = buttons;
    request.helpContext = helpCtx;
    request.defaultButton = defaultButton;
    return ask(request);
}

int ZeigeInfo(const QString &text)
{
    return ZeigeMeldung(text, MsgDlgType::Information, MsgDlgBtn::OK);
}

int ZeigeWarnung(const QString &text)
{
    return ZeigeMeldung(text, MsgDlgType::Warning, MsgDlgBtn::OK);
}

int ZeigeFehler(const QString &text)
{
    return ZeigeMeldung(text, MsgDlgType::Error, MsgDlgBtn::OK);
}

int ZeigeFrage(const QString &text, int defaultButton)
{
    return ZeigeMeldung(
        text, MsgDlgType::Confirmation, MsgDlgBtn::Yes | MsgDlgBtn::No, 0, defaultButton);
}

int ZeigeInfoFmt(const QString &fmt, const QVariantList &args)
{
    return ZeigeInfo(FormatText(fmt, args));
}

int ZeigeFehlerFmt(const QString &fmt, const QVariantList &args)
{
    return ZeigeFehler(FormatText(fmt, args));
}

int ZeigeFrageFmt(const QString &fmt, const QVariantList &args, int defaultButton)
{
    return ZeigeFrage(FormatText(fmt, args), defaultButton);
}

bool CheckMessageBox(const QString &text)
{
    MessageRequest request;
    request.text = withNewlines(text);
    request.type = MsgDlgType::Error;
    request.buttons = MsgDlgBtn::OK | MsgDlgBtn::Abort;
    request.captions.emplace(MsgDlgBtn::Abort, QStringLiteral("Rückgängig"));
    // Any answer other than OK gives false.
    return ask(request) == ModalResult::Ok;
}

// Never returns normally: the user has seen the text and the focus is set before the exception
// leaves, so code after a call does not run.
void FehlerUndAbbruch(QWidget *control, const QString &text)
{
    ZeigeFehler(text);
    if (control)
        control->setFocus(Qt::OtherFocusReason);
    throw SilentAbort();
}
