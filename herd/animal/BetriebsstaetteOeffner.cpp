#include "FNeueBetriebsstaette.h"
#include "herd/HerdOeffner.h"

#include <core/Openers.h>

void RegistriereBetriebsstaetteOeffner()
{
    Oeffner().WaehleNeueBetriebsstaette = &WaehleNeueBetriebsstaette;
}
