/*
 * Keeps a framed label in step with a field by setting its text again at each dataChange, and
 * empties it when the link is not active at that moment.
 */
#include "DBPanel.h"

TDBPanel::TDBPanel(QWidget *parent)
    : QLabel(parent)
{
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    connect(&m_link, &FieldLink::dataChange, this,
        [this] { setText(m_link.active() ? m_link.field().asString() : QString()); });
}

void TDBPanel::setDataSet(db::DataSet *dataSet)
{
    m_link.setDataSet(dataSet);
}

void TDBPanel::setDataField(const QString &field)
{
    m_link.setFieldName(field);
}
