#pragma once

#include "FieldLink.h"

#include <QRadioButton>

// A radio button bound to a field: checked exactly when the field holds valueChecked(); checking
// it writes valueChecked() through the DataSet. The buttons of one field (e.g. "W" and "M" for
// the sex) follow the field, not each other, so a click on a checked button changes nothing.
class TDBVoRadioButton : public QRadioButton
{
    Q_OBJECT
public:
    explicit TDBVoRadioButton(QWidget *parent = nullptr);
    explicit TDBVoRadioButton(const QString &text, QWidget *parent = nullptr);
    ~TDBVoRadioButton() override;

    void setDataSet(db::DataSet *dataSet);
    void setDataField(const QString &field);
    [[nodiscard]] FieldLink &link() { return m_link; }
    void setReadOnly(bool readOnly);
    void setValueChecked(const QString &value);
    [[nodiscard]] const QString &valueChecked() const { return m_checked; }

protected:
    void nextCheckState() override;

private:
    void showField();
    bool writeChecked();

    FieldLink m_link;
    QString m_checked;
    bool m_showing = false;
};
