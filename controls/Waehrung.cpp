#include "Waehrung.h"

#include <cmath>
#include <stdexcept>

namespace {

// Units of the currency per euro, times 100000: the fixed rates are exact decimals, so the
// factor between any two currencies is an exact fraction of these.
qint64 kurs(Waehrung w)
{
    switch (w) {
    case Waehrung::EUR:
        return 100000;
    case Waehrung::DEM:
        return 195583;
    case Waehrung::ATS:
        return 1376030;
    }
    return 100000;
}

// num / den rounded half away from zero; den > 0.
qint64 dividiereGerundet(__int128 num, __int128 den)
{
    const __int128 betrag = num < 0 ? -num : num;
    const __int128 q = (2 * betrag + den) / (2 * den);
    return qint64(num < 0 ? -q : q);
}

} // namespace

QString WaehrungName(Waehrung waehrung)
{
    switch (waehrung) {
    case Waehrung::EUR:
        return QStringLiteral("EUR");
    case Waehrung::DEM:
        return QStringLiteral("DEM");
    case Waehrung::ATS:
        return QStringLiteral("ATS");
    }
    return QStringLiteral("EUR");
}

Waehrung WaehrungIndex(const QString &name)
{
    for (const Waehrung w : {Waehrung::DEM, Waehrung::ATS}) {
        if (name == WaehrungName(w))
            return w;
    }
    return Waehrung::EUR;
}

double WaehrungUmrechnen(Waehrung von, Waehrung nach, double betrag)
{
    // Amounts are held to four decimals (ten-thousandths), within a signed 64-bit count.
    const double zehntausendstel = std::round(betrag * 10000.0);
    if (!std::isfinite(zehntausendstel) || std::abs(zehntausendstel) >= 9.2e18)
        throw std::out_of_range("Der Betrag ist zu groß für eine Währungsumrechnung.");
    const __int128 num = __int128(qint64(zehntausendstel)) * kurs(nach);
    const __int128 den = __int128(kurs(von)) * 100;
    return double(dividiereGerundet(num, den)) / 100.0;
}
