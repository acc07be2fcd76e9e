/*
 * Keeps the country, message and letter tables as compile-time constants and answers lookups in
 * both directions. Numbers count from 1, so the accessors check the range and subtract 1, while
 * the reverse searches return lomProvinz when nothing matches. Positions in the Irish, Italian and
 * UK tables become part of the encoded ear-tag number, so inserting or reordering entries would
 * change what existing numbers mean. The UK marks are expanded from their groups during
 * compilation.
 */
#include "LomConst.h"

#include <array>

namespace {

// The position is the index used by the encoder and decoder tables. The two-digit alternatives 91
// and 92 stand for 910..919 and 920..929.
constexpr std::array<LandEintrag, kLaenderAnzahl> kLaender{{
    {"AT", 40, 40},
    {"BE", 56, 56},
    {"DE", 276, 276},
    {"DK", 208, 208},
    {"FI", 246, 246},
    {"FR", 250, 250},
    {"EL", 300, 300},
    {"IE", 372, 930},
    {"IT", 380, 91},
    {"LU", 442, 442},
    {"NL", 528, 528},
    {"PT", 620, 620},
    {"ES", 724, 724},
    {"SE", 752, 752},
    {"UK", 826, 92},
    {"BG", 100, 100},
    {"CY", 196, 196},
    {"CZ", 203, 203},
    {"EE", 233, 233},
    {"HU", 348, 348},
    {"LT", 440, 440},
    {"LV", 428, 428},
    {"MT", 470, 470},
    {"PL", 616, 616},
    {"RO", 642, 642},
    {"SI", 705, 705},
    {"SK", 703, 703},
    {"CH", 756, 756},
}};

// Indexed by the negated result code, so -6 gives the sixth text after the empty one. Octal
// escapes end after three digits; a hexadecimal one would swallow the "f" in "Pr\374fziffer".
constexpr std::array<std::string_view, 15> kFehlerTexte{
    "",
    "Keine LOM zum Kodieren da.",
    "Angegebene LOM zu kurz!",
    "Angegebene LOM zu lang!",
    "Angegebene LOM hat falsche L\344nge!",
    "Angegebenes Land unbekannt!",
    "Pr\374fziffer falsch!",
    "Ziffer erwartet!",
    "Dieses Land wird momentan bei der Kodierung nicht unterst\374tzt!",
    "Falsches Format f\374r eine LOM dieses Landes!",
    "Sie haben eine erweiterte LOM angegeben, deren wiederholende Ziffern falsch sind.",
    "Ein Zeichen in der LOM ist unzul\344ssig!",
    "Angegebene Provinz ist unbekannt!",
    "Angegebene LOM pa\337t nicht zu einer Serie zu gegebenem Zeitpunkt.",
    "Die Pr\374fziffer fehlt!",
};

// I, O and Z are left out; the 23 remaining letters match the modulus 23 in EncodeIEText.
constexpr std::string_view kPruefbuchstabenIE = "ABCDEFGHJKLMNPQRSTUVWXY";

// Two letters per province, position = province number.
constexpr std::string_view kProvinzenITText
    = "TOVCNOCNATALAOIMSVGESPVACOSOMIBGBSPVCRMNBZTNVRVIBLTVVEPDROUDGOTSPCPRREMOBOFERAFOPSAN"
      "MCAPMSLUPTFILIPIARSIGRPGTRVTRIRMLTFRCEBNNAAVSAAQTEPECHCBFGBATABRLEPZMTCSCZRCTPPAMEAGCL"
      "ENCTRGSRSSNUCAPNISORBILCLORNPOKRVVVB";
static_assert(kProvinzenITText.size() == 2 * kProvinzenIT);

// Two-letter marks grouped by their first letter, then the one-letter marks.
constexpr std::array<std::string_view, 26> kUKGruppen{
    "ABDGJNOPRUVWY",
    "ABEFKOPST",
    "AEFGLS",
    "ABCDEFLMNOPRU",
    "ABCFGHJKLM",
    "AFNOPSTUVY",
    "AFGHJLMSW",
    "ABCDEKLMNSW",
    "ENPVWX",
    "ABC",
    "AEFGHJLNOPSTUVW",
    "ADEFHJKLMPQRST",
    "AEGHJKLOPQ",
    "ACDEGJKLMNOPQRSWXZ",
    "ABCDEFGHJKLMNOPQRSTUVWXZ",
    "AE",
    "ABCDEFGHJ",
    "ABCDOQ",
    "BCEGHJKLMOPQRSTUVWXYZ",
    "ACDEFGHJK",
    "ABC",
    "ABCDEFGHJKLMNP",
    "CDEGLOPQRTU",
    "A",
    "ABCDEGHJKLMNOPQRSTUVWXYZ",
    "ABCDEFGNOPQRST",
};
constexpr std::string_view kUKEinzeln = "ABCDEFGHJKLMNOPQRSTUVWXYZ";

struct UKMarken
{
    std::array<std::array<char, 2>, kHerdenkennungenUK> marke{};
    std::array<int, kHerdenkennungenUK> laenge{};
};

// The counter runs on through both loops, so the order gives the mark's number: "AA" is 1, "ZT"
// 285, "A" 286 and "Z" 310.
constexpr UKMarken bildeUKMarken()
{
    UKMarken m;
    int i = 0;
    for (int g = 0; g < 26; ++g) {
        for (const char zweiter : kUKGruppen[g]) {
            m.marke[i] = {static_cast<char>('A' + g), zweiter};
            m.laenge[i++] = 2;
        }
    }
    for (const char einzel : kUKEinzeln) {
        m.marke[i] = {einzel, ' '};
        m.laenge[i++] = 1;
    }
    return m;
}

constexpr UKMarken kUKMarken = bildeUKMarken();
// Pins the change from two-letter to one-letter marks, so that a letter lost or added in the
// groups stops the build.
static_assert(kUKMarken.laenge[284] == 2 && kUKMarken.laenge[285] == 1);

} // namespace

const LandEintrag *Land(int index)
{
    if (index < 1 || index > kLaenderAnzahl)
        return nullptr;
    return &kLaender[index - 1];
}

std::string_view LOMFehlerText(int code)
{
    if (code > 0 || -code >= static_cast<int>(kFehlerTexte.size()))
        return {};
    return kFehlerTexte[-code];
}

char PruefbuchstabeIE(int position)
{
    if (position < 1 || position > static_cast<int>(kPruefbuchstabenIE.size()))
        return 0;
    return kPruefbuchstabenIE[position - 1];
}

std::string_view ProvinzNameIT(int nummer)
{
    // Number 3 starts at offset 4 and gives "NO".
    if (nummer < 1 || nummer > kProvinzenIT)
        return {};
    return kProvinzenITText.substr(2 * (nummer - 1), 2);
}

int ProvinzIndexIT(std::string_view code)
{
    if (code.size() == 2) {
        for (int i = 1; i <= kProvinzenIT; ++i) {
            if (ProvinzNameIT(i) == code)
                return i;
        }
    }
    return lomProvinz;
}

std::string_view HerdenkennungUK(int nummer)
{
    if (nummer < 1 || nummer > kHerdenkennungenUK)
        return {};
    const auto &marke = kUKMarken.marke[nummer - 1];
    return std::string_view(marke.data(), kUKMarken.laenge[nummer - 1]);
}

int HerdenkennungIndexUK(std::string_view kennung)
{
    // The view's length takes part in the comparison, so "A" finds 286 and not "AA".
    for (int i = 1; i <= kHerdenkennungenUK; ++i) {
        if (HerdenkennungUK(i) == kennung)
            return i;
    }
    return lomProvinz;
}
