#include "ExchangeOeffner.h"

void RegistriereExchangeOeffner()
{
    RegistriereMobilOeffner();
}
