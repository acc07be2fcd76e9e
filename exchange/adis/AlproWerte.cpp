/*
 * Turns herd data into definition and value lines for the herd computer, in pairs of functions
 * that share an entity number. Each value function lists its fields in the order and widths of its
 * definition, so a change to one needs the same change in the other. Deletion and master data
 * share entity 390002, and the two rations share 390020, so the matching definition must stand
 * ahead of each kind's value lines.
 */
#include "AlproWerte.h"

#include <common/LomCoder.h>

namespace adis::alpro {

namespace {

std::string tag(const Tag &t)
{
    return datum(t.jahr, t.monat, t.tag);
}

// Padded with blanks and cut to the field, as the parlour takes its text items.
Feld text(std::string wert, int lange)
{
    // Cutting here keeps textFeld from throwing later: a sire of 20 characters is written with its
    // first 15. Short texts get their blanks only when the line is written.
    if (wert.size() > std::size_t(lange))
        wert.resize(std::size_t(lange));
    return Feld::T(std::move(wert), lange);
}

Feld flag(bool gesetzt)
{
    return Feld::T(gesetzt ? "1" : "0", 1);
}

} // namespace

void definitionNeueKuh(Zeilen &liste)
{
    schreibeDefinition(liste, 390001, {300003, 300033, 303910});
}

void wertNeueKuh(Zeilen &liste, std::uint32_t knr, const Tag &geburt)
{
    schreibeWerte(liste, 390001, {Feld::Z(1, 3), Feld::T(tag(geburt), 8), Feld::Z(knr, 6)});
}

void definitionLoeschen(Zeilen &liste)
{
    schreibeDefinition(liste, 390002, {312007});
}

void wertLoeschen(Zeilen &liste, std::uint32_t knr)
{
    schreibeWerte(liste, 390002, {Feld::Z(knr, 6)});
}

void definitionStammdaten(Zeilen &liste)
{
    schreibeDefinition(
        liste, 390002, {300001, 300002, 300003, 300033, 300348, 303923, 303924, 303925, 303926});
}

void wertStammdaten(Zeilen &liste, const Stammdaten &s)
{
    // A dam that cannot be encoded is set back to 0, so the line is still written and a failed
    // call's output is not used.
    std::int64_t mutter = 0;
    if (EncodeLOM(s.mutterNr, mutter) != 0)
        mutter = 0;
    schreibeWerte(liste, 390002,
        {Feld::Z(s.knr, 6), Feld::Z(s.transponder, 5), Feld::Z(1, 3), Feld::T(tag(s.geburt), 8),
            text(DecodeLOM(s.nummer), 15), Feld::Z(s.rasse, 2), text(DecodeLOM(mutter), 15),
            text(s.vaterNr, 15), Feld::T("1", 1)});
}

void definitionMelkstatus(Zeilen &liste)
{
    schreibeDefinition(liste, 390012,
        {300001, 300047, 300048, 300049, 300050, 300056, 300057, 300065, 300066, 300068, 300069,
            300077, 300078, 300080, 300081, 300089, 300090, 300092, 300093, 300096, 300101,
            300102});
}

void wertMelkstatus(Zeilen &liste, const Melkstatus &m)
{
    // One flag can fill several items: nichtMelken sets 300056, 300057 and the code in 300066, and
    // nichtInTank does the same for 300068, 300069 and 300078. Items without a source here get
    // fixed zeros to keep the columns in place.
    const Feld nn = Feld::T("00", 2);
    schreibeWerte(liste, 390012,
        {Feld::Z(m.knr, 6), flag(m.erinnerung[0]), flag(m.erinnerung[1]), flag(m.erinnerung[2]),
            flag(m.erinnerung[3]), flag(m.nichtMelken), flag(m.nichtMelken), nn,
            Feld::T(m.nichtMelken ? "14" : "00", 2), flag(m.nichtInTank), flag(m.nichtInTank), nn,
            Feld::T(m.nichtInTank ? "14" : "00", 2), flag(m.behandelnFrueh), flag(m.behandelnAbend),
            nn, nn, flag(m.separierenFrueh), flag(m.separierenAbend), Feld::T("0", 1), nn, nn});
}

void definitionRation(Zeilen &liste)
{
    schreibeDefinition(liste, 390020, {300001, 300197});
}

void wertRation(Zeilen &liste, std::uint32_t knr, int hundertstel)
{
    // The amount is already in hundredths: cow 42 with 850 (8.50 kg) gives "VN3900200000420850".
    // More than 9999 throws.
    schreibeWerte(liste, 390020, {Feld::Z(knr, 6), Feld::Z(hundertstel, 4)});
}

void definitionRationZiel(Zeilen &liste)
{
    schreibeDefinition(liste, 390020, {300001, 300198, 300202});
}

void wertRationZiel(Zeilen &liste, std::uint32_t knr, int hundertstel, int tage)
{
    // The days have two digits, so more than 99 throws.
    schreibeWerte(liste, 390020, {Feld::Z(knr, 6), Feld::Z(hundertstel, 4), Feld::Z(tage, 2)});
}

} // namespace adis::alpro
