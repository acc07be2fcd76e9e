/*
 * Answers questions about the breeding stations from one constant table whose row number is the
 * enumeration value. The four lookups go through station(), which bounds the index;
 * BesamungsstationIndex() goes the other way, from code to station. BesamungsstationenListe() uses
 * the same table and search to turn a settings string into entries, or to list the stations it
 * leaves out.
 */
#include "Besamungsstation.h"

#include <array>

namespace {

struct Station
{
    std::string_view name;
    std::string_view code;
    std::string_view kurz;
    TBerichtsformat format;
};

// Rows must stand in the order of TBesamungsstation, since a row is found by position alone. The
// Latin-1 letters are octal escapes, which end after three digits; a hex escape would swallow the
// c that follows \366.
constexpr std::array<Station, kBesamungsstationen> kStationen{{
    {"Bauer, Wasserburg", "BAUER", "Bauer", TBerichtsformat::SatzMitX},
    {"Grub", "GRUB", "Grub", TBerichtsformat::SatzMitX},
    {"H\366chst\344dt", "HOECHSTAEDT", "H\366chst\344dt", TBerichtsformat::Textliste},
    {"Landshut", "LANDSHUT", "Landshut", TBerichtsformat::SatzMitX},
    {"CRV", "CRVDEU", "CRV", TBerichtsformat::SatzMitX},
    {"BV Neustadt/Aisch", "BVN", "BVN", TBerichtsformat::SatzMitX},
    {"Privat", "PRIVAT", "Privat", TBerichtsformat::SatzMitX},
    {"RBG Memmingen", "MEMMINGEN", "Memmingen", TBerichtsformat::SatzMitX},
    {"Rinder Union West", "RUW", "RUW", TBerichtsformat::SatzMitDollar},
    {"Vereinigung S\374dtiroler Tierzuchtverb\344nde", "VSTTZ", "S\374dtirol",
        TBerichtsformat::Textliste},
}};

const Station &station(TBesamungsstation s)
{
    const int i = static_cast<int>(s);
    // A value outside the enumeration, say 12, gives row 0, Bauer.
    return kStationen[i >= 0 && i < kBesamungsstationen ? i : 0];
}

} // namespace

std::string_view BesamungsstationName(TBesamungsstation s)
{
    return station(s).name;
}

std::string_view BesamungsstationCode(TBesamungsstation s)
{
    return station(s).code;
}

std::string_view BesamungsstationKurz(TBesamungsstation s)
{
    return station(s).kurz;
}

TBerichtsformat BesamungsstationFormat(TBesamungsstation s)
{
    return station(s).format;
}

std::vector<BesamungsstationEintrag> BesamungsstationenListe(std::string_view codes, bool ohne)
{
    std::vector<BesamungsstationEintrag> liste;
    if (ohne) {
        for (int i = 0; i < kBesamungsstationen; ++i) {
            const std::string code(kStationen[i].code);
            // Substring tests: "GRUB;RUW" drops Grub by "GRUB;" and Rinder Union West by ";RUW".
            // This needs codes of which none begins or ends another.
            const bool enthalten = codes == code || codes.find(code + ';') != codes.npos
                || codes.find(';' + code) != codes.npos;
            if (!enthalten)
                liste.push_back({std::string(kStationen[i].name), TBesamungsstation(i)});
        }
        return liste;
    }
    while (!codes.empty()) {
        const size_t ende = codes.find(';');
        TBesamungsstation s = bsBauer;
        // An empty piece, as in "GRUB;;RUW", matches no code and is skipped; a code given twice is
        // listed twice.
        if (BesamungsstationIndex(codes.substr(0, ende), s))
            liste.push_back({std::string(station(s).name), s});
        codes = ende == codes.npos ? std::string_view() : codes.substr(ende + 1);
    }
    return liste;
}

bool BesamungsstationIndex(std::string_view code, TBesamungsstation &s)
{
    for (int i = 0; i < kBesamungsstationen; ++i) {
        if (kStationen[i].code == code) {
            s = TBesamungsstation(i);
            return true;
        }
    }
    return false;
}
