#include "exchange/adis/AdisAded.h"

#include "common/LomCoder.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

#include <fcntl.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <sys/mman.h>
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

bool nurZiffern(std::string_view s)
{
    for (const char c : s)
        if (!istZiffer(c))
            return false;
    return true;
}

// No byte beyond ASCII; eight or four at a time.
bool nurAscii(std::string_view s)
{
    const char *p = s.data();
    std::size_t n = s.size();
    std::uint64_t oder = 0;
    for (; n >= 8; n -= 8, p += 8) {
        std::uint64_t x;
        std::memcpy(&x, p, 8);
        oder |= x;
    }
    if (n >= 4) {
        std::uint32_t x;
        std::memcpy(&x, p, 4);
        oder |= x;
        n -= 4;
        p += 4;
    }
    for (; n > 0; --n, ++p)
        oder |= static_cast<unsigned char>(*p);
    return (oder & 0x8080808080808080ULL) == 0;
}

// Eight bytes at p are all digits: each byte is 0x30..0x39 (high nibble 3, and adding 6 to
// the low nibble does not carry into it).
bool achtZiffern(const char *p)
{
    constexpr std::uint64_t kF0 = 0xF0F0F0F0F0F0F0F0ULL;
    constexpr std::uint64_t k30 = 0x3030303030303030ULL;
    std::uint64_t x;
    std::memcpy(&x, p, 8);
    return (x & kF0) == k30 && ((x + 0x0606060606060606ULL) & kF0) == k30;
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

// The first byte below 32 at or after von, or bis. Sixteen or eight bytes at a time: the files
// are long runs of printable text.
const char *ersteSteuerung(const char *von, const char *bis)
{
    const char *i = von;
#if defined(__SSE2__)
    // A byte is below 32 when the larger of it and 31 is 31 (unsigned).
    const __m128i k31 = _mm_set1_epi8(31);
    while (bis - i >= 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(i));
        const int maske = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(x, k31), k31));
        if (maske != 0)
            return i + __builtin_ctz(static_cast<unsigned>(maske));
        i += 16;
    }
#endif
    constexpr std::uint64_t k01 = 0x0101010101010101ULL;
    constexpr std::uint64_t k80 = 0x8080808080808080ULL;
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
// what follows starts the next line). f(line, length, cut, number) for each line; nr is the
// line number of the text at von, counted as an editor counts lines (CR LF, LF or a lone CR
// end one; a cut does not).
// Returns the line number at bis.
template <typename F> long long jedeZeileIn(const char *von, const char *bis, long long nr, F &&f)
{
    const char *i = von;
    for (;;) {
        while (i < bis && (*i == '\r' || *i == '\n')) {
            if (*i == '\n' || i + 1 == bis || i[1] != '\n')
                ++nr;
            ++i;
        }
        if (i >= bis)
            return nr;
        // A line stops at its first control character: one pass over the text, whatever the
        // line ends are (CR alone too).
        const char *stop = ersteSteuerung(i, bis);
        const bool abgeschnitten = stop < bis && *stop != '\r' && *stop != '\n';
        if (!f(i, static_cast<std::size_t>(stop - i), abgeschnitten, nr))
            return nr;
        i = abgeschnitten ? stop + 1 : stop;
    }
}

// Length of the UTF-8 sequence a lead byte starts, 0 for a byte that starts none.
int utf8Folge(unsigned char c)
{
    if (c < 0x80)
        return 1;
    if (c >= 0xC2 && c <= 0xDF)
        return 2;
    if (c >= 0xE0 && c <= 0xEF)
        return 3;
    if (c >= 0xF0 && c <= 0xF4)
        return 4;
    return 0;
}

// The code point of the valid UTF-8 sequence at i (n bytes), 0xFFFFFFFF when it is none.
std::uint32_t utf8Zeichen(const unsigned char *i, const unsigned char *bis, int &n)
{
    n = utf8Folge(*i);
    if (n == 0 || bis - i < n)
        return 0xFFFFFFFFu;
    if (n == 1)
        return *i;
    std::uint32_t cp = *i & (0x7Fu >> n);
    for (int k = 1; k < n; ++k) {
        if ((i[k] & 0xC0) != 0x80)
            return 0xFFFFFFFFu;
        cp = (cp << 6) | (i[k] & 0x3Fu);
    }
    // Overlong forms, surrogates and code points beyond Unicode are no UTF-8.
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF))
        || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0xFFFFFFFFu;
    return cp;
}

