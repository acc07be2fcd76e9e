#include "ExchangeOeffner.h"

void RegistriereExchangeOeffner()
{
    RegistriereMobilOeffner();
    RegistriereHITOeffner();
    RegistriereMLPImportOeffner();
    RegistriereBesamungsmeldungOeffner();
}
