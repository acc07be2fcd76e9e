#pragma once

#include <QString>

// The currencies of milk payments: euro and the two currencies it replaced at fixed rates
// (1 EUR = 1.95583 DEM = 13.7603 ATS).
enum class Waehrung { EUR, DEM, ATS };

// "EUR", "DEM", "ATS".
QString WaehrungName(Waehrung waehrung);
// The currency of that exact name; EUR for any other text (also "eur").
Waehrung WaehrungIndex(const QString &name);
// betrag in `von` converted into `nach`, rounded half away from zero to the cent. betrag is
// taken to four decimals, as amounts are stored. Computed in integers, exactly. Throws
// std::out_of_range with a German message for an amount beyond 922 337 203 685 477.
double WaehrungUmrechnen(Waehrung von, Waehrung nach, double betrag);
