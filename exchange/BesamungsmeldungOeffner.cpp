#include "ExchangeOeffner.h"
#include "FBesamungsmeldung.h"

#include <core/Openers.h>

void RegistriereBesamungsmeldungOeffner()
{
    RegistriereDialog<TfrmBesamungsmeldung>(Dialog::Besamungsmeldung);
}
