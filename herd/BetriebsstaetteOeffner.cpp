#include "HerdOeffner.h"

void RegistriereBetriebsstaetteOeffner()
{
}
