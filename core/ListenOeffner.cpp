#include "ListenOeffner.h"

void RegistriereListenOeffner()
{
}
