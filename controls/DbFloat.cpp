/*
 * Turns the field's stored number into edit text and typed text back into a stored number, with
 * m_factor applied between the two. fieldText() multiplies on the way to the screen and
 * writeText() divides on the way to the DataSet, so the range and the decimals count in shown
 * units. FloatInput supplies the key filter and the check on leaving, and the results are written
 * through the link.
 */
#include "DbFloat.h"

#include "FloatInput.h"

#include <db/GermanFormat.h>

#include <QFocusEvent>
#include <QKeyEvent>

#include <algorithm>
#include <limits>

TDBFloatEdit::TDBFloatEdit(QWidget *parent)
    : TDBHVBaseEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void TDBFloatEdit::setDigits(int digits)
{
    m_digits = std::clamp(digits, 0, FloatInput::maxDigits);
    showField();
}

void TDBFloatEdit::setMin(double min)
{
    // Keeps m_min <= m_max: with a maximum of 10, setMin(20) gives 10. To move both limits up,
    // call setMax() first.
    m_min = std::min(min, m_max);
    showField();
}

void TDBFloatEdit::setMax(double max)
{
    m_max = std::max(max, m_min);
    showField();
}

void TDBFloatEdit::setAllowNull(bool allowNull)
{
    m_allowNull = allowNull;
    showField();
}

void TDBFloatEdit::setFactor(double factor)
{
    if (factor != 0)
        m_factor = factor;
    showField();
}

double TDBFloatEdit::value() const
{
    return link().field().asDouble(0);
}

void TDBFloatEdit::setValue(double value)
{
    link().setValue(value);
    showField();
}

QString TDBFloatEdit::fieldText(const db::Field &field) const
{
    const std::optional<double> v = field.toDouble();
    if (!v && m_allowNull)
        return {};
    // Shown as stored, also outside the range: only typing is checked against it.
    constexpr double unlimited = std::numeric_limits<double>::max();
    return FloatInput::writeValue(v.value_or(0) * m_factor, -unlimited, unlimited, m_digits);
}

void TDBFloatEdit::writeText(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t == u"-" || t == u",") {
        link().setValue(m_allowNull ? db::Value() : db::Value(0.0));
        return;
    }
    // Any other text leaves the field as it was. With factor 100, "12,5" is stored as 0.125.
    if (FloatInput::isValidValue(t, m_min, m_max))
        link().setValue(*GermanFormat::parseNumber(t) / m_factor);
}

void TDBFloatEdit::keyPressEvent(QKeyEvent *event)
{
    const QString typed = event->text();
    if (typed.size() == 1 && typed.front().isPrint() && !beginChange()) {
        event->accept();
        return;
    }
    switch (FloatInput::handleKey(*this, *event, m_min, m_digits)) {
    case FloatInput::KeyHandling::NotHandled:
        TDBHVBaseEdit::keyPressEvent(event);
        return;
    case FloatInput::KeyHandling::Replaced:
        // handleKey() used setText(), which emits no textEdited, so the new text is written here.
        writeText(text());
        break;
    case FloatInput::KeyHandling::Dropped:
        break;
    }
    event->accept();
}

void TDBFloatEdit::focusInEvent(QFocusEvent *event)
{
    TDBHVBaseEdit::focusInEvent(event);
    FloatInput::selectOnEnter(*this, event->reason());
}

void TDBFloatEdit::focusOutEvent(QFocusEvent *event)
{
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason) {
        QLineEdit::focusOutEvent(event);
        return;
    }
    const QString t = text().trimmed();
    const bool empty = t.isEmpty() || t == u"-" || t == u",";
    if (link().editing() && !(empty && m_allowNull)) {
        // Without allowNull an empty text is the number 0, checked like any other.
        if (empty)
            setText(QStringLiteral("0"));
        const QString entry = fieldText(db::Field(link().fieldName(), entryValue()));
        // On failure the stored entry value goes back directly, not through the text: 0.126 shown
        // as "0,1" would otherwise come back as 0.1.
        if (FloatInput::leaveEdit(*this, entry, m_min, m_max, m_digits))
            writeText(text());
        else
            link().setValue(entryValue());
    }
    TDBHVBaseEdit::focusOutEvent(event);
    Q_EMIT exited();
}
