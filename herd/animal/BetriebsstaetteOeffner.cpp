/*
 * Hooks WaehleNeueBetriebsstaette into the table of openers that Oeffner() returns.
 */
#include "FNeueBetriebsstaette.h"
#include "herd/HerdOeffner.h"

#include <core/mainwindow/Openers.h>

void RegistriereBetriebsstaetteOeffner()
{
    Oeffner().WaehleNeueBetriebsstaette = &WaehleNeueBetriebsstaette;
}
