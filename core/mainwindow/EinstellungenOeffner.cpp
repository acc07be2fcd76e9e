/*
 * Registers the settings form's class under its dialog key through RegistriereDialog.
 */
#include "EinstellungenOeffner.h"

#include "core/settings/FGrundeinstellungen.h"
#include "Openers.h"

void RegistriereEinstellungenOeffner()
{
    RegistriereDialog<TfrmGrundeinstellungen>(Dialog::Grundeinstellungen);
}
