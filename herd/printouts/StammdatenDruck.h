#pragma once

#include "herd/animal/FrameStammBaseTypen.h"

#include <functional>

class QWidget;
class TDruck;
class TfrmStammdatenDrucken;

// The print command of the animal window without the window: which printouts the dialog
// offers and ticks, and the printouts made after "Drucken".

struct TStammdatenDruckLage
{
    TSeite seite = TSeite::ssStammdaten; // the page in front
    bool istKuh = false;
    bool hatBild = false;
    // The chart pages that can print their chart (ssMelkenFutter .. ssZwischenkalbezeit).
    std::function<bool(TSeite)> grafikDruckbar;
};

// Enables the boxes (the cow's printouts only for a cow, the picture only when there is
// one, a chart only when its page can print it) and ticks the one of the page in front.
void DruckAuswahlVorbereiten(TfrmStammdatenDrucken &dialog, const TStammdatenDruckLage &lage);

// The ticked printouts, in order: master-data sheet, treatments, milk recording, picture,
// each shown in its preview; then the ticked charts through `grafikDrucken` (page, colour).
void DruckAuswahlAusfuehren(const TfrmStammdatenDrucken &dialog, int tierId,
    const std::function<void(TSeite seite, bool farbe)> &grafikDrucken);

// What the command shows; tests replace it. `zeigeDialog` returns the dialog's result,
// `vorschau` shows a print job's preview (by default its Vorschau).
struct TStammdatenDruckDienste
{
    std::function<int(TfrmStammdatenDrucken &dialog)> zeigeDialog;
    std::function<void(TDruck &job)> vorschau;
};
TStammdatenDruckDienste &StammdatenDruckDienste();
