/*
 * Hooks the TierAuswahl function into the table that Oeffner() returns.
 */
#include "HerdOeffner.h"

#include "FTierWahl.h"

void RegistriereTierWahlOeffner()
{
    Oeffner().TierAuswahl = &TierAuswahl;
}
