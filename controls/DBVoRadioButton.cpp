#include "DBVoRadioButton.h"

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
        if (checked && !m_showing && !writeChecked())
            setChecked(false);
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
    if (checked != isChecked()) {
        m_showing = true;
        setChecked(checked);
        m_showing = false;
    }
}

// Checking the button, by the user or in code: the field takes valueChecked(). False when
// that cannot be written (no field, read-only, not editable): the button does not stay checked.
bool TDBVoRadioButton::writeChecked()
{
    if (!m_link.active())
        return false;
    const db::Field f = m_link.field();
    if (!f.isNull() && f.asString() == m_checked)
        return true;
    return m_link.setValue(db::Value(m_checked));
}

void TDBVoRadioButton::nextCheckState()
{
    if (!isChecked())
        setChecked(true);
}
