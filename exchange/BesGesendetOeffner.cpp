#include "ExchangeOeffner.h"
#include "FGesendeteBesamungsmeldungen.h"

#include <core/Openers.h>

void RegistriereBesGesendetOeffner()
{
    RegistriereDialog<TfrmGesendeteBesamungsmeldungen>(Dialog::GesendeteBesamungsmeldungen);
}
