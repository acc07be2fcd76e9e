#include "DBVoCheckbox.h"

TDBVoCheckbox::TDBVoCheckbox(QWidget *parent)
    : TDBVoCheckbox(QString(), parent)
{
}

TDBVoCheckbox::TDBVoCheckbox(const QString &text, QWidget *parent)
    : QCheckBox(text, parent)
{
    // Grayed comes only from the field; a click toggles ticked and unticked (nextCheckState).
    setTristate(true);
    connect(&m_link, &FieldLink::dataChange, this, [this] { showField(); });
    showField();
}

TDBVoCheckbox::~TDBVoCheckbox() = default;

void TDBVoCheckbox::setDataSet(db::DataSet *dataSet)
{
    m_link.setDataSet(dataSet);
}

void TDBVoCheckbox::setDataField(const QString &field)
{
    m_link.setFieldName(field);
}

void TDBVoCheckbox::setReadOnly(bool readOnly)
{
    m_link.setReadOnly(readOnly);
}

void TDBVoCheckbox::setValueChecked(const QString &value)
{
    m_checked = value;
    showField();
}

void TDBVoCheckbox::setValueUnchecked(const QString &value)
{
    m_unchecked = value;
    showField();
}

void TDBVoCheckbox::setValueGrayed(const QString &value)
{
    m_grayed = value;
    showField();
}

void TDBVoCheckbox::showField()
{
    if (m_link.writing())
        return;
    Qt::CheckState state = Qt::Unchecked;
    const db::Field f = m_link.field();
    if (m_link.active()) {
        const QString text = f.isNull() ? QString() : f.asString();
        // A NULL field matches no value, not even an empty one.
        if (!f.isNull() && text == m_checked)
            state = Qt::Checked;
        else if (!f.isNull() && text == m_grayed)
            state = Qt::PartiallyChecked;
    }
    setCheckState(state);
}

void TDBVoCheckbox::nextCheckState()
{
    if (m_link.readOnly())
        return;
    // Grayed goes to ticked; the user never makes a box grayed.
    setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    if (m_link.active() && m_link.autoEdit()) {
        const QString &text = checkState() == Qt::Checked ? m_checked : m_unchecked;
        m_link.setValue(db::Value(text));
    }
}
