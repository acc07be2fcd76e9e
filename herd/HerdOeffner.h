#pragma once

// Fills the openers (core/mainwindow/Openers.h) of the herd records' windows; called once at start-up.
void RegistriereHerdOeffner();

// One per window family, each in the unit of its window.
void RegistriereStammdatenOeffner();
void RegistriereTierWahlOeffner();
void RegistriereBetriebsstaetteOeffner();
void RegistriereMLPOeffner();
void RegistriereGruppenbehandlungOeffner();
void RegistriereStammbaumOeffner();
// Milk deliveries, bulls and semen containers.
void RegistriereBullenOeffner();
// The concentrate-feed list.
void RegistriereKraftfutterlisteOeffner();
// Appointments.
void RegistriereTermineOeffner();
// The daily milking and feeding lists and the milking work.
void RegistriereMelkListenOeffner();
// Milk per tanker collection from the milkings.
void RegistriereMelkenMilchanlieferungOeffner();
