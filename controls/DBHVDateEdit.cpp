/*
 * Ties the date edit to a field. A settled date arrives in commitDate(), which writes it to the
 * field before the base class handles it; a change in the data comes back through dataChange and
 * showField(). Read-only follows the link whenever its editing or active state changes.
 */
#include "DBHVDateEdit.h"

#include <QDate>
#include <QFocusEvent>

TDBHVDateEdit::TDBHVDateEdit(QWidget *parent)
    : THVDateEdit(parent)
{
    const auto updateReadOnly = [this] { setReadOnly(!m_link.canModify()); };
    connect(&m_link, &FieldLink::dataChange, this, [this] { showField(); });
    connect(&m_link, &FieldLink::editingChange, this, updateReadOnly);
    connect(&m_link, &FieldLink::activeChange, this, updateReadOnly);
    updateReadOnly();
}

TDBHVDateEdit::~TDBHVDateEdit() = default;

void TDBHVDateEdit::setDataSet(db::DataSet *dataSet)
{
    m_link.setDataSet(dataSet);
}

void TDBHVDateEdit::setDataField(const QString &field)
{
    m_link.setFieldName(field);
}

bool TDBHVDateEdit::beginChange()
{
    return m_link.edit();
}

void TDBHVDateEdit::commitDate(const std::optional<QDate> &date)
{
    const auto stored = m_link.field().asDate();
    // Both sides are optional, so two missing dates count as equal: leaving a NULL field empty
    // writes nothing.
    if (stored != date)
        m_link.setValue(date ? db::Value(*date) : db::Value());
    THVDateEdit::commitDate(date);
}

void TDBHVDateEdit::showField()
{
    if (!m_link.writing())
        setDate(m_link.field().asDate());
}

void TDBHVDateEdit::focusOutEvent(QFocusEvent *event)
{
    // The base class goes first, so that a date it commits has reached the link before the editing
    // state is asked.
    THVDateEdit::focusOutEvent(event);
    // Not editing (nothing typed, or a cancel): show the stored date in its usual form.
    if (!m_link.editing())
        showField();
}
