/*
 * Registers TfrmMLPEdit as the dialog behind the key Dialog::MLPEdit.
 */
#include "FMLPEdit.h"
#include "herd/HerdOeffner.h"

#include <core/mainwindow/Openers.h>

void RegistriereMLPOeffner()
{
    RegistriereDialog<TfrmMLPEdit>(Dialog::MLPEdit);
}
