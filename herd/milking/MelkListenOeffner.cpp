/*
 * Assigns the functions that show milking, feeding and milking work to Oeffner(), for callers
 * elsewhere.
 */
#include "herd/feeding/FFutter.h"
#include "FMelkarbeit.h"
#include "FMelken.h"
#include "herd/HerdOeffner.h"

#include <core/mainwindow/Openers.h>

void RegistriereMelkListenOeffner()
{
    Oeffner().ZeigeMelken = ZeigeMelken;
    Oeffner().ZeigeFutter = ZeigeFutter;
    Oeffner().ZeigeMelkarbeit = ZeigeMelkarbeit;
}
