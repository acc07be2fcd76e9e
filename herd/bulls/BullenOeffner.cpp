/*
 * Binds three dialog classes, the milk delivery one among them, to their Dialog keys through
 * RegistriereDialog.
 */
#include "herd/HerdOeffner.h"

#include "FBullenStammdaten.h"
#include "FContainer.h"
#include "herd/milkdelivery/FMilchanlieferung.h"

#include <core/mainwindow/Openers.h>

void RegistriereBullenOeffner()
{
    RegistriereDialog<TfrmMilchanlieferung>(Dialog::Milchanlieferung);
    RegistriereDialog<TfrmBullenStammdaten>(Dialog::BullenStammdaten);
    RegistriereDialog<TfrmContainer>(Dialog::Container);
}
