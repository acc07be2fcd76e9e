#pragma once

#include <QLineEdit>

#include <optional>

class QCalendarWidget;

// The date edit: free typing completed on leaving ("1.2.13", "010213", "3.4"; the text then
// shows dd.MM.yyyy), Up and Down a day later or earlier, F12 the program date, a calendar to
// pick from (the button, or Alt+Down), and an empty text for no date. A text that is no date
// stays as typed and date() is empty; windows check it with DatumPruefen.
class THVDateEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit THVDateEdit(QWidget *parent = nullptr);
    ~THVDateEdit() override;

    [[nodiscard]] std::optional<QDate> date() const; // of the completed text
    void setDate(const std::optional<QDate> &date);
    void showCalendar();

    QSize sizeHint() const override;

Q_SIGNALS:
    void dateChanged(); // the user settled a date (leaving, Enter, keys, calendar)

protected:
    // Whether a change by the user may happen now (the data-aware edit puts its DataSet into
    // Edit here); the base always allows it.
    virtual bool beginChange();
    // A date the user settled (nullopt: an empty text); the base emits dateChanged().
    virtual void commitDate(const std::optional<QDate> &date);

    void keyPressEvent(QKeyEvent *event) override;

private:
    void finishTyping();
    void stepDays(int days);

    QCalendarWidget *m_calendar = nullptr; // a popup child, created on first use
};
