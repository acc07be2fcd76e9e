/*
 * Evaluates two feed curves by straight lines between stored points; KraftfutterKurveLesen fills
 * one from the settings and leaves clamping to a separate call of begrenzen().
 */
#include "KraftfutterKurve.h"

#include "Grundeinstellungen.h"

#include <algorithm>

void TKraftfutterKurve::begrenzen()
{
    effektiv0 = std::clamp(effektiv0, 1.0, 4.0);
    effektiv40 = std::clamp(effektiv40, 1.0, 4.0);
    for (double &v : vorhaltung)
        v = std::clamp(v, -4.0, 4.0);
}

double TKraftfutterKurve::Vorhaltung(int t) const
{
    // The first five points lie 50 days apart, so t / 50 is the segment index: 120 gives 2 (100 to
    // 150), 250 gives 5 and is clamped to 4 (200 to 300).
    const size_t k = size_t(std::clamp(t / 50, 0, 4));
    const double steigung
        = (vorhaltung[k + 1] - vorhaltung[k]) / double(kVorhaltungTage[k + 1] - kVorhaltungTage[k]);
    return vorhaltung[k] + (t - kVorhaltungTage[k]) * steigung;
}

double TKraftfutterKurve::Effektivitaet(double x) const
{
    return effektiv0 + x * (effektiv40 - effektiv0) / 40.0;
}

int LaktationsGruppe(int laktation)
{
    return laktation == 1 || laktation == 2 ? laktation : 0;
}

TKraftfutterKurve KraftfutterKurveLesen(TEinstellungen &e, int gruppe)
{
    TKraftfutterKurve k;
    k.effektiv0 = e.GetKraftfutterlisteEffektivitaet(gruppe, 0);
    k.effektiv40 = e.GetKraftfutterlisteEffektivitaet(gruppe, 40);
    for (size_t i = 0; i < kVorhaltungTage.size(); ++i)
        k.vorhaltung[i] = e.GetKraftfutterlisteVorhaltung(gruppe, kVorhaltungTage[i]);
    return k;
}
