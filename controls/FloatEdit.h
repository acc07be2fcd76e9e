#pragma once

#include <QLineEdit>

// An edit for a decimal number with a fixed number of decimals and a range. Only digits, the
// decimal comma and (with a negative minimum) a leading minus can be typed; leaving the edit
// with a text that is no number in the range puts back the value from entering, selects it and
// keeps the focus. Escape after a change puts back the value from entering (an unchanged edit
// lets Escape through to the dialog).
class TFloatEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TFloatEdit(QWidget *parent = nullptr);

    [[nodiscard]] int digits() const { return m_digits; }
    void setDigits(int digits); // at most 18; shows the value again
    [[nodiscard]] double min() const { return m_min; }
    void setMin(double min); // not above max
    [[nodiscard]] double max() const { return m_max; }
    void setMax(double max); // not below min
    // The text as a number: "", "-" and "," are 0, no number is min, clamped to the range.
    [[nodiscard]] double value() const;
    void setValue(double value); // clamped, shown with the decimals

Q_SIGNALS:
    void exited(); // the edit was left and its value is settled (valid or put back)

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    int m_digits = 1;
    double m_min = 0;
    double m_max = 99999999.9;
    QString m_entryText;
};
