/*
 * Installs the function through which other code opens the animal window; the window lives until
 * its exec call returns.
 */
#include "FStammdaten.h"
#include "herd/HerdOeffner.h"

#include <core/mainwindow/Openers.h>

#include <memory>

void RegistriereStammdatenOeffner()
{
    Oeffner().ZeigeStammdaten
        = [](QWidget *owner, int tierId, TStammdatenArt art, const QString &sql) {
              const auto fenster = std::make_unique<TfrmStammdaten>(owner);
              fenster->Init(tierId, art, sql);
              fenster->exec();
          };
}
