#include "exchange/adis/AdisAded.h"

#include "common/LomCoder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace adis {

namespace {

// More bad lines in a row than this and the file is taken as not recognised.
constexpr int kMaxSchlechteZeilen = 9;
// Notes kept per read; a file of garbage must not fill the memory with them.
constexpr std::size_t kMaxHinweise = 1000;

bool istZiffer(char c)
{
    return c >= '0' && c <= '9';
}

std::string_view trimme(std::string_view s)
{
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

// Three parts of a date or time joined by its separator.
std::string verbinde(std::string_view a, std::string_view b, std::string_view c, char trenner)
{
    std::string s;
    s.reserve(a.size() + b.size() + c.size() + 2);
    s.append(a).push_back(trenner);
    s.append(b).push_back(trenner);
    s.append(c);
    return s;
}

bool nurZiffern(std::string_view s)
{
    return std::all_of(s.begin(), s.end(), istZiffer);
}

// Digits only, fitting 64 bits; false otherwise.
bool ziffernZahl(std::string_view s, unsigned long long &wert)
{
    wert = 0;
    for (char c : s) {
        if (!istZiffer(c))
            return false;
        const unsigned d = static_cast<unsigned>(c - '0');
        if (wert > (std::numeric_limits<unsigned long long>::max() - d) / 10)
            return false;
        wert = wert * 10 + d;
    }
    return true;
}

// An integer with optional blanks before it and an optional sign; false when it is none.
bool ganzzahl(std::string_view s, long long &wert)
{
    wert = 0;
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    bool negativ = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negativ = s.front() == '-';
        s.remove_prefix(1);
    }
    unsigned long long u = 0;
    if (s.empty() || !ziffernZahl(s, u))
        return false;
    const unsigned long long grenze = negativ
        ? static_cast<unsigned long long>(std::numeric_limits<long long>::max()) + 1
        : static_cast<unsigned long long>(std::numeric_limits<long long>::max());
    if (u > grenze)
        return false;
    wert = negativ ? static_cast<long long>(0 - u) : static_cast<long long>(u);
    return true;
}

long long zahlOderNull(std::string_view s)
{
    long long w = 0;
    return ganzzahl(s, w) ? w : 0;
}

Status statusVon(char c, bool &gueltig)
{
    gueltig = true;
    switch (c) {
    case 'H':
        return Status::Header;
    case 'N':
        return Status::Normal;
    case 'S':
        return Status::Sync;
    case 'F':
        return Status::Faulty;
    case 'D':
        return Status::Deletion;
    default:
        gueltig = false;
        return Status::Normal;
    }
}

// The first byte below 32 at or after von, or bis. Eight bytes at a time: the files are long
// runs of printable text.
const char *ersteSteuerung(const char *von, const char *bis)
{
    constexpr std::uint64_t k01 = 0x0101010101010101ULL;
    constexpr std::uint64_t k80 = 0x8080808080808080ULL;
    const char *i = von;
    while (bis - i >= 8) {
        std::uint64_t x;
        std::memcpy(&x, i, 8);
        // A byte below 32 (0x20) gives its high bit here; bytes of 0x80 and more are masked out.
        if (((x - k01 * 0x20) & ~x & k80) != 0)
            break;
        i += 8;
    }
    while (i < bis && static_cast<unsigned char>(*i) >= 32)
        ++i;
    return i;
}

// Splits text into lines as the format reads them: line ends (CR, LF) before a line are
// skipped; a line ends at CR or LF, or is cut at any other control character (then invalid, and
// what follows starts the next line). f(line, length, cut) for each line.
template <typename F> void jedeZeileIn(const char *von, const char *bis, F &&f)
{
    const char *i = von;
    for (;;) {
        while (i < bis && (*i == '\r' || *i == '\n'))
            ++i;
        if (i >= bis)
            return;
        // A line stops at its first control character: one pass over the text, whatever the
        // line ends are (CR alone too).
        const char *stop = ersteSteuerung(i, bis);
        const bool abgeschnitten = stop < bis && *stop != '\r' && *stop != '\n';
        if (!f(i, static_cast<std::size_t>(stop - i), abgeschnitten))
            return;
        i = stop < bis ? stop + 1 : bis;
    }
}

bool entitaet(std::string_view zeile, std::uint32_t &ddnr)
{
    ddnr = static_cast<std::uint32_t>(
        std::clamp<long long>(zahlOderNull(zeile.substr(2, 6)), 0, 0xFFFFFFFFLL));
    return true;
}

struct SortBlock
{
    int abschnitt;
    std::uint32_t erste;
    std::uint32_t anzahl;
};

} // namespace

