// Server functions on numbers, farm numbers, ear tags and breeding stations.
#include "UdfDeclarations.h"
#include "UdfExports.h"
#include "UdfText.h"
#include "UdfZahlen.h"

#include <common/Besamungsstation.h>
#include <common/Latin1Text.h>
#include <common/LomCoder.h>

#include <algorithm>
#include <cstdlib>

using udf::ergebnisGroesse;
using udf::textErgebnis;

namespace {

constexpr int kBnrGroesse = ergebnisGroesse("HVBO_CORRECTBNR");
// The by-reference result of HVBO_CORRECTBNR, so that a NULL input can give NULL.
thread_local char t_bnr[kBnrGroesse + 1];

} // namespace

UDF_EXPORT char *HVBO_BESAMUNGSSTATION(const char *code, char *out)
{
    return textErgebnis<ergebnisGroesse("HVBO_BESAMUNGSSTATION")>(out, [&] {
        TBesamungsstation station = bsBauer;
        if (!BesamungsstationIndex(latin1::trim(udf::text(code)), station))
            return std::string("Fehler!");
        return std::string(BesamungsstationKurz(station));
    });
}

UDF_EXPORT char *HVBO_CORRECTBNR(const char *betriebsnummer)
{
    if (!betriebsnummer)
        return nullptr;
    return textErgebnis<kBnrGroesse>(t_bnr, [&] {
        std::string nummer(betriebsnummer);
        nummer.erase(std::remove(nummer.begin(), nummer.end(), ' '), nummer.end());
        // A farm number given without its country is German.
        return nummer.size() == 12 ? "276" + nummer : nummer;
    });
}

UDF_EXPORT char *HVBO_FORMATBNR(const char *betriebsnummer, char *out)
{
    return textErgebnis<ergebnisGroesse("HVBO_FORMATBNR")>(out, [&] {
        std::string nummer(udf::text(betriebsnummer));
        if (!betriebsnummer)
            return nummer;
        for (const size_t position : {12, 9, 6, 4})
            nummer.insert(std::min(position - 1, nummer.size()), 1, ' ');
        return nummer;
    });
}

UDF_EXPORT ISC_INT64 HVBO_ENCODELOM(const char *text)
{
    try {
        std::int64_t lom = 0;
        return EncodeLOM(udf::text(text), lom) == 0 ? lom : 0;
    } catch (...) {
        return 0;
    }
}

UDF_EXPORT char *HVBO_DECODELOM(const char *text, char *out)
{
    return textErgebnis<ergebnisGroesse("HVBO_DECODELOM")>(out, [&] {
        const auto lom = latin1::parseInt64(latin1::trim(udf::text(text)));
        return lom && *lom > 0 ? DecodeLOM(*lom) : std::string();
    });
}

UDF_EXPORT char *HVBO_FORMATZAHL(const int *wert, const int *stellen, char *out)
{
    constexpr int groesse = ergebnisGroesse("HVBO_FORMATZAHL");
    return textErgebnis<groesse>(out, [&] {
        const std::string zahl = std::to_string(udf::zahl(wert));
        // The sign stays after the zeros. No more zeros than the result holds beside the
        // number, so a huge width can neither build a huge text nor push the number out.
        const int laenge = static_cast<int>(zahl.size());
        const long long nullen = std::clamp<long long>(
            static_cast<long long>(udf::zahl(stellen)) - laenge, 0, groesse - laenge);
        return std::string(static_cast<size_t>(nullen), '0') + zahl;
    });
}

UDF_EXPORT char *HVBO_FORMATFLOAT(const double *wert, const char *format, char *out)
{
    return udf::zahlErgebnis<ergebnisGroesse("HVBO_FORMATFLOAT")>(
        out,
        [&] {
            const auto text = udf::formatiereFloat(udf::text(format), wert ? *wert : 0.0);
            return text ? *text : std::string("-ERROR-");
        },
        "-ERROR-");
}

UDF_EXPORT char *HVBO_FORMATINT(const int *wert, char *out)
{
    return textErgebnis<ergebnisGroesse("HVBO_FORMATINT")>(
        out, [&] { return udf::tausender(udf::zahl(wert)); });
}

UDF_EXPORT char *HVBO_HARNSTOFF(const int *wert, const int *einheit, char *out)
{
    return textErgebnis<ergebnisGroesse("HVBO_HARNSTOFF")>(out, [&] {
        const long long w = udf::zahl(wert);
        if (udf::zahl(einheit) == 0)
            return std::to_string(w) + " ppm";
        // Tenths of mg/dl with one decimal: exact, no rounding needed.
        const long long betrag = std::llabs(w);
        return (w < 0 ? "-" : "") + std::to_string(betrag / 10) + ',' + std::to_string(betrag % 10)
            + " mg/dl";
    });
}
