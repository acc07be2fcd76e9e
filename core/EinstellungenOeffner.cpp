/*
 * Ties the basic settings window to its dialog identifier for the openers.
 */
#include "EinstellungenOeffner.h"

#include "FGrundeinstellungen.h"
#include "Openers.h"

void RegistriereEinstellungenOeffner()
{
    RegistriereDialog<TfrmGrundeinstellungen>(Dialog::Grundeinstellungen);
}
