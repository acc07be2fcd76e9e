#include "Tastatur.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QKeyEvent>
#include <QMetaObject>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

namespace {

bool isEnter(const QKeyEvent *event)
{
    return event && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

bool takesTabFocus(const QWidget *w, const QWidget *form)
{
    return (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(form)
        && !w->focusProxy() && (w == form || form->isAncestorOf(w));
}

// A button that Enter would press: not a field.
bool isPushButton(const QWidget *w)
{
    return qobject_cast<const QAbstractButton *>(w) && !qobject_cast<const QCheckBox *>(w)
        && !qobject_cast<const QRadioButton *>(w);
}

// The next control after the form's focused one in its tab chain (wrapping around).
void focusNext(QWidget *form, bool skipButtons = false)
{
    QWidget *const start = form->focusWidget() ? form->focusWidget() : form;
    for (QWidget *w = start->nextInFocusChain(); w && w != start; w = w->nextInFocusChain()) {
        if (w != form && takesTabFocus(w, form) && !(skipButtons && isPushButton(w))) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

// Takes the Enter a field of the dialog passed on to it (the dialog would press its default
// button) and moves to the next field instead, or to ok after the last one.
class EnterBisOkFilter final : public QObject
{
public:
    EnterBisOkFilter(QDialog *dialog, QPushButton *ok)
        : QObject(dialog)
        , m_dialog(dialog)
        , m_ok(ok)
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_dialog || event->type() != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        QWidget *fokus = m_dialog->focusWidget();
        if (!isEnter(key) || !fokus || !m_ok || isPushButton(fokus))
            return false;
        key->accept();
        for (QWidget *w = fokus->nextInFocusChain(); w && w != fokus; w = w->nextInFocusChain()) {
            if (w == m_ok) {
                if (m_ok->isEnabled())
                    m_ok->setFocus(Qt::TabFocusReason);
                return true;
            }
            if (w != m_dialog && takesTabFocus(w, m_dialog) && !isPushButton(w)) {
                w->setFocus(Qt::TabFocusReason);
                return true;
            }
        }
        return true;
    }

private:
    QDialog *m_dialog;
    QPointer<QPushButton> m_ok;
};

} // namespace

void EnterBisOk(QDialog *dialog, QPushButton *ok)
{
    if (dialog)
        dialog->installEventFilter(new EnterBisOkFilter(dialog, ok));
}

bool EnterAlsTab(QWidget *form, QKeyEvent *event)
{
    if (!isEnter(event))
        return false;
    event->accept();
    FokusWeiter(form);
    return true;
}

bool EnterZumFeld(QWidget *form, QKeyEvent *event)
{
    if (!isEnter(event))
        return false;
    event->accept();
    if (form) {
        QMetaObject::invokeMethod(
            form, [form] { focusNext(form, true); }, Qt::QueuedConnection);
    }
    return true;
}

void FokusWeiter(QWidget *form)
{
    if (!form)
        return;
    // Queued on the form: the key being handled reaches its control first, and a form closed
    // meanwhile cancels the call.
    QMetaObject::invokeMethod(
        form, [form] { focusNext(form); }, Qt::QueuedConnection);
}

bool EnterFokus(QWidget *control, QKeyEvent *event)
{
    if (!isEnter(event))
        return false;
    event->accept();
    if (control && control->isEnabled() && control->isVisible()
        && control->focusPolicy() != Qt::NoFocus)
        control->setFocus(Qt::OtherFocusReason);
    return true;
}

void EingabeUebernehmen(QWidget *form)
{
    QWidget *fokus = QApplication::focusWidget();
    if (!form || !fokus || (fokus != form && !form->isAncestorOf(fokus)))
        return;
    // Leaving and coming back runs exactly what leaving for another field runs.
    const QPointer<QWidget> feld(fokus);
    feld->clearFocus();
    if (feld && feld->isVisible() && feld->isEnabled())
        feld->setFocus(Qt::OtherFocusReason);
}
