#pragma once

#include <controls/LongWordList.h>

#include <QDate>
#include <QDialog>

class QComboBox;
class QPushButton;
class THVDateEdit;

// "Neue Betriebsstätte": asks for the date of a move and the farm site the animal moves to.
// The date starts at the program date, the site at the standard site (the first site when
// none is); OK refuses an empty date or one in the future and keeps the dialog open.
class TfrmNeueBetriebsstaette final : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmNeueBetriebsstaette(QWidget *owner = nullptr);
    ~TfrmNeueBetriebsstaette() override;

    [[nodiscard]] QDate datum() const; // invalid when none was entered
    [[nodiscard]] int betriebsstaette() const; // T_BETRIEBSSTAETTEN.ID, 0 when none

    [[nodiscard]] THVDateEdit *datumEdit() const { return m_datum; }
    [[nodiscard]] QComboBox *betriebsstaettenBox() const { return m_staetten; }
    [[nodiscard]] QPushButton *okButton() const { return m_ok; }

private:
    void ladeBetriebsstaetten();
    void okClick();

    THVDateEdit *m_datum = nullptr;
    QComboBox *m_staetten = nullptr;
    QPushButton *m_ok = nullptr;
    TLongWordList m_ids;
};

// Shows the dialog modally; true with the date and the site when it was confirmed.
bool WaehleNeueBetriebsstaette(QWidget *owner, QDate &datum, int &betriebsstaetteId);
