#pragma once

#include "FSettingBase.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "HI Tier": the reporting deadline, automatic queuing, the reminder at program end, the
// dial-up switch and the optional fields of birth reports.
class TframeSettingHIT final : public TframeSettingBase
{
    Q_OBJECT
public:
    explicit TframeSettingHIT(QWidget *owner = nullptr);

    void SettingsRead() override;
    void SettingsStore() override;

    TEinstellungZahl *Meldefrist;
    QCheckBox *Meldauto;
    QCheckBox *MeldFrage;
    QCheckBox *DFUNetz;
    QCheckBox *HITGebVerlauf;
    QCheckBox *HITGebVerbleib;
    QCheckBox *HITGebET;
    QCheckBox *HITGebTiername;
};

// "HI Tier System": the service's servers and ports and the choice of the test system. The
// connection test runs on the values shown without making them (or anything else of the
// dialog) permanent: "Abbrechen" still undoes them.
class TframeSettingHITSystem final : public TframeSettingBase
{
    Q_OBJECT
public:
    explicit TframeSettingHITSystem(QWidget *owner = nullptr);

    void SettingsRead() override;
    void SettingsStore() override;
    void SetInfo(TframeSettingHIT *hit, db::Transaction *transaktion);

    void HITStandardwerteClick();
    void VerbindungTestClick();

    QLineEdit *HITPrimAdr;
    QLineEdit *HITPrimIP;
    QLineEdit *HITBackAdr;
    QLineEdit *HITBackIP;
    TEinstellungZahl *HITNormPort;
    TEinstellungZahl *HITTestPort;
    QRadioButton *Normalsystem;
    QRadioButton *Testsystem;
    QPushButton *VerbindungTest;

private:
    TframeSettingHIT *m_hit = nullptr;
    db::Transaction *m_transaktion = nullptr;
};
