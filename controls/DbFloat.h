#pragma once

#include "DBHVBaseEdit.h"

// The data-aware number edit: the float edit's typing rules on a field. It shows the field's
// value times factor() as it is stored (a value outside the range is shown, not clamped) and
// writes a typed number in the range, divided by factor(), through the DataSet. An empty text is
// NULL with allowNull() and 0 without it. Leaving with a text that is no number in the range
// puts back the value from entering and keeps the focus.
class TDBFloatEdit : public TDBHVBaseEdit
{
    Q_OBJECT
public:
    explicit TDBFloatEdit(QWidget *parent = nullptr);

    [[nodiscard]] int digits() const { return m_digits; }
    void setDigits(int digits); // at most 18
    [[nodiscard]] double min() const { return m_min; }
    void setMin(double min);
    [[nodiscard]] double max() const { return m_max; }
    void setMax(double max);
    [[nodiscard]] bool allowNull() const { return m_allowNull; }
    void setAllowNull(bool allowNull);
    [[nodiscard]] double factor() const { return m_factor; }
    void setFactor(double factor); // not 0
    // The field's value (the shown number divided by the factor); NULL reads 0.
    [[nodiscard]] double value() const;
    void setValue(double value); // written through the DataSet

Q_SIGNALS:
    void exited();

protected:
    QString fieldText(const db::Field &field) const override;
    void writeText(const QString &text) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    int m_digits = 1;
    double m_min = 0;
    double m_max = 99999999.9;
    bool m_allowNull = true;
    double m_factor = 1;
};
