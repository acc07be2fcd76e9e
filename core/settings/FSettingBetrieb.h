#pragma once

#include "FSettingBase.h"

#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;
class THVDBcxGrid;

namespace db {
class DataSet;
struct DataSetSql;
} // namespace db

// "Betrieb": the farm's name and address, its area and the general display choices.
class TframeSettingBetrieb final : public TframeSettingBase
{
    Q_OBJECT
public:
    explicit TframeSettingBetrieb(QWidget *owner = nullptr);

    void SettingsRead() override;
    void SettingsStore() override;

    QLineEdit *BetriebName;
    QLineEdit *BetriebAdresse;
    QLineEdit *BetriebPLZ;
    QLineEdit *BetriebOrt;
    TEinstellungZahl *BetriebFlache;
    QComboBox *Wahrung;
    QComboBox *BerechZeit;
    QComboBox *KNRAnzeige;
};

// The list pages of farm groups and farm sites: a grid over a dataset in the dialog's
// transaction, edited through a small dialog; "Ok" of the settings dialog commits.
class TframeSettingListe : public TframeSettingBase
{
    Q_OBJECT
public:
    TframeSettingListe(const QString &was, QWidget *owner);
    ~TframeSettingListe() override;

    void SettingsRead() override;
    void SettingsStore() override { } // the edit dialogs post
    [[nodiscard]] db::DataSet *Daten() const { return m_daten.get(); }
    [[nodiscard]] THVDBcxGrid *Grid() const { return m_grid; }

    void HinzuClick();
    void BearbeitenClick();
    void EntfernenClick();
    // Reloads the dataset and goes back to the row with the same id.
    void DatenNeuLaden();

protected:
    void datenBinden(db::Transaction &transaktion, const db::DataSetSql &sql);
    // Opens the edit dialog for the id (<= 0 a new row); true on Ok.
    virtual bool bearbeiten(int id) = 0;
    [[nodiscard]] virtual QString loeschFrage() const = 0;

    THVDBcxGrid *m_grid;
    QPushButton *m_hinzu;
    QPushButton *m_bearbeiten;
    QPushButton *m_entfernen;
    std::unique_ptr<db::DataSet> m_daten;
};

// "Betriebsgruppen".
class TframeSettingBetriebsgruppen final : public TframeSettingListe
{
    Q_OBJECT
public:
    explicit TframeSettingBetriebsgruppen(QWidget *owner = nullptr);
    void SetTransaction(db::Transaction &transaktion) override;

protected:
    bool bearbeiten(int id) override;
    QString loeschFrage() const override;
};

// "Betriebsstätten"; a new site goes into the group current on the group page.
class TframeSettingBetriebsstaetten final : public TframeSettingListe
{
    Q_OBJECT
public:
    explicit TframeSettingBetriebsstaetten(QWidget *owner = nullptr);
    void SetTransaction(db::Transaction &transaktion) override;
    void SetBetriebsgruppenDS(db::DataSet *gruppen) { m_gruppen = gruppen; }

protected:
    bool bearbeiten(int id) override;
    QString loeschFrage() const override;
    void showEvent(QShowEvent *event) override;

private:
    db::DataSet *m_gruppen = nullptr;
};
