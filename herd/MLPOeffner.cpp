/*
 * Registers TfrmMLPEdit as the dialog for the key Dialog::MLPEdit.
 */
#include "FMLPEdit.h"
#include "HerdOeffner.h"

#include <core/Openers.h>

void RegistriereMLPOeffner()
{
    RegistriereDialog<TfrmMLPEdit>(Dialog::MLPEdit);
}
