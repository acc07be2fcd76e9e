#pragma once

#include <db/Value.h>

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

#include <functional>
#include <optional>

namespace db {
class Transaction;
}

// The stall correction without its window: which milkings form a pass, the pass ordered by
// stall with the empty stalls filled in, and moving a milking to another cow.

// One row of the pass: a cow with her milking, or an empty stall (no milking id).
struct TPlatzZeile
{
    int tier = 0; // ID: 0 for an empty stall
    QString nummer;
    QString knrDisplay;
    std::optional<int> statusIdx;
    QString name;
    std::optional<int> melkId; // ID1: the T_MELKEN row
    std::optional<db::Decimal> menge;
    std::optional<int> platz; // PLATZRAW
    std::optional<db::Decimal> fluss;
    std::optional<QTime> dauer;
    std::optional<QTime> start;

    [[nodiscard]] bool leer() const { return !melkId; }
};

// Milking 1 (morning) or 2 (evening); the n of the column names MENGEn, PLATZn, ...
enum class TMelkzeit { Morgen = 1, Abend = 2 };

// Whether a stall number lies on the chosen side (a missing stall is asked as stall 0).
using TPlatzAufSeite = std::function<bool(int platz)>;

// The day's milkings of the cows in milk, ordered by start, then stall (step 1's query).
[[nodiscard]] QList<TPlatzZeile> LeseMelkungen(
    db::Transaction &transaktion, TMelkzeit melkzeit, const QDate &datum);

// Step 1: the rows with a milking whose stall lies on the side, in their order.
[[nodiscard]] QList<TPlatzZeile> MelkungenDerSeite(
    const QList<TPlatzZeile> &zeilen, const TPlatzAufSeite &aufSeite);

// Step 2: drops the rows before the first row of the cow (all rows when she is missing).
void AbErsterKuh(QList<TPlatzZeile> &zeilen, int tier);

// Step 3: drops the rows after the first row of the cow (nothing when she is missing).
void BisLetzterKuh(QList<TPlatzZeile> &zeilen, int tier);

// Every stall number ever used (below 255), ascending.
[[nodiscard]] QList<int> BenutztePlaetze(db::Transaction &transaktion);

// Step 3, the rest: orders the pass by stall and fills in an empty row for every stall from
// the side's first used stall (else the pass's lowest) up to the pass's last stall, then one
// for each further used stall of the side. Two cows on one stall stay next to each other; a
// row without a usable stall (none, or 255 and above) gets no gap filled before it.
void LueckenFuellen(QList<TPlatzZeile> &zeilen, const QList<int> &seitenPlaetze);

// The start an empty stall takes: of the nearest row above that has one, else below.
[[nodiscard]] std::optional<QTime> StartFuerPlatz(const QList<TPlatzZeile> &zeilen, int zeile);

// What the replacement does.
enum class TErsetzen {
    Nichts, // the row's own cow: nothing to move
    Eingetragen, // a stall (and start) for the cow
    Verschoben, // the row's milking moved to the cow
};

// The chosen cow's milking of the day (n), when any of its values is set.
struct TVorhandeneMelkung
{
    std::optional<db::Decimal> menge;
    std::optional<int> platz;
    std::optional<QTime> start;
};
[[nodiscard]] std::optional<TVorhandeneMelkung> VorhandeneMelkung(
    db::Transaction &transaktion, TMelkzeit melkzeit, int tier, const QDate &datum);

// Puts cow tier on row zeile of the pass in the transaction: an empty stall gives her the
// stall and the start (StartFuerPlatz); a milking goes to her, marked as set by hand, and the
// row's cow loses it. A day row for her is inserted when missing. The caller asks before a
// milking of hers is overwritten. Nothing is committed.
TErsetzen KuhErsetzen(db::Transaction &transaktion, TMelkzeit melkzeit, const QDate &datum,
    const QList<TPlatzZeile> &zeilen, int zeile, int tier);

// After cow tier was put on row zeile of the shown pass: its first and last cow in neuGeladen
// (step 1's rows read again). The pass keeps the cows it showed, with the row's new cow and
// without her former row, so a milking moved to or from the first or last cow, or a cow put
// on an empty stall before or after them, does not cut the pass short.
struct TDurchgang
{
    int erste = 0;
    int letzte = 0;
};
[[nodiscard]] TDurchgang DurchgangNachErsetzen(
    const QList<TPlatzZeile> &zeilen, int zeile, int tier, const QList<TPlatzZeile> &neuGeladen);

// "KNR Name" of an animal for a message (its ear tag when it has neither).
[[nodiscard]] QString KuhText(db::Transaction &transaktion, int tier);
