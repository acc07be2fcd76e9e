#pragma once

#include "FSettingBase.h"

#include <controls/LongWordList.h>

#include <memory>

class QCheckBox;
class QComboBox;
class THVPropGrid;

namespace db {
class DataSet;
}

// "GV Schlüssel": the livestock-unit keys, 12 factors each, edited in a property grid; the
// key table changes in the dialog's transaction.
class TframeSettingGV final : public TframeSettingBase
{
    Q_OBJECT
public:
    explicit TframeSettingGV(QWidget *owner = nullptr);
    ~TframeSettingGV() override;

    void SetTransaction(db::Transaction &transaktion) override;
    void SettingsRead() override;
    void SettingsStore() override;
    void SetGVPrognose(QComboBox *combo) { m_gvPrognose = combo; }
    [[nodiscard]] int GetGvId(int idx) const { return int(m_gvIds.GetItems(idx)); }

    void SchluesselLaden(int id);
    void SchluesselSpeichern();
    void GVSchluesselSelect(int index);
    void GVHinzuClick();
    void GVLoschenClick();

    [[nodiscard]] db::DataSet *QGVSchluessel() const { return m_daten.get(); }
    QComboBox *GVSchluessel;
    THVPropGrid *Werte;

private:
    std::unique_ptr<db::DataSet> m_daten;
    QComboBox *m_gvPrognose = nullptr;
    TLongWordList m_gvIds;
};

// "Prognosen": the day counts of the herd forecast (four can be computed from the herd's own
// data) and the livestock-unit key of the livestock chart.
class TframeSettingPrognosen final : public TframeSettingBase
{
    Q_OBJECT
public:
    explicit TframeSettingPrognosen(QWidget *owner = nullptr);

    void SetTransaction(db::Transaction &transaktion) override { m_transaktion = &transaktion; }
    void SettingsRead() override;
    void SettingsStore() override;
    void SetSettingGV(TframeSettingGV *gv) { m_settingGV = gv; }

    void BerechnenMVerkaufenClick();
    void BerechnenKalberBesamenClick();
    void BerechnenKuheBesamenClick();
    void BerechnenMastverkaufenClick();

    TEinstellungZahl *Kuhzahl;
    TEinstellungZahl *m_verkaufen;
    TEinstellungZahl *BesamenMit;
    TEinstellungZahl *KuheBesamen;
    TEinstellungZahl *MasttierVerk;
    QCheckBox *GVAnzeigen;
    QComboBox *GVPrognose;

private:
    void verkaufsalter(TEinstellungZahl *edit, const QString &bedingung);
    void mittelwert(TEinstellungZahl *edit, const QString &sql);

    db::Transaction *m_transaktion = nullptr;
    TframeSettingGV *m_settingGV = nullptr;
};
