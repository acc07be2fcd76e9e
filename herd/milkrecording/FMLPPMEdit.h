#pragma once

#include "MLPEditDialog.h"

class TDBFloatEdit;
class TDBHVDateEdit;

// A test day ("Probemelken"): its number in the recording year and its date.
class TfrmMLPPMEdit final : public TMLPEditDialog
{
    Q_OBJECT
public:
    explicit TfrmMLPPMEdit(QWidget *owner = nullptr);
    ~TfrmMLPPMEdit() override;

    void Neu(); // a new test day
    void Bearbeiten(int id); // the test day id

    [[nodiscard]] TDBFloatEdit *NummerEdit() const { return m_nummer; }
    [[nodiscard]] TDBHVDateEdit *DatumEdit() const { return m_datum; }

protected:
    void pruefen() override;

private:
    TDBFloatEdit *m_nummer = nullptr;
    TDBHVDateEdit *m_datum = nullptr;
};
