/*
 * Ties the key Dialog::ADISImport to the form class TfrmADISImport through RegistriereDialog.
 */
#include "ExchangeOeffner.h"
#include "FADISImport.h"

#include <core/mainwindow/Openers.h>

void RegistriereMLPImportOeffner()
{
    RegistriereDialog<TfrmADISImport>(Dialog::ADISImport);
}
