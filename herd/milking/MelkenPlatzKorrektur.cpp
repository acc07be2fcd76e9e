/*
 * Builds one parlour pass from a day's milkings and puts another cow on one of its rows. The rows
 * read for the day are narrowed to one side, trimmed at both ends and then sorted by stall with
 * the empty stalls added; trimming relies on the order by start, so it has to come before the
 * sorting. An exchange is written in the caller's transaction from the rows held in memory.
 * Afterwards the day is read again and the ends of the pass are found anew from the cows that were
 * shown.
 */
#include "MelkenPlatzKorrektur.h"

#include <db/Query.h>
#include <db/Transaction.h>

#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Stalls from 255 on are no stalls of the parlour (the used-stall list leaves them out too).
constexpr int kKeinPlatz = 255;

// False for a missing stall, a negative one and 255 or above; 0 still counts as a stall.
bool echterPlatz(const std::optional<int> &platz)
{
    return platz && *platz >= 0 && *platz < kKeinPlatz;
}

// The statement for milking n: only the fixed number enters the text.
QString mitMelkzeit(const QString &vorlage, TMelkzeit melkzeit)
{
    // Column names can't be bound as parameters, so the number is put into the text: for the
    // evening MENGE%0:d_MOD becomes MENGE2_MOD.
    return QString(vorlage).replace(u"%0:d"_s, QString::number(int(melkzeit)));
}

// A null field, or one holding another type, gives an empty optional instead of an exception.
std::optional<QTime> zeit(const db::Field &feld)
{
    if (const auto *t = std::get_if<QTime>(&feld.value()))
        return *t;
    return std::nullopt;
}

TPlatzZeile leererPlatz(int platz)
{
    TPlatzZeile zeile;
    zeile.platz = platz;
    return zeile;
}

} // namespace

QList<TPlatzZeile> LeseMelkungen(
    db::Transaction &transaktion, TMelkzeit melkzeit, const QDate &datum)
{
    // The outer join also returns cows that have no T_MELKEN row that day. Their ID1 is null, so
    // leer() is true for them although tier is set.
    db::Query q(transaktion,
        mitMelkzeit(
            u"SELECT S.ID, S.NUMMER, S.KNRDISPLAY, S.STATUSIDX, S.NAME, M.ID ID1, "
            "M.MENGE%0:d MENGE, M.PLATZ%0:d PLATZ, M.FLUSS%0:d FLUSS, M.DAUER%0:d DAUER, "
            "M.START%0:d STARTZEIT FROM V_STAMMDATEN_EX S LEFT OUTER JOIN T_MELKEN M "
            "ON (M.TIER = S.ID AND M.DATUM = :DATUM) WHERE S.GESCHLECHT = 'W' "
            "AND S.GEBDAT < :DATUM AND ((S.GEKAUFT IS NULL) OR ((S.GEKAUFT IS NOT NULL) "
            "AND (S.GEKAUFT <= :DATUM))) AND ((S.VERKAUFT IS NULL) OR ((S.VERKAUFT IS NOT NULL) "
            "AND (S.VERKAUFT >= :DATUM))) AND S.ERSTE_KALBUNG IS NOT NULL "
            "AND S.ERSTE_KALBUNG <= :DATUM ORDER BY M.START%0:d NULLS LAST, "
            "M.PLATZ%0:d NULLS LAST"_s,
            melkzeit));
    q.setParam(u"DATUM"_s, datum);
    q.execute();
    QList<TPlatzZeile> zeilen;
    while (q.next()) {
        TPlatzZeile z;
        z.tier = q.field(u"ID"_s).asInt(0);
        z.nummer = q.field(u"NUMMER"_s).asString();
        z.knrDisplay = q.field(u"KNRDISPLAY"_s).asString().trimmed();
        z.statusIdx = q.field(u"STATUSIDX"_s).toInt();
        z.name = q.field(u"NAME"_s).asString();
        z.melkId = q.field(u"ID1"_s).toInt();
        z.menge = q.field(u"MENGE"_s).asDecimal();
        z.platz = q.field(u"PLATZ"_s).toInt();
        z.fluss = q.field(u"FLUSS"_s).asDecimal();
        z.dauer = zeit(q.field(u"DAUER"_s));
        z.start = zeit(q.field(u"STARTZEIT"_s));
        zeilen << z;
    }
    return zeilen;
}

