/*
 * Works out a cow's concentrate target from her data and the feeding settings, then turns it into
 * the change to send to the parlour. RationEinstellungenLesen copies the settings into a plain
 * struct; RationBerechnen and RationAnpassen work on that copy alone and touch no settings object.
 * RationBerechnen's amount goes into RationAnpassen as ziel, so a caller has to look at unbestimmt
 * first: when it is set, menge is merely its default 0.
 */
#include "AlproRation.h"

#include <core/data/Grundeinstellungen.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

TRationEinstellungen RationEinstellungenLesen(TEinstellungen &e)
{
    TRationEinstellungen r;
    r.minMenge = e.GetValueInt(sFutterMinMenge);
    r.minMengeStart = e.GetValueInt(sFutterMinMengeStart);
    r.minDiff = e.GetValueInt(sFutterMinDiff);
    r.maxMenge = e.GetValueInt(sFutterMaxMenge);
    r.kalbTage = e.GetValueInt(sFutterKalbTage);
    r.kalbTageEx = e.GetValueInt(sFutterKalbTageEx);
    r.kalbZiel = e.GetValueInt(sFutterKalbZiel);
    r.trockenTage = e.GetValueInt(sFutterTrockenTage);
    r.grundfutter = e.GetValueExtended(sKraftfutterlisteGrundfutterleistung);
    for (int gruppe = 0; gruppe < 3; ++gruppe)
        r.kurven[size_t(gruppe)] = KraftfutterKurveLesen(e, gruppe);
    return r;
}

namespace {

// The integer part of a quotient that is exact in decimals: 4.5 computed as 4.4999999... is
// still 450 hundredths.
int ganzzahl(double wert)
{
    return int(std::trunc(wert + std::copysign(1e-9 * std::max(1.0, std::fabs(wert)), wert)));
}

} // namespace

TRationZiel RationBerechnen(const TRationKuh &kuh, const TRationEinstellungen &e)
{
    TRationZiel ziel;
    const std::optional<int> d = kuh.tageKalbung;
    // The first case that fits wins, so a cow in her first days gets the calving target whatever
    // her status says.
    if (d && *d < e.kalbTage) {
        ziel.menge = e.kalbZiel;
    } else if (kuh.status == u"R") {
        ziel.menge = -1;
    } else if (kuh.status == u"T" && kuh.tageTrocken && *kuh.tageTrocken < e.trockenTage) {
        ziel.menge = 0;
    } else if (!d) {
        // Without a calving there is no day on the provision curve.
        ziel.unbestimmt = QStringLiteral("keine Kalbung bekannt");
        return ziel;
    } else {
        const TKraftfutterKurve &kurve = e.kurven[size_t(LaktationsGruppe(kuh.laktation))];
        const double extra = kuh.milch - e.grundfutter;
        const double bedarf = kurve.Vorhaltung(*d) + extra;
        const double effektivitaet = kurve.Effektivitaet(extra);
        // A falling effectivity line continued far enough reaches 0: no amount follows.
        if (effektivitaet <= 0) {
            ziel.unbestimmt = QStringLiteral("Effektivität bei dieser Milchmenge ungültig");
            return ziel;
        }
        ziel.menge = ganzzahl(bedarf / effektivitaet * 100.0);
        if (ziel.menge < e.minMenge)
            ziel.menge = 0;
        // Runs after the minimum check, so a target just set to 0 is lifted too: on day 10, a
        // computed 30 becomes 400 with the default settings.
        if (*d < e.kalbTageEx && ziel.menge < e.kalbZiel)
            ziel.menge = e.kalbZiel;
    }
    ziel.menge = std::min(ziel.menge, e.maxMenge);
    return ziel;
}

TRationAenderung RationAnpassen(
    int ration, int rationZiel, int tageBisZiel, int ziel, const TRationEinstellungen &e)
{
    TRationAenderung a;
    int aktuell = ration;
    if (ziel < 0) {
        ziel = 0;
        aktuell = 0;
        if (ration > 0)
            a.ration = 0;
    } else if (aktuell < e.minMenge) {
        // With the default settings, ration 0 and target 150 start at 150, not at 200.
        aktuell = std::min(ziel, e.minMengeStart);
        if (aktuell != ration)
            a.ration = aktuell;
    }
    // Small swings keep the reported target: 405 against 400 with minDiff 10 stays 400.
    if (std::abs(ziel - rationZiel) < e.minDiff)
        ziel = rationZiel;
    // One day per 0.25 kg of change, rounded half up; at least one.
    int tage = std::max(1, (std::abs(ziel - aktuell) * 4 + 50) / 100);
    // Compared with the reported ration, not with aktuell: a starting ration set above still gets
    // at least one day.
    if (ziel == ration)
        tage = 0;
    if (tage != tageBisZiel || ziel != rationZiel) {
        a.ziel = ziel;
        a.tage = tage;
    }
    return a;
}
