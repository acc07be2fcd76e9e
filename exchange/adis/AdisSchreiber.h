#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Writer of ADIS/ADED lines (ISO 11787): header, definition, request, value and end lines,
// appended to a list of lines the caller saves. Qt-free.
namespace adis {

using Zeilen = std::vector<std::string>;

// An item that is not in the table, or a value that does not fit its field. The message is
// German; nothing was appended.
class SchreibFehler : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

struct ItemFormat
{
    std::uint32_t ddnr = 0;
    int lange = 0;
    int aufloesung = 0;
};
// The width and decimals of an item from the writer's table; false when unknown.
bool itemFormat(std::uint32_t ddnr, ItemFormat &format);

// Local date and time of a written header.
struct Zeitpunkt
{
    int jahr = 2000, monat = 1, tag = 1, stunde = 0, minute = 0, sekunde = 0;
};

// Prefix, entity (6 digits), then per item: item (8), width (2), decimals (1).
void schreibeZeile(Zeilen &liste, std::string_view praefix, std::uint32_t entitaet,
    const std::vector<std::uint32_t> &items);
void schreibeDefinition(Zeilen &liste, std::uint32_t entitaet,
    const std::vector<std::uint32_t> &items); // "DN"
void schreibeAnfrage(Zeilen &liste, std::uint32_t entitaet,
    const std::vector<std::uint32_t> &items); // "RN"
// "DH" definition of entity 990001 and its "VH" value line.
void schreibeKopf(Zeilen &liste, const Zeitpunkt &jetzt, std::string_view programmVersion);
void schreibeEnde(Zeilen &liste); // "EN", "ZN"

// A value line: "VN", entity, then the values; each must fit its field.
struct Feld
{
    enum class Art : std::uint8_t { Zahl, Text } art = Art::Text;
    long long zahl = 0;
    std::string text;
    int lange = 0;
    static Feld Z(long long wert, int lange) { return {Art::Zahl, wert, {}, lange}; }
    static Feld T(std::string wert, int lange) { return {Art::Text, 0, std::move(wert), lange}; }
};
void schreibeWerte(Zeilen &liste, std::uint32_t entitaet, const std::vector<Feld> &felder);

// Zero-padded to the width ("-" first for a negative number); wider numbers are refused.
[[nodiscard]] std::string zahlFeld(long long wert, int lange);
// Blank-padded on the right; a longer text is refused.
[[nodiscard]] std::string textFeld(std::string_view wert, int lange);
// An amount in hundredths, rounded half away from zero (2.345 -> 235, -2.345 -> -235).
[[nodiscard]] long long hundertstel(double menge);
// Divides by 10 to the power of the item's decimals; an unknown item stays unchanged.
[[nodiscard]] double skaliere(std::uint32_t ddnr, double wert);
[[nodiscard]] std::string datum(int jahr, int monat, int tag); // yyyymmdd

} // namespace adis
