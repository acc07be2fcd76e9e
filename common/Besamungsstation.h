#pragma once

#include <string>
#include <string_view>
#include <vector>

// The breeding stations whose semen the farm uses. The code keys the per-station settings, the
// station lists in settings and the insemination reports, so it never changes once chosen.
enum TBesamungsstation : int {
    bsBauer,
    bsGrub,
    bsHoechstaedt,
    bsLandshut,
    bsCRV,
    bsNeustadt,
    bsPrivat,
    bsMemmingen,
    bsRUW,
    bsTZSuedtirol,
};
inline constexpr int kBesamungsstationen = 10;

// Layout of a station's insemination report file.
enum class TBerichtsformat : int {
    SatzMitX = 0, // fixed record starting "X"
    Textliste = 1, // text list
    SatzMitDollar = 2, // fixed record ending "$$"
};

// The four tables, indexed by the station (Latin-1 texts).
std::string_view BesamungsstationName(TBesamungsstation station);
std::string_view BesamungsstationCode(TBesamungsstation station);
std::string_view BesamungsstationKurz(TBesamungsstation station);
TBerichtsformat BesamungsstationFormat(TBesamungsstation station);

struct BesamungsstationEintrag
{
    std::string name; // the long name
    TBesamungsstation station;
};

// With ohne false the stations of the ";"-separated codes in their order (unknown codes are
// skipped); with ohne true every station, in enumeration order, whose code is not in codes.
std::vector<BesamungsstationEintrag> BesamungsstationenListe(std::string_view codes, bool ohne);
// The station whose code equals code exactly (case counts); false when there is none, and
// station is then left unchanged.
bool BesamungsstationIndex(std::string_view code, TBesamungsstation &station);
