/*
 * Two editors for grid cells: a line edit that can restrict its keys to numbers and carry a "..."
 * button, and a combo box whose entries can be renewed each time its list opens. Both keep the
 * text given to setEntryText(), which the delegate compares with the current one to tell whether
 * the user changed anything.
 */
#include "HVGridInplaceEdit.h"

#include "FloatInput.h"

#include <QAction>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>

namespace {

QIcon ellipsisIcon(const QWidget &w)
{
    const int size = w.fontMetrics().height();
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(Qt::NoPen);
    p.setBrush(w.palette().color(QPalette::ButtonText));
    // A font height of 16 gives dots 2 pixels wide at x 3, 7 and 11, and y 10.
    const int dot = std::max(2, size / 8);
    const int y = size - dot * 3;
    for (int i = 0; i < 3; ++i)
        p.drawRect(size / 2 - dot * 3 + i * dot * 2 + dot / 2, y, dot, dot);
    return QIcon(pm);
}

} // namespace

THVGridInplaceEdit::THVGridInplaceEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setFrame(false);
}

void THVGridInplaceEdit::setNumber(bool number, int digits, double min, double max)
{
    m_number = number;
    m_digits = std::clamp(digits, 0, FloatInput::maxDigits);
    // Bounds given the wrong way round are exchanged: 10 and 5 become 5 and 10.
    m_min = std::min(min, max);
    m_max = std::max(max, min);
    setAlignment(number ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
}

double THVGridInplaceEdit::value() const
{
    return FloatInput::readValue(text(), m_min, m_max);
}

void THVGridInplaceEdit::setEllipsis(bool on)
{
    // A second call with true would otherwise add a second button and lose the pointer to the
    // first.
    if (on == hasEllipsis())
        return;
    if (!on) {
        removeAction(m_ellipsis);
        delete m_ellipsis;
        m_ellipsis = nullptr;
        return;
    }
    m_ellipsis = addAction(ellipsisIcon(*this), QLineEdit::TrailingPosition);
    connect(m_ellipsis, &QAction::triggered, this, &THVGridInplaceEdit::ellipsisClicked);
}

void THVGridInplaceEdit::setEntryText(const QString &text)
{
    m_entryText = text;
    setText(text);
}

void THVGridInplaceEdit::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && hasEllipsis() && event->modifiers() == Qt::AltModifier) {
        event->accept();
        Q_EMIT ellipsisClicked();
        return;
    }
    // Only a key that handleKey() leaves unhandled reaches the line edit.
    if (m_number
        && FloatInput::handleKey(*this, *event, m_min, m_digits)
            != FloatInput::KeyHandling::NotHandled) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

THVGridPickEdit::THVGridPickEdit(bool freeText, QWidget *parent)
    : QComboBox(parent)
{
    setEditable(freeText);
    setInsertPolicy(QComboBox::NoInsert);
    setFrame(false);
}

void THVGridPickEdit::setEntryText(const QString &text)
{
    m_entryText = text;
    // In a fixed list a text without an entry gives index -1, so nothing is chosen.
    if (isEditable())
        setEditText(text);
    else
        setCurrentIndex(findText(text, Qt::MatchExactly));
}

void THVGridPickEdit::showPopup()
{
    // The handler works on a copy of the entries, from which the list is then rebuilt. clear()
    // drops the current text, so it is saved before and set again after; in a fixed list it stays
    // chosen only if the handler left its entry in.
    if (beforeDropDown) {
        QStringList entries;
        for (int i = 0; i < count(); ++i)
            entries << itemText(i);
        beforeDropDown(entries);
        const QString shown = currentText();
        clear();
        addItems(entries);
        if (isEditable())
            setEditText(shown);
        else
            setCurrentIndex(findText(shown, Qt::MatchExactly));
    }
    QComboBox::showPopup();
}
