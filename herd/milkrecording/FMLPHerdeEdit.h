#pragma once

#include "MLPEditDialog.h"

class QComboBox;

// A herd average of a test day for one farm number ("gleitender Herdendurchschnitt").
class TfrmMLPHerdeEdit final : public TMLPEditDialog
{
    Q_OBJECT
public:
    explicit TfrmMLPHerdeEdit(QWidget *owner = nullptr);
    ~TfrmMLPHerdeEdit() override;

    // Fills the farm-number list with the numbers used so far.
    void Init();
    void Neu(int probemelken); // a new average of the test day
    void Bearbeiten(int id); // the average id

    [[nodiscard]] QComboBox *BetriebBox() const { return m_betrieb; }

private:
    void betriebZeigen();

    QComboBox *m_betrieb = nullptr;
};
