#include "ViehverzeichnisOeffner.h"

#include "FViehverzeichnis.h"

#include <core/Openers.h>

void RegistriereViehverzeichnisOeffner()
{
    RegistriereDialog<TfrmViehverzeichnis>(Dialog::Viehverzeichnis);
}