// Characters of text that is valid UTF-8; -1 when it is none.
long long utf8Laenge(std::string_view text)
{
    const auto *i = reinterpret_cast<const unsigned char *>(text.data());
    const auto *bis = i + text.size();
    long long zeichen = 0;
    while (i < bis) {
        if (*i < 0x80) {
            ++i;
        } else {
            int n = 0;
            if (utf8Zeichen(i, bis, n) == 0xFFFFFFFFu)
                return -1;
            i += n;
        }
        ++zeichen;
    }
    return zeichen;
}

// How a value line (after its eight leading characters) compares with a definition's width.
Laenge laengeVon(std::string_view werte, std::size_t breite, bool abgeschnitten)
{
    if (abgeschnitten)
        return Laenge::Abgeschnitten;
    if (werte.size() == breite)
        return Laenge::Passend;
    if (werte.size() < breite)
        return Laenge::ZuKurz;
    // Longer in bytes: a writer counting UTF-8 characters.
    return utf8Laenge(werte) == static_cast<long long>(breite) ? Laenge::Zeichen : Laenge::ZuLang;
}

// Windows-1252's characters at 0x80..0x9F (0: none).
constexpr std::uint16_t kCp1252[32] = {0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

// The Latin-1 stand-in of a character Latin-1 lacks: its nearest form, else "?".
const char *ersatz(std::uint32_t cp)
{
    switch (cp) {
    case 0x20AC:
        return "EUR";
    case 0x201A:
        return ",";
    case 0x0192:
        return "f";
    case 0x201E:
    case 0x201C:
    case 0x201D:
    case 0x201F:
    case 0x2033:
        return "\"";
    case 0x2026:
        return "...";
    case 0x2020:
    case 0x2021:
        return "+";
    case 0x02C6:
        return "^";
    case 0x2030:
        return "%";
    case 0x0160:
        return "S";
    case 0x0161:
        return "s";
    case 0x2039:
        return "<";
    case 0x203A:
        return ">";
    case 0x0152:
        return "OE";
    case 0x0153:
        return "oe";
    case 0x017D:
        return "Z";
    case 0x017E:
        return "z";
    case 0x0178:
        return "Y";
    case 0x2018:
    case 0x2019:
    case 0x201B:
    case 0x2032:
        return "'";
    case 0x2022:
        return "\xb7";
    case 0x2010:
    case 0x2011:
    case 0x2012:
    case 0x2013:
    case 0x2014:
    case 0x2212:
        return "-";
    case 0x02DC:
        return "~";
    case 0x2122:
        return "TM";
    default:
        return "?";
    }
}

// Appends a character in Latin-1; false when it had to be replaced.
bool latin1Anhaengen(std::uint32_t cp, std::string &ziel)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
        ziel.push_back(static_cast<char>(cp));
        return true;
    }
    ziel += ersatz(cp);
    return false;
}

// Calls f(code point) for each character of a value: UTF-8 when it is valid UTF-8, else
// Windows-1252 (whose undefined bytes stay as they are).
template <typename F> void jedesZeichen(std::string_view roh, F &&f)
{
    const auto *i = reinterpret_cast<const unsigned char *>(roh.data());
    const auto *bis = i + roh.size();
    if (utf8Laenge(roh) >= 0) {
        while (i < bis) {
            int n = 0;
            f(utf8Zeichen(i, bis, n));
            i += n;
        }
        return;
    }
    for (; i < bis; ++i)
        f(*i >= 0x80 && *i < 0xA0 && kCp1252[*i - 0x80] != 0 ? kCp1252[*i - 0x80] : *i);
}

