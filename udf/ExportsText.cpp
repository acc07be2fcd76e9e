// Server functions on texts: field lists, report texts, blobs, debug output and the hotsync flag.
#include "UdfDeclarations.h"
#include "UdfExports.h"
#include "UdfText.h"

#include <common/HITConst.h>
#include <common/HVDebug.h>
#include <common/Latin1Text.h>

#include <algorithm>
#include <array>
#include <atomic>

using udf::ergebnisGroesse;
using udf::textErgebnis;

namespace {

// Shared by every connection for as long as the server keeps the library loaded.
std::atomic<bool> g_hotsync = false;

// Where the first of the separators seps stands in text outside an escape ("\" before "\",
// ";" or "="); npos when none does.
size_t unmaskiert(std::string_view text, std::string_view seps)
{
    for (size_t i = 0; i < text.size(); ++i) {
        // A "\" at the very end or before another character is ordinary text. An escape is skipped
        // as a pair: in a\;b;c the search for ";" passes index 2 and returns 4.
        if (text[i] == '\\' && i + 1 < text.size()
            && (text[i + 1] == '\\' || text[i + 1] == ';' || text[i + 1] == '=')) {
            ++i;
            continue;
        }
        if (seps.find(text[i]) != seps.npos)
            return i;
    }
    return text.npos;
}

// The text with its escapes removed; a "\" before any other character stays.
std::string demaskiert(std::string_view text)
{
    std::string s;
    s.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 1 < text.size()
            && (text[i + 1] == '\\' || text[i + 1] == ';' || text[i + 1] == '='))
            ++i;
        s += text[i];
    }
    return s;
}

// Calls f(key, value) for each "KEY=value" element of the trimmed list; elements without "="
// are skipped. f returns false to stop. A "\", ";" or "=" that belongs to a key or value is
// written with a "\" in front (the insemination reports do so); lists written without
// escapes read as before, unless they hold a "\" before one of those three.
template <class F> void fuerJedesPaar(std::string_view liste, F &&f)
{
    // Elements are cut first and unescaped afterwards; the other way round an escaped ";" would
    // split its value. Only the ends of the whole list are trimmed, so blanks inside an element
    // reach f.
    liste = latin1::trim(liste);
    while (!liste.empty()) {
        const size_t ende = unmaskiert(liste, ";");
        const std::string_view element = liste.substr(0, ende);
        // npos + 1 would wrap to 0 and start the same list again, so the last element empties it
        // explicitly.
        liste = ende == liste.npos ? std::string_view() : liste.substr(ende + 1);
        const size_t gleich = unmaskiert(element, "=");
        // The first unescaped "=" splits, so A=b=c has the value b=c. Key and value are
        // temporaries that end with the call; f must copy what it wants to keep.
        if (gleich != element.npos
            && !f(demaskiert(element.substr(0, gleich)), demaskiert(element.substr(gleich + 1))))
            return;
    }
}

} // namespace

UDF_EXPORT char *HVBO_STR_CAT(const char *a, const char *b, char *out)
{
    return textErgebnis<ergebnisGroesse("HVBO_STR_CAT")>(
        out, [&] { return std::string(udf::text(a)) + std::string(udf::text(b)); });
}

UDF_EXPORT int HVBO_GET_HOTSYNC()
{
    return g_hotsync ? 1 : 0;
}

// Stores just zero or non-zero but returns the number given: after a call with 5, which returns 5,
// HVBO_GET_HOTSYNC returns 1.
UDF_EXPORT int HVBO_SET_HOTSYNC(const int *wert)
{
    g_hotsync = udf::zahl(wert) != 0;
    return udf::zahl(wert);
}

UDF_EXPORT char *HVBO_MELDUNG_WERTE(const char *liste, const char *schluessel, char *out)
{
    return textErgebnis<ergebnisGroesse("HVBO_MELDUNG_WERTE")>(out, [&] {
        std::string wert;
        fuerJedesPaar(udf::text(liste), [&](std::string_view key, std::string_view value) {
            // Blanks around the key in the list are ignored, those around schluessel are not. The
            // first match ends the search; without one the result is empty.
            if (latin1::trim(key) != udf::text(schluessel))
                return true;
            wert = latin1::trim(value);
            return false;
        });
        return wert;
    });
}

UDF_EXPORT char *HVBO_HIT_MELDUNG_WERTE(const char *liste, char *out)
{
    return textErgebnis<ergebnisGroesse("HVBO_HIT_MELDUNG_WERTE")>(out, [&] {
        std::string zeilen;
        fuerJedesPaar(udf::text(liste), [&](std::string_view key, std::string_view value) {
            // Skipped before the table is asked, so these two stay out even if hit::feldIndex
            // knows them.
            if (key == "LOM" || key == "BNR15")
                return true;
            // A negative index means an unknown field, which is dropped. The key is looked up
            // untrimmed, unlike in HVBO_MELDUNG_WERTE.
            const int index = hit::feldIndex(key);
            if (index >= 0) {
                zeilen += '\r';
                zeilen += hit::feld(index).label;
                zeilen += ": ";
                zeilen += latin1::trim(value);
            }
            return true;
        });
        return std::string(latin1::trim(zeilen));
    });
}

UDF_EXPORT char *HVBO_HIT_SCHWERE(const int *wert, char *out)
{
    return textErgebnis<ergebnisGroesse("HVBO_HIT_SCHWERE")>(out, [&] {
        switch (udf::zahl(wert)) {
        case 0:
            return "Ok";
        case 1:
            return "Hinweis";
        case 2:
            return "Nachfrage";
        case 3:
            return "Fehler";
        case 4:
            return "sofortiger Abbruch";
        case -3:
            return "Pars. Fehler";
        default:
            return "Unbekannt";
        }
    });
}

