#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Reader of ADIS/ADED files (ISO 11787): definition lines ("D") declare, per entity number, the
// items of its value lines ("V") and their widths; the values stand in fixed-width columns.
// Qt-free, so the fuzz target links it alone. Text is 8-bit (Latin-1), as the files are.
namespace adis {

enum class Status : std::uint8_t { Header, Normal, Sync, Faulty, Deletion }; // H N S F D

// One item of a definition: item number, width in characters, implied decimal places.
struct Definition
{
    std::uint32_t ddnr = 0;
    int lange = 0;
    int aufloesung = 0;
};

// One value line: where its values start in the file's text, and its status.
struct Zeile
{
    std::size_t anfang = 0; // offset of the line's ninth character in Datei::text
    std::uint32_t laenge = 0; // characters from there to the end of the line
    Status status = Status::Normal;
    int userInfo = 0;
};

// One definition with its value lines, in file order.
struct Abschnitt
{
    std::uint32_t ddnr = 0; // entity number
    Status status = Status::Normal;
    std::string def; // the definition line from its ninth character (recognises a repeat)
    std::vector<Definition> definition;
    std::vector<Zeile> inhalt;
};

// A row in file order across sections.
struct SortInfo
{
    int abschnitt = 0;
    int zeile = 0;
};

enum class ElementTyp : std::uint8_t {
    Alphanumerisch,
    Datum,
    Numerisch,
    Zeit,
    Codeset,
    Header,
    Stier,
    BetriebNr,
    Ohrnummer,
};
// Known items and their types; an item not in the table counts as Alphanumerisch.
using ElementTypen = std::unordered_map<std::uint32_t, ElementTyp>;

// The one place of the German formats of formatted values.
struct Formate
{
    char datum = '.'; // dd.mm.yyyy
    char zeit = ':'; // hh:mm:ss
    char dezimal = ','; // 12,5
};
inline constexpr Formate kDeutsch{};

// What the reader noticed besides reading; the caller decides what it refuses.
struct Hinweis
{
    enum class Art : std::uint8_t {
        DefinitionFehlerhaft, // an item group that is no number, a width of 0, a broken rest
        ZeileUngueltig, // unknown kind or status letter, a control character, an empty end
        OhneDefinition, // a value line before any definition of its entity
        ZuKurz, // a value line shorter than its definition
        EndeFehlt, // the file does not end with an end-of-file line ("Z")
        Abgebrochen, // more than 9 bad lines in a row: everything read was discarded
    };
    Art art;
    long long zeile = 0; // 1-based line number in the file, 0 for the whole file
    [[nodiscard]] std::string text() const; // German, with the line number
};

// The read data of one or more files. Values are taken out of the kept text on access.
class Datei
{
public:
    std::vector<Abschnitt> abschnitte; // in the order they were first defined
    std::vector<SortInfo> sortierung; // every value row in file order
    std::vector<Hinweis> hinweise;
    std::string text; // the files' text the rows point into

    void leeren();
    [[nodiscard]] bool leer() const { return abschnitte.empty(); }

    // Indices of the sections of an entity, in array order.
    [[nodiscard]] std::vector<int> abschnitteVon(std::uint32_t ddnr) const;
    // Rows of all sections of an entity.
    [[nodiscard]] std::size_t zeilenVon(std::uint32_t ddnr) const;
    // Position of the item in the section's definition (the first match), -1 when undefined.
    [[nodiscard]] int feldIndex(int abschnitt, std::uint32_t item) const;
    // The raw value of field feld of a row, as wide as the definition (shorter at a short line).
    [[nodiscard]] std::string_view roh(int abschnitt, int zeile, int feld) const;
};

// Reads files into a Datei. One instance holds the item types and the formats; reads keep no
// state of their own between calls, so instances may be used on any number of threads.
class Leser
{
public:
    explicit Leser(ElementTypen typen = {}, Formate formate = kDeutsch);

    void setElementTypen(ElementTypen typen) { m_typen = std::move(typen); }
    [[nodiscard]] const ElementTypen &elementTypen() const { return m_typen; }
    [[nodiscard]] ElementTyp typ(std::uint32_t item) const;

    // Ear-tag items are put into their printed form when the codec accepts them.
    void setOhrmarkenNormalisieren(bool an) { m_ohrmarken = an; }
    // Formatting by item type (on by default); off, values come back trimmed only.
    void setFormatieren(bool an) { m_formatieren = an; }

    // Reads the file. Without anhaengen, daten is emptied first. False only when the file
    // cannot be opened (daten then stays as it was).
    bool lesen(
        const std::string &pfad, Datei &daten, bool anhaengen = false, int userInfo = 0) const;
    // The same for text in memory (an archive entry, a fuzz input).
    void lesenText(
        std::string_view inhalt, Datei &daten, bool anhaengen = false, int userInfo = 0) const;

    // The formatted value of an item in a row; false when the section does not define the
    // item or the value is empty or only question marks (the format's unknown value).
    bool wert(
        const Datei &daten, int abschnitt, int zeile, std::uint32_t item, std::string &wert) const;
    // Formats one raw value of an item definition (trimmed first).
    [[nodiscard]] std::string formatiere(std::string_view roh, const Definition &def) const;

private:
    ElementTypen m_typen;
    Formate m_formate;
    bool m_ohrmarken = false;
    bool m_formatieren = true;
};

} // namespace adis
