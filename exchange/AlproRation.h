#pragma once

#include <core/data/KraftfutterKurve.h>

#include <QString>

#include <array>
#include <optional>

class TEinstellungen;

// The concentrate ration the parlour feeds a cow: the target from her days in milk, lactation
// and recent yield, and the change sent to the parlour. Amounts are integers in 1/100 kg.

struct TRationEinstellungen
{
    int minMenge = 50; // a smaller target becomes 0
    int minMengeStart = 200; // starting ration when the current one is below minMenge
    int minDiff = 10; // a smaller change of the target is not sent
    int maxMenge = 1000;
    int kalbTage = 7; // days after calving with the calving target
    int kalbTageEx = 14; // days after calving during which the calving target is the least
    int kalbZiel = 400;
    int trockenTage = 14; // days before the planned dry-off from which the target is 0
    double grundfutter = 15.0; // milk (kg) the basic feed covers
    std::array<TKraftfutterKurve, 3> kurven{}; // by lactation group, as stored
};

// Reads the feeding settings and the curves (in the thread that owns the settings object).
[[nodiscard]] TRationEinstellungen RationEinstellungenLesen(TEinstellungen &e);

// What the herd knows of one cow.
struct TRationKuh
{
    std::optional<int> tageKalbung; // days since the last calving; none: no calving known
    QString status; // "R" dry, "T" pregnant
    std::optional<int> tageTrocken; // days until the planned dry-off; none: none planned
    int laktation = 0; // highest calving number; 0: none
    double milch = 0; // average daily milk of the last seven days, kg (0 without milkings)
};

struct TRationZiel
{
    int menge = 0; // 1/100 kg; -1: no concentrate at all
    // Not empty: no target follows from what is known (why, in German); the parlour keeps
    // the cow's ration and target.
    QString unbestimmt;
};

[[nodiscard]] TRationZiel RationBerechnen(const TRationKuh &kuh, const TRationEinstellungen &e);

// What is sent for one cow.
struct TRationAenderung
{
    std::optional<int> ration; // a ration line with this amount
    std::optional<int> ziel; // a target line with this amount ...
    int tage = 0; // ... reached in this many days
};

// ration, rationZiel, tageBisZiel: what the parlour reports; ziel: RationBerechnen's amount.
[[nodiscard]] TRationAenderung RationAnpassen(
    int ration, int rationZiel, int tageBisZiel, int ziel, const TRationEinstellungen &e);
