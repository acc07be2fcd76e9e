/*
 * Stores the address of WaehleNeueBetriebsstaette in the object that Oeffner() returns.
 */
#include "FNeueBetriebsstaette.h"
#include "HerdOeffner.h"

#include <core/Openers.h>

void RegistriereBetriebsstaetteOeffner()
{
    Oeffner().WaehleNeueBetriebsstaette = &WaehleNeueBetriebsstaette;
}
