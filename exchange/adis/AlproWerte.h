#pragma once

#include "AdisSchreiber.h"

#include <cstdint>
#include <string>

// The value lines of the update files for the parlour's herd computer, each with the definition
// line that must come before the first of its kind. Texts are Latin-1.
namespace adis::alpro {

struct Tag
{
    int jahr = 2000, monat = 1, tag = 1;
};

// New cow: 300003 (1), 300033 birth date, 303910 cow number.
void definitionNeueKuh(Zeilen &liste);
void wertNeueKuh(Zeilen &liste, std::uint32_t knr, const Tag &geburt);

// Deletion: 312007 cow number.
void definitionLoeschen(Zeilen &liste);
void wertLoeschen(Zeilen &liste, std::uint32_t knr);

struct Stammdaten
{
    std::uint32_t knr = 0;
    int transponder = 0;
    Tag geburt;
    std::int64_t nummer = 0; // ear tag as its number; 0: none
    int rasse = 0;
    std::string mutterNr; // the dam's ear tag as stored
    std::string vaterNr; // the sire as stored
};
// Master data: 300001, 300002, 300003, 300033, 300348, 303923, 303924, 303925, 303926. The
// ear tags go in printed form; the dam's as fifteen zeros when it is no ear tag. Texts longer
// than their field are cut.
void definitionStammdaten(Zeilen &liste);
void wertStammdaten(Zeilen &liste, const Stammdaten &s);

struct Melkstatus
{
    std::uint32_t knr = 0;
    bool erinnerung[4] = {false, false, false, false};
    bool nichtMelken = false;
    bool nichtInTank = false;
    bool behandelnFrueh = false;
    bool behandelnAbend = false;
    bool separierenFrueh = false;
    bool separierenAbend = false;
};
// Milking instructions: the 22 items of entity 390012.
void definitionMelkstatus(Zeilen &liste);
void wertMelkstatus(Zeilen &liste, const Melkstatus &m);

// Ration: 300001, 300197 (amount in 1/100 kg).
void definitionRation(Zeilen &liste);
void wertRation(Zeilen &liste, std::uint32_t knr, int hundertstel);

// Ration target: 300001, 300198 (amount in 1/100 kg), 300202 (days to reach it).
void definitionRationZiel(Zeilen &liste);
void wertRationZiel(Zeilen &liste, std::uint32_t knr, int hundertstel, int tage);

} // namespace adis::alpro
