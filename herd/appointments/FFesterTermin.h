#pragma once

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QSpinBox;
class THVDateEdit;

namespace db {
class DataSet;
class Transaction;
} // namespace db

// Checks an appointment's typed date: true after a German error box (focus on the edit) when
// the text is no date, is empty while required, or lies before 1900 or more than 100 years
// after the program date (a mistyped year would list an appointment for every day between).
bool TerminDatumFalsch(THVDateEdit *edit, bool pflicht);

// "Fester Termin": one fixed appointment with its optional repetition, new or edited, in the
// caller's transaction (never committed here).
class TfrmFesterTermin final : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmFesterTermin(QWidget *owner = nullptr);
    ~TfrmFesterTermin() override;

    // id <= 0 makes a new appointment.
    void Init(db::Transaction &ta, int id);

    THVDateEdit *Datum;
    QSpinBox *Vor;
    QSpinBox *Nach;
    QComboBox *Text;
    QCheckBox *Erledigen;
    QPlainTextEdit *Bemerkung;
    QCheckBox *Wiederholen;
    QSpinBox *Intervall;
    QComboBox *IntervallArt; // "Tage", "Wochen", "Monate"
    THVDateEdit *Bis;

    [[nodiscard]] db::DataSet &QTermin() const;
    // The id of the row stored by "Ok" (-1 before).
    [[nodiscard]] int GespeicherteId() const;
    // "Ok": posts the appointment, then writes, changes or removes its repetition.
    void OkClick();

protected:
    void done(int result) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
