#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

// What the milking page computes, without widgets: the lactation window of the days shown, the
// computed columns of one day and the text of the cow's milking flags.

// One calving of the animal as the calvings procedure returns it.
struct MelkKalbung
{
    std::optional<QDate> datum;
    int nr = 0;
};

struct MelkLaktation
{
    // Start: the calving of this lactation, else the nearest earlier calving with a date;
    // nullopt when there is none (the days from the beginning are shown then).
    std::optional<QDate> von;
    // End: the next calving, else the nearest later one with a date, else today + 1000 days.
    QDate bis;
};

// laktation counts from 1 (the first entry of the lactation list).
[[nodiscard]] MelkLaktation MelkenLaktationsFenster(
    const QList<MelkKalbung> &kalbungen, int laktation, const QDate &heute);

struct MelkTagWerte
{
    std::optional<double> gesamt; // morning + evening, a missing one counting 0
    std::optional<int> prozent; // the day's share of the seven-day average
    std::optional<int> laktationsTage; // days since the start of the lactation
};

// teil / ganz in whole percent, rounded half up; nullopt unless both are above 0.
[[nodiscard]] std::optional<int> ProzentGerundet(
    std::optional<double> teil, std::optional<double> ganz);

// The day total: morning + evening, a missing milking counting 0; empty without either.
[[nodiscard]] std::optional<double> MelkTagesSumme(
    std::optional<double> menge1, std::optional<double> menge2);

// The day total of a T_MELKEN row in SQL (alias the row's table alias): a missing milking
// counts 0, a day without any amount is NULL. The day total and the seven-day average are
// built from it alike, so a day with one milking keeps its place in the average.
[[nodiscard]] QString MelkTagesSummeSql(const QString &alias);

// schnitt: the average day total of the seven days ending with this day (as
// MelkTagesSummeSql counts it); nullopt when there is none.
[[nodiscard]] MelkTagWerte MelkenTagWerte(std::optional<double> menge1,
    std::optional<double> menge2, std::optional<double> schnitt, const QDate &datum,
    const std::optional<QDate> &kalbung);

// The flags of T_MELKEN_INFO in the order shown (ERINNERUNG1..4, NICHT_MELKEN, NICHT_IN_TANK,
// BEHANDELN_FRUEH, BEHANDELN_ABEND, SEPARIEREN_FRUEH, SEPARIEREN_ABEND).
inline constexpr std::array<const char *, 10> MelkInfoFelder
    = {"ERINNERUNG1", "ERINNERUNG2", "ERINNERUNG3", "ERINNERUNG4", "NICHT_MELKEN", "NICHT_IN_TANK",
        "BEHANDELN_FRUEH", "BEHANDELN_ABEND", "SEPARIEREN_FRUEH", "SEPARIEREN_ABEND"};

// The captions of the set flags joined by ", "; erinnerungen holds the four reminder captions.
[[nodiscard]] QString MelkenInfoText(
    const std::array<bool, 10> &gesetzt, const QStringList &erinnerungen);
