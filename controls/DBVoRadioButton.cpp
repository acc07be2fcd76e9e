/*
 * Makes radio buttons follow a field instead of each other. Checking a button emits toggled, which
 * writes its value through writeChecked(); dataChange then lets showField() set each button from
 * what the field holds. Buttons with the same parent, DataSet and field form a group, worked out
 * anew when needed, and within it updateTabStops() and keyPressEvent() supply the Tab and arrow
 * key behaviour that is lost with Qt's automatic exclusivity.
 */
#include "DBVoRadioButton.h"

#include <QKeyEvent>

TDBVoRadioButton::TDBVoRadioButton(QWidget *parent)
    : TDBVoRadioButton(QString(), parent)
{
}

TDBVoRadioButton::TDBVoRadioButton(const QString &text, QWidget *parent)
    : QRadioButton(text, parent)
{
    // The field decides which button of a pair is checked.
    setAutoExclusive(false);
    connect(&m_link, &FieldLink::dataChange, this, [this] { showField(); });
    connect(this, &QAbstractButton::toggled, this, [this](bool checked) {
        // m_showing marks a check that comes from the field and must not be written back. If the
        // write fails, setChecked(false) emits toggled once more, this time with false, so nothing
        // is written again.
        if (checked && !m_showing && !writeChecked())
            setChecked(false);
        updateTabStops();
    });
    showField();
}

TDBVoRadioButton::~TDBVoRadioButton() = default;

void TDBVoRadioButton::setDataSet(db::DataSet *dataSet)
{
    m_link.setDataSet(dataSet);
}

void TDBVoRadioButton::setDataField(const QString &field)
{
    m_link.setFieldName(field);
}

void TDBVoRadioButton::setReadOnly(bool readOnly)
{
    m_link.setReadOnly(readOnly);
}

void TDBVoRadioButton::setValueChecked(const QString &value)
{
    m_checked = value;
    showField();
}

void TDBVoRadioButton::showField()
{
    const db::Field f = m_link.field();
    const bool checked = m_link.active() && !f.isNull() && f.asString() == m_checked;
    // The flag is needed only around a real change, since setChecked() emits nothing when the
    // state stays the same.
    if (checked != isChecked()) {
        m_showing = true;
        setChecked(checked);
        m_showing = false;
    }
    updateTabStops();
}

QList<TDBVoRadioButton *> TDBVoRadioButton::group() const
{
    QWidget *parent = parentWidget();
    if (!parent)
        return {const_cast<TDBVoRadioButton *>(this)};
    QList<TDBVoRadioButton *> result;
    for (TDBVoRadioButton *b :
        parent->findChildren<TDBVoRadioButton *>(Qt::FindDirectChildrenOnly)) {
        // The button itself is always included, so a caller can rely on finding it in the list.
        if (b == this
            || (b->m_link.fieldName() == m_link.fieldName()
                && b->m_link.dataSet() == m_link.dataSet()))
            result.append(b);
    }
    return result;
}

void TDBVoRadioButton::updateTabStops()
{
    const QList<TDBVoRadioButton *> buttons = group();
    bool anyChecked = false;
    for (const TDBVoRadioButton *b : buttons)
        anyChecked = anyChecked || b->isChecked();
    // Tab reaches only the checked button, as in an ordinary radio group. While none is checked
    // each of them takes Tab, otherwise the group could not be reached by keyboard.
    for (TDBVoRadioButton *b : buttons)
        b->setFocusPolicy(!anyChecked || b->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
}

void TDBVoRadioButton::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const bool arrow = key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right
        || key == Qt::Key_Down;
    const QList<TDBVoRadioButton *> buttons = group();
    // The keypad modifier is ignored because arrow keys may carry it; with Shift, Ctrl or Alt the
    // key goes to the base class.
    if (!arrow || (event->modifiers() & ~Qt::KeypadModifier) || buttons.size() < 2) {
        QRadioButton::keyPressEvent(event);
        return;
    }
    event->accept();
    const bool back = key == Qt::Key_Left || key == Qt::Key_Up;
    const qsizetype n = buttons.size();
    const qsizetype self = buttons.indexOf(this);
    for (qsizetype step = 1; step < n; ++step) {
        // Adding n - step walks backwards without a negative index: with 3 buttons and self 0,
        // Left tries 2 and then 1, Right tries 1 and then 2. Disabled and hidden buttons are
        // passed over.
        TDBVoRadioButton *next = buttons.at((self + (back ? n - step : step)) % n);
        if (next->isEnabled() && next->isVisible()) {
            next->setFocus(Qt::TabFocusReason);
            // click() takes the same path as the mouse, through nextCheckState() and toggled, so
            // moving by arrow key also writes the field.
            next->click();
            return;
        }
    }
}

// Checking the button, by the user or in code: the field takes valueChecked(). False when
// that cannot be written (no field, read-only, not editable): the button does not stay checked.
bool TDBVoRadioButton::writeChecked()
{
    if (!m_link.active())
        return false;
    const db::Field f = m_link.field();
    // A field that already holds the value is not written again, so the DataSet is not put into
    // Edit for nothing.
    if (!f.isNull() && f.asString() == m_checked)
        return true;
    return m_link.setValue(db::Value(m_checked));
}

void TDBVoRadioButton::nextCheckState()
{
    // A checked button stays checked when clicked. With exclusivity off, the base class would
    // uncheck it and leave the group without a choice.
    if (!isChecked())
        setChecked(true);
}
