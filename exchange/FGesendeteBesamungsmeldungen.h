#pragma once

#include <core/lists/FInternListeDialog.h>
#include <core/lists/FListeNormal.h>

class QComboBox;

// "Gesendete Besamungsmeldungen": the insemination reports sent in a period, of one station or
// all, shown or printed with a design of the built-in list chooser.
class TfrmGesendeteBesamungsmeldungen final : public TfrmInternListeDialog
{
    Q_OBJECT
public:
    explicit TfrmGesendeteBesamungsmeldungen(QWidget *owner = nullptr);

    QComboBox *Station; // item data: the station's code, empty for "Alle Stationen"
    QComboBox *Sortierung; // "Besamung", "gesendet"

protected:
    void ParameterSpeichern() override;
    void SqlSetzen() override;
};

// The list window of the sent reports: deleting entries and queuing a report again.
class TfrmListeGesendeteBesamungsmeldungen final : public TfrmListeNormal
{
    Q_OBJECT
public:
    explicit TfrmListeGesendeteBesamungsmeldungen(QWidget *parent = nullptr);
    void UpdateAktionen() override;
    void EintragLoeschen();
    void AlleEintraegeLoeschen();
    void MeldungErneutSenden();
};