// The value in Latin-1 (roh must not lie in ziel); true when a character had to be replaced.
bool alsLatin1(std::string_view roh, std::string &ziel)
{
    ziel.clear();
    bool geaendert = false;
    jedesZeichen(
        roh, [&](std::uint32_t cp) { geaendert = !latin1Anhaengen(cp, ziel) || geaendert; });
    return geaendert;
}

bool entitaet(std::string_view zeile, std::uint32_t &ddnr)
{
    ddnr = static_cast<std::uint32_t>(
        std::clamp<long long>(zahlOderNull(zeile.substr(2, 6)), 0, 0xFFFFFFFFLL));
    return true;
}

// A value line of the format: kind "V", a valid status and its entity.
bool istWertzeile(const char *linie, std::size_t laenge, std::uint32_t &ddnr, Status &status)
{
    if (laenge < 2 || linie[0] != 'V')
        return false;
    bool gueltig = false;
    status = statusVon(linie[1], gueltig);
    return gueltig && entitaet(std::string_view(linie, laenge), ddnr);
}

struct SortBlock
{
    int abschnitt;
    std::uint32_t erste;
    std::uint32_t anzahl;
};

} // namespace

// One text the rows point into: a string handed over, or the pages a file was read into.
// Copies, never mappings of the file: a file rewritten by its writer after the read must not
// take the rows away under the reader.
class Text
{
public:
    explicit Text(std::string s)
        : m_string(std::move(s))
    {
    }
    // Fresh memory for a file of that size; nullptr when there is none.
    static std::unique_ptr<Text> seiten(std::size_t groesse)
    {
        auto t = std::unique_ptr<Text>(new Text(std::string()));
        t->m_kapazitaet = std::max<std::size_t>(groesse, 1);
        // A small file is not worth pages of its own.
        t->m_klein = t->m_kapazitaet < GrosserAllokator<char>::kAb;
        t->m_seiten = t->m_klein ? new (std::nothrow) char[t->m_kapazitaet]
                                 : static_cast<char *>(grosserSpeicher(t->m_kapazitaet));
        if (!t->m_seiten)
            return nullptr;
        return t;
    }
    ~Text()
    {
        if (m_seiten && m_klein)
            delete[] m_seiten;
        else if (m_seiten)
            grosserSpeicherFrei(m_seiten, m_kapazitaet);
    }
    Text(const Text &) = delete;
    Text &operator=(const Text &) = delete;

    [[nodiscard]] const char *anfang() const { return m_seiten ? m_seiten : m_string.data(); }
    [[nodiscard]] std::size_t groesse() const { return m_seiten ? m_groesse : m_string.size(); }
    [[nodiscard]] char *frei() { return m_seiten + m_groesse; }
    [[nodiscard]] std::size_t platz() const { return m_seiten ? m_kapazitaet - m_groesse : 0; }
    void gelesen(std::size_t n) { m_groesse += n; }

private:
    std::string m_string;
    char *m_seiten = nullptr;
    bool m_klein = false; // m_seiten from the heap
    std::size_t m_groesse = 0;
    std::size_t m_kapazitaet = 0;
};

struct Datei::Intern
{
    std::vector<std::unique_ptr<Text>> texte;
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
                a.versatz.push_back(static_cast<std::uint32_t>(a.breite));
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

