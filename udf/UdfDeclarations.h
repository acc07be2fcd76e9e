#pragma once

#include <array>
#include <string_view>

// Every function of bovaro_udf as the database declares it. The exports take their buffer sizes
// from here, and a test renders this table into schema/objects/020-udf.sql and compares, so a
// result can never be longer than the buffer the server gives it.
namespace udf {

enum class Art {
    Text, // CSTRING(n) CHARACTER SET ISO8859_1 NULL: char *, nullptr for NULL
    Integer, // INTEGER by reference (NULL arrives as 0)
    Double, // DOUBLE PRECISION by reference (NULL arrives as 0)
    Timestamp, // TIMESTAMP NULL: ISC_TIMESTAMP *, nullptr for NULL
    Blob, // BLOB: the server's blob control structure
};

enum class Ergebnis {
    Puffer, // text into the out buffer, the last argument (RETURNS PARAMETER n); never NULL
    TextRef, // text from a per-thread slot (RETURNS CSTRING(n)); nullptr gives NULL
    Integer, // RETURNS INTEGER BY VALUE
    BigInt, // RETURNS BIGINT BY VALUE
    Timestamp, // from a per-thread slot (RETURNS TIMESTAMP); nullptr gives NULL
};

struct Argument
{
    Art art = Art::Integer;
    int groesse = 0; // characters of a text
};

struct Deklaration
{
    std::string_view name;
    int anzahl; // arguments, without the out buffer
    std::array<Argument, 3> argumente;
    Ergebnis ergebnis;
    int groesse = 0; // characters of a text result
};

namespace decl {
constexpr Argument text(int groesse)
{
    return {Art::Text, groesse};
}
inline constexpr Argument integer{Art::Integer, 0};
inline constexpr Argument dbl{Art::Double, 0};
inline constexpr Argument datum{Art::Timestamp, 0};
inline constexpr Argument blob{Art::Blob, 0};
} // namespace decl

inline constexpr std::string_view kModul = "bovaro_udf";

// In the order of the export table.
inline constexpr std::array<Deklaration, 34> kDeklarationen{{
    {"HVBO_STR_CAT", 2, {decl::text(1024), decl::text(1024)}, Ergebnis::Puffer, 2048},
    {"HVBO_GET_HOTSYNC", 0, {}, Ergebnis::Integer},
    {"HVBO_SET_HOTSYNC", 1, {decl::integer}, Ergebnis::Integer},
    {"HVBO_DATE_ADD", 3, {decl::datum, decl::integer, decl::integer}, Ergebnis::Timestamp},
    {"HVBO_BESAMUNGSSTATION", 1, {decl::text(40)}, Ergebnis::Puffer, 20},
    {"HVBO_CORRECTBNR", 1, {decl::text(40)}, Ergebnis::TextRef, 15},
    {"HVBO_MELDUNG_WERTE", 2, {decl::text(4000), decl::text(100)}, Ergebnis::Puffer, 1000},
    {"HVBO_HIT_MELDUNG_WERTE", 1, {decl::text(4000)}, Ergebnis::Puffer, 8000},
    {"HVBO_HIT_SCHWERE", 1, {decl::integer}, Ergebnis::Puffer, 20},
    {"HVBO_HIT_MELDUNG_DISP", 1, {decl::text(100)}, Ergebnis::Puffer, 100},
    {"HVBO_GESCHLECHT", 1, {decl::text(20)}, Ergebnis::Puffer, 20},
    {"EOL", 0, {}, Ergebnis::Puffer, 2},
    {"HVBO_BLOB_LEFT", 2, {decl::blob, decl::integer}, Ergebnis::Puffer, 4000},
    {"HVBO_SORT_WOCHENTAGE", 1, {decl::text(100)}, Ergebnis::Puffer, 20},
    {"HVBO_WOCHENTAG", 1, {decl::datum}, Ergebnis::Puffer, 20},
    {"HVBO_GET_FELD_PUR", 1, {decl::text(1000)}, Ergebnis::Puffer, 1000},
    {"HVBO_IS_SPEZIALFELD", 1, {decl::text(1000)}, Ergebnis::Integer},
    {"HVBO_GET_QUELLE", 1, {decl::text(1000)}, Ergebnis::Integer},
    {"HVBO_TERMIN_LAGE", 2, {decl::datum, decl::text(100)}, Ergebnis::Timestamp},
    {"HVBO_DEL_FELD", 1, {decl::text(4000)}, Ergebnis::Puffer, 4000},
    {"HVBO_GET_FELD", 1, {decl::text(4000)}, Ergebnis::Puffer, 4000},
    {"HVBO_HARNSTOFF", 2, {decl::integer, decl::integer}, Ergebnis::Puffer, 20},
    {"HVBO_FORMATINT", 1, {decl::integer}, Ergebnis::Puffer, 20},
    {"HVBO_DEBUG", 1, {decl::text(1000)}, Ergebnis::Puffer, 5},
    {"HVBO_FORMATFLOAT", 2, {decl::dbl, decl::text(50)}, Ergebnis::Puffer, 50},
    {"HVBO_FORMATZAHL", 2, {decl::integer, decl::integer}, Ergebnis::Puffer, 50},
    {"HVBO_DECODELOM", 1, {decl::text(30)}, Ergebnis::Puffer, 20},
    {"HVBO_ENCODELOM", 1, {decl::text(100)}, Ergebnis::BigInt},
    {"HVBO_FORMATBNR", 1, {decl::text(40)}, Ergebnis::Puffer, 20},
    {"HVBO_DATE2STR_HEUTE", 2, {decl::datum, decl::integer}, Ergebnis::Puffer, 10},
    {"HVBO_DATE2STR_FORMAT", 2, {decl::datum, decl::text(50)}, Ergebnis::Puffer, 15},
    {"HVBO_DATE2STRSHORT", 1, {decl::datum}, Ergebnis::Puffer, 8},
    {"HVBO_DATE2STR", 1, {decl::datum}, Ergebnis::Puffer, 10},
    {"HVBO_ALTER", 3, {decl::datum, decl::datum, decl::datum}, Ergebnis::Puffer, 15},
}};

// The declared size of a function's text result; fails to compile for an unknown name.
consteval int ergebnisGroesse(std::string_view name)
{
    for (const Deklaration &d : kDeklarationen) {
        if (d.name == name)
            return d.groesse;
    }
    throw "unknown server function";
}

} // namespace udf
