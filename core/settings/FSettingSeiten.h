#pragma once

#include "FSettingBase.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;

// The pages that only map controls to settings.

// A folder or program path with a browse button.
class TPfadEdit final : public QWidget
{
    Q_OBJECT
public:
    enum class Art { Ordner, Programm };
    TPfadEdit(Art art, const QString &titel, const QString &hinweis, QWidget *parent);
    [[nodiscard]] QString text() const;
    void setText(const QString &text);
    [[nodiscard]] QLineEdit *edit() const { return m_edit; }

private:
    void waehlen();

    Art m_art;
    QString m_titel;
    QLineEdit *m_edit;
};

// "Farben": the colour of alternate list rows and two display choices.
class TframeSettingFarben final : public TframeSettingBase
{
    Q_OBJECT
public:
    explicit TframeSettingFarben(QWidget *owner = nullptr);
    void SettingsRead() override;
    void SettingsStore() override;

    QListWidget *MusterAuswahl;
    QCheckBox *StatusIconSW;
    QCheckBox *VersteckeSymbolHintergrund;
};

// "Sicherung": the backup folders and the automatic backup at program end.
class TframeSettingSicherung final : public TframeSettingBase
{
    Q_OBJECT
public:
    explicit TframeSettingSicherung(QWidget *owner = nullptr);
    void SettingsRead() override;
    void SettingsStore() override;

    TPfadEdit *Sicherungsverzeichnis;
    QCheckBox *AutoSicherung;
    TPfadEdit *AutoSicherungVerzeichnis;
    TEinstellungZahl *AutoSicherungAnzahl;
};

// "Updates": how often the program looks for a newer version.
class TframeSettingUpdates final : public TframeSettingBase
{
    Q_OBJECT
public:
    explicit TframeSettingUpdates(QWidget *owner = nullptr);
    void SettingsRead() override;
    void SettingsStore() override;

    QComboBox *updateCheck;
    QLabel *updateCheckDatum;
};

// "Alpro": the programs of the milking-parlour link.
class TframeSettingAlpro final : public TframeSettingBase
{
    Q_OBJECT
public:
    explicit TframeSettingAlpro(QWidget *owner = nullptr);
    void SettingsRead() override;
    void SettingsStore() override;

    TPfadEdit *AlproProg;
    TPfadEdit *AlproSyncProg;
    QCheckBox *AlproPowerOff;
    QCheckBox *AutoSicherung;
};

// "Melken": the milking rules.
class TframeSettingMelken final : public TframeSettingBase
{
    Q_OBJECT
public:
    explicit TframeSettingMelken(QWidget *owner = nullptr);
    void SettingsRead() override;
    void SettingsStore() override;

    TEinstellungZahl *nTankKalbung;
    TEinstellungZahl *Mindermenge;
};

// "Fütterung": the feeding rules; amounts are kg on the page and hundredths of a kg stored.
class TframeSettingFuetterung final : public TframeSettingBase
{
    Q_OBJECT
public:
    explicit TframeSettingFuetterung(QWidget *owner = nullptr);
    void SettingsRead() override;
    void SettingsStore() override;

    TEinstellungZahl *MinMengeStart;
    TEinstellungZahl *KalbZiel;
    TEinstellungZahl *KalbTage;
    TEinstellungZahl *KalbTageEx;
    TEinstellungZahl *MinMenge;
    TEinstellungZahl *MaxMenge;
    TEinstellungZahl *MinDiff;
    TEinstellungZahl *TrockenTage;
    TEinstellungZahl *WarnungAbruf;
};
