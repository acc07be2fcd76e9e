#include "FKraftfutterliste.h"
#include "herd/HerdOeffner.h"

#include <core/Openers.h>

void RegistriereKraftfutterlisteOeffner()
{
    RegistriereDialog<TfrmKraftfutterliste>(Dialog::Kraftfutterliste);
}
