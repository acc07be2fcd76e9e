/*
 * Registers TfrmKraftfutterliste as the dialog for the key Dialog::Kraftfutterliste.
 */
#include "FKraftfutterliste.h"
#include "HerdOeffner.h"

#include <core/Openers.h>

void RegistriereKraftfutterlisteOeffner()
{
    RegistriereDialog<TfrmKraftfutterliste>(Dialog::Kraftfutterliste);
}
