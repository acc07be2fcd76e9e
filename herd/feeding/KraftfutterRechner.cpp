/*
 * Turns the animals of a stall order into text rows with the concentrate due to them, and adds a
 * total. Liste walks the places and calls zeile, which chooses the row's form from the animal's
 * state and test result; for a measured yield it asks BerechneKraftfutter for the amount and
 * FettPlus for the fat mark. The curves, limits and current day are fixed at construction.
 */
#include "KraftfutterRechner.h"

#include <controls/TextTools.h>

#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace {

const QString kKeinFutter = QStringLiteral("         ----");
const QString kUngueltig = QStringLiteral("Eff. ungültig");
// Appended to the milk text, hence the leading blanks.
const QString kTrockenstellen = QStringLiteral("  trockenst.");
const QString kAnfuettern = QStringLiteral("   anfüttern");

// Works for n from 0 to 18; the next power no longer fits in qint64.
qint64 zehnHoch(int n)
{
    qint64 p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

} // namespace

QString KraftfutterMengeText(double wert)
{
    return FloatToStrPad(wert, 6, 1, QStringLiteral("  ")) + QStringLiteral(" kg");
}

TKraftfutterRechner::TKraftfutterRechner(const std::array<TKraftfutterKurve, 3> &kurven,
    double grundfutter, double fettgrenze, int anfuettern, const QDate &heute)
    : m_kurven(kurven)
    , m_grundfutter(grundfutter)
    , m_fettgrenzeHundertstel(qRound64(fettgrenze * 100.0))
    , m_anfuettern(anfuettern)
    , m_heute(heute)
{
    for (TKraftfutterKurve &k : m_kurven)
        k.begrenzen();
}

TKraftfutterMenge TKraftfutterRechner::BerechneKraftfutter(int t, double x, int n) const
{
    const TKraftfutterKurve &kurve = m_kurven[size_t(LaktationsGruppe(n))];
    const double p = kurve.Vorhaltung(t);
    const double f = kurve.Effektivitaet(x);
    // A steeply falling effectivity reaches 0 at high yields: no amount can follow from it.
    if (f <= 0)
        return {.text = kUngueltig, .wert = 0, .ungueltig = true};
    // With provision 1, 9 litres and effectivity 2 the amount is (1 + 9) / 2 = 5 kg. A yield far
    // enough below the base feed makes the sum negative and ends in dashes.
    const double a = (p + x) / f;
    if (a <= 0)
        return {.text = kKeinFutter, .wert = 0};
    QString text = KraftfutterMengeText(a);
    if (text.trimmed() == u"0,0 kg")
        text = kKeinFutter;
    // Only the text becomes dashes for a tiny amount: 0.04 kg still goes into the total.
    return {.text = text, .wert = a};
}

QString TKraftfutterRechner::FettPlus(const std::optional<db::Decimal> &fett, int t) const
{
    if (!fett || t >= 101)
        return {};
    // Both values at the finer of the two scales, so no binary fraction decides a sign.
    const int scale = std::max(fett->scale, 2);
    const qint64 teiler = zehnHoch(scale);
    const qint64 differenz = fett->units * zehnHoch(scale - fett->scale)
        - m_fettgrenzeHundertstel * zehnHoch(scale - 2);
    if (differenz <= 0)
        return {};
    // One plus for each full half percent: 4.75 against 4.20 is 55 of 100, and 55 * 2 / 100 gives
    // 1; 5.20 gives 2.
    const qint64 n = differenz * 2 / teiler;
    return n > 0 ? QString(int(n), u'+') : QString();
}

bool TKraftfutterRechner::anfuettern(const TKraftfutterTier &tier) const
{
    // Stays true past the expected calving, so an overdue animal goes on being fed up.
    return tier.sollKalben.isValid() && m_heute >= tier.sollKalben.addDays(-m_anfuettern);
}

TKraftfutterZeile TKraftfutterRechner::zeile(const TKraftfutterTier &tier, double &gesamt) const
{
    TKraftfutterZeile z;
    z.id = tier.id;
    z.name = tier.name;
    z.nummer = tier.nummer;
    // Returning before the test result is read keeps animals that are no cows, like the dry cows
    // below, out of the total.
    if (!tier.istKuh) {
        z.laktage = QStringLiteral("Kalb");
        if (anfuettern(tier))
            z.kraftfutter = kAnfuettern;
        return z;
    }
    if (tier.status == u"R") {
        z.milch = QStringLiteral("trocken");
        if (anfuettern(tier))
            z.kraftfutter = kAnfuettern;
        return z;
    }
    // Here -1 stands for no known calving; the day column then stays empty, but amount and fat
    // mark are still worked out with it.
    int t = -1;
    if (tier.letzteKalbung.isValid()) {
        t = int(tier.letzteKalbung.daysTo(m_heute));
        z.laktage = IntToStrPad(t, 3, QStringLiteral("  "));
    }
    if (tier.typ.isEmpty()) {
        z.milch = QStringLiteral("k. A.");
    } else if (tier.typ == u"1N") {
        const double milch = tier.milch ? tier.milch->toDouble() : 0.0;
        z.milch = FloatToStrPad(milch, 4, 1, QStringLiteral("  "));
        const TKraftfutterMenge menge
            = BerechneKraftfutter(t, milch - m_grundfutter, tier.laktation);
        z.kraftfutter = menge.text;
        z.effektivitaetUngueltig = menge.ungueltig;
        gesamt += menge.wert;
        z.fett = FettPlus(tier.fett, t);
    } else if (tier.typ == u"2K"
        || (tier.letzteKalbung.isValid() && tier.letzteKalbung >= tier.probeDatum)) {
        // Also covers a calving on or after the test day, ahead of the kinds below, so a cow
        // recorded as 2T that has calved since reads Kalb.
        z.milch = QStringLiteral("Kalb");
    } else if (tier.typ == u"2T") {
        z.milch = QStringLiteral("trocken");
    } else if (tier.typ == u"2A") {
        z.milch = QStringLiteral("Ausfall");
    }
    // Without a planned dry-off date nothing is due: a missing date is no date long past.
    if (tier.typ != u"2T" && tier.status == u"T" && tier.trocken.isValid()
        && m_heute >= tier.trocken.addDays(-30))
        z.milch += kTrockenstellen;
    return z;
}

QList<TKraftfutterZeile> TKraftfutterRechner::Liste(
    const QList<TKraftfutterTier> &tiere, const std::function<QString(int)> &knrText) const
{
    QList<TKraftfutterZeile> zeilen;
    double gesamt = 0;
    for (const TKraftfutterTier &tier : tiere) {
        if (tier.id <= 0) {
            zeilen.append(TKraftfutterZeile{});
            continue;
        }
        TKraftfutterZeile z = zeile(tier, gesamt);
        z.knr = knrText(tier.knr);
        zeilen.append(z);
    }
    // No places, no total; a list of gaps alone still gets both rows.
    if (!zeilen.isEmpty()) {
        TKraftfutterZeile strich;
        strich.kraftfutter = QStringLiteral("========");
        TKraftfutterZeile summe;
        summe.name = QStringLiteral("Gesamt");
        // Sums the unrounded amounts: 5.04 twice shows as 5,0 and 5,0 but totals 10,1.
        summe.kraftfutter = KraftfutterMengeText(gesamt);
        zeilen.append(strich);
        zeilen.append(summe);
    }
    return zeilen;
}
