/*
 * Registers TfrmViehverzeichnis as the dialog behind Dialog::Viehverzeichnis.
 */
#include "ViehverzeichnisOeffner.h"

#include "FViehverzeichnis.h"

#include <core/mainwindow/Openers.h>

void RegistriereViehverzeichnisOeffner()
{
    RegistriereDialog<TfrmViehverzeichnis>(Dialog::Viehverzeichnis);
}
