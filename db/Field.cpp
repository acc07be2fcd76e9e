/*
 * Turns the stored Value of a column into the type the caller asks for. Each typed read deals with
 * NULL first, then tries the alternatives it accepts, and ends in refuse, which throws an Error
 * naming the field and the wanted type. The integer reads share integral, and the as... forms with
 * a default are thin layers over the optional ones. asString differs: it has a text for each
 * alternative and does not refuse.
 */
#include "Field.h"

#include "Error.h"
#include "GermanFormat.h"

#include <cmath>
#include <limits>

namespace db {

namespace {

template <typename T> const T *as(const Value &value)
{
    return std::get_if<T>(&value);
}

// Being noreturn, it can stand as the last statement of the typed reads without a return value
// after it.
[[noreturn]] void refuse(const QString &field, const char *wanted)
{
    throw Error(QStringLiteral("Feld lesen"),
        QStringLiteral("Das Feld %1 enthält keinen Wert vom Typ %2.")
            .arg(field, QString::fromLatin1(wanted)));
}

// Integral values, and decimals or doubles without a fractional part.
std::optional<qint64> integral(const QString &name, const Value &value)
{
    if (std::holds_alternative<std::monostate>(value))
        return std::nullopt;
    if (const auto *v = as<int>(value))
        return *v;
    if (const auto *v = as<qint64>(value))
        return *v;
    if (const auto *v = as<Decimal>(value)) {
        // Decimal{1200, 2} has the divisor 100 and no remainder, so it reads as 12; Decimal{1250,
        // 2} leaves 50 and is refused. The divisor fits into qint64 up to a scale of 18.
        qint64 divisor = 1;
        for (int i = 0; i < v->scale; ++i)
            divisor *= 10;
        if (v->units % divisor == 0)
            return v->units / divisor;
    }
    if (const auto *v = as<double>(value)) {
        // The bound stays below 2^63 (about 9.22e18), so the cast is defined. NaN fails the first
        // comparison, infinity the second.
        if (std::trunc(*v) == *v && std::fabs(*v) < 9.0e18)
            return static_cast<qint64>(*v);
    }
    refuse(name, "ganze Zahl");
}

QString shortestNumber(double value)
{
    // The fewest digits that give the same double again: 0.1 becomes "0,1". A result with an
    // exponent, such as 1e+20, is written again in fixed notation with six decimals.
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (text.contains(QLatin1Char('e')))
        text = QString::number(value, 'f', 6);
    return text.replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace

std::optional<int> Field::toInt() const
{
    const auto v = integral(m_name, m_value);
    // A value outside the range of int is refused, not wrapped: 3000000000 can be read by toInt64
    // but throws here.
    if (v && (*v < std::numeric_limits<int>::min() || *v > std::numeric_limits<int>::max()))
        refuse(m_name, "int");
    return v ? std::optional<int>(static_cast<int>(*v)) : std::nullopt;
}

std::optional<qint64> Field::toInt64() const
{
    return integral(m_name, m_value);
}

std::optional<double> Field::toDouble() const
{
    if (isNull())
        return std::nullopt;
    if (const auto *v = as<double>(m_value))
        return *v;
    if (const auto *v = as<Decimal>(m_value))
        return v->toDouble();
    if (const auto *v = as<int>(m_value))
        return *v;
    if (const auto *v = as<qint64>(m_value))
        return static_cast<double>(*v);
    refuse(m_name, "Zahl");
}

int Field::asInt(int defaultValue) const
{
    // The default replaces NULL only; a value of the wrong type still throws from toInt.
    return toInt().value_or(defaultValue);
}

qint64 Field::asInt64(qint64 defaultValue) const
{
    return toInt64().value_or(defaultValue);
}

double Field::asDouble(double defaultValue) const
{
    return toDouble().value_or(defaultValue);
}

bool Field::asBool(bool defaultValue) const
{
    if (isNull())
        return defaultValue;
    if (const auto *v = as<bool>(m_value))
        return *v;
    if (const auto *v = as<QString>(m_value)) {
        // Trimmed because a CHAR column arrives padded with blanks. Lower-case letters count too;
        // text other than T or F falls through to the refusal.
        const QString flag = v->trimmed().toUpper();
        if (flag == QLatin1String("T"))
            return true;
        if (flag == QLatin1String("F"))
            return false;
    }
    if (const auto *v = as<int>(m_value))
        return *v != 0;
    refuse(m_name, "Ja/Nein");
}

QString Field::asString() const
{
    // The last branch takes Bytes by its data member, so a new alternative in Value that has no
    // such member stops the build here.
    return std::visit(
        [](const auto &v) -> QString {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return {};
            else if constexpr (std::is_same_v<T, bool>)
                return v ? QStringLiteral("Ja") : QStringLiteral("Nein");
            else if constexpr (std::is_same_v<T, int> || std::is_same_v<T, qint64>)
                return QString::number(v);
            else if constexpr (std::is_same_v<T, double>)
                return shortestNumber(v);
            else if constexpr (std::is_same_v<T, Decimal>)
                return v.toString().replace(QLatin1Char('.'), QLatin1Char(','));
            else if constexpr (std::is_same_v<T, QString>)
                return v;
            else if constexpr (std::is_same_v<T, QDate>)
                return GermanFormat::date(v);
            else if constexpr (std::is_same_v<T, QTime>)
                return v.toString(QStringLiteral("hh:mm:ss"));
            else if constexpr (std::is_same_v<T, QDateTime>)
                return GermanFormat::dateTime(v);
            else
                return QString::fromLatin1(v.data);
        },
        m_value);
}

std::optional<Decimal> Field::asDecimal() const
{
    if (isNull())
        return std::nullopt;
    if (const auto *v = as<Decimal>(m_value))
        return *v;
    if (const auto *v = as<int>(m_value))
        return Decimal{*v, 0};
    if (const auto *v = as<qint64>(m_value))
        return Decimal{*v, 0};
    // A double ends here too: it is not turned into a Decimal, as its binary value rarely equals a
    // decimal fraction exactly.
    refuse(m_name, "Dezimalzahl");
}

std::optional<QDate> Field::asDate() const
{
    if (isNull())
        return std::nullopt;
    if (const auto *v = as<QDate>(m_value))
        return *v;
    // The time of day is dropped; in the other direction asDateTime adds midnight.
    if (const auto *v = as<QDateTime>(m_value))
        return v->date();
    refuse(m_name, "Datum");
}

std::optional<QDateTime> Field::asDateTime() const
{
    if (isNull())
        return std::nullopt;
    if (const auto *v = as<QDateTime>(m_value))
        return *v;
    if (const auto *v = as<QDate>(m_value))
        return QDateTime(*v, QTime(0, 0));
    refuse(m_name, "Zeitpunkt");
}

QByteArray Field::asBytes() const
{
    if (isNull())
        return {};
    if (const auto *v = as<Bytes>(m_value))
        return v->data;
    // The same one-byte encoding in which text columns are decoded, so such text gives back its
    // original bytes.
    if (const auto *v = as<QString>(m_value))
        return v->toLatin1();
    refuse(m_name, "Binärdaten");
}

} // namespace db
