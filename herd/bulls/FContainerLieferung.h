/*
 * Adds two bound editors to the shared edit dialog; both belong to the dialog as their Qt parent,
 * so callers get references only.
 */
#pragma once

#include "ContainerEditBasis.h"

class TDBHVDateEdit;
class TDBMemo;

// "Lieferung": the date and remark of a semen delivery.
class TfrmContainerLieferung : public TfrmContainerEditBasis
{
    Q_OBJECT
public:
    explicit TfrmContainerLieferung(QWidget *owner = nullptr);

    [[nodiscard]] TDBHVDateEdit &Datum() const { return *m_datum; }
    [[nodiscard]] TDBMemo &Bemerkung() const { return *m_bemerkung; }

private:
    TDBHVDateEdit *m_datum = nullptr;
    TDBMemo *m_bemerkung = nullptr;
};
