#pragma once

#include <QDate>
#include <QDialog>

#include <memory>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class THVDateEdit;
class TTextList;

// "Termin erledigen": records when one appointment was done and a remark. A fixed appointment
// is marked in T_TERMINE, an occurrence of a per-animal rule in its T_TERMINE_ERLEDIGEN row
// (created by the database when the occurrence is due). Works in a transaction of its own.
class TfrmTerminErledigen final : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmTerminErledigen(QWidget *owner = nullptr);
    ~TfrmTerminErledigen() override;

    // termin: the occurrence's date; tier <= 0 for a fixed appointment.
    void Init(const QDate &termin, int terminId, int tier);

    THVDateEdit *Erledigt;
    QComboBox *BemerkungWahl; // the remarks stored before, one entry each
    QPlainTextEdit *Bemerkung;
    QLabel *TierLabel;
    QLabel *TerminLabel;

    [[nodiscard]] const TTextList &Bemerkungen() const;
    // "Ok": stores and closes with OK. When no row matched (the appointment is gone or no
    // longer due) nothing is stored: the farmer is told and the dialog closes without OK.
    void OkClick();

private:
    void bemerkungenLaden();
    void bemerkungGewaehlt(int index);

    struct Private;
    std::unique_ptr<Private> d;
};
