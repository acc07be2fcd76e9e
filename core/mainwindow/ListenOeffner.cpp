/*
 * Puts the opener of the designed lists and the farm selection dialog into the shared table, where
 * callers reach them without including their headers.
 */
#include "ListenOeffner.h"

#include "core/lists/FListeNormal.h"
#include "core/lists/FWahlBetriebListen.h"
#include "Openers.h"

void RegistriereListenOeffner()
{
    Oeffner().ZeigeListeNormal = [](QWidget *owner, int listeId, int betriebsstaette,
                                     const AnzahlChanged &onAnzahlChanged) {
        ZeigeListeNormal(owner, listeId, betriebsstaette, onAnzahlChanged);
    };
    RegistriereDialog<TfrmWahlBetriebListen>(Dialog::WahlBetriebListen);
}
