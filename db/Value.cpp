/*
 * Converts database values to and from QVariant and does the decimal arithmetic for them. A
 * Decimal is a whole number of units with a scale: 1234 with scale 2 is 12.34. Types that have no
 * counterpart in the database, and numbers out of range, end in an Error.
 */
#include "Value.h"

#include "Error.h"

#include <cmath>
#include <limits>

namespace db {

namespace {

// Fits up to exponent 18; 10 to the 19th exceeds qint64.
qint64 powerOfTen(int exponent)
{
    qint64 result = 1;
    for (int i = 0; i < exponent; ++i)
        result *= 10;
    return result;
}

} // namespace

double Decimal::toDouble() const
{
    // A double holds about 15 to 17 digits, so large unit counts lose their last places here;
    // toString is exact.
    return static_cast<double>(units) / static_cast<double>(powerOfTen(scale));
}

QString Decimal::toString() const
{
    const bool negative = units < 0;
    // The magnitude as unsigned, so that the smallest qint64 has a sign too.
    const quint64 magnitude = negative ? quint64(0) - quint64(units) : quint64(units);
    QString digits = QString::number(magnitude);
    if (scale > 0) {
        // Zeros in front guarantee a digit before the point: 5 units with scale 2 become "005" and
        // then "0.05".
        if (digits.size() <= scale)
            digits = QString(scale + 1 - digits.size(), QLatin1Char('0')) + digits;
        digits.insert(digits.size() - scale, QLatin1Char('.'));
    }
    return negative ? QLatin1Char('-') + digits : digits;
}

Decimal Decimal::fromDouble(double value, int scale)
{
    // Infinity and NaN have no decimal digits to round.
    if (!std::isfinite(value))
        throw Error(QStringLiteral("Zahl umwandeln"), QStringLiteral("Die Zahl ist ungültig."));
    // Round the shortest decimal form of the value ("1.005", not 1.00499999...), half away
    // from zero, as a person would.
    QString text = QString::number(std::fabs(value), 'f', 17);
    const QString shortest = QString::number(std::fabs(value), 'g', QLocale::FloatingPointShortest);
    // Very large or small values come in exponent form, which the digit handling below cannot
    // read; for them the fixed form with 17 places stays.
    if (!shortest.contains(QLatin1Char('e')))
        text = shortest;
    qsizetype point = text.indexOf(QLatin1Char('.'));
    if (point < 0) {
        point = text.size();
        text += QLatin1Char('.');
    }
    // Padding to scale + 1 places makes sure the digit that decides the rounding exists. 1.005
    // with scale 2 gives "1005" with point 1: the digit at index 3 is 5, so "100" becomes 101
    // units, that is 1.01.
    QString digits
        = text.left(point) + text.mid(point + 1).leftJustified(scale + 1, QLatin1Char('0'));
    const bool roundUp = digits.at(point + scale) >= QLatin1Char('5');
    digits.truncate(point + scale);
    bool ok = false;
    qint64 units = digits.isEmpty() ? 0 : digits.toLongLong(&ok);
    if (!digits.isEmpty() && !ok)
        throw Error(QStringLiteral("Zahl umwandeln"), QStringLiteral("Die Zahl ist zu groß."));
    if (roundUp)
        ++units;
    // The sign comes last, so rounding works on the magnitude: -1.005 becomes -1.01.
    return {value < 0 ? -units : units, scale};
}

QVariant toVariant(const Value &value)
{
    return std::visit(
        [](const auto &v) -> QVariant {
            using T = std::decay_t<decltype(v)>;
            // SQL NULL becomes an invalid QVariant, which fromVariant turns back into monostate.
            if constexpr (std::is_same_v<T, std::monostate>)
                return {};
            else if constexpr (std::is_same_v<T, Bytes>)
                return v.data;
            else if constexpr (std::is_same_v<T, qint64>)
                return QVariant::fromValue<qlonglong>(v);
            else
                return QVariant::fromValue(v);
        },
        value);
}

Value fromVariant(const QVariant &value)
{
    if (value.isNull())
        return std::monostate{};
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    // Types that fit an int become int; the wider ones below, unsigned int included, become
    // qint64.
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return value.toInt();
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
        return qint64(value.toLongLong());
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        // Above the largest qint64 the value would turn negative, so it goes to the error at the
        // end.
        if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            break;
        return qint64(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return value.toDouble();
    case QMetaType::QString:
        return value.toString();
    case QMetaType::QByteArray:
        return Bytes{value.toByteArray()};
    case QMetaType::QDate:
        return value.toDate();
    case QMetaType::QTime:
        return value.toTime();
    case QMetaType::QDateTime:
        return value.toDateTime();
    default:
        // The id of a custom type is assigned at run time, so it is compared here instead of in a
        // case label.
        if (value.typeId() == qMetaTypeId<Decimal>())
            return value.value<Decimal>();
        break;
    }
    throw Error(QStringLiteral("Wert umwandeln"),
        QStringLiteral("Ein Wert vom Typ %1 kann nicht in der Datenbank gespeichert werden.")
            .arg(QString::fromLatin1(value.typeName())));
}

} // namespace db
