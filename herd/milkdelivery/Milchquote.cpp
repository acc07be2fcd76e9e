/*
 * Adds up the monthly deliveries of a quota year and derives the fat correction, the remaining
 * quantity and the daily amounts from them. QuotenjahrZeitraum gives the period to read,
 * SummiereQuotenjahr sums its rows, and QuotenAnzeige turns the sums into the figures shown.
 */
#include "Milchquote.h"

#include <cstdlib>

namespace {

// trunc(zaehler / nenner + 0.5) as designed: +0.5, then cut toward zero.
qint64 plusHalbAbgeschnitten(qint64 zaehler, qint64 nenner)
{
    if (nenner < 0) {
        zaehler = -zaehler;
        nenner = -nenner;
    }
    return (2 * zaehler + nenner) / (2 * nenner);
}

} // namespace

int Hundertstel(const db::Decimal &wert)
{
    qint64 u = wert.units;
    int scale = wert.scale;
    for (; scale < 2; ++scale)
        u *= 10;
    // Cutting down to three places keeps the digit that decides the rounding: 4.1249 becomes 4124,
    // then 412, while 4.125 becomes 413.
    for (; scale > 3; --scale)
        u /= 10;
    if (scale == 3)
        u = (u + (u < 0 ? -5 : 5)) / 10;
    return static_cast<int>(u);
}

std::pair<QDate, QDate> QuotenjahrZeitraum(const QDate &heute)
{
    // The year starts anew only from May, when April is the month before: 15 April 2024 still
    // gives 1 April 2023 to 1 March 2024.
    const QDate start(heute.month() >= 5 ? heute.year() : heute.year() - 1, 4, 1);
    const QDate vormonat = QDate(heute.year(), heute.month(), 1).addMonths(-1);
    return {start, vormonat};
}

TQuotenjahr SummiereQuotenjahr(const std::vector<TMilchMonat> &monate)
{
    TQuotenjahr j;
    QDate letzteLieferung;
    for (const TMilchMonat &m : monate) {
        const qint64 menge = m.menge.value_or(0);
        const int fett = m.fett ? Hundertstel(*m.fett) : 0;
        j.anliefermenge += menge;
        j.fettsumme += fett * menge;
        if (menge > 0)
            letzteLieferung = m.monat;
        // Taken from every row, so the last one counts even without a quantity.
        j.letztesFett = fett;
        j.letztesRefFett = m.referenzFett ? Hundertstel(*m.referenzFett) : 0;
        j.letzteRefMenge = m.referenzMenge.value_or(0);
    }
    if (!letzteLieferung.isValid())
        return j;
    j.geliefert = true;
    const QDate ab = QDate(letzteLieferung.year(), letzteLieferung.month(), 1).addMonths(1);
    const QDate bis(
        letzteLieferung.month() <= 3 ? letzteLieferung.year() : letzteLieferung.year() + 1, 3, 31);
    // Both ends count: after October 2023, 1 November to 31 March gives 152 days. After March the
    // result is 0 and becomes 365.
    j.tage = static_cast<int>(ab.daysTo(bis)) + 1;
    if (j.tage < 1)
        j.tage = 365;
    return j;
}

TQuotenAnzeige QuotenAnzeige(const TQuotenjahr &jahr, int fettWert)
{
    TQuotenAnzeige a;
    if (jahr.anliefermenge != 0)
        a.fett = static_cast<int>(plusHalbAbgeschnitten(jahr.fettsumme, jahr.anliefermenge));
    a.fettDifferenz = a.fett - jahr.letztesRefFett;
    a.differenzZeigen = jahr.tage < 365;
    // K = Menge x D% x f, f 0.09 above the reference fat, 0.18 otherwise (also at 0).
    const qint64 faktor = a.fettDifferenz > 0 ? 9 : 18;
    // 100000 kg at 10 hundredths above the reference gives 100000 * 10 * 9 / 10000 = 900 kg.
    a.korrektur = plusHalbAbgeschnitten(jahr.anliefermenge * a.fettDifferenz * faktor, 10000);
    a.korrigiert = jahr.anliefermenge + a.korrektur;
    a.rest = jahr.letzteRefMenge - a.korrigiert;
    a.ueberlieferung = a.rest < 0;
    if (!a.ueberlieferung && jahr.tage > 0) {
        a.proTag = plusHalbAbgeschnitten(a.rest, jahr.tage);
        // Richer milk uses up the rest faster: 15200 kg over 152 days are 100 kg a day, but 80 at
        // 5.00 % against a reference of 4.00 %.
        if (fettWert > 0)
            a.proTagBeiFett = plusHalbAbgeschnitten(
                a.rest * jahr.letztesRefFett, static_cast<qint64>(jahr.tage) * fettWert);
    }
    return a;
}
