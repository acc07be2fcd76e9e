/*
 * Runs the registration function of each window family in turn; a new family needs its call added
 * here.
 */
#include "HerdOeffner.h"

void RegistriereHerdOeffner()
{
    RegistriereStammdatenOeffner();
    RegistriereTierWahlOeffner();
    RegistriereBetriebsstaetteOeffner();
    RegistriereMLPOeffner();
    RegistriereGruppenbehandlungOeffner();
    RegistriereStammbaumOeffner();
    RegistriereBullenOeffner();
    RegistriereKraftfutterlisteOeffner();
    RegistriereTermineOeffner();
    RegistriereMelkListenOeffner();
    RegistriereMelkenMilchanlieferungOeffner();
}
