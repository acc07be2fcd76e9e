/*
 * Ties the dialog class TfrmAlproSync to Dialog::AlproSync through RegistriereDialog.
 */
#include "ExchangeOeffner.h"
#include "FAlproSync.h"

#include <core/mainwindow/Openers.h>

void RegistriereAlproOeffner()
{
    RegistriereDialog<TfrmAlproSync>(Dialog::AlproSync);
}
