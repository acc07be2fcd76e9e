/*
 * Makes TfrmKraftfutterliste available under its dialog key once
 * RegistriereKraftfutterlisteOeffner is called.
 */
#include "FKraftfutterliste.h"
#include "herd/HerdOeffner.h"

#include <core/mainwindow/Openers.h>

void RegistriereKraftfutterlisteOeffner()
{
    RegistriereDialog<TfrmKraftfutterliste>(Dialog::Kraftfutterliste);
}