QList<TPlatzZeile> MelkungenDerSeite(
    const QList<TPlatzZeile> &zeilen, const TPlatzAufSeite &aufSeite)
{
    // Cows without a day row are dropped here. A row that has one but no stall is kept if the side
    // accepts stall 0.
    QList<TPlatzZeile> ergebnis;
    for (const TPlatzZeile &z : zeilen) {
        if (!z.leer() && aufSeite(z.platz.value_or(0)))
            ergebnis << z;
    }
    return ergebnis;
}

void AbErsterKuh(QList<TPlatzZeile> &zeilen, int tier)
{
    while (!zeilen.isEmpty() && zeilen.first().tier != tier)
        zeilen.removeFirst();
}

void BisLetzterKuh(QList<TPlatzZeile> &zeilen, int tier)
{
    // Only the first row of the cow counts, and it stays in the list. Called after AbErsterKuh
    // with the same cow it leaves exactly her one row.
    const auto it = std::find_if(
        zeilen.begin(), zeilen.end(), [tier](const TPlatzZeile &z) { return z.tier == tier; });
    if (it != zeilen.end())
        zeilen.erase(it + 1, zeilen.end());
}

QList<int> BenutztePlaetze(db::Transaction &transaktion)
{
    // UNION also removes duplicates, so a stall used in both milkings comes back once.
    db::Query q(transaktion,
        u"SELECT PLATZ1 PLATZ FROM T_MELKEN WHERE PLATZ1 IS NOT NULL AND PLATZ1 < 255 "
        "UNION SELECT PLATZ2 PLATZ FROM T_MELKEN WHERE PLATZ2 IS NOT NULL AND PLATZ2 < 255"_s);
    q.execute();
    QList<int> plaetze;
    while (q.next())
        plaetze << q.field(0).asInt(0);
    // UNION gives them sorted already; the filling relies on it, so it does not trust that.
    std::sort(plaetze.begin(), plaetze.end());
    return plaetze;
}

void LueckenFuellen(QList<TPlatzZeile> &zeilen, const QList<int> &seitenPlaetze)
{
    // By stall, rows without one first; equal stalls keep their order.
    std::stable_sort(zeilen.begin(), zeilen.end(),
        [](const TPlatzZeile &a, const TPlatzZeile &b) { return a.platz < b.platz; });

    // Sorted and without duplicates, so that first() is the side's lowest stall and each further
    // stall is appended once.
    QList<int> plaetze = seitenPlaetze;
    std::sort(plaetze.begin(), plaetze.end());
    plaetze.erase(std::unique(plaetze.begin(), plaetze.end()), plaetze.end());

    // a: the last stall that has a row.
    std::optional<int> a;
    if (!plaetze.isEmpty()) {
        // One below the first used stall, so the walk fills that stall too when no cow stood on
        // it.
        a = plaetze.first() - 1;
    } else {
        const auto erste = std::find_if(zeilen.cbegin(), zeilen.cend(),
            [](const TPlatzZeile &z) { return echterPlatz(z.platz); });
        if (erste != zeilen.cend())
            a = *erste->platz - 1;
    }
    // Neither the side nor the pass has a usable stall to count from; the rows stay sorted but
    // nothing is added.
    if (!a)
        return;

    QList<TPlatzZeile> gefuellt;
    for (const TPlatzZeile &z : std::as_const(zeilen)) {
        // A stall at or below a (a second cow on it) or none at all: nothing to fill. This
        // is what keeps the walk finite.
        if (echterPlatz(z.platz) && *z.platz > *a) {
            // Example: used stalls 1, 2, 3, 4, 6 and rows on 2 and 4. The walk starts with a = 0,
            // adds 1 before the row on 2 and 3 before the row on 4, and ends with a = 4. Stall 6
            // then follows from the used stalls; 5 is not added, as beyond the last row only used
            // stalls count.
            for (int p = *a + 1; p < *z.platz; ++p)
                gefuellt << leererPlatz(p);
            a = *z.platz;
        }
        gefuellt << z;
    }
    // The side's further stalls as they are numbered, after the rows that have no stall
    // usable for the order.
    const auto ende = std::find_if(gefuellt.begin(), gefuellt.end(),
        [](const TPlatzZeile &z) { return z.platz && *z.platz >= kKeinPlatz; });
    QList<TPlatzZeile> anhang;
    for (const int p : std::as_const(plaetze)) {
        if (p > *a)
            anhang << leererPlatz(p);
    }
    // Kept as an index because the first insert may invalidate the iterator. It points at the
    // first row with stall 255 or above, or at the end, so the added stalls come before such rows.
    const auto pos = ende - gefuellt.begin();
    for (qsizetype i = 0; i < anhang.size(); ++i)
        gefuellt.insert(pos + i, anhang.at(i));
    zeilen = gefuellt;
}