// The texts are copies, never mappings: a file rewritten by its writer after the read must not
// take the rows away under the reader.
struct Datei::Intern
{
    std::vector<std::unique_ptr<std::string>> texte;
    std::vector<SortBlock> sortierung;
};

namespace {

struct Lauf
{
    Datei &daten;
    Datei::Intern &intern;
    int userInfo;
    int schlechte = 0;
    long long zeileNr = 0;
    bool ende = false; // the end-of-file line was read
    bool letzteZuKurz = false; // the last line read was a value line shorter than its definition
    const char *letztesEnde = nullptr; // where the last line read ends
    // Entity -> its newest section; (entity, definition text) -> section, for repeats.
    std::unordered_map<std::uint32_t, int> neuester;
    std::unordered_map<std::string, int> definitionen;
    std::uint32_t cacheDDNr = 0;
    int cacheIndex = -1;
    int letzterAbschnitt = -1; // the section of the last value line of this read
    char letzteEntitaet[6] = {0, 0, 0, 0, 0, 0};
    std::uint32_t letzteDDNr = 0;

    void hinweis(Hinweis::Art art, long long zeile, std::uint32_t entitaet = 0)
    {
        if (daten.hinweise.size() < kMaxHinweise)
            daten.hinweise.push_back({art, zeile, entitaet});
    }

    static std::string schluessel(std::uint32_t ddnr, std::string_view def)
    {
        std::string s = std::to_string(ddnr);
        s += '|';
        s += def;
        return s;
    }

    void vorbereiten()
    {
        for (int i = 0; i < static_cast<int>(daten.abschnitte.size()); ++i) {
            const Abschnitt &a = daten.abschnitte[static_cast<std::size_t>(i)];
            neuester[a.ddnr] = i;
            definitionen.emplace(schluessel(a.ddnr, a.def), i);
        }
    }

    void definition(std::string_view zeile, std::uint32_t ddnr, Status status)
    {
        const std::string_view def = zeile.size() > 8 ? zeile.substr(8) : std::string_view();
        std::string key = schluessel(ddnr, def);
        if (definitionen.find(key) == definitionen.end()) {
            Abschnitt a;
            a.ddnr = ddnr;
            a.status = status;
            a.def = std::string(def);
            bool fehlerhaft = false;
            const std::size_t anzahl = def.size() / 11;
            a.definition.reserve(anzahl);
            for (std::size_t g = 0; g < anzahl; ++g) {
                const std::string_view gruppe = def.substr(g * 11, 11);
                unsigned long long nr = 0, lange = 0, aufl = 0;
                const bool ok = ziffernZahl(gruppe.substr(2, 6), nr)
                    && ziffernZahl(gruppe.substr(8, 2), lange)
                    && ziffernZahl(gruppe.substr(10, 1), aufl);
                // Each part counts as 0 when it is no number.
                Definition d;
                d.ddnr = static_cast<std::uint32_t>(
                    std::clamp<long long>(zahlOderNull(gruppe.substr(2, 6)), 0, 999999));
                d.lange = std::max(0, static_cast<int>(zahlOderNull(gruppe.substr(8, 2))));
                d.aufloesung = std::max(0, static_cast<int>(zahlOderNull(gruppe.substr(10, 1))));
                if (!ok || d.lange == 0 || d.aufloesung > d.lange)
                    fehlerhaft = true;
                a.breite += static_cast<std::size_t>(d.lange);
                a.definition.push_back(d);
            }
            if (!trimme(def.substr(anzahl * 11)).empty())
                fehlerhaft = true;
            if (fehlerhaft)
                hinweis(Hinweis::Art::DefinitionFehlerhaft, zeileNr, ddnr);
            const int index = static_cast<int>(daten.abschnitte.size());
            daten.abschnitte.push_back(std::move(a));
            definitionen.emplace(std::move(key), index);
            neuester[ddnr] = index;
            if (cacheDDNr == ddnr)
                cacheIndex = index;
        }
        schlechte = 0;
    }

