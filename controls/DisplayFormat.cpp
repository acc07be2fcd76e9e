/*
 * Renders a QVariant as German text, choosing the way by its stored type. Dates and times go to
 * formatDateTime(); numbers become a double in toNumber() and go to formatNumber(), or without a
 * pattern to shortestNumber(), while a db::Decimal without a pattern keeps its digits in
 * exactDecimal(). A number pattern is split into sections, and the section that fits the sign is
 * parsed into a NumberPattern and applied to the absolute value. The minus sign is therefore
 * settled in formatNumber(), outside that step.
 */
#include "DisplayFormat.h"

#include <db/GermanFormat.h>
#include <db/Value.h>

#include <QDateTime>
#include <QVariant>

#include <cmath>

namespace {

// Splits at ";" outside quotes.
QStringList sections(const QString &pattern)
{
    // Starts with one empty section, so callers can read the first entry even for an empty
    // pattern. Quotes stay in the sections because parseNumberPattern() needs them to tell text
    // from placeholders.
    QStringList out{QString()};
    QChar quote;
    for (const QChar c : pattern) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u';') {
            out << QString();
            continue;
        }
        out.back() += c;
    }
    return out;
}

// One parsed section. "#,##0.00 kg" gives an empty prefix, the suffix " kg", minInteger 1, both
// decimal counts 2 and thousands set.
struct NumberPattern
{
    QString prefix, suffix;
    int minInteger = 0;
    int minDecimals = 0;
    int maxDecimals = 0;
    bool thousands = false;
    bool hasPlaceholder = false;
};

NumberPattern parseNumberPattern(const QString &section)
{
    NumberPattern p;
    bool afterPoint = false;
    QString *literal = &p.prefix;
    QChar quote;
    for (const QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                *literal += c;
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'0' || c == u'#') {
            p.hasPlaceholder = true;
            literal = &p.suffix;
            if (afterPoint) {
                ++p.maxDecimals;
                // A 0 makes every decimal before it required too: "0.##0" needs three.
                if (c == u'0')
                    p.minDecimals = p.maxDecimals;
            } else if (c == u'0') {
                ++p.minInteger;
            }
        } else if (c == u'.' && !afterPoint && literal == &p.suffix && p.suffix.isEmpty()) {
            // A point is the decimal point only after the first placeholder and before any suffix
            // text; elsewhere it is literal, as in "0 Std.". The same holds for the comma below.
            afterPoint = true;
        } else if (c == u',' && literal == &p.suffix && p.suffix.isEmpty()) {
            p.thousands = true;
        } else {
            *literal += c;
        }
    }
    return p;
}

QString groupThousands(const QString &digits)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        // Counts from the right, so "1234567" gets a point before the 2 and before the 5.
        if (i > 0 && (n - i) % 3 == 0)
            out += u'.';
        out += digits[i];
    }
    return out;
}

QString applyNumberPattern(double value, const NumberPattern &p)
{
    // Without a placeholder all the text landed in the prefix, so a zero section such as "-" shows
    // just that and no number.
    if (!p.hasPlaceholder)
        return p.prefix;
    // The digits in C form, then German separators.
    const QString fixed = QString::number(std::abs(value), 'f', p.maxDecimals);
    const qsizetype point = fixed.indexOf(u'.');
    QString integer = point < 0 ? fixed : fixed.left(point);
    QString fraction = point < 0 ? QString() : fixed.mid(point + 1);
    // Removes only the decimals the pattern leaves optional: with "0.0#", 1.50 becomes "1,5" but
    // 2.00 stays "2,0".
    while (fraction.size() > p.minDecimals && fraction.endsWith(u'0'))
        fraction.chop(1);
    // With no required integer digit the lone 0 goes: "#.##" shows 0.5 as ",5" and 0 as an empty
    // number.
    if (integer == u"0" && p.minInteger == 0)
        integer.clear();
    // Padding must come before grouping so that the added zeros are grouped too: "0,000" shows 12
    // as "0.012".
    while (integer.size() < p.minInteger)
        integer.prepend(u'0');
    if (p.thousands)
        integer = groupThousands(integer);
    QString number = integer;
    if (!fraction.isEmpty())
        number += u',' + fraction;
    return p.prefix + number + p.suffix;
}

