#pragma once

#include "FSettingBase.h"

class QCheckBox;
class QComboBox;
class THVPropGrid;

// "Termine global": the program-wide rules of the appointment list and whether the list opens
// at program start or at logon.
class TframeSettingTermine final : public TframeSettingBase
{
    Q_OBJECT
public:
    explicit TframeSettingTermine(QWidget *owner = nullptr);

    void SettingsRead() override;
    void SettingsStore() override;

    QCheckBox *TerminProgStart;
    QCheckBox *TerminCompStart;
    QComboBox *TerminListe;
    THVPropGrid *TerminWerte;
};
