#pragma once

// Fills the openers (core/mainwindow/Openers.h) of the data-exchange windows; called once at start-up.
void RegistriereExchangeOeffner();

// One per window family, each in the unit of its window.
void RegistriereMobilOeffner();
void RegistriereHITOeffner();
void RegistriereMLPImportOeffner();
void RegistriereBesGesendetOeffner();
void RegistriereBesamungsmeldungOeffner();
void RegistriereAlproOeffner();