UDF_EXPORT char *HVBO_HIT_MELDUNG_DISP(const char *code, char *out)
{
    return textErgebnis<ergebnisGroesse("HVBO_HIT_MELDUNG_DISP")>(out, [&] {
        const int index = hit::entitaetIndex(udf::text(code));
        return std::string(index >= 0 ? hit::entitaet(index).anzeige : udf::text(code));
    });
}

UDF_EXPORT char *HVBO_GESCHLECHT(const char *code, char *out)
{
    return textErgebnis<ergebnisGroesse("HVBO_GESCHLECHT")>(out, [&] {
        static constexpr std::array<std::pair<std::string_view, std::string_view>, 10> texte{{
            {"M", "m"},
            {"W", "w"},
            {"MM", "m/m"},
            {"MW", "m/w"},
            {"WW", "w/w"},
            {"MMM", "m/m/m"},
            {"MMW", "m/m/w"},
            {"MWW", "m/w/w"},
            {"WWW", "w/w/w"},
            {"MER", "Mehrling"},
        }};
        const std::string_view eingabe = udf::text(code);
        for (const auto &[kuerzel, text] : texte) {
            // Whole codes are compared, case-sensitively and with M before W; WM is not in the
            // table and comes back unchanged.
            if (kuerzel == eingabe)
                return std::string(text);
        }
        return std::string(eingabe);
    });
}

UDF_EXPORT char *EOL(char *out)
{
    return udf::schreibe(out, "\r\n", ergebnisGroesse("EOL"));
}

// Reads the start of the blob straight into out, which needs room for groesse characters plus the
// closing zero. A missing blob or a length of zero or less gives empty text.
UDF_EXPORT char *HVBO_BLOB_LEFT(BLOBCALLBACK blob, const int *laenge, char *out)
{
    constexpr int groesse = ergebnisGroesse("HVBO_BLOB_LEFT");
    if (!out)
        return out;
    size_t gelesen = 0;
    try {
        if (blob && blob->blob_handle && blob->blob_get_segment) {
            // Never more than the blob holds, nor than the result buffer takes.
            const long long gewollt
                = std::min<long long>({udf::zahl(laenge), blob->blob_total_length, groesse});
            while (gewollt > 0 && gelesen < static_cast<size_t>(gewollt)) {
                // The callback takes its length in 16 bits, so longer texts need several calls.
                const auto stueck = static_cast<ISC_USHORT>(
                    std::min<long long>(gewollt - static_cast<long long>(gelesen), 0xFFFF));
                ISC_USHORT segment = 0;
                const short status = blob->blob_get_segment(blob->blob_handle,
                    reinterpret_cast<ISC_UCHAR *>(out) + gelesen, stueck, &segment);
                // The count is capped at the size asked for, which keeps gelesen within gewollt
                // and the closing zero inside the buffer.
                gelesen += std::min(segment, stueck);
                // A call that delivers nothing ends the loop too; gelesen would not grow and the
                // loop could run forever.
                if (status == blb_got_eof || segment == 0)
                    break;
            }
        }
    } catch (...) {
    }
    // Also reached after an exception, then with the part read so far.
    out[gelesen] = '\0';
    return out;
}

UDF_EXPORT char *HVBO_GET_FELD_PUR(const char *feld, char *out)
{
    return textErgebnis<ergebnisGroesse("HVBO_GET_FELD_PUR")>(out, [&] {
        const std::string_view f = udf::text(feld);
        const size_t punkt = f.find('.');
        return std::string(punkt == f.npos ? f : f.substr(punkt + 1));
    });
}

UDF_EXPORT int HVBO_IS_SPEZIALFELD(const char *feld)
{
    const std::string_view f = udf::text(feld);
    // The bare prefix "S." does not count; at least one character has to follow.
    return f.size() >= 3 && f[0] == 'S' && f[1] == '.' ? 1 : 0;
}

UDF_EXPORT int HVBO_GET_QUELLE(const char *feld)
{
    const std::string_view f = udf::text(feld);
    // The second character decides: X2.NAME gives 2, while X.NAME has no digit there and gives 1.
    return f.size() >= 2 && latin1::isDigit(f[1]) ? f[1] - '0' : 1;
}

// Partner of HVBO_GET_FELD for walking a list: A;B;C gives A there and B;C here, and a single
// element leaves empty text. Both cut at the first ";" and know no escapes, unlike fuerJedesPaar.
UDF_EXPORT char *HVBO_DEL_FELD(const char *liste, char *out)
{
    return textErgebnis<ergebnisGroesse("HVBO_DEL_FELD")>(out, [&] {
        const std::string_view l = udf::text(liste);
        const size_t ende = l.find(';');
        return std::string(ende == l.npos ? std::string_view() : l.substr(ende + 1));
    });
}

UDF_EXPORT char *HVBO_GET_FELD(const char *liste, char *out)
{
    return textErgebnis<ergebnisGroesse("HVBO_GET_FELD")>(out, [&] {
        const std::string_view l = udf::text(liste);
        return std::string(l.substr(0, l.find(';')));
    });
}

UDF_EXPORT char *HVBO_DEBUG(const char *text, char *out)
{
    // An exception while logging is swallowed, so the constant result is still written.
    try {
        DebugMsg("DB: " + std::string(udf::text(text)));
    } catch (...) {
    }
    return udf::schreibe(out, "Debug", ergebnisGroesse("HVBO_DEBUG"));
}
