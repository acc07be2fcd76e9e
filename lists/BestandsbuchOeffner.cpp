/*
 * Connects the medicines and stock book dialogs to their main window keys, so callers need not
 * know the form classes.
 */
#include "BestandsbuchOeffner.h"

#include "FBestandsbuch.h"
#include "FMedikamente.h"

#include <core/mainwindow/Openers.h>

void RegistriereBestandsbuchOeffner()
{
    RegistriereDialog<TfrmMedikamente>(Dialog::Medikamente);
    RegistriereDialog<TfrmBestandsbuch>(Dialog::Bestandsbuch);
}
