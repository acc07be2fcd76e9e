#pragma once

#include "Statistik.h"

#include <QList>

// What the calving-interval charts (one animal, the herd) share: the rounded mean and the
// outline of one bar of the perspective box.

// The mean of the positive values, rounded half up; 0 when there is none.
[[nodiscard]] int ZwkzSchnitt(const QList<int> &werte);

// The chart's reference values: the base line stands for these days.
inline constexpr int ZwkzBasisTragzeit = 265;
inline constexpr int ZwkzBasisZwischenkalbezeit = 365;

// The outline of one bar standing on p (back bottom-left corner on the base line), its front
// face shifted by (-tiefe, +tiefe): 4 points for a flat bar (|hoehe| < 0.001), else 6. A bar
// reaching above oben (upward) or below unten (downward) is cut there (gekappt).
struct TZwkzBalkenForm
{
    QList<TExPoint> umriss;
    double hoehe = 0; // after cutting
    bool gekappt = false;
};
[[nodiscard]] TZwkzBalkenForm ZwkzBalkenForm(
    TExPoint p, double hoehe, double breite, double tiefe, double oben, double unten);
