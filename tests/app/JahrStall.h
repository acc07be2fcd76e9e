#pragma once

// The farm's own work of a year, done through the program's windows as the farmer does it. Each
// phase works on the herd the year has produced so far and checks what it did in the database
// and in what the windows show.

class Hof;

// "Grundeinstellungen" on the first day: the farm's name and address, its farm group with the
// registration number, the standard site "Stall", own insemination with one station and the
// birth reports prepared automatically.
void BetriebEinrichten(Hof &hof);

// The herd as the farmer takes it over: 20 cows with their last calving (8 of them inseminated
// and pregnant), 8 heifers and 2 bulls, entered one after the other in the animal window.
void HerdeErfassen(Hof &hof);

// A bull in the bull master data and a delivery of his semen into the farm's container.
void SamenLieferung(Hof &hof);

// Dry-off of every pregnant cow due to calve within eight weeks (the date the main page
// computes).
void Trockenstellen(Hof &hof);

// Every cow whose calving was due by today calves on her due date: one calf, every third one
// twins; each calf becomes an animal and its birth report is queued.
void Kalbungen(Hof &hof);

// Own insemination, with a portion of the container, of every cow 50 days after her calving
// and of every heifer ready for service; each queues its report for the station.
void Besamungen(Hof &hof);

// The pregnancy check of every animal inseminated at least 35 days ago: the first `negativ`
// of them (by ear tag) are not pregnant, the others are.
void Traechtigkeitsuntersuchungen(Hof &hof, int negativ);

// A mastitis treatment of a cow with withdrawal periods (milk 5 days, meat 7): the animal
// window's veterinary page shows them; a week later the milk period is over and the page
// says so, another day later nothing runs.
void BehandlungMitWartezeit(Hof &hof);