    void wert(const char *linie, std::size_t laenge, std::uint32_t ddnr)
    {
        int index = -1;
        if (cacheIndex >= 0 && cacheDDNr == ddnr) {
            index = cacheIndex;
        } else {
            const auto it = neuester.find(ddnr);
            if (it != neuester.end()) {
                index = it->second;
                cacheDDNr = ddnr;
                cacheIndex = index;
            }
        }
        if (index < 0) {
            hinweis(Hinweis::Art::OhneDefinition, zeileNr, ddnr);
            ++schlechte;
            return;
        }
        Abschnitt &a = daten.abschnitte[static_cast<std::size_t>(index)];
        if (index == letzterAbschnitt && !a.bloecke.empty()) {
            Block &b = a.bloecke.back();
            b.ende = linie + laenge;
            ++b.anzahl;
            ++intern.sortierung.back().anzahl;
        } else {
            a.bloecke.push_back({linie, linie + laenge, a.anzahl, 1, userInfo});
            intern.sortierung.push_back({index, a.anzahl, 1});
            letzterAbschnitt = index;
        }
        ++a.anzahl;
        letzteZuKurz = laenge < 8 + a.breite;
        if (letzteZuKurz)
            hinweis(Hinweis::Art::ZuKurz, zeileNr, ddnr);
        else if (laenge > 8 + a.breite)
            hinweis(Hinweis::Art::ZuLang, zeileNr, ddnr);
        schlechte = 0;
    }

    // One line (no control characters in it); false when it is invalid.
    bool zeile(const char *linie, std::size_t laenge)
    {
        const std::string_view s(linie, laenge);
        if (!s.empty() && s[0] == 'Z') {
            ende = true;
            return true;
        }
        if (s.size() < 2)
            return false;
        const char art = s[0];
        if (art != 'D' && art != 'V' && art != 'E' && art != 'C' && art != 'Z')
            return false;
        bool gueltig = false;
        const Status status = statusVon(s[1], gueltig);
        if (!gueltig)
            return false;
        if (art != 'D' && art != 'V')
            return true;
        // Most lines name the entity of the line before.
        std::uint32_t ddnr = letzteDDNr;
        if (s.size() < 8 || std::memcmp(letzteEntitaet, linie + 2, 6) != 0) {
            entitaet(s, ddnr);
            if (s.size() >= 8) {
                std::memcpy(letzteEntitaet, linie + 2, 6);
                letzteDDNr = ddnr;
            } else {
                letzteEntitaet[0] = 0;
            }
        }
        if (art == 'D')
            definition(s, ddnr, status);
        else
            wert(linie, laenge, ddnr);
        return true;
    }

    // False when the read ended with too many bad lines.
    bool alle(const char *von, const char *bis)
    {
        bool gut = true;
        jedeZeileIn(von, bis, [&](const char *linie, std::size_t laenge, bool abgeschnitten) {
            ++zeileNr;
            letzteZuKurz = false;
            letztesEnde = linie + laenge;
            if (abgeschnitten || !zeile(linie, laenge)) {
                hinweis(Hinweis::Art::ZeileUngueltig, zeileNr);
                if (++schlechte > kMaxSchlechteZeilen) {
                    gut = false;
                    return false;
                }
            }
            return !ende;
        });
        return gut;
    }
};

// What the bytes are as UTF-8: none (not valid, or plain ASCII), Latin1 (valid, and every
// character fits into Latin-1), Mehr (valid, with characters beyond).
enum class Utf8 : std::uint8_t { Nein, Latin1, Mehr };

Utf8 utf8Art(const unsigned char *i, const unsigned char *bis)
{
    Utf8 art = Utf8::Nein;
    while (i < bis) {
        const unsigned char c = *i;
        if (c < 0x80) {
            ++i;
            continue;
        }
        int folge = 0;
        std::uint32_t cp = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            folge = 1;
            cp = c & 0x1Fu;
        } else if (c >= 0xE0 && c <= 0xEF) {
            folge = 2;
            cp = c & 0x0Fu;
        } else if (c >= 0xF0 && c <= 0xF4) {
            folge = 3;
            cp = c & 0x07u;
        } else {
            return Utf8::Nein;
        }
        if (bis - i <= folge)
            return Utf8::Nein;
        for (int k = 1; k <= folge; ++k) {
            if ((i[k] & 0xC0) != 0x80)
                return Utf8::Nein;
            cp = (cp << 6) | (i[k] & 0x3Fu);
        }
        // Overlong forms, surrogates and code points beyond Unicode are no UTF-8.
        if ((folge == 2 && cp < 0x800) || (folge == 3 && (cp < 0x10000 || cp > 0x10FFFF))
            || (cp >= 0xD800 && cp <= 0xDFFF))
            return Utf8::Nein;
        if (cp > 0xFF)
            art = Utf8::Mehr;
        else if (art == Utf8::Nein)
            art = Utf8::Latin1;
        i += folge + 1;
    }
    return art;
}