std::optional<QTime> StartFuerPlatz(const QList<TPlatzZeile> &zeilen, int zeile)
{
    // The nearest start above wins, even if one below is closer in rows. The row's own start is
    // not looked at.
    for (int i = zeile - 1; i >= 0; --i) {
        if (zeilen.at(i).start)
            return zeilen.at(i).start;
    }
    for (int i = zeile + 1; i < zeilen.size(); ++i) {
        if (zeilen.at(i).start)
            return zeilen.at(i).start;
    }
    return std::nullopt;
}

std::optional<TVorhandeneMelkung> VorhandeneMelkung(
    db::Transaction &transaktion, TMelkzeit melkzeit, int tier, const QDate &datum)
{
    db::Query q(transaktion,
        mitMelkzeit(u"SELECT MENGE%0:d MENGE, PLATZ%0:d PLATZ, FLUSS%0:d FLUSS, "
                    "DAUER%0:d DAUER, START%0:d STARTZEIT FROM T_MELKEN "
                    "WHERE TIER = :TIER AND DATUM = :DATUM"_s,
            melkzeit));
    q.setParam(u"TIER"_s, tier);
    q.setParam(u"DATUM"_s, datum);
    q.execute();
    if (!q.next())
        return std::nullopt;
    // A day row can exist with nothing in this milking's columns, for example when only the other
    // milking was recorded. That counts as no milking.
    bool gesetzt = false;
    for (int i = 0; i < q.columnCount(); ++i)
        gesetzt = gesetzt || !q.field(i).isNull();
    if (!gesetzt)
        return std::nullopt;
    return TVorhandeneMelkung{.menge = q.field(u"MENGE"_s).asDecimal(),
        .platz = q.field(u"PLATZ"_s).toInt(),
        .start = zeit(q.field(u"STARTZEIT"_s))};
}

