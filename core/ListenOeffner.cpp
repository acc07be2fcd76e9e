/*
 * Fills the ZeigeListeNormal slot of Oeffner(), so callers open the list through it without
 * including FListeNormal.h.
 */
#include "ListenOeffner.h"

#include "FListeNormal.h"
#include "Openers.h"

void RegistriereListenOeffner()
{
    Oeffner().ZeigeListeNormal = [](QWidget *owner, int listeId, int betriebsstaette,
                                     const AnzahlChanged &onAnzahlChanged) {
        ZeigeListeNormal(owner, listeId, betriebsstaette, onAnzahlChanged);
    };
}
