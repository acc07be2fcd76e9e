#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Reader of ADIS/ADED files (ISO 11787): definition lines ("D") declare, per entity number, the
// items of its value lines ("V") and their widths; the values stand in fixed-width columns.
// Qt-free, so the fuzz target links it alone. Values come back in Latin-1. Writers differ in
// their character set, so each row is judged on its own: a row as wide in bytes as its
// definition is cut by bytes, one that is as wide only in UTF-8 characters by characters; each
// value is read as UTF-8 when it is valid UTF-8, else as Windows-1252. A character Latin-1
// lacks becomes its nearest Latin-1 form or "?", and the value says it was changed.
// Reading stops at the first end-of-file line ("Z"): what follows it is no part of the file.
namespace adis {

enum class Status : std::uint8_t { Header, Normal, Sync, Faulty, Deletion }; // H N S F D

class Leser;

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

// One item of a definition: item number, width in characters, implied decimal places.
struct Definition
{
    std::uint32_t ddnr = 0;
    int lange = 0;
    int aufloesung = 0;
};

// How a value line's width compares with its definition.
enum class Laenge : std::uint8_t {
    Passend, // as wide in bytes
    Zeichen, // as wide in UTF-8 characters: its values are cut by characters
    ZuKurz,
    ZuLang,
    Abgeschnitten, // ended by a control character inside it (a TAB): the rest is another line
};

// Memory for large texts and row tables, in huge pages where the system offers them: a read
// walks through all of it, and with small pages the address translations cost more than the
// reading (nullptr when there is none). grosserSpeicherFrei takes the same size back.
void *grosserSpeicher(std::size_t bytes);
void grosserSpeicherFrei(void *p, std::size_t bytes);

template <typename T> struct GrosserAllokator
{
    using value_type = T;
    static constexpr std::size_t kAb = 4 * 1024 * 1024; // smaller ones come from the heap
    GrosserAllokator() = default;
    template <typename U> GrosserAllokator(const GrosserAllokator<U> &) { }
    T *allocate(std::size_t n)
    {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kAb)
            return std::allocator<T>().allocate(n);
        void *p = grosserSpeicher(bytes);
        if (!p)
            throw std::bad_alloc();
        return static_cast<T *>(p);
    }
    void deallocate(T *p, std::size_t n)
    {
        if (n * sizeof(T) < kAb)
            std::allocator<T>().deallocate(p, n);
        else
            grosserSpeicherFrei(p, n * sizeof(T));
    }
    template <typename U> bool operator==(const GrosserAllokator<U> &) const { return true; }
};

// One value line: where its values start, and its status.
struct Zeile
{
    const char *werte = nullptr; // the line's ninth character (or its end, for a short line)
    std::uint32_t laenge = 0; // bytes from there to the end of the line
    Status status = Status::Normal;
    Laenge art = Laenge::Passend;
    int userInfo = 0;
    std::uint32_t nr = 0; // 1-based line number in the file (as an editor counts them)
    // Its values are those the definition gives it.
    [[nodiscard]] bool gueltig() const { return art == Laenge::Passend || art == Laenge::Zeichen; }
};

// A run of value lines of one section in the text: the lines in it that are valid value lines
// of the section's entity are its rows erste .. erste + anzahl - 1.
struct Block
{
    const char *anfang = nullptr;
    const char *ende = nullptr;
    std::uint32_t erste = 0;
    std::uint32_t anzahl = 0;
    int userInfo = 0;
    long long nr = 0; // line number of anfang
};