    // A value line; a cut one (abgeschnitten) is kept as a row too, so the caller can name it,
    // but is still a bad line. False when its entity has no definition.
    bool wert(const char *linie, std::size_t laenge, std::uint32_t ddnr, bool abgeschnitten)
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
            if (!abgeschnitten) {
                hinweis(Hinweis::Art::OhneDefinition, zeileNr, ddnr);
                ++schlechte;
            }
            return false;
        }
        Abschnitt &a = daten.abschnitte[static_cast<std::size_t>(index)];
        if (index == letzterAbschnitt && !a.bloecke.empty()) {
            Block &b = a.bloecke.back();
            b.ende = linie + laenge;
            ++b.anzahl;
            ++intern.sortierung.back().anzahl;
        } else {
            a.bloecke.push_back({linie, linie + laenge, a.anzahl, 1, userInfo, zeileNr});
            intern.sortierung.push_back({index, a.anzahl, 1});
            letzterAbschnitt = index;
        }
        ++a.anzahl;
        const std::string_view werte
            = laenge > 8 ? std::string_view(linie + 8, laenge - 8) : std::string_view();
        const Laenge art = laengeVon(werte, a.breite, abgeschnitten);
        letzteZuKurz = art == Laenge::ZuKurz;
        if (letzteZuKurz)
            hinweis(Hinweis::Art::ZuKurz, zeileNr, ddnr);
        else if (art == Laenge::ZuLang)
            hinweis(Hinweis::Art::ZuLang, zeileNr, ddnr);
        if (!abgeschnitten)
            schlechte = 0;
        return true;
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
            wert(linie, laenge, ddnr, false);
        return true;
    }

    // Reads the lines of von .. bis (ending at a line end, or at the end of the text); false
    // when the read ended with too many bad lines.
    bool teil(const char *von, const char *bis)
    {
        bool gut = true;
        naechsteNr = jedeZeileIn(von, bis, naechsteNr,
            [&](const char *linie, std::size_t laenge, bool abgeschnitten, long long nr) {
                zeileNr = nr;
                letzteZuKurz = false;
                letztesEnde = linie + laenge;
                if (abgeschnitten || !zeile(linie, laenge)) {
                    // A value line cut by a control character stays a row of its section:
                    // the caller names it instead of losing it without a word.
                    std::uint32_t ddnr = 0;
                    Status status = Status::Normal;
                    const bool zeileDa = abgeschnitten && istWertzeile(linie, laenge, ddnr, status)
                        && wert(linie, laenge, ddnr, true);
                    hinweis(Hinweis::Art::ZeileUngueltig, nr, zeileDa ? ddnr : 0);
                    if (++schlechte > kMaxSchlechteZeilen) {
                        gut = false;
                        return false;
                    }
                }
                return !ende;
            });
        return gut;
    }

    // After the last part; bis is the end of the text read.
    void abschliessen(bool gut, const char *bis)
    {
        if (!gut) {
            daten.abschnitte.clear();
            intern.sortierung.clear();
            hinweis(Hinweis::Art::Abgebrochen, zeileNr);
            return;
        }
        // Without an end line the file is cut only where it shows it: its last line has no
        // line end or is shorter than its definition. Otherwise whether it is whole cannot be
        // told: some writers leave the end line out, and a cut at a line end looks the same.
        if (!ende) {
            const bool abgeschnitten = letztesEnde == bis || letzteZuKurz;
            hinweis(abgeschnitten ? Hinweis::Art::EndeFehlt : Hinweis::Art::OhneEndezeile, 0);
        }
    }

    // The rows of a new text never extend a run of the one before.
    void neuerText() { letzterAbschnitt = -1; }

    long long naechsteNr = 1; // line number where the next part starts
};

// A UTF-8 writer's byte-order mark is no part of the first line.
const char *ohneBom(const char *von, const char *bis)
{
    return bis - von >= 3 && std::memcmp(von, "\xef\xbb\xbf", 3) == 0 ? von + 3 : von;
}

void lies(std::unique_ptr<Text> text, Datei &daten, int userInfo)
{
    Lauf lauf{daten, daten.intern(), userInfo};
    const char *bis = text->anfang() + text->groesse();
    const char *von = ohneBom(text->anfang(), bis);
    daten.intern().texte.push_back(std::move(text));
    lauf.vorbereiten();
    lauf.abschliessen(lauf.teil(von, bis), bis);
}

// Where the complete lines of von .. bis end: after the last LF, or after the last CR that is
// not the last byte (an LF may follow it); von when there is none. Only from neu on (the part
// just read, and the byte before it) is looked at, so a file without line ends stays linear.
const char *vollstaendigBis(const char *von, const char *bis, const char *neu)
{
    const char *grenze = std::max(von, neu - 1);
    for (const char *i = bis; i > grenze; --i) {
        const char c = i[-1];
        if (c == '\n' || (c == '\r' && i < bis))
            return i;
    }
    return von;
}

