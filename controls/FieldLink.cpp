/*
 * Passes the DataSet's signals on to a control and carries the control's value back through
 * setValue(). Two flags hold back echoes: m_writing during the link's own write, and
 * m_startingEdit while it puts the DataSet into Edit, so that the control is not told to replace
 * what is being typed. They cover only signals that arrive during the call itself.
 */
#include "FieldLink.h"

#include <db/DataSet.h>

#include <QScopeGuard>

FieldLink::FieldLink(QObject *parent)
    : QObject(parent)
{
}

FieldLink::~FieldLink() = default;

void FieldLink::setDataSet(db::DataSet *dataSet)
{
    // The old DataSet must be cut off first, or its row changes would still redraw this control.
    for (const auto &c : m_connections)
        disconnect(c);
    m_connections.clear();
    m_dataSet = dataSet;
    connectDataSet();
    Q_EMIT activeChange();
    Q_EMIT dataChange();
}

db::DataSet *FieldLink::dataSet() const
{
    return m_dataSet;
}

void FieldLink::setFieldName(const QString &name)
{
    m_fieldName = name;
    Q_EMIT activeChange();
    Q_EMIT dataChange();
}

void FieldLink::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    // The DataSet's state is unchanged, but canModify() may now answer differently, so listeners
    // have to ask again.
    Q_EMIT editingChange();
}

void FieldLink::setAutoEdit(bool autoEdit)
{
    m_autoEdit = autoEdit;
    Q_EMIT editingChange();
}

void FieldLink::connectDataSet()
{
    db::DataSet *ds = m_dataSet;
    if (!ds)
        return;
    const auto add = [this](QMetaObject::Connection c) { m_connections.push_back(c); };
    add(connect(ds, &db::DataSet::currentRowChanged, this, [this] { Q_EMIT dataChange(); }));
    add(connect(ds, &db::DataSet::fieldChanged, this, [this](const QString &name) {
        if (!m_writing && QString::compare(name, m_fieldName, Qt::CaseInsensitive) == 0)
            Q_EMIT dataChange();
    }));
    add(connect(ds, &db::DataSet::rowChanged, this, [this](int row) {
        if (!m_writing && m_dataSet && row == m_dataSet->currentRow())
            Q_EMIT dataChange();
    }));
    add(connect(ds, &db::DataSet::reset, this, [this] {
        Q_EMIT activeChange();
        Q_EMIT dataChange();
    }));
    add(connect(ds, &db::DataSet::stateChanged, this, [this](db::DataSetState state) {
        Q_EMIT editingChange();
        // A cancel or post shows the stored value; entering Edit changes no value, and the
        // control that started it keeps what the user is typing.
        if (!m_startingEdit
            && (state == db::DataSetState::Browse || state == db::DataSetState::Inactive))
            Q_EMIT dataChange();
    }));
}

bool FieldLink::active() const
{
    // m_dataSet is a QPointer and turns null when the DataSet is destroyed, so the link is then
    // simply inactive.
    return m_dataSet && m_dataSet->isOpen() && m_dataSet->fieldIndex(m_fieldName) >= 0;
}

db::Field FieldLink::field() const
{
    if (!active() || m_dataSet->currentRow() < 0)
        return db::Field(m_fieldName, db::Value());
    return m_dataSet->field(m_fieldName);
}

bool FieldLink::editing() const
{
    if (!m_dataSet)
        return false;
    const db::DataSetState s = m_dataSet->state();
    return s == db::DataSetState::Edit || s == db::DataSetState::Insert;
}

bool FieldLink::canModify() const
{
    // A running edit needs no autoEdit; starting one needs autoEdit and a current row.
    return active() && !m_readOnly && (editing() || (m_autoEdit && m_dataSet->currentRow() >= 0));
}

bool FieldLink::edit()
{
    if (!canModify())
        return false;
    if (!editing()) {
        m_startingEdit = true;
        // The guard clears the flag even when edit() throws; a flag left set would suppress later
        // redraws.
        const auto done = qScopeGuard([this] { m_startingEdit = false; });
        m_dataSet->edit();
    }
    // Asks the DataSet's state rather than assuming that edit() succeeded.
    return editing();
}

bool FieldLink::setValue(const db::Value &value)
{
    if (!edit())
        return false;
    m_writing = true;
    const auto done = qScopeGuard([this] { m_writing = false; });
    m_dataSet->setValue(m_fieldName, value);
    return true;
}
