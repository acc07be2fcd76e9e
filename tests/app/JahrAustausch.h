#pragma once

// The farm's exchanges with the outside during the year, each through the windows the farmer
// uses, against the stand-ins of the peers. Each phase sets the settings it needs in the
// settings window and works on the herd the year has produced so far.

class Hof;

// The queued animal-tracing reports sent to the stand-in of the service; afterwards they
// count as sent and show in the list of sent reports.
void HITMeldungenSenden(Hof &hof);

// The breeding station's own-insemination settings with its mail account, set before the
// first insemination so that the farmer's inseminations count as own ones.
void EigenbesamungEinrichten(Hof &hof);

// The pending insemination reports mailed to the station (the SMTP stand-in): the mail
// carries the file of the reports, which count as reported afterwards.
void BesamungsmeldungenMailen(Hof &hof);

// A milk-recording delivery for the herd's cows in milk, imported as the organisation sends
// it: the test day's values land on the cows.
void MilchkontrolleEinlesen(Hof &hof);

// A parlour synchronisation through "ALPRO Sync" against the stand-in program: the parlour's
// milkings of today and yesterday arrive for the herd's cows, cows new to the parlour are
// sent to it.
void MelkstandAbgleichen(Hof &hof);
