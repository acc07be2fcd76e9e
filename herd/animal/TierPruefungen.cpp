/*
 * Holds the plausibility rules as a table of field, German text and failure predicate, and walks
 * it from the top until one predicate returns true. A save enters through klemmeUndPruefe, which
 * may first change the dry-off date in the caller's data and then gives the same data to pruefe.
 * The predicates read nothing but TierPruefDaten, today's date included, so equal input gives an
 * equal result. The table is the only state, built on first use and constant afterwards.
 */
#include "TierPruefungen.h"

#include <functional>

namespace {

// An empty date never fails a comparison.
bool nach(const QDate &a, const QDate &b)
{
    return a.isValid() && b.isValid() && a > b;
}

// Equal dates count here, unlike in nach: 1 May against 1 May gives true. It is not the negation
// of nach, since both return false when either date is invalid.
bool nichtNach(const QDate &a, const QDate &b)
{
    return a.isValid() && b.isValid() && a <= b;
}

struct Pruefung
{
    TierFeld feld;
    // Points at a string literal, so nothing has to be freed.
    const char16_t *text;
    // True means the check failed, not that it passed.
    std::function<bool(const TierPruefDaten &)> schlaegtFehl;
};

// A female with at least one calving; a male is no cow whatever the counts say.
bool istKuh(const TierPruefDaten &d)
{
    return d.geschlecht == u"W" && d.anzahlKalbungen > 0;
}

bool hatBesamungen(const TierPruefDaten &d)
{
    return d.geschlecht == u"W" && d.anzahlBesamungen > 0;
}

// liste is a set of single letters, not a text to find: "R" and "T" both match u"RT". The size
// test also keeps at(0) from reading an empty status.
bool statusIn(const TierPruefDaten &d, QStringView liste)
{
    return d.status.size() == 1 && liste.contains(d.status.at(0));
}

// The checks in the order they run; the position + 1 is the check's number.
const std::vector<Pruefung> &pruefungen()
{
    // Inserting or moving an entry renumbers all that follow it.
    static const std::vector<Pruefung> liste = {
        {TierFeld::Nummer, u"Sie müssen eine Nummer für das Tier eingeben.",
            [](const TierPruefDaten &d) { return d.nummer.trimmed().isEmpty(); }},
        {TierFeld::Gebdat, u"Sie müssen ein Geburtsdatum für das Tier eingeben.",
            [](const TierPruefDaten &d) { return !d.gebdat.isValid(); }},
        {TierFeld::Gebdat, u"Das Geburtsdatum darf nicht in der Zukunft sein.",
            [](const TierPruefDaten &d) { return nach(d.gebdat, d.heute); }},
        {TierFeld::Gekauft, u"Das Gekauft-Datum darf nicht in der Zukunft sein.",
            [](const TierPruefDaten &d) { return nach(d.gekauft, d.heute); }},
        {TierFeld::Verkauft, u"Das Verkauft-Datum darf nicht in der Zukunft sein.",
            [](const TierPruefDaten &d) { return nach(d.verkauft, d.heute); }},
        // The counts, not the page's flags: those are cleared as soon as the sex is male.
        {TierFeld::Maennlich,
            u"Das Tier kann nicht männlich sein,\nda Besamungen und/oder Kalbungen vorhanden "
            u"sind.",
            [](const TierPruefDaten &d) {
                return d.geschlecht == u"M"
                    && (d.anzahlBesamungen > 0 || d.anzahlKalbungen > 0);
            }},
        {TierFeld::Art,
            u"Die Art \"Mutterkuh\" kann nicht für\nmännliche Tiere vergeben werden.",
            [](const TierPruefDaten &d) {
                // Tests for "not W" rather than "M", so an animal without a sex fails here too.
                return d.statusExt == u"M" && d.geschlecht != u"W";
            }},
        {TierFeld::Gekauft, u"Das Gekauft-Datum darf nicht vor dem Geburtsdatum sein.",
            [](const TierPruefDaten &d) { return nach(d.gebdat, d.gekauft); }},
        {TierFeld::Verkauft, u"Das Verkauft-Datum darf nicht vor dem Geburtsdatum sein.",
            [](const TierPruefDaten &d) { return nach(d.gebdat, d.verkauft); }},
        {TierFeld::Verkauft, u"Das Verkauft-Datum darf nicht vor dem Gekauft-Datum sein.",
            [](const TierPruefDaten &d) { return nach(d.gekauft, d.verkauft); }},
        {TierFeld::Rindern,
            u"Das Datum des nächsten Rinderns darf\nnicht vor dem Geburtsdatum sein.",
            [](const TierPruefDaten &d) { return nichtNach(d.rindern, d.gebdat); }},
        {TierFeld::Trocken, u"Das Trockenstelldatum darf nicht vor dem Geburtsdatum sein.",
            [](const TierPruefDaten &d) {
                // The dry-off date counts only for status "R" or "T"; with another status a stale
                // date passes. A date equal to the birth date fails.
                return statusIn(d, u"RT") && nichtNach(d.trocken, d.gebdat);
            }},
        {TierFeld::Status, u"Der Status ist nicht möglich, da das Tier männlich ist.",
            [](const TierPruefDaten &d) {
                return statusIn(d, u"ABDLNRTU") && d.geschlecht == u"M";
            }},
        {TierFeld::Status, u"Der Status ist nicht möglich, da das Tier weiblich ist.",
            [](const TierPruefDaten &d) { return statusIn(d, u"OZ") && d.geschlecht == u"W"; }},
        {TierFeld::Status,
            u"Der Status \"Jungrind\" macht wegen vorhandener\nBesamungen bzw. Kalbungen "
            u"keinen Sinn.",
            [](const TierPruefDaten &d) {
                return d.status == u"J" && (hatBesamungen(d) || istKuh(d));
            }},
        {TierFeld::Status,
            u"Der Status \"leer\" macht wegen vorhandener\nBesamungen bzw. nicht vorhandener "
            u"Kalbung keinen Sinn.",
            [](const TierPruefDaten &d) {
                // "L" needs both: at least one calving and no current insemination. Two calvings
                // and one insemination fail, as do no calvings at all.
                return d.status == u"L" && (hatBesamungen(d) || !istKuh(d));
            }},
        {TierFeld::Status,
            u"Der Status \"deckfähig\" macht wegen vorhandener\nBesamungen keinen Sinn.",
            [](const TierPruefDaten &d) { return d.status == u"D" && hatBesamungen(d); }},
        {TierFeld::Status,
            u"Der Status \"besamt\" macht keinen Sinn,\nda keine Besamung vorhanden ist.",
            [](const TierPruefDaten &d) { return d.status == u"B" && !hatBesamungen(d); }},
        {TierFeld::Status,
            u"Der Status \"trächtig\" macht keinen Sinn,\nda keine Besamung vorhanden ist.",
            [](const TierPruefDaten &d) { return d.status == u"T" && !hatBesamungen(d); }},
        {TierFeld::Status,
            u"Der Status \"trocken\" macht keinen Sinn,\nda keine Besamung vorhanden ist.",
            [](const TierPruefDaten &d) { return d.status == u"R" && !hatBesamungen(d); }},
        {TierFeld::Status,
            u"Der Status \"nicht trächtig\" macht keinen Sinn,\nda keine Besamung vorhanden "
            u"ist.",
            [](const TierPruefDaten &d) { return d.status == u"N" && !hatBesamungen(d); }},
        {TierFeld::Art,
            u"Die Art \"Mutterkuh\" macht keinen Sinn,\nda das Tier keine Kuh ist.",
            [](const TierPruefDaten &d) { return d.statusExt == u"M" && !istKuh(d); }},
    };
    return liste;
}

} // namespace

bool TierPruefungen::klemmeTrocken(TierPruefDaten &daten)
{
    // Status "T" is left alone although the table checks its dry-off date too. An empty date is
    // not filled in, because nach is false for it.
    if (daten.status != u"R" || !nach(daten.trocken, daten.heute))
        return false;
    daten.trocken = daten.heute;
    return true;
}

std::optional<TierPruefFehler> TierPruefungen::pruefe(const TierPruefDaten &daten)
{
    const auto &liste = pruefungen();
    for (size_t i = 0; i < liste.size(); ++i) {
        // Index 0 is reported as number 1. Later failures stay unreported until this one is
        // corrected.
        if (liste[i].schlaegtFehl(daten))
            return TierPruefFehler{int(i) + 1, liste[i].feld, QString::fromUtf16(liste[i].text)};
    }
    return std::nullopt;
}

std::optional<TierPruefFehler> TierPruefungen::klemmeUndPruefe(TierPruefDaten &daten)
{
    // The clamp must come first so that the checks see the date that will be stored: born today,
    // status "R", dry-off tomorrow becomes today, which then fails against the birth date.
    klemmeTrocken(daten);
    return pruefe(daten);
}
