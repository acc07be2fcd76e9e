#include "HerdOeffner.h"

void RegistriereTierWahlOeffner()
{
}
