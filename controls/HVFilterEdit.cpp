/*
 * Filters a data set while the user types and lets Up, Down, Home and End move through its records
 * without leaving the field. For these keys a connected signal replaces the built-in move;
 * filterNow() runs on each edit by typing and frames the new filter with beforeFilter and
 * afterFilter.
 */
#include "HVFilterEdit.h"

#include "Sanduhr.h"
#include <db/DataSet.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMetaMethod>

THVFilterEdit::THVFilterEdit(QWidget *parent)
    : QLineEdit(parent)
{
    // textEdited comes only from typing, never from setText().
    connect(this, &QLineEdit::textEdited, this, [this] { filterNow(); });
}

void THVFilterEdit::setDataSet(db::DataSet *dataSet)
{
    m_dataSet = dataSet;
}

db::DataSet *THVFilterEdit::dataSet() const
{
    return m_dataSet;
}

// The filter is not handed the typed text and must get it by itself. Setting it filters nothing
// until the next edit.
void THVFilterEdit::setRecordFilter(std::function<bool(const db::DataSet &, int)> filter)
{
    m_filter = std::move(filter);
}

bool THVFilterEdit::connected(void (THVFilterEdit::*signal)()) const
{
    return isSignalConnected(QMetaMethod::fromSignal(signal));
}

void THVFilterEdit::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        event->accept();
        Q_EMIT select();
        return;
    }
    // Without an open data set these keys keep their line-edit meaning.
    if (m_dataSet && m_dataSet->isOpen()
        && (key == Qt::Key_End || key == Qt::Key_Home || key == Qt::Key_Up
            || key == Qt::Key_Down)) {
        event->accept();
        switch (key) {
        case Qt::Key_End:
            if (connected(&THVFilterEdit::last))
                Q_EMIT last();
            else
                m_dataSet->last();
            break;
        case Qt::Key_Home:
            if (connected(&THVFilterEdit::first))
                Q_EMIT first();
            else
                m_dataSet->first();
            break;
        case Qt::Key_Up:
            if (connected(&THVFilterEdit::prior))
                Q_EMIT prior();
            else
                m_dataSet->prior();
            break;
        default:
            if (connected(&THVFilterEdit::next))
                Q_EMIT next();
            else
                m_dataSet->next();
            break;
        }
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void THVFilterEdit::filterNow()
{
    if (!m_dataSet || !m_dataSet->isOpen())
        return;
    const Sanduhr sanduhr;
    Q_EMIT beforeFilter();
    // The old filter is cleared in any case, so a blank text, or a missing m_filter, leaves the
    // records unfiltered.
    m_dataSet->setFilter({});
    if (!text().trimmed().isEmpty() && m_filter)
        m_dataSet->setFilter(m_filter);
    Q_EMIT afterFilter();
}
