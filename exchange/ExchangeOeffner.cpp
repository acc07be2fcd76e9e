/*
 * Forwards one start-up call to six registration functions, passing nothing between them.
 */
#include "ExchangeOeffner.h"

void RegistriereExchangeOeffner()
{
    RegistriereMobilOeffner();
    RegistriereHITOeffner();
    RegistriereMLPImportOeffner();
    RegistriereBesGesendetOeffner();
    RegistriereBesamungsmeldungOeffner();
    RegistriereAlproOeffner();
}
