/*
 * Checks a number edit at two moments. On a key press, handleKey() has filterKey() judge the text
 * that would result, by its form and not by the maximum, since a half-typed number may still be
 * out of range. When the edit is left, leaveEdit() checks the whole number against the range and
 * either formats it or puts the entry text back. Focus and selection are corrected in queued
 * calls, which run after Qt has finished the current event.
 */
#include "FloatInput.h"

#include <db/GermanFormat.h>

#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace FloatInput {

KeyResult filterKey(
    const QString &text, int selectionStart, int selectionLength, QChar key, double min, int digits)
{
    using Kind = KeyResult::Kind;
    const KeyResult rejected{Kind::Reject, {}, 0, 0};
    if (key.unicode() < 0x20)
        return {};
    if (!key.isDigit() && key != decimalSeparator && key != u'-')
        return rejected;
    // The rules look at the text without the selection, so a comma typed over a selected comma
    // passes.
    const QString rest = QString(text).remove(selectionStart, selectionLength);
    const QString next = QString(rest).insert(selectionStart, key);
    if (key == decimalSeparator && (rest.contains(decimalSeparator) || digits <= 0))
        return rejected;
    if (key == u'-' && (rest.contains(u'-') || min >= 0))
        return rejected;
    const qsizetype sep = next.indexOf(decimalSeparator);
    // With two digits, a 4 typed behind "1,23" would leave 5 - 1 - 1 = 3 decimals and is rejected;
    // typed before the comma it passes.
    if (sep >= 0 && next.size() - sep - 1 > digits)
        return rejected;
    if (key == u'-' && next.indexOf(u'-') != 0)
        return rejected;
    // A lone minus becomes "-0" with the 0 selected, so a 5 typed next gives "-5". Below, a lone
    // comma becomes "0,0" and the 5 gives "0,5".
    if (next == u"-")
        return {.kind = Kind::Replace,
            .text = QStringLiteral("-0"),
            .selectionStart = 1,
            .selectionLength = 1};
    if (next == QString(decimalSeparator))
        return {.kind = Kind::Replace,
            .text = u'0' + QString(decimalSeparator) + u'0',
            .selectionStart = 2,
            .selectionLength = 1};
    return {};
}

double readValue(const QString &text, double min, double max)
{
    const QString t = text.trimmed();
    double v = 0;
    if (!t.isEmpty() && t != u"-" && t != QString(decimalSeparator))
        v = GermanFormat::parseNumber(t).value_or(min);
    // The 0 of an empty text is clamped as well: in a range of 5 to 10 it reads 5.
    return std::min(std::max(v, min), max);
}

QString writeValue(double value, double min, double max, int digits)
{
    double v = std::max(std::min(value, max), min);
    // Less than half a unit of the last decimal counts as 0: -0.04 with one digit gives 0.4.
    if (std::abs(v) * std::pow(10.0, std::clamp(digits, 0, maxDigits)) < 0.5)
        v = 0; // no "-0,0"
    return GermanFormat::number(v, std::clamp(digits, 0, maxDigits));
}

bool isValidValue(const QString &text, double min, double max)
{
    const auto v = GermanFormat::parseNumber(text);
    return v && *v >= min && *v <= max;
}

KeyHandling handleKey(QLineEdit &edit, const QKeyEvent &event, double min, int digits)
{
    const QString typed = event.text();
    // Backspace, arrows and shortcuts are left to the edit, so pasted text does not pass this
    // filter.
    if (typed.size() != 1 || typed.front().unicode() < 0x20
        || (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return KeyHandling::NotHandled;
    const int start = edit.hasSelectedText() ? edit.selectionStart() : edit.cursorPosition();
    const int length = edit.hasSelectedText() ? int(edit.selectedText().size()) : 0;
    const KeyResult r = filterKey(edit.text(), start, length, typed.front(), min, digits);
    switch (r.kind) {
    case KeyResult::Kind::Accept:
        // An accepted key is reported as not handled, because the edit itself must still insert
        // it.
        return KeyHandling::NotHandled;
    case KeyResult::Kind::Reject:
        return KeyHandling::Dropped;
    case KeyResult::Kind::Replace:
        edit.setText(r.text);
        edit.setSelection(r.selectionStart, r.selectionLength);
        return KeyHandling::Replaced;
    }
    return KeyHandling::NotHandled;
}

bool leaveEdit(QLineEdit &edit, const QString &entryText, double min, double max, int digits)
{
    const QString t = edit.text().trimmed();
    if (isValidValue(t, min, max)) {
        edit.setText(writeValue(*GermanFormat::parseNumber(t), min, max, digits));
        return true;
    }
    edit.setText(entryText);
    edit.selectAll();
    // The focus is already moving on; take it back once that is done.
    QMetaObject::invokeMethod(
        &edit,
        [e = QPointer<QLineEdit>(&edit)] {
            // By now the edit may be deleted, hidden or disabled.
            if (e && e->isVisible() && e->isEnabled()) {
                e->setFocus(Qt::OtherFocusReason);
                e->selectAll();
            }
        },
        Qt::QueuedConnection);
    return false;
}

void selectOnEnter(QLineEdit &edit, Qt::FocusReason reason)
{
    // Coming back from a menu or another window keeps the cursor and selection.
    if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
        return;
    edit.selectAll();
    // A mouse press puts the cursor where it was clicked after the focus came: select again
    // once the press is done.
    QMetaObject::invokeMethod(
        &edit,
        [e = QPointer<QLineEdit>(&edit)] {
            // Leaves a selection the user made with the mouse alone, and does nothing if the focus
            // has moved on.
            if (e && e->hasFocus() && !e->hasSelectedText())
                e->selectAll();
        },
        Qt::QueuedConnection);
}

} // namespace FloatInput
