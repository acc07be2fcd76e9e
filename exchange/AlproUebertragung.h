#pragma once

#include "AlproDaten.h"
#include "AlproRation.h"

class TEinstellungen;

namespace db {
class Transaction;
}

// Sending the herd to the parlour, the last phase of an exchange run: new cows, deletions,
// master data, milking instructions, rations and their targets, as update files handed to the
// parlour program. Changes nothing in the database.

struct TAlproUebertragungEinstellungen
{
    int nTankKalbung = 6; // days after calving during which milk does not go into the tank
    TRationEinstellungen ration;
};

// Reads what the phase needs of the settings; call it in the thread that owns the settings
// object (before the run starts), since the run reads no settings of its own.
[[nodiscard]] TAlproUebertragungEinstellungen AlproUebertragungEinstellungenLesen(
    TEinstellungen &e);

// Runs the phase on the run's transaction (committed after each block of queries, rolled back
// when the phase fails) for the cows of phases 1 and 2. The parlour program's failure, and any
// database error, pass out of it; files already handed over stay handed over.
void DatenUebertragen(IAlproLauf &lauf, const TAlproBestand &bestand, db::Transaction &ta,
    const TAlproUebertragungEinstellungen &einstellungen);
