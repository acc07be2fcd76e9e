/*
 * Ties the report window's class to its Dialog key for opening.
 */
#include "ExchangeOeffner.h"
#include "FBesamungsmeldung.h"

#include <core/mainwindow/Openers.h>

void RegistriereBesamungsmeldungOeffner()
{
    RegistriereDialog<TfrmBesamungsmeldung>(Dialog::Besamungsmeldung);
}