TErsetzen KuhErsetzen(db::Transaction &transaktion, TMelkzeit melkzeit, const QDate &datum,
    const QList<TPlatzZeile> &zeilen, int zeile, int tier)
{
    // zeile has to be a valid index into zeilen.
    const TPlatzZeile &z = zeilen.at(zeile);
    if (!z.leer() && z.tier == tier)
        return TErsetzen::Nichts;

    db::Query anzahl(
        transaktion, u"SELECT COUNT(*) FROM T_MELKEN WHERE TIER = :TIER AND DATUM = :DATUM"_s);
    anzahl.setParam(u"TIER"_s, tier);
    anzahl.setParam(u"DATUM"_s, datum);
    // The updates below match on cow and date and would change nothing without a day row. Both
    // amounts start out as not set by hand.
    if (db::Field({}, anzahl.scalar()).asInt64(0) == 0) {
        db::Query neu(transaktion,
            u"INSERT INTO T_MELKEN (TIER, DATUM, MENGE1_MOD, MENGE2_MOD) "
            "VALUES (:TIER, :DATUM, 'F', 'F')"_s);
        neu.setParam(u"TIER"_s, tier);
        neu.setParam(u"DATUM"_s, datum);
        neu.execute();
    }

    // An empty optional is written as NULL, so a value the row lacks also clears the one the cow
    // had.
    const auto setze = [](db::Query &q, const QString &name, const auto &wert) {
        if (wert)
            q.setParam(name, db::Value(*wert));
        else
            q.setNull(name);
    };

    // Only stall and start are written here; an amount, flow or duration the cow already has for
    // this milking stays.
    if (z.leer()) {
        db::Query platz(transaktion,
            mitMelkzeit(u"UPDATE T_MELKEN SET PLATZ%0:d = :PLATZ, START%0:d = :START "
                        "WHERE TIER = :TIER AND DATUM = :DATUM"_s,
                melkzeit));
        setze(platz, u"PLATZ"_s, z.platz);
        setze(platz, u"START"_s, StartFuerPlatz(zeilen, zeile));
        platz.setParam(u"TIER"_s, tier);
        platz.setParam(u"DATUM"_s, datum);
        platz.execute();
        return TErsetzen::Eingetragen;
    }

    // The values come from z and not from the table, so they are still at hand when the former
    // cow's columns are cleared below. All five replace what the new cow had.
    db::Query geben(transaktion,
        mitMelkzeit(u"UPDATE T_MELKEN SET MENGE%0:d = :MENGE, PLATZ%0:d = :PLATZ, "
                    "FLUSS%0:d = :FLUSS, DAUER%0:d = :DAUER, START%0:d = :START, "
                    "MENGE%0:d_MOD = 'T' WHERE TIER = :TIER AND DATUM = :DATUM"_s,
            melkzeit));
    setze(geben, u"MENGE"_s, z.menge);
    setze(geben, u"PLATZ"_s, z.platz);
    setze(geben, u"FLUSS"_s, z.fluss);
    setze(geben, u"DAUER"_s, z.dauer);
    setze(geben, u"START"_s, z.start);
    geben.setParam(u"TIER"_s, tier);
    geben.setParam(u"DATUM"_s, datum);
    geben.execute();

    // Her emptied amount is a correction by hand too: the next exchange must not give her the
    // milking back that the parlour put on the wrong cow.
    db::Query nehmen(transaktion,
        mitMelkzeit(u"UPDATE T_MELKEN SET MENGE%0:d = NULL, PLATZ%0:d = NULL, "
                    "FLUSS%0:d = NULL, DAUER%0:d = NULL, MENGE%0:d_MOD = 'T', "
                    "START%0:d = NULL WHERE TIER = :TIER AND DATUM = :DATUM"_s,
            melkzeit));
    nehmen.setParam(u"TIER"_s, z.tier);
    nehmen.setParam(u"DATUM"_s, datum);
    nehmen.execute();
    return TErsetzen::Verschoben;
}

TDurchgang DurchgangNachErsetzen(
    const QList<TPlatzZeile> &zeilen, int zeile, int tier, const QList<TPlatzZeile> &neuGeladen)
{
    // The cows the list showed, with the row's new cow and without her former rows.
    QSet<int> kuehe;
    // If cow 8 takes the row of cow 7 in a pass of 5, 7, 9, the set becomes 5, 8, 9. Cow 7 drops
    // out unless another row shows her.
    for (int i = 0; i < zeilen.size(); ++i) {
        const TPlatzZeile &z = zeilen.at(i);
        if (i == zeile)
            kuehe.insert(tier);
        else if (!z.leer() && z.tier != tier)
            kuehe.insert(z.tier);
    }
    // Stays at the new cow for both ends if none of the cows turns up in the new rows.
    TDurchgang d{.erste = tier, .letzte = tier};
    bool gefunden = false;
    // The first match fixes the start of the pass, while each match moves its end on, so the order
    // of neuGeladen decides both.
    for (const TPlatzZeile &z : neuGeladen) {
        if (!kuehe.contains(z.tier))
            continue;
        if (!gefunden)
            d.erste = z.tier;
        d.letzte = z.tier;
        gefunden = true;
    }
    return d;
}

QString KuhText(db::Transaction &transaktion, int tier)
{
    db::Query q(
        transaktion, u"SELECT KNRDISPLAY, NAME, NUMMER FROM V_STAMMDATEN_EX WHERE ID = :ID"_s);
    q.setParam(u"ID"_s, tier);
    q.execute();
    if (!q.next())
        return {};
    // The outer trim removes the joining space when number or name is empty.
    const QString text
        = QString(q.field(0).asString().trimmed() + u' ' + q.field(1).asString().trimmed())
              .trimmed();
    return text.isEmpty() ? q.field(2).asString().trimmed() : text;
}
