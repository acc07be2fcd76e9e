/*
 * Ties a line edit to a field in both directions. A key passes keyPressEvent(), which gets the
 * DataSet into Edit before the text may change; textEdited then hands the new text to writeText().
 * The other way, dataChange leads to showField(), whose setText() does not emit textEdited, so
 * showing a value never writes it back.
 */
#include "DBHVBaseEdit.h"

#include <QKeyEvent>

TDBHVBaseEdit::TDBHVBaseEdit(QWidget *parent)
    : QLineEdit(parent)
{
    connect(&m_link, &FieldLink::dataChange, this, [this] {
        // Another record, a post or a cancel: Escape goes back to what the record on screen
        // holds, never to a value of the record shown before.
        if (!m_link.writing())
            m_entryValue = m_link.field().value();
        showField();
    });
    connect(&m_link, &FieldLink::editingChange, this, [this] { updateReadOnly(); });
    connect(&m_link, &FieldLink::activeChange, this, [this] { updateReadOnly(); });
    connect(this, &QLineEdit::textEdited, this, [this](const QString &text) { writeText(text); });
    updateReadOnly();
}

TDBHVBaseEdit::~TDBHVBaseEdit() = default;

void TDBHVBaseEdit::setDataSet(db::DataSet *dataSet)
{
    m_link.setDataSet(dataSet);
}

void TDBHVBaseEdit::setDataField(const QString &field)
{
    m_link.setFieldName(field);
}

QString TDBHVBaseEdit::fieldText(const db::Field &field) const
{
    return field.asString();
}

void TDBHVBaseEdit::writeText(const QString &text)
{
    m_link.setValue(text.isEmpty() ? db::Value() : db::Value(text));
}

void TDBHVBaseEdit::showField()
{
    // While the link is writing, the text on screen stays as it is: setText() would move the
    // cursor to the end and clear the undo history in the middle of typing.
    if (m_link.writing())
        return;
    setText(fieldText(m_link.field()));
}

bool TDBHVBaseEdit::beginChange()
{
    return m_link.edit();
}

void TDBHVBaseEdit::updateReadOnly()
{
    setReadOnly(!m_link.canModify());
}

void TDBHVBaseEdit::keyPressEvent(QKeyEvent *event)
{
    // The entry value is wrapped in a Field so that fieldText(), which a subclass may override,
    // formats it the same way as the text on screen.
    if (event->key() == Qt::Key_Escape && m_link.active()
        && text() != fieldText(db::Field(m_link.fieldName(), m_entryValue))) {
        // If the write is refused, Escape falls through to the ordinary key handling below.
        if (m_link.setValue(m_entryValue)) {
            showField();
            selectAll();
            event->accept();
            return;
        }
    }
    const bool changesText = event->matches(QKeySequence::Paste)
        || event->matches(QKeySequence::Cut) || event->matches(QKeySequence::Undo)
        || event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete
        || (!event->text().isEmpty() && event->text().front().isPrint());
    // A refused key is swallowed, otherwise the edit would show text the field never received.
    // Cursor keys and copying do not get here and start no edit.
    if (changesText && !beginChange()) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TDBHVBaseEdit::focusInEvent(QFocusEvent *event)
{
    m_entryValue = m_link.field().value();
    QLineEdit::focusInEvent(event);
}

void TDBHVBaseEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (!m_link.writing() && !m_link.editing())
        showField();
}