// Reads an open file of (then) groesse bytes. Each part is read into fresh pages and its lines
// are read while they are still in the cache: one pass over memory, not a copy and a second
// pass. False when the file cannot be read.
bool liesDatei(int fd, std::size_t groesse, Datei &daten, int userInfo)
{
    constexpr std::size_t kTeil = 256 * 1024;
    std::unique_ptr<Text> text = Text::seiten(groesse);
    if (!text)
        text = std::make_unique<Text>(std::string());
    Text &seiten = *text;
    daten.intern().texte.push_back(std::move(text));
    Lauf lauf{daten, daten.intern(), userInfo};
    lauf.vorbereiten();
    const auto lesen = [fd](char *ziel, std::size_t n) {
        for (;;) {
            const ssize_t r = ::read(fd, ziel, n);
            if (r >= 0 || errno != EINTR)
                return r;
        }
    };
    const char *offen = seiten.anfang(); // the first byte not read as lines yet
    bool gut = true;
    bool erster = true;
    while (seiten.platz() > 0 && gut && !lauf.ende) {
        const ssize_t n = lesen(seiten.frei(), std::min(seiten.platz(), kTeil));
        if (n < 0)
            return false;
        if (n == 0)
            break;
        const char *neu = seiten.frei();
        seiten.gelesen(static_cast<std::size_t>(n));
        const char *bis = seiten.anfang() + seiten.groesse();
        if (erster && bis - offen >= 3) {
            offen = ohneBom(offen, bis);
            erster = false;
        }
        const char *ende = vollstaendigBis(offen, bis, neu);
        gut = lauf.teil(offen, ende);
        offen = ende;
    }
    if (!gut || lauf.ende) {
        lauf.abschliessen(gut, seiten.anfang() + seiten.groesse());
        return true;
    }
    // The rest: a file that grew while it was read goes on in a text of its own, from the
    // first line not read yet.
    const char *seitenEnde = seiten.anfang() + seiten.groesse();
    std::string rest(offen, seitenEnde);
    char puffer[65536];
    for (;;) {
        const ssize_t n = lesen(puffer, sizeof puffer);
        if (n < 0)
            return false;
        if (n == 0)
            break;
        rest.append(puffer, static_cast<std::size_t>(n));
    }
    if (rest.size() == static_cast<std::size_t>(seitenEnde - offen)) {
        // Nothing came after: the last line of the pages is the last line of the file.
        if (erster)
            offen = ohneBom(offen, seitenEnde);
        lauf.abschliessen(lauf.teil(offen, seitenEnde), seitenEnde);
        return true;
    }
    auto weiter = std::make_unique<Text>(std::move(rest));
    const char *von = weiter->anfang();
    const char *bis = von + weiter->groesse();
    if (erster)
        von = ohneBom(von, bis);
    daten.intern().texte.push_back(std::move(weiter));
    lauf.neuerText();
    lauf.abschliessen(lauf.teil(von, bis), bis);
    return true;
}

} // namespace