// One definition with its value lines, in file order. The rows are kept as runs of the text
// and cut into lines when first asked for (Datei::zeile).
struct Abschnitt
{
    std::uint32_t ddnr = 0; // entity number
    Status status = Status::Normal;
    std::string def; // the definition line from its ninth character (recognises a repeat)
    std::vector<Definition> definition;
    std::vector<Block> bloecke;
    std::size_t breite = 0; // the definition's width in characters
    std::vector<std::uint32_t> versatz; // where each item starts in a row, in characters
    std::uint32_t anzahl = 0; // value rows
    [[nodiscard]] std::size_t zeilen() const { return anzahl; }

private:
    friend class Datei;
    friend class Leser;
    // Rows are mostly read one after the other: the row read last and where the next one
    // starts are kept, so reading them in order cuts each line once and keeps no table. Any
    // other order builds the table of all rows once (m_zeilen).
    struct Zeiger
    {
        std::uint32_t index = 0xFFFFFFFFu; // none yet
        std::size_t block = 0;
        std::uint32_t imBlock = 0; // rows of the block up to and with this one
        const char *weiter = nullptr; // where the search for the next row starts
        long long nr = 0; // line number at weiter
        char entitaet[6] = {}; // the section's entity in six digits
        Zeile zeile;
    };
    mutable Zeiger m_zeiger;
    mutable std::vector<Zeile, GrosserAllokator<Zeile>> m_zeilen;
    mutable std::vector<ElementTyp> m_typen; // of the items, for the type table m_typenStand
    mutable std::uint64_t m_typenStand = 0;
    // Values are mostly asked for item after item: the field after the one found last is
    // tried first, unless an item is defined twice (the first of them counts).
    mutable std::size_t m_naechstesFeld = 0;
    mutable bool m_doppelt = true; // set with m_typen
    // The field of an item (definition.size() when the section has none); only after m_typen
    // was set, which has as many entries as definition.
    [[nodiscard]] std::size_t feldVon(std::uint32_t item) const
    {
        const std::size_t n = m_typen.size();
        std::size_t feld = m_naechstesFeld;
        if (m_doppelt || feld >= n || definition[feld].ddnr != item) {
            feld = 0;
            while (feld < n && definition[feld].ddnr != item)
                ++feld;
            if (feld == n)
                return n;
        }
        m_naechstesFeld = feld + 1;
        return feld;
    }
};

// A row in file order across sections.
struct SortInfo
{
    int abschnitt = 0;
    int zeile = 0;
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
        EndeFehlt, // no end-of-file line ("Z") and the last line is cut: the file is cut
        Abgebrochen, // more than 9 bad lines in a row: everything read was discarded
        OhneEndezeile, // no end-of-file line: whether the file is whole cannot be told
        ZuLang, // a value line longer than its definition
    };
    Art art;
    long long zeile = 0; // 1-based line number in the file, 0 for the whole file
    std::uint32_t entitaet = 0; // of a definition or value line, 0 when none
    [[nodiscard]] std::string text() const; // German, with the line number
};

// The read data of one or more files. The text stays in memory (a copy of the file or of the
// text given); rows point into it and values are cut out on access. Not to be
// read from two threads at once (rows are cut into lines on first access).
class Datei
{
public:
    Datei();
    ~Datei();
    Datei(Datei &&) noexcept;
    Datei &operator=(Datei &&) noexcept;

    std::vector<Abschnitt> abschnitte; // in the order they were first defined
    std::vector<Hinweis> hinweise;

    void leeren();
    [[nodiscard]] bool leer() const { return abschnitte.empty(); }

    // Every value row in file order.
    [[nodiscard]] std::vector<SortInfo> sortierung() const;
    [[nodiscard]] std::size_t zeilenGesamt() const;
    // Indices of the sections of an entity, in array order.
    [[nodiscard]] std::vector<int> abschnitteVon(std::uint32_t ddnr) const;
    // Rows of all sections of an entity.
    [[nodiscard]] std::size_t zeilenVon(std::uint32_t ddnr) const;
    // Position of the item in the section's definition (the first match), -1 when undefined.
    [[nodiscard]] int feldIndex(int abschnitt, std::uint32_t item) const;
    [[nodiscard]] Zeile zeile(int abschnitt, int zeile) const
    {
        return zeileIn(abschnitte.at(static_cast<std::size_t>(abschnitt)), zeile);
    }
    // The raw value of field feld of a row, as wide as the definition (shorter at a short line).
    [[nodiscard]] std::string_view roh(int abschnitt, int zeile, int feld) const;

