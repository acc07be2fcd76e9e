/*
 * Hooks TierAuswahl into Oeffner(), where other code can call it.
 */
#include "herd/HerdOeffner.h"

#include "FTierWahl.h"

void RegistriereTierWahlOeffner()
{
    Oeffner().TierAuswahl = &TierAuswahl;
}
