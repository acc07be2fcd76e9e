#include "ExchangeOeffner.h"
#include "FADISImport.h"

#include <core/Openers.h>

void RegistriereMLPImportOeffner()
{
    RegistriereDialog<TfrmADISImport>(Dialog::ADISImport);
}
