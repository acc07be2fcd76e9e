#pragma once

#include <QtGlobal>

// Clamps: wert limited to max first, then raised to min, so min wins when min > max.

constexpr int BegrenzeInt(int min, int max, int wert)
{
    const int r = wert > max ? max : wert;
    return r < min ? min : r;
}

constexpr qint64 BegrenzeInt64(qint64 min, qint64 max, qint64 wert)
{
    const qint64 r = wert > max ? max : wert;
    return r < min ? min : r;
}

constexpr double BegrenzeDouble(double min, double max, double wert)
{
    const double r = wert > max ? max : wert;
    return r < min ? min : r;
}

constexpr long double BegrenzeExtended(long double min, long double max, long double wert)
{
    const long double r = wert > max ? max : wert;
    return r < min ? min : r;
}

// True when min <= wert <= max.
constexpr bool ImBereich(int min, int max, int wert)
{
    return min <= wert && wert <= max;
}
