/*
 * Ties a multi-line text to a field. textChanged is emitted for typing and for setPlainText()
 * alike, so m_showing marks the changes that come from the field and keeps them from being written
 * back. Keys that change the text first have to get the DataSet into Edit.
 */
#include "DBMemo.h"

#include <QKeyEvent>

TDBMemo::TDBMemo(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    connect(&m_link, &FieldLink::dataChange, this, [this] { showField(); });
    connect(&m_link, &FieldLink::activeChange, this, [this] {
        showField();
        setReadOnly(!m_link.canModify());
    });
    connect(&m_link, &FieldLink::editingChange, this, [this] { setReadOnly(!m_link.canModify()); });
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (m_showing)
            return;
        const QString text = toPlainText();
        m_link.setValue(text.isEmpty() ? db::Value() : db::Value(text));
    });
}

TDBMemo::~TDBMemo() = default;

void TDBMemo::setDataSet(db::DataSet *dataSet)
{
    m_link.setDataSet(dataSet);
}

void TDBMemo::setDataField(const QString &field)
{
    m_link.setFieldName(field);
}

void TDBMemo::showField()
{
    if (m_link.writing())
        return;
    const QString text = m_link.field().asString();
    // Setting the same text again would still reset the cursor and the undo history.
    if (text == toPlainText())
        return;
    m_showing = true;
    setPlainText(text);
    m_showing = false;
}

void TDBMemo::keyPressEvent(QKeyEvent *event)
{
    // Return and Enter are named separately because the text they carry is a control character,
    // which isPrint() does not accept.
    const bool aendert = event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut)
        || event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete
        || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter
        || (!event->text().isEmpty() && event->text().front().isPrint());
    if (aendert && !m_link.edit()) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}
