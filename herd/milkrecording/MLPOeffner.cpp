#include "FMLPEdit.h"
#include "herd/HerdOeffner.h"

#include <core/Openers.h>

void RegistriereMLPOeffner()
{
    RegistriereDialog<TfrmMLPEdit>(Dialog::MLPEdit);
}