// UTF-8 of Latin-1 characters to Latin-1, in place (the text only gets shorter).
void alsLatin1(std::string &text)
{
    std::size_t z = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0xC2 && c <= 0xC3 && i + 1 < text.size()) {
            text[z++] = static_cast<char>(
                ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu));
            ++i;
        } else {
            text[z++] = text[i];
        }
    }
    text.resize(z);
}

void lies(std::unique_ptr<std::string> text, Datei &daten, int userInfo)
{
    Lauf lauf{daten, daten.intern(), userInfo};
    // The widths of the definitions count characters: a UTF-8 file is read by characters.
    const auto *roh = reinterpret_cast<const unsigned char *>(text->data());
    switch (utf8Art(roh, roh + text->size())) {
    case Utf8::Nein:
        break;
    case Utf8::Latin1:
        alsLatin1(*text);
        break;
    case Utf8::Mehr:
        daten.abschnitte.clear();
        daten.intern().sortierung.clear();
        lauf.hinweis(Hinweis::Art::Zeichensatz, 0);
        return;
    }
    const char *von = text->data();
    const char *bis = von + text->size();
    daten.intern().texte.push_back(std::move(text));
    lauf.vorbereiten();
    if (!lauf.alle(von, bis)) {
        daten.abschnitte.clear();
        daten.intern().sortierung.clear();
        lauf.hinweis(Hinweis::Art::Abgebrochen, lauf.zeileNr);
        return;
    }
    // Without an end line the file is cut only where it shows it: its last line has no line
    // end or is shorter than its definition. Some writers leave the end line out.
    if (!lauf.ende) {
        const bool abgeschnitten = lauf.letztesEnde == bis || lauf.letzteZuKurz;
        lauf.hinweis(abgeschnitten ? Hinweis::Art::EndeFehlt : Hinweis::Art::OhneEndezeile, 0);
    }
}

} // namespace

std::string Hinweis::text() const
{
    std::string s;
    if (zeile > 0)
        s = "Zeile " + std::to_string(zeile) + ": ";
    switch (art) {
    case Art::DefinitionFehlerhaft:
        return s + "Die Definition ist fehlerhaft.";
    case Art::ZeileUngueltig:
        return s + "Die Zeile ist ungültig.";
    case Art::OhneDefinition:
        return s + "Für diese Werte fehlt die Definition.";
    case Art::ZuKurz:
        return s + "Die Zeile ist kürzer als ihre Definition.";
    case Art::EndeFehlt:
        return s + "Die Datei ist unvollständig, die Endezeile fehlt.";
    case Art::Abgebrochen:
        return s + "Zu viele ungültige Zeilen hintereinander, die Daten wurden nicht erkannt.";
    case Art::OhneEndezeile:
        return s + "Die Endezeile fehlt, die Datei ist aber vollständig.";
    case Art::ZuLang:
        return s + "Die Zeile ist länger als ihre Definition.";
    case Art::Zeichensatz:
        return s
            + "Die Datei ist in UTF-8 geschrieben und enthält Zeichen, die nicht "
              "eingelesen werden können.";
    }
    return s;
}

