#pragma once

#include "FSettingBase.h"

#include <QDialog>
#include <QHash>

#include <functional>
#include <optional>

class QComboBox;
class QPushButton;
class QToolButton;
class THVPropGrid;

// "Eigenbesamung": the breeding stations that receive the farm's own insemination reports and,
// per station, the numbers and mail settings the reports need. The station list is written to
// the settings at once (inside their update, which only "Ok" commits). The mail password is
// never shown: the grid shows whether one is stored, and "..." sets a new one.
class TframeSettingEigenbesamung final : public TframeSettingBase
{
    Q_OBJECT
public:
    explicit TframeSettingEigenbesamung(QWidget *owner = nullptr);

    void SetTransaction(db::Transaction &transaktion) override { m_transaktion = &transaktion; }
    void SettingsRead() override;
    void SettingsStore() override;

    void StationAnzeigen(bool laden, bool amEnde);
    void StationSpeichern();
    void EigenbesamungStationSelect(int index);
    void BesamungsstationHinzuClick();
    void BesamungsstationEntfClick();
    void PasswortSetzen(int zeile);

    [[nodiscard]] const QString &AktStation() const { return m_aktStation; }
    QComboBox *EigenbesamungStation;
    QToolButton *BesamungsstationHinzu;
    QToolButton *BesamungsstationEntf;
    THVPropGrid *EigenbesamungWerte;

    // Asks for a new mail password (masked); nullopt when the user cancels. Replaceable.
    static std::function<std::optional<QString>(QWidget *parent)> PasswortEingabe;
    // Shows the station dialog and returns the chosen code (empty on cancel). Replaceable.
    static std::function<QString(QWidget *parent, const QString &vorhanden)> StationWaehlen;

private:
    db::Transaction *m_transaktion = nullptr;
    int m_altStation = -2;
    QString m_aktStation;
    QHash<QString, QString> m_neuePasswoerter; // per station code, until stored
};

// "Besamungsstation": picks a station that is not chosen yet.
class TfrmBesamungsstation final : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmBesamungsstation(QWidget *parent = nullptr);

    // vorhStationen: the ";"-separated codes already chosen; nurOk: no way to cancel.
    void Init(const QString &vorhStationen, bool nurOk);
    void OkClick();
    [[nodiscard]] const QString &Besamungsstation() const { return m_besamungsstation; }
    [[nodiscard]] QComboBox *Station() const { return m_station; }
    [[nodiscard]] QPushButton *Ok() const { return m_ok; }

private:
    QComboBox *m_station;
    QPushButton *m_ok;
    QPushButton *m_abbrechen = nullptr;
    QList<int> m_stationen;
    QString m_besamungsstation;
};
