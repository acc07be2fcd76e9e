#pragma once

#include <common/Besamungsstation.h>

#include <QDate>
#include <QString>

#include <optional>

namespace db {
class Transaction;
}

// What the insemination and pregnancy-check dialogs work out without widgets.

// The lactation a record belongs to: from its calving (von) up to the next calving (bis); an
// open end is nullopt.
struct TLaktation
{
    std::optional<QDate> von;
    std::optional<QDate> bis;
};

// kalbung <= 0: the current lactation (from the newest calving, open upwards); else the one
// that ends with that calving.
[[nodiscard]] TLaktation LaktationsBereich(db::Transaction &ta, int tier, int kalbung);
// Whether datum lies within the lactation (both ends count as inside).
[[nodiscard]] bool InLaktation(const TLaktation &laktation, const QDate &datum);

// The inseminations of an animal in a lactation: their highest number and their count.
struct TBesamungsStand
{
    int hoechsteNr = 0;
    int anzahl = 0;
};
[[nodiscard]] TBesamungsStand BesamungsStand(
    db::Transaction &ta, int tier, const TLaktation &laktation);
// The number of a new insemination: one after the highest, at least 1.
[[nodiscard]] int NeueBesamungNr(const TBesamungsStand &stand);
// The station's insemination number ("Besamungs-Nr."): 1 ... 9 by the count of the lactation's
// inseminations for bsRUW, else 1, 2, 3, 1 ... with the insemination's number.
[[nodiscard]] int BesNrBy(TBesamungsstation station, int nr, int anzahl);

// The proposed certificate number of a new own insemination.
struct TScheinVorschlag
{
    int nummer = 0;
    bool unsicher = false; // the user is asked to check it
};
// gespeichert: the station's stored number (0 or less: none); tierHoechste: the animal's
// highest certificate number so far. For bsNeustadt a repeat (besNrBy not 1) keeps the
// animal's number.
[[nodiscard]] TScheinVorschlag ScheinNummerVorschlag(
    TBesamungsstation station, int besNrBy, int gespeichert, std::optional<int> tierHoechste);
// Whether the certificate number of a saved insemination becomes the station's stored number.
[[nodiscard]] bool ScheinNummerMerken(TBesamungsstation station, int besNrBy);

// The test-bull flag of an insemination with a portion of this bull: a test bull until the
// date (none: always).
[[nodiscard]] bool IstPruefbulle(const std::optional<QDate> &pruefbulleBis, const QDate &heute);

// "Portionsteilung": index 0 "Nein" (F), 1 "1. Hälfte" (1), 2 "2. Hälfte" (2).
[[nodiscard]] QString PortionsteilungCode(int index);
[[nodiscard]] int PortionsteilungIndex(const QString &code);

// The first station of the own-insemination setting (";"-separated codes); bsCRV when the first
// code is no station.
[[nodiscard]] TBesamungsstation ErsteEigenbesamungStation(const QString &codes);

// A failed check of a record's date: the message, and whether it is the lactation question.
enum class TDatumFehler { Keiner, Leer, Zukunft, VorGeburt, AusserLaktation };
[[nodiscard]] TDatumFehler PruefeEreignisDatum(const std::optional<QDate> &datum,
    const QDate &heute, const std::optional<QDate> &geburt, const TLaktation &laktation);

// The status after a new pregnancy check: "T" (pregnant) turns B or N into T; any other result
// turns B or T into N; nullopt leaves the status as it is.
[[nodiscard]] std::optional<QString> StatusNachTU(const QString &status, const QString &ergebnis);

// The status after a new insemination: D, L and N become "B"; nullopt leaves it as it is.
[[nodiscard]] std::optional<QString> StatusNachBesamung(const QString &status);

// The status after a new calving: pregnant (T) or dry (R) becomes "L", since the new lactation
// has no insemination yet; nullopt leaves it as it is.
[[nodiscard]] std::optional<QString> StatusNachKalbung(const QString &status);
