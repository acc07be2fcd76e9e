#pragma once

#include <core/statistics/ZwkzBalken.h>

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

// Slot width of the bars: the box width over 2n - 1 slots, n the calvings but at least 10.
[[nodiscard]] double ZwkzSlotBreite(double boxBreite, int kalbungen);
