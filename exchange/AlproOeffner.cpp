#include "ExchangeOeffner.h"
#include "FAlproSync.h"

#include <core/Openers.h>

void RegistriereAlproOeffner()
{
    RegistriereDialog<TfrmAlproSync>(Dialog::AlproSync);
}
