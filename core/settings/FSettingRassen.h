#pragma once

#include "FSettingBase.h"

#include <QDialog>

#include <memory>

class QComboBox;
class QPushButton;
class TDBFloatEdit;
class THVDBcxGrid;

namespace db {
class DataSet;
}

// "Rassen": which of the shipped breeds the program offers. Adding and removing only switch
// VERWENDET; the breed dataset (in the dialog's transaction) is shared with the fertility page.
class TframeSettingRassen final : public TframeSettingBase
{
    Q_OBJECT
public:
    explicit TframeSettingRassen(QWidget *owner = nullptr);
    ~TframeSettingRassen() override;

    void SetTransaction(db::Transaction &transaktion) override;
    void SettingsRead() override;
    void SettingsStore() override;
    void SetRassenCombo(QComboBox *combo) { m_rassenCombo = combo; }

    [[nodiscard]] db::DataSet *QRassen() const { return m_rassen.get(); }
    [[nodiscard]] THVDBcxGrid *Rassen() const { return m_grid; }
    // Reloads the offered breeds and goes to the breed id (-1: the current one).
    void RassenLaden(int id);
    void RasseHinzuClick();
    void RasseEntfClick();

private:
    std::unique_ptr<db::DataSet> m_rassen;
    THVDBcxGrid *m_grid;
    QComboBox *m_rassenCombo = nullptr;
};

// "Fruchtbarkeit": the day counts of the breed chosen in its combo box, edited in the breed
// page's dataset (which that page posts).
class TframeSettingFruchtbarkeit final : public TframeSettingBase
{
    Q_OBJECT
public:
    explicit TframeSettingFruchtbarkeit(QWidget *owner = nullptr);
    ~TframeSettingFruchtbarkeit() override;

    void UpdatePage() override;
    void SettingsRead() override { }
    void SettingsStore() override { }
    void SetRassenInfo(db::DataSet *rassen);

    void RassComboSelect(int index);
    // The expected calving from the herd's own gestations of the breed.
    void BerechnenSollKalbenClick();

    QComboBox *RassCombo;
    TDBFloatEdit *SollKalben;

private:
    db::DataSet *m_rassen = nullptr;
    QList<TDBFloatEdit *> m_edits;
};

// "Rasse hinzufügen": the breeds not yet offered; Ok offers the chosen one.
class TfrmRasse final : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmRasse(QWidget *parent = nullptr);
    ~TfrmRasse() override;

    void Init(db::Transaction &transaktion);
    void OkClick();
    [[nodiscard]] int GewaehlteRasse() const { return m_gewaehlt; }
    [[nodiscard]] db::DataSet &QRasse() const { return *m_rasse; }
    [[nodiscard]] QPushButton *Ok() const { return m_ok; }

private:
    std::unique_ptr<db::DataSet> m_rasse;
    THVDBcxGrid *m_liste;
    QPushButton *m_ok;
    int m_gewaehlt = 0;
};
