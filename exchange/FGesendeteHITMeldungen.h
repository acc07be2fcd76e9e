#pragma once

#include <core/lists/FInternListeDialog.h>
#include <core/lists/FListeNormal.h>

#include <utility>
#include <vector>

class QCheckBox;

// "Gesendete HIT Meldungen": the reports the service accepted, for a date range and a choice
// of kinds, shown or printed with a list design of the built-in list chooser.
class TfrmGesendeteHITMeldungen final : public TfrmInternListeDialog
{
    Q_OBJECT
public:
    explicit TfrmGesendeteHITMeldungen(QWidget *owner = nullptr);

    QCheckBox *Geburt;
    QCheckBox *Zugang;
    QCheckBox *Abgang;
    QCheckBox *Ausfuhr;
    QCheckBox *Tod;
    QCheckBox *Importmarkierung;
    QCheckBox *OhrmarkenNachbestellung;

    // The nine arguments of P_GET_HITGESENDET as they stand in the SQL.
    [[nodiscard]] QString Argumente() const;

protected:
    void ParameterSpeichern() override;
    void SqlSetzen() override;

private:
    // Each kind's box and its setting.
    [[nodiscard]] std::vector<std::pair<QCheckBox *, TSettingsValue>> Arten() const;
};

// The list window of the sent reports, with "Eintrag löschen" and "Alle Einträge löschen".
class TfrmListeGesendeteHITMeldungen final : public TfrmListeNormal
{
    Q_OBJECT
public:
    explicit TfrmListeGesendeteHITMeldungen(QWidget *parent = nullptr);
    void UpdateAktionen() override;
    void EintragLoeschen();
    void AlleLoeschen();
};
