#pragma once

#include <core/lists/FInternListeDialog.h>
#include <core/lists/FListeNormal.h>

class QCheckBox;

// "Erledigte Termine": the appointments marked done in a period, per-animal and/or fixed ones,
// shown or printed with a design of the built-in list chooser.
class TfrmErledigteTermine final : public TfrmInternListeDialog
{
    Q_OBJECT
public:
    explicit TfrmErledigteTermine(QWidget *owner = nullptr);

    QCheckBox *Tierbezogene;
    QCheckBox *Feste;

protected:
    void ParameterSpeichern() override;
    void SqlSetzen() override;
};

// The list window of the completed appointments, with "Eintrag löschen" and "Alle Einträge
// löschen". Deleting a fixed appointment removes the appointment itself, except that clearing
// the whole list keeps a series with occurrences still to come; a per-animal entry only leaves
// the list and stays done.
class TfrmListeErledigteTermine final : public TfrmListeNormal
{
    Q_OBJECT
public:
    explicit TfrmListeErledigteTermine(QWidget *parent = nullptr);
    void UpdateAktionen() override;
    void EintragLoeschen();
    void AlleLoeschen();

private:
    struct Eintrag
    {
        int id = 0;
        bool fest = false;
    };
    void loesche(const QList<Eintrag> &eintraege, bool laufendeBehalten);
    [[nodiscard]] Eintrag eintrag(int row) const;
};
