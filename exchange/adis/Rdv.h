#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Fixed-column milk-recording record files: one record per line, the record kind in the first
// six characters (all kinds begin with "Z"), the data in fixed positions. Qt-free.
namespace rdv {

struct Eintrag
{
    std::string ddnr; // the record kind, the line's first six characters
    std::string werte; // the rest of the line from its seventh character
};
using Datei = std::vector<Eintrag>;

// Reads records from text. False (and daten empty) when more than 9 lines in a row do not
// begin with "Z": the text is no such file.
bool lesen(std::string_view inhalt, Datei &daten);

// Field numbers the import reads.
enum Feld : std::uint8_t {
    kTier = 1,
    kVater = 2,
    kMutter = 3,
    kGebDat = 4,
    kName = 5,
    kRasse = 6,
    kGeschlecht = 9,
    kPMDatum = 10,
    kMilch = 12,
    kFett = 13,
    kEiweiss = 14,
    kZellzahl = 15,
    kHarnstoff = 16,
    kPMArt = 17,
    kZugang = 20,
    kAbgang = 21,
    kKalbungNr = 22,
    kKalbungDatum = 23,
    kVerlauf = 42,
    kBesamungDatum = 43,
    kBesamungNr = 44,
    kBulle = 45,
};

// Field feld out of a record's rest (werte), trimmed and converted by the field's type: ear
// tags in printed form when the codec reads them, dates (ddmmyyyy) as dd.mm.yyyy, breed codes
// as the system's breed number. False when the trimmed text is empty (a breed code always
// gives a value) or the field number is unknown.
bool feld(std::string_view werte, int feld, std::string &wert);

// The system's breed number of a breed code (0..99; outside that range clamped).
int rasse(long long code);

} // namespace rdv
