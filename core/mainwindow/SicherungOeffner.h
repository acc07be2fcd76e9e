#pragma once

// Fills the openers (Openers.h) of the backup, restore, update and information windows and
// ties a restore to the running program; called once at start-up.
void RegistriereSicherungOeffner();
