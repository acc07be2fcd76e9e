#pragma once

#include <array>

class TEinstellungen;

// The curves of the concentrate-feed settings per lactation group, as the concentrate-feed list
// and the parlour rations read them: provision (litres of milk) at six lactation days, linear in
// between and continued beyond day 300; effectivity (litres of milk per kg of concentrate) at 0
// and 40 litres above the base-feed yield, linear in between and beyond.

// The lactation days at which the provision curve has its points.
inline constexpr std::array<int, 6> kVorhaltungTage{0, 50, 100, 150, 200, 300};

struct TKraftfutterKurve
{
    double effektiv0 = 2.0;
    double effektiv40 = 1.0;
    std::array<double, 6> vorhaltung{};

    // Effectivity within 1 to 4, provision within -4 to 4.
    void begrenzen();

    // Provision on lactation day t: the segment that holds t (from day 200 on the segment 200
    // to 300, continued beyond day 300; before day 0 the first segment).
    [[nodiscard]] double Vorhaltung(int t) const;
    // Effectivity at x litres above the base-feed yield; may be 0 or less far out on a
    // falling line.
    [[nodiscard]] double Effektivitaet(double x) const;
};

// The lactation group of a lactation number: 1 and 2, all others 0 ("Folge-Laktationen").
[[nodiscard]] int LaktationsGruppe(int laktation);

// The curve of a lactation group as stored in the settings (not clamped).
[[nodiscard]] TKraftfutterKurve KraftfutterKurveLesen(TEinstellungen &e, int gruppe);
