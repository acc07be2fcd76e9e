/*
 * Computes the rounded mean of the intervals and the outline of a single bar, without drawing
 * anything.
 */
#include "ZwkzBalken.h"

#include <cmath>

int ZwkzSchnitt(const QList<int> &werte)
{
    // Zero and negative values count neither in the sum nor in the divisor. 365 and 366 give (1462
    // + 2) / 4 = 366.
    qint64 summe = 0;
    int anzahl = 0;
    for (int wert : werte) {
        if (wert > 0) {
            summe += wert;
            ++anzahl;
        }
    }
    // Whole days: the integer division rounds half up exactly, where a double could miss.
    return anzahl == 0 ? 0 : int((2 * summe + anzahl) / (2 * anzahl));
}

TZwkzBalkenForm ZwkzBalkenForm(
    TExPoint p, double hoehe, double breite, double tiefe, double oben, double unten)
{
    TZwkzBalkenForm form;
    if (std::abs(hoehe) < 0.001) {
        form.umriss = {{p.x - tiefe, p.y + tiefe}, p, {p.x + breite, p.y},
            {p.x + breite - tiefe, p.y + tiefe}};
        return form;
    }
    // y grows downward, so a positive hoehe rises. With p.y 300, hoehe 250 and oben 100 the top
    // would lie at 50; hoehe becomes 200.
    if (hoehe > 0 && p.y - hoehe < oben) {
        hoehe = p.y - oben;
        form.gekappt = true;
    } else if (hoehe < 0 && p.y - hoehe > unten) {
        hoehe = p.y - unten;
        form.gekappt = true;
    }
    form.hoehe = hoehe;
    const double y = p.y - hoehe;
    if (hoehe > 0) {
        // Both outlines start at the front left edge and go round by way of the back edge.
        form.umriss = {{p.x - tiefe, p.y + tiefe}, {p.x - tiefe, p.y + tiefe - hoehe}, {p.x, y},
            {p.x + breite, y}, {p.x + breite, p.y}, {p.x + breite - tiefe, p.y + tiefe}};
    } else {
        form.umriss = {{p.x - tiefe, p.y + tiefe - hoehe}, {p.x - tiefe, p.y + tiefe}, p,
            {p.x + breite, p.y}, {p.x + breite, y}, {p.x + breite - tiefe, p.y + tiefe - hoehe}};
    }
    return form;
}
