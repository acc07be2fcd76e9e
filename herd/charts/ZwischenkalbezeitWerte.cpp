/*
 * Turns an animal's calving rows into bar values and means, with one interval fewer than
 * gestations, and divides the box width into slots.
 */
#include "ZwischenkalbezeitWerte.h"

#include <algorithm>
#include <cmath>

namespace {

int tage(const std::optional<int> &wert)
{
    return wert && *wert > 0 ? *wert : 0;
}

} // namespace

TZwkzWerte ZwkzWerte(const QList<TZwkzZeile> &zeilen)
{
    TZwkzWerte w;
    for (qsizetype i = 0; i < zeilen.size(); ++i) {
        w.tragzeiten.append(tage(zeilen.at(i).tragzeit));
        if (i > 0)
            w.zwischenkalbezeiten.append(tage(zeilen.at(i).zwkz));
    }
    w.tragzeitSchnitt = ZwkzSchnitt(w.tragzeiten);
    w.zwkzSchnitt = ZwkzSchnitt(w.zwischenkalbezeiten);
    return w;
}

double ZwkzSlotBreite(double boxBreite, int kalbungen)
{
    // With 3 calvings n is 10, so a box 190 wide gets slots of 10.
    const int n = std::max(kalbungen, 10);
    return boxBreite / (2 * n - 1);
}