// Adds decimals until the text reads back as the same double: 2.5 fails with none and stops at
// one. After 15 decimals the rounded number is taken, and a negative zero loses its sign.
QString shortestNumber(double value)
{
    // Up to 15 significant digits, as a person would write the number.
    for (int decimals = 0; decimals <= 15; ++decimals) {
        const QString s = QString::number(value, 'f', decimals);
        if (s.toDouble() == value || decimals == 15) {
            const double rounded = s.toDouble();
            return GermanFormat::number(rounded == 0 ? 0.0 : rounded, decimals);
        }
    }
    return {};
}

// A NUMERIC/DECIMAL with all its digits (a double would lose those beyond 15), without
// trailing zeros: "12.3400" is "12,34".
QString exactDecimal(const db::Decimal &value)
{
    QString text = value.toString();
    // Zeros are cut only behind a point; "1200" has to keep its own.
    if (text.contains(u'.')) {
        while (text.endsWith(u'0'))
            text.chop(1);
        if (text.endsWith(u'.'))
            text.chop(1);
    }
    // "-0.00" has shrunk to "-0" by now.
    if (text == u"-0")
        text = QStringLiteral("0");
    return text.replace(u'.', u',');
}

const char16_t *const monthShort[] = {
    u"Jan", u"Feb", u"Mär", u"Apr", u"Mai", u"Jun", u"Jul", u"Aug", u"Sep", u"Okt", u"Nov", u"Dez"};
const char16_t *const monthLong[] = {u"Januar", u"Februar", u"März", u"April", u"Mai", u"Juni",
    u"Juli", u"August", u"September", u"Oktober", u"November", u"Dezember"};
// Monday comes first, as in QDate::dayOfWeek(), which counts from 1; hence the index minus 1.
const char16_t *const dayShort[] = {u"Mo", u"Di", u"Mi", u"Do", u"Fr", u"Sa", u"So"};
const char16_t *const dayLong[]
    = {u"Montag", u"Dienstag", u"Mittwoch", u"Donnerstag", u"Freitag", u"Samstag", u"Sonntag"};

QString pad(int value, int width)
{
    return QString::number(value).rightJustified(width, u'0');
}

} // namespace

namespace DisplayFormat {

std::optional<double> toNumber(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    // db::Decimal is a registered type without a built-in id, so it is tested before the switch.
    // Text and Booleans end in the default branch: the string "12" is not a number here.
    if (value.metaType() == QMetaType::fromType<db::Decimal>())
        return value.value<db::Decimal>().toDouble();
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
        return value.toDouble();
    default:
        return std::nullopt;
    }
}

QString formatNumber(double value, const QString &pattern)
{
    const QStringList parts = sections(pattern);
    // The negative section gets the value without its sign and must show the sign itself:
    // "0.00;(0.00)" turns -1.5 into "(1,50)". A missing or empty section falls back to the first
    // one.
    if (value < 0 && parts.size() > 1 && !parts[1].isEmpty())
        return applyNumberPattern(-value, parseNumberPattern(parts[1]));
    if (value == 0 && parts.size() > 2 && !parts[2].isEmpty())
        return applyNumberPattern(0, parseNumberPattern(parts[2]));
    const NumberPattern p = parseNumberPattern(parts[0]);
    const QString text = applyNumberPattern(value, p);
    // No minus when rounding leaves only zeros: with "0.00", -0.004 gives 0.4 and shows "0,00",
    // while -0.006 gives 0.6 and shows "-0,01". The minus goes in front of the prefix.
    const bool showsNonZero = std::abs(value) * std::pow(10.0, p.maxDecimals) >= 0.5;
    return value < 0 && showsNonZero ? u'-' + text : text;
}

