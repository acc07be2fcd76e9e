#pragma once

#include <QComboBox>
#include <QLineEdit>

#include <functional>

// The in-place editor of a typed string grid for text, number and "..." cells. A number cell
// lets through only what the float edit lets through (digits, decimal comma, leading minus
// with a negative minimum); the grid checks the range when the cell is left.
class THVGridInplaceEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit THVGridInplaceEdit(QWidget *parent = nullptr);

    void setNumber(bool number, int digits, double min, double max);
    [[nodiscard]] bool isNumber() const { return m_number; }
    [[nodiscard]] int digits() const { return m_digits; }
    [[nodiscard]] double min() const { return m_min; }
    [[nodiscard]] double max() const { return m_max; }
    // The text as a number: "", "-", "," are 0, no number is min, clamped to the range.
    [[nodiscard]] double value() const;

    void setEllipsis(bool on); // a "..." button at the right edge
    [[nodiscard]] bool hasEllipsis() const { return m_ellipsis != nullptr; }
    // The text as it was when the editor was filled (what the grid shows for the cell).
    void setEntryText(const QString &text);
    [[nodiscard]] const QString &entryText() const { return m_entryText; }

Q_SIGNALS:
    void ellipsisClicked();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_number = false;
    int m_digits = 1;
    double m_min = 0;
    double m_max = 99999999.9;
    QAction *m_ellipsis = nullptr;
    QString m_entryText;
};

// The in-place editor of a pick-list cell: free text with the list's entries (etPick), or only
// the entries (etPickReadOnly). Alt+Up/Down open and close the list.
class THVGridPickEdit : public QComboBox
{
    Q_OBJECT
public:
    explicit THVGridPickEdit(bool freeText, QWidget *parent = nullptr);

    // Asked before the list opens; may change the entries.
    std::function<void(QStringList &entries)> beforeDropDown;
    void setEntryText(const QString &text);
    [[nodiscard]] const QString &entryText() const { return m_entryText; }

    void showPopup() override;

private:
    QString m_entryText;
};
