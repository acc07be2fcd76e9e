#pragma once

#include "FStierWahl.h"

class QCheckBox;

// "Bullen Wahl": the bulls of the master data (visible ones, or all with the check box) for the
// semen portions; the caller reads ID, STIER and NUMMER of the chosen row.
class TfrmBullenWahl : public TfrmStierWahl
{
    Q_OBJECT
public:
    explicit TfrmBullenWahl(QWidget *owner = nullptr);

    [[nodiscard]] int BulleId() const; // of the current row; 0 when none
    bool GeheZuBulle(int id);
    [[nodiscard]] QCheckBox &Unsichtbare() const;
    // Reads the bulls again by the check box, keeping the current one.
    void Neuladen();
    // "Bullen|Stammdaten": the bull dialog, then the list again.
    void Stammdaten();

private:
    QCheckBox *m_unsichtbare = nullptr;
};