    struct Intern;
    [[nodiscard]] Intern &intern() { return *d; }

private:
    friend class Leser;
    static std::string_view feldIn(const Abschnitt &a, const Zeile &z, std::size_t feld)
    {
        if (z.art == Laenge::Zeichen) [[unlikely]]
            return feldInZeichen(a, z, feld);
        const std::size_t pos = a.versatz[feld];
        if (pos >= z.laenge)
            return {};
        const auto lange = static_cast<std::size_t>(a.definition[feld].lange);
        return std::string_view(z.werte + pos, std::min<std::size_t>(lange, z.laenge - pos));
    }
    // The same in a row whose widths count UTF-8 characters.
    static std::string_view feldInZeichen(const Abschnitt &a, const Zeile &z, std::size_t feld);
    static const Zeile &zeileIn(const Abschnitt &a, int zeile)
    {
        if (static_cast<std::uint32_t>(zeile) == a.m_zeiger.index)
            return a.m_zeiger.zeile;
        if (a.m_zeilen.size() == a.anzahl && a.anzahl > 0)
            return a.m_zeilen.at(static_cast<std::size_t>(zeile));
        return zeileSuchen(a, zeile);
    }
    // The row after the one read last, the first row, or else from the table of all rows.
    static const Zeile &zeileSuchen(const Abschnitt &a, int zeile);
    std::unique_ptr<Intern> d;
};

// Reads files into a Datei. One instance holds the item types and the formats; reads keep no
// state of their own between calls, so instances may be used on any number of threads.
class Leser
{
public:
    explicit Leser(ElementTypen typen = {}, Formate formate = kDeutsch);

    void setElementTypen(ElementTypen typen)
    {
        m_typen = std::move(typen);
        m_stand = neuerStand();
    }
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
    // The same, keeping the text without a copy.
    void lesenText(
        std::string &&inhalt, Datei &daten, bool anhaengen = false, int userInfo = 0) const;
    void lesenText(const char *inhalt, Datei &daten, bool anhaengen = false, int userInfo = 0) const
    {
        lesenText(std::string_view(inhalt), daten, anhaengen, userInfo);
    }

    // The formatted value of an item in a row, in Latin-1; false when the section does not
    // define the item or the value is empty or only question marks (the format's unknown value)
    // or only "|" (a writer's filler for the same). geaendert (when given) tells whether a
    // character Latin-1 lacks was replaced.
    bool wert(const Datei &daten, int abschnitt, int zeile, std::uint32_t item, std::string &wert,
        bool *geaendert = nullptr) const;
    // The trimmed value as the file has it, in UTF-8 (to name a changed value).
    [[nodiscard]] std::string original(
        const Datei &daten, int abschnitt, int zeile, std::uint32_t item) const;
    // Formats one raw value of an item definition (trimmed first).
    [[nodiscard]] std::string formatiere(std::string_view roh, const Definition &def) const;

private:
    static std::uint64_t neuerStand();
    // The types of a section's items, looked up once per section and type table.
    const std::vector<ElementTyp> &typenVon(const Abschnitt &a) const
    {
        if (a.m_typenStand != m_stand || a.m_typen.size() != a.definition.size()) [[unlikely]]
            typenSuchen(a);
        return a.m_typen;
    }
    void typenSuchen(const Abschnitt &a) const;
    // Formats a trimmed value into ziel; a number is padded to its width only with auffuellen.
    // True when ziel is a formatted number, date or time: digits, known and plain ASCII.
    bool formatiereIn(std::string_view w, const Definition &def, ElementTyp typ, bool auffuellen,
        std::string &ziel) const;

    ElementTypen m_typen;
    Formate m_formate;
    bool m_ohrmarken = false;
    bool m_formatieren = true;
    std::uint64_t m_stand = neuerStand(); // names this type table in the sections' caches
};

} // namespace adis
