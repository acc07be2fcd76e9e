#pragma once

#include <core/Statistik.h>

#include <QList>

#include <optional>

// What the calving-interval chart of an animal computes before it draws: the values per calving,
// the two means and the outline of one bar of the perspective box.

// One row of P_GET_ZWKZ_TIER (empty: not recorded).
struct TZwkzZeile
{
    std::optional<int> tragzeit;
    std::optional<int> zwkz;
};

struct TZwkzWerte
{
    QList<int> tragzeiten; // one per calving; 0: not recorded
    QList<int> zwischenkalbezeiten; // interval k lies between calving k and k + 1; 0: not recorded
    int tragzeitSchnitt = 0; // 0: no gestation recorded
    int zwkzSchnitt = 0;
};

// The interval of the first calving is not used (there is no calving before it in the chart).
[[nodiscard]] TZwkzWerte ZwkzWerte(const QList<TZwkzZeile> &zeilen);

// The mean of the positive values, rounded half up; 0 when there is none.
[[nodiscard]] int ZwkzSchnitt(const QList<int> &werte);

// The chart's reference values: the base line stands for these days.
inline constexpr int ZwkzBasisTragzeit = 265;
inline constexpr int ZwkzBasisZwischenkalbezeit = 365;

// Slot width of the bars: the box width over 2n - 1 slots, n the calvings but at least 10.
[[nodiscard]] double ZwkzSlotBreite(double boxBreite, int kalbungen);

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
