#pragma once

#include <cstdint>
#include <string_view>

// The tables of the ear-tag codecs: the 28 countries, the result codes and their texts, and the
// letter tables of Ireland, Italy and the United Kingdom.

struct LandEintrag
{
    std::string_view kuerzel; // letter code ("AT"; Greece "EL", United Kingdom "UK")
    int code; // ISO 3166 numeric code
    int alternativ; // code of the special number form; equal to code when there is none
};

inline constexpr int kLaenderAnzahl = 28;
inline constexpr std::int64_t kLandFaktor = 1'000'000'000'000; // LOM = code * 10^12 + number

// Country by its index 1..28 (the dispatch index); nullptr outside.
const LandEintrag *Land(int index);

// Result codes of the encoders.
enum LOMFehler : int {
    lomOk = 0,
    lomLeer = -1,
    lomZuKurz = -2,
    lomZuLang = -3,
    lomFalscheLaenge = -4,
    lomLandUnbekannt = -5,
    lomPruefziffer = -6,
    lomZifferErwartet = -7,
    lomNichtUnterstuetzt = -8,
    lomFalschesFormat = -9,
    lomWiederholung = -10,
    lomZeichen = -11,
    lomProvinz = -12,
    lomSerie = -13,
    lomPruefzifferFehlt = -14,
};

// The German text of a result code (empty for 0 and unknown codes).
std::string_view LOMFehlerText(int code);

// Check letters of the Irish letter form, positions 1..23; 0 outside.
char PruefbuchstabeIE(int position);
// Italian province: code of number 1..103 (empty outside), number of a code (-12 when missing).
std::string_view ProvinzNameIT(int nummer);
int ProvinzIndexIT(std::string_view code);
inline constexpr int kProvinzenIT = 103;
// UK herd marks: mark of number 1..310 (empty outside), number of a mark (-12 when missing).
std::string_view HerdenkennungUK(int nummer);
int HerdenkennungIndexUK(std::string_view kennung);
inline constexpr int kHerdenkennungenUK = 310;
// Codes of the UK special forms.
inline constexpr int kCodeUKHerde = 920;
inline constexpr int kCodeUKKurz = 921;
inline constexpr int kCodeUKLang = 922;
