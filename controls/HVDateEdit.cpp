/*
 * Turns typed text, step keys and a calendar pick into one date shown in the line edit. The text
 * is the only store: date() parses it anew, and setDate() rewrites it without emitting
 * dateChanged(). A settled change reaches commitDate() after the text is updated; the step keys
 * and the calendar ask beginChange() first, so a subclass can refuse them. DatumsfelderPruefen()
 * catches texts that did not become a date.
 */
#include "HVDateEdit.h"

#include "HVDateEditPruefung.h"
#include "HVDateTools.h"
#include "Meldungen.h"
#include "ProgrammDatum.h"
#include "Tastatur.h"

#include <db/GermanFormat.h>

#include <QAction>
#include <QCalendarWidget>
#include <QDate>
#include <QKeyEvent>
#include <QStyle>

THVDateEdit::THVDateEdit(QWidget *parent)
    : QLineEdit(parent)
{
    QAction *open
        = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    open->setToolTip(QStringLiteral("Kalender"));
    connect(open, &QAction::triggered, this, [this] { showCalendar(); });
    connect(this, &QLineEdit::editingFinished, this, [this] { finishTyping(); });
}

THVDateEdit::~THVDateEdit() = default;

std::optional<QDate> THVDateEdit::date() const
{
    return DatumAusText(text());
}

void THVDateEdit::setDate(const std::optional<QDate> &date)
{
    setText(date ? GermanFormat::date(*date) : QString());
}

QSize THVDateEdit::sizeHint() const
{
    QSize s = QLineEdit::sizeHint();
    // The sample is one digit longer than dd.MM.yyyy. A sample width of 50 gives 78 and is raised
    // to 85; 70 gives 98.
    s.setWidth(std::max(85, fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 28));
    return s;
}

bool THVDateEdit::beginChange()
{
    return true;
}

void THVDateEdit::commitDate(const std::optional<QDate> &)
{
    Q_EMIT dateChanged();
}

void THVDateEdit::finishTyping()
{
    if (isReadOnly())
        return;
    if (text().trimmed().isEmpty()) {
        clear();
        commitDate(std::nullopt);
        return;
    }
    // Text that is no date skips both calls, so commitDate() receives a valid date or, from the
    // branch above, nullopt for an empty text.
    if (const auto d = date()) {
        setDate(d);
        commitDate(d);
    }
}

void THVDateEdit::stepDays(int days)
{
    // An empty or unreadable text counts as the program date before stepping, so Up then gives the
    // day after it; 0 comes from F12 and ignores the text.
    const QDate from = date().value_or(ProgrammDatum());
    const QDate d = days == 0 ? ProgrammDatum() : from.addDays(days);
    setDate(d);
    selectAll();
    commitDate(d);
}

void THVDateEdit::keyPressEvent(QKeyEvent *event)
{
    const bool plain
        = (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == 0;
    const int key = event->key();
    if (plain && (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_F12)) {
        event->accept();
        if (!isReadOnly() && beginChange())
            stepDays(key == Qt::Key_Up ? 1 : key == Qt::Key_Down ? -1 : 0);
        return;
    }
    if (key == Qt::Key_Down && event->modifiers() == Qt::AltModifier) {
        event->accept();
        showCalendar();
        return;
    }
    const QString typed = event->text();
    // Cursor keys, Tab and Enter pass without beginChange(), as they leave the text alone.
    const bool changesText = event->matches(QKeySequence::Paste)
        || event->matches(QKeySequence::Cut) || key == Qt::Key_Backspace || key == Qt::Key_Delete
        || (typed.size() == 1 && typed.front().isPrint());
    if (changesText && !beginChange()) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void THVDateEdit::showCalendar()
{
    if (isReadOnly() || !beginChange())
        return;
    if (!m_calendar) {
        m_calendar = new QCalendarWidget(this);
        m_calendar->setWindowFlags(Qt::Popup);
        m_calendar->setGridVisible(true);
        connect(m_calendar, &QCalendarWidget::clicked, this, [this](const QDate &d) {
            m_calendar->hide();
            setDate(d);
            commitDate(d);
            setFocus(Qt::PopupFocusReason);
        });
        // Enter in the calendar emits activated; relaying it as clicked sends a keyboard pick
        // through the handler above.
        connect(m_calendar, &QCalendarWidget::activated, m_calendar, &QCalendarWidget::clicked);
    }
    m_calendar->setSelectedDate(date().value_or(ProgrammDatum()));
    m_calendar->adjustSize();
    m_calendar->move(mapToGlobal(QPoint(0, height())));
    m_calendar->show();
    m_calendar->setFocus(Qt::PopupFocusReason);
}

void DatumsfelderPruefen(QWidget *form)
{
    if (!form)
        return;
    // A date still being typed is taken first, as moving to the button would.
    EingabeUebernehmen(form);
    // The focus chain is a ring through the whole window, hence the isAncestorOf() test and the
    // stop on coming back to form.
    QWidget *w = form;
    do {
        auto *edit = qobject_cast<THVDateEdit *>(w);
        if (edit && form->isAncestorOf(edit) && edit->isEnabled() && edit->isVisibleTo(form)
            && !edit->isReadOnly() && !edit->text().trimmed().isEmpty() && !edit->date()) {
            FehlerUndAbbruch(
                edit, QStringLiteral("%1 ist kein gültiges Datum").arg(edit->text().trimmed()));
        }
        w = w->nextInFocusChain();
    } while (w && w != form);
}