Datei::Datei()
    : d(std::make_unique<Intern>())
{
}
Datei::~Datei() = default;
Datei::Datei(Datei &&) noexcept = default;
Datei &Datei::operator=(Datei &&) noexcept = default;

void Datei::leeren()
{
    abschnitte.clear();
    hinweise.clear();
    d = std::make_unique<Intern>();
}

std::vector<SortInfo> Datei::sortierung() const
{
    std::vector<SortInfo> ergebnis;
    ergebnis.reserve(zeilenGesamt());
    for (const SortBlock &b : d->sortierung)
        for (std::uint32_t i = 0; i < b.anzahl; ++i)
            ergebnis.push_back({b.abschnitt, static_cast<int>(b.erste + i)});
    return ergebnis;
}

std::size_t Datei::zeilenGesamt() const
{
    std::size_t n = 0;
    for (const Abschnitt &a : abschnitte)
        n += a.anzahl;
    return n;
}

std::vector<int> Datei::abschnitteVon(std::uint32_t ddnr) const
{
    std::vector<int> ergebnis;
    for (std::size_t i = 0; i < abschnitte.size(); ++i)
        if (abschnitte[i].ddnr == ddnr)
            ergebnis.push_back(static_cast<int>(i));
    return ergebnis;
}

std::size_t Datei::zeilenVon(std::uint32_t ddnr) const
{
    std::size_t n = 0;
    for (const Abschnitt &a : abschnitte)
        if (a.ddnr == ddnr)
            n += a.anzahl;
    return n;
}

int Datei::feldIndex(int abschnitt, std::uint32_t item) const
{
    if (abschnitt < 0 || static_cast<std::size_t>(abschnitt) >= abschnitte.size())
        return -1;
    const auto &def = abschnitte[static_cast<std::size_t>(abschnitt)].definition;
    for (std::size_t i = 0; i < def.size(); ++i)
        if (def[i].ddnr == item)
            return static_cast<int>(i);
    return -1;
}

const Zeile &Datei::zeile(int abschnitt, int zeile) const
{
    const Abschnitt &a = abschnitte.at(static_cast<std::size_t>(abschnitt));
    if (a.m_zeilen.size() != a.anzahl) {
        // Cut the section's runs into its rows: the valid value lines of its entity.
        a.m_zeilen.clear();
        a.m_zeilen.reserve(a.anzahl);
        for (const Block &b : a.bloecke) {
            std::uint32_t gefunden = 0;
            jedeZeileIn(
                b.anfang, b.ende, [&](const char *linie, std::size_t laenge, bool abgeschnitten) {
                    bool gueltig = false;
                    std::uint32_t ddnr = 0;
                    if (!abgeschnitten && laenge >= 2 && linie[0] == 'V') {
                        const Status status = statusVon(linie[1], gueltig);
                        if (gueltig && entitaet(std::string_view(linie, laenge), ddnr)
                            && ddnr == a.ddnr) {
                            Zeile z;
                            z.werte = laenge > 8 ? linie + 8 : linie + laenge;
                            z.laenge = laenge > 8 ? static_cast<std::uint32_t>(laenge - 8) : 0;
                            z.status = status;
                            z.userInfo = b.userInfo;
                            a.m_zeilen.push_back(z);
                            ++gefunden;
                        }
                    }
                    return gefunden < b.anzahl;
                });
        }
    }
    return a.m_zeilen.at(static_cast<std::size_t>(zeile));
}

std::string_view Datei::roh(int abschnitt, int zeile, int feld) const
{
    const Abschnitt &a = abschnitte.at(static_cast<std::size_t>(abschnitt));
    const Zeile &z = this->zeile(abschnitt, zeile);
    std::size_t pos = 0;
    for (int i = 0; i < feld; ++i)
        pos += static_cast<std::size_t>(a.definition[static_cast<std::size_t>(i)].lange);
    if (pos >= z.laenge)
        return {};
    const std::size_t n = std::min<std::size_t>(
        static_cast<std::size_t>(a.definition.at(static_cast<std::size_t>(feld)).lange),
        z.laenge - pos);
    return std::string_view(z.werte + pos, n);
}

Leser::Leser(ElementTypen typen, Formate formate)
    : m_typen(std::move(typen))
    , m_formate(formate)
{
}

