/*
 * Keeps its number only as text: value() parses the text and setValue() formats it, so no second
 * copy can drift. m_entryText, taken when focus arrives, is what Escape and a failed check on
 * leaving put back. FloatInput does the filtering, checking and formatting.
 */
#include "FloatEdit.h"

#include "FloatInput.h"

#include <QFocusEvent>
#include <QKeyEvent>

#include <algorithm>

TFloatEdit::TFloatEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setValue(0);
}

void TFloatEdit::setDigits(int digits)
{
    const double v = value();
    m_digits = std::clamp(digits, 0, FloatInput::maxDigits);
    setValue(v);
}

void TFloatEdit::setMin(double min)
{
    const double v = value();
    m_min = std::min(min, m_max);
    setValue(v);
}

void TFloatEdit::setMax(double max)
{
    // Read under the old limit, shown under the new one: 50 becomes 10 after setMax(10).
    const double v = value();
    m_max = std::max(max, m_min);
    setValue(v);
}

double TFloatEdit::value() const
{
    return FloatInput::readValue(text(), m_min, m_max);
}

void TFloatEdit::setValue(double value)
{
    setText(FloatInput::writeValue(value, m_min, m_max, m_digits));
}

void TFloatEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && text() != m_entryText) {
        setText(m_entryText);
        selectAll();
        event->accept();
        return;
    }
    if (FloatInput::handleKey(*this, *event, m_min, m_digits)
        != FloatInput::KeyHandling::NotHandled) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TFloatEdit::focusInEvent(QFocusEvent *event)
{
    m_entryText = text();
    QLineEdit::focusInEvent(event);
    FloatInput::selectOnEnter(*this, event->reason());
}

void TFloatEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return; // a menu or another window: the user is not leaving the edit
    // The result is not needed: the text is settled either way, so exited() follows in both cases.
    FloatInput::leaveEdit(*this, m_entryText, m_min, m_max, m_digits);
    Q_EMIT exited();
}