QString formatDateTime(const QDate &date, const QTime &time, const QString &pattern)
{
    QString out;
    const qsizetype n = pattern.size();
    bool lastWasHour = false;
    for (qsizetype i = 0; i < n;) {
        const QChar c = pattern[i];
        qsizetype run = 1;
        while (i + run < n && pattern[i + run].toLower() == c.toLower())
            ++run;
        const QChar l = c.toLower();
        if (c == u'"' || c == u'\'') {
            // An unclosed quote takes the rest of the pattern as text.
            const qsizetype end = pattern.indexOf(c, i + 1);
            out += pattern.mid(i + 1, (end < 0 ? n : end) - i - 1);
            i = end < 0 ? n : end + 1;
            continue;
        }
        if (l == u'd') {
            if (run == 1 || run == 2)
                out += run == 1 ? QString::number(date.day()) : pad(date.day(), 2);
            else if (run == 3)
                out += QString::fromUtf16(dayShort[date.dayOfWeek() - 1]);
            else
                out += QString::fromUtf16(dayLong[date.dayOfWeek() - 1]);
        } else if (l == u'm' && lastWasHour && run <= 2) {
            // Only m and mm right after an hour are minutes; "mmm" is still the month's name.
            out += run == 1 ? QString::number(time.minute()) : pad(time.minute(), 2);
        } else if (l == u'm') {
            if (run <= 2)
                out += run == 1 ? QString::number(date.month()) : pad(date.month(), 2);
            else if (run == 3)
                out += QString::fromUtf16(monthShort[date.month() - 1]);
            else
                out += QString::fromUtf16(monthLong[date.month() - 1]);
        } else if (l == u'y') {
            // One or two letters give the last two digits, 2005 as "05"; three or more give the
            // whole year.
            out += run <= 2 ? pad(date.year() % 100, 2) : pad(date.year(), 4);
        } else if (l == u'h') {
            out += run == 1 ? QString::number(time.hour()) : pad(time.hour(), 2);
        } else if (l == u'n') {
            out += run == 1 ? QString::number(time.minute()) : pad(time.minute(), 2);
        } else if (l == u's') {
            out += run == 1 ? QString::number(time.second()) : pad(time.second(), 2);
        } else if (l == u'z') {
            out += run == 1 ? QString::number(time.msec()) : pad(time.msec(), 3);
        } else if (c == u'/') {
            out += QString(run, u'.');
        } else {
            out += QString(run, c);
        }
        // Spaces, colons and points keep the hour in mind, so "hh:mm" reads minutes; any other
        // unquoted character clears it, so in "hh:mm dd.mm" the second mm is the month.
        if (l != u' ' && l != u':' && l != u'.')
            lastWasHour = l == u'h';
        i += run;
    }
    return out;
}

QString format(const QVariant &value, const QString &pattern)
{
    if (!value.isValid() || value.isNull())
        return {};
    const QString p = pattern.trimmed();
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return p.isEmpty() ? GermanFormat::date(value.toDate())
                           : formatDateTime(value.toDate(), {}, p);
    case QMetaType::QTime:
        return formatDateTime({}, value.toTime(), p.isEmpty() ? QStringLiteral("hh:nn:ss") : p);
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // A time of exactly midnight counts as no time, and only the date is shown.
        if (p.isEmpty())
            return dt.time() == QTime(0, 0) ? GermanFormat::date(dt.date())
                                            : GermanFormat::dateTime(dt);
        return formatDateTime(dt.date(), dt.time(), p);
    }
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("Wahr") : QStringLiteral("Falsch");
    case QMetaType::QString:
        return value.toString();
    default:
        break;
    }
    // Must stand before toNumber(), which would turn the decimal into a double and lose digits.
    // With a pattern it does go through the double.
    if (p.isEmpty() && value.metaType() == QMetaType::fromType<db::Decimal>())
        return exactDecimal(value.value<db::Decimal>());
    if (const auto number = toNumber(value))
        return p.isEmpty() ? shortestNumber(*number) : formatNumber(*number, p);
    return value.toString();
}

QString formatField(const QVariant &value, const QString &numberPattern)
{
    // Without the toNumber() check a date would be read by the number pattern: "0.00" has no date
    // letters, so the cell would show "0.00".
    if (!numberPattern.trimmed().isEmpty() && toNumber(value))
        return format(value, numberPattern);
    return format(value);
}

} // namespace DisplayFormat