ElementTyp Leser::typ(std::uint32_t item) const
{
    const auto it = m_typen.find(item);
    return it == m_typen.end() ? ElementTyp::Alphanumerisch : it->second;
}

bool Leser::lesen(const std::string &pfad, Datei &daten, bool anhaengen, int userInfo) const
{
    const int fd = ::open(pfad.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    // Read to its end, whatever size it has by then.
    auto text = std::make_unique<std::string>();
    text->reserve(static_cast<std::size_t>(st.st_size));
    char puffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, puffer, sizeof puffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            return false;
        }
        if (n == 0)
            break;
        text->append(puffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    if (!anhaengen)
        daten.leeren();
    lies(std::move(text), daten, userInfo);
    return true;
}

void Leser::lesenText(std::string_view inhalt, Datei &daten, bool anhaengen, int userInfo) const
{
    lesenText(std::string(inhalt), daten, anhaengen, userInfo);
}

void Leser::lesenText(std::string &&inhalt, Datei &daten, bool anhaengen, int userInfo) const
{
    if (!anhaengen)
        daten.leeren();
    lies(std::make_unique<std::string>(std::move(inhalt)), daten, userInfo);
}

std::string Leser::formatiere(std::string_view roh, const Definition &def) const
{
    const std::string_view w = trimme(roh);
    if (!m_formatieren)
        return std::string(w);
    switch (typ(def.ddnr)) {
    case ElementTyp::Datum:
        if (w.size() == 8 && nurZiffern(w))
            return verbinde(w.substr(6, 2), w.substr(4, 2), w.substr(0, 4), m_formate.datum);
        break;
    case ElementTyp::Numerisch: {
        // A sign belongs to the number: its digits are scaled like any others.
        std::string_view betrag = w;
        const bool negativ = !betrag.empty() && betrag.front() == '-';
        if (negativ || (!betrag.empty() && betrag.front() == '+'))
            betrag.remove_prefix(1);
        if (!nurZiffern(betrag) || (betrag.empty() && w.size() != betrag.size()))
            break;
        unsigned long long zahl = 0;
        if (!ziffernZahl(betrag, zahl)
            || zahl > static_cast<unsigned long long>(std::numeric_limits<long long>::max()))
            zahl = 0;
        std::string ziffern = std::to_string(zahl);
        const std::size_t stellen = static_cast<std::size_t>(def.aufloesung);
        if (stellen > 0) {
            if (ziffern.size() <= stellen)
                ziffern.insert(0, stellen + 1 - ziffern.size(), '0');
            ziffern.insert(ziffern.size() - stellen, 1, m_formate.dezimal);
        }
        if (negativ && zahl != 0)
            ziffern.insert(0, 1, '-');
        if (ziffern.size() < static_cast<std::size_t>(def.lange))
            ziffern.insert(0, static_cast<std::size_t>(def.lange) - ziffern.size(), ' ');
        return ziffern;
    }
    case ElementTyp::Zeit:
        if (w.size() == 6 && nurZiffern(w))
            return verbinde(w.substr(0, 2), w.substr(2, 2), w.substr(4, 2), m_formate.zeit);
        break;
    case ElementTyp::Stier: {
        long long zahl = 0;
        if (ganzzahl(w, zahl))
            return std::to_string(zahl);
        break;
    }
    case ElementTyp::Ohrnummer:
        if (m_ohrmarken) {
            std::int64_t lom = 0;
            if (EncodeLOM(w, lom) == 0 && lom != 0)
                return DecodeLOM(lom);
        }
        break;
    default:
        break;
    }
    return std::string(w);
}

bool Leser::wert(
    const Datei &daten, int abschnitt, int zeile, std::uint32_t item, std::string &wert) const
{
    wert.clear();
    const int feld = daten.feldIndex(abschnitt, item);
    if (feld < 0)
        return false;
    const Definition &def = daten.abschnitte[static_cast<std::size_t>(abschnitt)]
                                .definition[static_cast<std::size_t>(feld)];
    wert = std::string(trimme(formatiere(daten.roh(abschnitt, zeile, feld), def)));
    return std::any_of(wert.begin(), wert.end(), [](char c) { return c != '?' && c != '|'; });
}

} // namespace adis
