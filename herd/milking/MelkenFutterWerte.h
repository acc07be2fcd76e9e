#pragma once

#include <QDate>
#include <QList>

#include <optional>

// What the milking and feeding chart of an animal computes before it draws: the days shown of a
// lactation and the pieces of each curve.

struct TMelkenFenster
{
    std::optional<QDate> ende; // the last day shown
    int lakOffset = 0; // the first day shown, in days after the calving
};

// ende: the lactation's end as the database gives it; nkalbung: the next calving. The end moves
// to the day before a next calving on or before it. tage 0 shows the whole lactation from the
// calving; 90 or 31 the last days up to the end, which is first lowered to today (a missing end
// counts as today there).
[[nodiscard]] TMelkenFenster MelkenFensterBerechnen(const QDate &kalbung,
    const std::optional<QDate> &nkalbung, const std::optional<QDate> &ende, int tage,
    const QDate &heute);

// One day of a curve; wert empty or below 0.001: nothing to plot that day.
struct TKurvenTag
{
    QDate datum;
    std::optional<double> wert;
};

struct TKurvenPunkt
{
    QDate datum;
    double wert = 0;
    friend bool operator==(const TKurvenPunkt &, const TKurvenPunkt &) = default;
};

// The connected pieces of a curve over days in date order: a day without value ends a piece,
// and so does a missing day (a row more than one day after the one before).
[[nodiscard]] QList<QList<TKurvenPunkt>> KurvenSegmente(const QList<TKurvenTag> &tage);