void *grosserSpeicher(std::size_t bytes)
{
    // Aligned to a huge page, so all of it can be one.
    constexpr std::size_t kHuge = 2 * 1024 * 1024;
    const std::size_t seiten = (bytes + kHuge - 1) & ~(kHuge - 1);
    const std::size_t gesamt = seiten + kHuge;
    void *p = ::mmap(nullptr, gesamt, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        return nullptr;
    const auto anfang = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t ausgerichtet = (anfang + kHuge - 1) & ~(kHuge - 1);
    // What lies before and after the aligned part goes back at once.
    if (ausgerichtet > anfang)
        ::munmap(p, ausgerichtet - anfang);
    const std::uintptr_t ende = ausgerichtet + seiten;
    if (anfang + gesamt > ende)
        ::munmap(reinterpret_cast<void *>(ende), anfang + gesamt - ende);
#if defined(MADV_HUGEPAGE)
    ::madvise(reinterpret_cast<void *>(ausgerichtet), ende - ausgerichtet, MADV_HUGEPAGE);
#endif
    return reinterpret_cast<void *>(ausgerichtet);
}

void grosserSpeicherFrei(void *p, std::size_t bytes)
{
    constexpr std::size_t kHuge = 2 * 1024 * 1024;
    ::munmap(p, (bytes + kHuge - 1) & ~(kHuge - 1));
}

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
        return s + "Die Endezeile fehlt: ob die Datei vollständig ist, kann nicht geprüft werden.";
    case Art::ZuLang:
        return s + "Die Zeile ist länger als ihre Definition.";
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

namespace {

// The entity as most writers put it, in six digits.
void entitaetText(std::uint32_t ddnr, char (&text)[6])
{
    for (std::uint32_t i = 6, rest = ddnr; i-- > 0; rest /= 10)
        text[i] = static_cast<char>('0' + rest % 10);
}

// The next value line of the section's entity from von on, before bis: false when there is
// none. nr is the line number at von; afterwards z and where the search goes on. Lines whose
// entity is text (entitaetText) need no number read.
bool naechsteZeile(const Abschnitt &a, const Block &b, const char (&text)[6], const char *von,
    long long nr, Zeile &z, const char *&weiter, long long &weiterNr)
{
    bool gefunden = false;
    jedeZeileIn(von, b.ende, nr,
        [&](const char *linie, std::size_t laenge, bool abgeschnitten, long long n) {
            std::uint32_t ddnr = a.ddnr;
            Status status = Status::Normal;
            bool gueltig = false;
            if (laenge >= 8 && linie[0] == 'V' && std::memcmp(linie + 2, text, 6) == 0)
                status = statusVon(linie[1], gueltig);
            else
                gueltig = istWertzeile(linie, laenge, ddnr, status);
            if (!gueltig || ddnr != a.ddnr)
                return true;
            z.werte = laenge > 8 ? linie + 8 : linie + laenge;
            z.laenge = laenge > 8 ? static_cast<std::uint32_t>(laenge - 8) : 0;
            z.status = status;
            z.art = laengeVon(std::string_view(z.werte, z.laenge), a.breite, abgeschnitten);
            z.userInfo = b.userInfo;
            z.nr = static_cast<std::uint32_t>(n);
            // A cut does not end the line: the rest is on the same line.
            weiter = abgeschnitten ? linie + laenge + 1 : linie + laenge;
            weiterNr = n;
            gefunden = true;
            return false;
        });
    return gefunden;
}

} // namespace

const Zeile &Datei::zeileSuchen(const Abschnitt &a, int zeile)
{
    const auto index = static_cast<std::uint32_t>(zeile);
    Abschnitt::Zeiger &c = a.m_zeiger;
    if (index < a.anzahl && (index == 0 || index == c.index + 1) && !a.bloecke.empty()) {
        if (index == 0) {
            entitaetText(a.ddnr, c.entitaet);
            c.block = 0;
            c.imBlock = 0;
            c.weiter = a.bloecke[0].anfang;
            c.nr = a.bloecke[0].nr;
        }
        if (c.imBlock == a.bloecke[c.block].anzahl) {
            ++c.block;
            c.imBlock = 0;
            c.weiter = a.bloecke.at(c.block).anfang;
            c.nr = a.bloecke[c.block].nr;
        }
        const Block &b = a.bloecke[c.block];
        if (naechsteZeile(a, b, c.entitaet, c.weiter, c.nr, c.zeile, c.weiter, c.nr)) {
            ++c.imBlock;
            c.index = index;
            return c.zeile;
        }
        c.index = 0xFFFFFFFFu;
    }
    if (a.m_zeilen.size() != a.anzahl) {
        // Any other order: the table of all rows, once.
        a.m_zeilen.clear();
        a.m_zeilen.reserve(a.anzahl);
        char text[6];
        entitaetText(a.ddnr, text);
        for (const Block &b : a.bloecke) {
            const char *von = b.anfang;
            long long nr = b.nr;
            Zeile z;
            for (std::uint32_t i = 0;
                 i < b.anzahl && naechsteZeile(a, b, text, von, nr, z, von, nr); ++i)
                a.m_zeilen.push_back(z);
        }
    }
    return a.m_zeilen.at(static_cast<std::size_t>(zeile));
}

namespace {

// Where the n-th character after p starts in valid UTF-8 text (or bis).
const char *nachZeichen(const char *p, const char *bis, std::size_t n)
{
    for (; n > 0 && p < bis; --n)
        p += std::max(1, utf8Folge(static_cast<unsigned char>(*p)));
    return std::min(p, bis);
}

} // namespace

std::string_view Datei::roh(int abschnitt, int zeile, int feld) const
{
    const Abschnitt &a = abschnitte.at(static_cast<std::size_t>(abschnitt));
    (void)a.definition.at(static_cast<std::size_t>(feld));
    return feldIn(a, this->zeile(abschnitt, zeile), static_cast<std::size_t>(feld));
}

std::string_view Datei::feldInZeichen(const Abschnitt &a, const Zeile &z, std::size_t feld)
{
    const char *bis = z.werte + z.laenge;
    const char *anfang = nachZeichen(z.werte, bis, a.versatz[feld]);
    const auto lange = static_cast<std::size_t>(a.definition[feld].lange);
    return std::string_view(
        anfang, static_cast<std::size_t>(nachZeichen(anfang, bis, lange) - anfang));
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
    if (!anhaengen)
        daten.leeren();
    const bool gelesen = liesDatei(fd, static_cast<std::size_t>(st.st_size), daten, userInfo);
    ::close(fd);
    // A file that cannot be read to its end gives nothing of it.
    if (!gelesen && !anhaengen)
        daten.leeren();
    return gelesen;
}

void Leser::lesenText(std::string_view inhalt, Datei &daten, bool anhaengen, int userInfo) const
{
    lesenText(std::string(inhalt), daten, anhaengen, userInfo);
}

void Leser::lesenText(std::string &&inhalt, Datei &daten, bool anhaengen, int userInfo) const
{
    if (!anhaengen)
        daten.leeren();
    lies(std::make_unique<Text>(std::move(inhalt)), daten, userInfo);
}

std::uint64_t Leser::neuerStand()
{
    static std::atomic<std::uint64_t> zaehler{0};
    return ++zaehler;
}

void Leser::typenSuchen(const Abschnitt &a) const
{
    a.m_typen.clear();
    std::vector<std::uint32_t> items;
    items.reserve(a.definition.size());
    for (const Definition &d : a.definition) {
        a.m_typen.push_back(typ(d.ddnr));
        items.push_back(d.ddnr);
    }
    std::sort(items.begin(), items.end());
    a.m_doppelt = std::adjacent_find(items.begin(), items.end()) != items.end();
    a.m_typenStand = m_stand;
}

// Inlined into wert: a call per value costs as much as formatting a short number.
[[gnu::always_inline]] inline bool Leser::formatiereIn(std::string_view w, const Definition &def,
    ElementTyp typ, bool auffuellen, std::string &ziel) const
{
    ziel.clear();
    if (!m_formatieren) {
        ziel.append(w);
        return false;
    }
    switch (typ) {
    case ElementTyp::Datum:
        if (w.size() == 8 && achtZiffern(w.data())) {
            const char s = m_formate.datum;
            const char t[10] = {w[6], w[7], s, w[4], w[5], s, w[0], w[1], w[2], w[3]};
            ziel.append(t, sizeof t);
            return true;
        }
        break;
    case ElementTyp::Numerisch: {
        // A sign belongs to the number: its digits are scaled like any others.
        std::string_view betrag = w;
        const bool negativ = !betrag.empty() && betrag.front() == '-';
        if (negativ || (!betrag.empty() && betrag.front() == '+'))
            betrag.remove_prefix(1);
        if (betrag.empty() && w.size() != betrag.size())
            break;
        if (!nurZiffern(betrag))
            break;
        // The digits as they stand, without leading zeros: no number to convert back.
        std::string_view ziffern = betrag;
        while (!ziffern.empty() && ziffern.front() == '0')
            ziffern.remove_prefix(1);
        if (ziffern.size() > 19 || (ziffern.size() == 19 && ziffern > "9223372036854775807"))
            ziffern = {}; // a number that does not fit reads as 0
        const auto stellen = static_cast<std::size_t>(def.aufloesung);
        if (stellen > 24)
            break; // a definition gives one digit for the places
        // As many digits as the places after the comma and one before it.
        const std::size_t alle = std::max(ziffern.size(), stellen + 1);
        const std::size_t nullen = alle - ziffern.size();
        char puffer[48];
        char *p = puffer;
        if (negativ && !ziffern.empty())
            *p++ = '-';
        for (std::size_t i = 0; i < alle; ++i) {
            if (i + stellen == alle && stellen > 0)
                *p++ = m_formate.dezimal;
            *p++ = i < nullen ? '0' : ziffern[i - nullen];
        }
        const auto laenge = static_cast<std::size_t>(p - puffer);
        if (auffuellen && laenge < static_cast<std::size_t>(def.lange))
            ziel.assign(static_cast<std::size_t>(def.lange) - laenge, ' ');
        ziel.append(puffer, laenge);
        return true;
    }
    case ElementTyp::Zeit:
        if (w.size() == 6 && nurZiffern(w)) {
            const char s = m_formate.zeit;
            const char t[8] = {w[0], w[1], s, w[2], w[3], s, w[4], w[5]};
            ziel.append(t, sizeof t);
            return true;
        }
        break;
    case ElementTyp::Stier: {
        long long zahl = 0;
        if (ganzzahl(w, zahl)) {
            ziel = std::to_string(zahl);
            return true;
        }
        break;
    }
    case ElementTyp::Ohrnummer:
        if (m_ohrmarken) {
            std::int64_t lom = 0;
            if (EncodeLOM(w, lom) == 0 && lom != 0) {
                ziel = DecodeLOM(lom);
                return false;
            }
        }
        break;
    default:
        break;
    }
    ziel.append(w);
    return false;
}

std::string Leser::formatiere(std::string_view roh, const Definition &def) const
{
    std::string ziel;
    formatiereIn(trimme(roh), def, typ(def.ddnr), true, ziel);
    return ziel;
}

bool Leser::wert(const Datei &daten, int abschnitt, int zeile, std::uint32_t item,
    std::string &wert, bool *geaendert) const
{
    if (geaendert)
        *geaendert = false;
    const Abschnitt &a = daten.abschnitte.at(static_cast<std::size_t>(abschnitt));
    const std::vector<ElementTyp> &typen = typenVon(a);
    const std::size_t feld = a.feldVon(item);
    if (feld == typen.size()) {
        wert.clear();
        return false;
    }
    const std::string_view roh = trimme(Datei::feldIn(a, Datei::zeileIn(a, zeile), feld));
    const ElementTyp typ = typen[feld];
    if (typ == ElementTyp::Alphanumerisch || !m_formatieren) {
        wert.clear();
        wert.append(roh.data(), roh.size());
    } else if (formatiereIn(roh, a.definition[feld], typ, false, wert))
        return true; // digits: known, and Latin-1 as they are
    bool bekannt = false;
    for (const char c : wert)
        if (c != '?' && c != '|') {
            bekannt = true;
            break;
        }
    if (!nurAscii(wert)) [[unlikely]] {
        // Only a value left as the file has it can hold such bytes: wert is roh.
        const bool ersetzt = alsLatin1(roh, wert);
        if (geaendert)
            *geaendert = ersetzt;
        bekannt
            = std::any_of(wert.begin(), wert.end(), [](char c) { return c != '?' && c != '|'; });
    }
    return bekannt;
}

std::string Leser::original(const Datei &daten, int abschnitt, int zeile, std::uint32_t item) const
{
    const int feld = daten.feldIndex(abschnitt, item);
    if (feld < 0)
        return {};
    std::string utf8;
    jedesZeichen(trimme(daten.roh(abschnitt, zeile, feld)), [&](std::uint32_t cp) {
        if (cp < 0x80) {
            utf8.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            utf8.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            utf8.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            utf8.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            utf8.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            utf8.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            utf8.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            utf8.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            utf8.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            utf8.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    });
    return utf8;
}

} // namespace adis
