#pragma once

#include "FieldLink.h"

#include <QCheckBox>

// A check box bound to a field through its texts: ticked when the field holds valueChecked(),
// grayed when it holds valueGrayed(), unticked otherwise (also for NULL). A click writes
// valueChecked() or valueUnchecked() through the DataSet (grayed: valueGrayed()). Without the
// automatic edit the box still toggles on screen but writes nothing; read-only it does not
// toggle. The windows bind flag columns with "T" and "F".
class TDBVoCheckbox : public QCheckBox
{
    Q_OBJECT
public:
    explicit TDBVoCheckbox(QWidget *parent = nullptr);
    explicit TDBVoCheckbox(const QString &text, QWidget *parent = nullptr);
    ~TDBVoCheckbox() override;

    void setDataSet(db::DataSet *dataSet);
    void setDataField(const QString &field);
    [[nodiscard]] FieldLink &link() { return m_link; }
    void setReadOnly(bool readOnly);
    [[nodiscard]] bool isReadOnly() const { return m_link.readOnly(); }

    void setValueChecked(const QString &value);
    void setValueUnchecked(const QString &value);
    void setValueGrayed(const QString &value);
    [[nodiscard]] const QString &valueChecked() const { return m_checked; }
    [[nodiscard]] const QString &valueUnchecked() const { return m_unchecked; }
    [[nodiscard]] const QString &valueGrayed() const { return m_grayed; }

protected:
    void nextCheckState() override;

private:
    void showField();

    FieldLink m_link;
    QString m_checked;
    QString m_unchecked;
    QString m_grayed;
};
