#pragma once

#include "FSettingBase.h"

class QTableWidget;

// "Melkstand": the names and sides of the milking places used so far, and the names of the
// four milking reminders.
class TframeSettingMelkstand final : public TframeSettingBase
{
    Q_OBJECT
public:
    explicit TframeSettingMelkstand(QWidget *owner = nullptr);

    void SettingsRead() override;
    void SettingsStore() override;

    QTableWidget *Melkplatz; // "Adresse", "Links/Rechts", "Bezeichnung"
    QTableWidget *Erinnerung; // "Nr", "Bezeichnung"
};
