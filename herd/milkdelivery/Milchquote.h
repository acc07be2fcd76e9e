#pragma once

#include <db/Value.h>

#include <QDate>

#include <optional>
#include <utility>
#include <vector>

// The quota year of the monthly milk deliveries (1 April to 31 March). Quantities are 64-bit
// kg, fat contents hundredths of a percent, and every step is exact integer arithmetic, so the
// farmer gets the same kilo the dairy computes however large the farm is.

// One month as stored (empty values count 0).
struct TMilchMonat
{
    QDate monat;
    std::optional<qint64> menge;
    std::optional<db::Decimal> fett;
    std::optional<qint64> referenzMenge;
    std::optional<db::Decimal> referenzFett;
};

// The months read for the summary: from 1 April of the quota year that holds the month before
// today up to the first day of that month (the running month never counts).
[[nodiscard]] std::pair<QDate, QDate> QuotenjahrZeitraum(const QDate &heute);

// What the months of the period add up to.
struct TQuotenjahr
{
    bool geliefert = false; // a month with a quantity above 0
    qint64 anliefermenge = 0; // kg
    qint64 fettsumme = 0; // sum of fat (hundredths) times kg
    int letztesFett = 0; // of the last month read, hundredths
    int letztesRefFett = 0;
    qint64 letzteRefMenge = 0;
    int tage = 0; // days of the quota year after the last delivery month (365 after March)
};

// The rows in month order.
[[nodiscard]] TQuotenjahr SummiereQuotenjahr(const std::vector<TMilchMonat> &monate);

// What the window shows; fettWert is the fat content of the last line (hundredths, > 0).
struct TQuotenAnzeige
{
    int fett = 0; // mean fat, hundredths
    int fettDifferenz = 0; // against the reference fat, hundredths
    bool differenzZeigen = false; // only while days of the year remain
    qint64 korrektur = 0; // kg
    qint64 korrigiert = 0; // kg
    qint64 rest = 0; // may still be delivered; negative for an excess
    bool ueberlieferung = false;
    qint64 proTag = 0; // kg a day; only without excess
    qint64 proTagBeiFett = 0; // kg a day at fettWert; only without excess
};

// Only for a summary with a delivery (geliefert): without one there are no days to share.
[[nodiscard]] TQuotenAnzeige QuotenAnzeige(const TQuotenjahr &jahr, int fettWert);

// A NUMERIC as hundredths (rounded half away from zero when it has more places).
[[nodiscard]] int Hundertstel(const db::Decimal &wert);
