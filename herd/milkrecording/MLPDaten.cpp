/*
 * Turns stored milk-recording values into what is shown and sorted: urea text in the configured
 * unit, the result kinds with their codes, the text laid over a band, and two numeric sort keys.
 * The scale returned by HarnstoffAnzeige is what HarnstoffText divides by.
 */
#include "MLPDaten.h"

#include <db/GermanFormat.h>

#include <limits>

THarnstoffAnzeige HarnstoffAnzeige(int einstellung)
{
    return einstellung == 1 ? THarnstoffAnzeige{.div = 10, .stellen = 1}
                            : THarnstoffAnzeige{.div = 1, .stellen = 0};
}

QString HarnstoffText(const std::optional<int> &wert, const THarnstoffAnzeige &a)
{
    if (!wert)
        return {};
    // Dividing as double keeps the tenth: 255 with div 10 gives 25.5, where an integer division
    // would cut it to 25.
    return GermanFormat::number(double(*wert) / a.div, a.stellen);
}

const QList<TMLPArt> &MLPArten()
{
    static const QList<TMLPArt> arten{{QStringLiteral("normal"), QStringLiteral("1N")},
        {QStringLiteral("trocken"), QStringLiteral("2T")},
        {QStringLiteral("kalb"), QStringLiteral("2K")},
        {QStringLiteral("ausgefallen"), QStringLiteral("2A")}};
    return arten;
}

QString MLPArtUeberdeckung(const QString &typ)
{
    const QString t = typ.trimmed().toUpper();
    if (t == u"2T")
        return QStringLiteral("--   --   trocken   --   --");
    if (t == u"2A")
        return QStringLiteral("--   --   ausgefallen  --   --");
    if (t == u"2K")
        return QStringLiteral("--   --   kalb   --   --");
    return {};
}

qint64 LKalbungSortierung(const QString &lkalbung)
{
    const qsizetype blank = lkalbung.indexOf(u' ');
    if (blank < 0)
        return 0;
    const std::optional<QDate> datum = GermanFormat::parseDate(lkalbung.mid(blank + 1).trimmed());
    return datum && datum->isValid() ? datum->toJulianDay() : 0;
}

qint64 KnrSortierung(const QVariant &knr)
{
    bool ok = false;
    const qint64 n = knr.toString().trimmed().toLongLong(&ok);
    // Text, zero, negative and overflowing numbers all get the largest key, so they come last in
    // ascending order.
    return ok && n > 0 ? n : std::numeric_limits<qint64>::max();
}
