#include "ListenOeffner.h"

#include "FListeNormal.h"
#include "FWahlBetriebListen.h"
#include "Openers.h"

void RegistriereListenOeffner()
{
    Oeffner().ZeigeListeNormal = [](QWidget *owner, int listeId, int betriebsstaette,
                                     const AnzahlChanged &onAnzahlChanged) {
        ZeigeListeNormal(owner, listeId, betriebsstaette, onAnzahlChanged);
    };
    RegistriereDialog<TfrmWahlBetriebListen>(Dialog::WahlBetriebListen);
}
