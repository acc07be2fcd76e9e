/*
 * Formats numbers and dates in German notation and parses what a user types in that notation.
 * Numbers are written through two fixed locales, with and without the thousands separator, while
 * parsing checks the form with a pattern before converting. Unusable input gives nullopt, and an
 * invalid date gives an empty string.
 */
#include "GermanFormat.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

namespace {

// A fixed locale object, never the machine's default.
const QLocale &german()
{
    static const QLocale l = [] {
        QLocale loc(QLocale::German, QLocale::Germany);
        loc.setNumberOptions(QLocale::OmitGroupSeparator);
        return loc;
    }();
    return l;
}

const QLocale &germanGrouped()
{
    static const QLocale l(QLocale::German, QLocale::Germany);
    return l;
}

} // namespace

namespace GermanFormat {

QString date(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

QString dateTime(const QDateTime &dt)
{
    return dt.isValid() ? dt.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")) : QString();
}

QString number(double value, int decimals)
{
    return german().toString(value, 'f', decimals);
}

QString numberGrouped(double value, int decimals)
{
    return germanGrouped().toString(value, 'f', decimals);
}

QString integer(qint64 value)
{
    return QString::number(value);
}

std::optional<double> parseNumber(const QString &text)
{
    // A point is accepted only before groups of three digits: "1.234" is 1234, while "1.5" and
    // "1234.567" are refused.
    static const QRegularExpression form(
        QStringLiteral("^\\s*[-+]?(\\d{1,3}(\\.\\d{3})+|\\d+)?(,\\d*)?\\s*$"));
    const QString t = text.trimmed();
    if (t.isEmpty() || t == u"-" || t == u"," || !form.match(t).hasMatch())
        return std::nullopt;
    QString plain = t;
    plain.remove(QLatin1Char('.'));
    plain.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = plain.toDouble(&ok);
    // A lone "+" passes the pattern and is caught here.
    if (!ok)
        return std::nullopt;
    return v;
}

std::optional<QDate> parseDate(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4})$"));
    const auto m = form.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const QDate d(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    // The pattern checks digits only; "31.2.2024" passes it and fails as a date.
    if (!d.isValid())
        return std::nullopt;
    return d;
}

} // namespace GermanFormat
