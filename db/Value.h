#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariant>

#include <cstdint>
#include <variant>

namespace db {

// An exact NUMERIC/DECIMAL: units * 10^-scale ("12.3400" is {123400, 4}).
struct Decimal
{
    qint64 units = 0;
    int scale = 0;

    [[nodiscard]] double toDouble() const;
    [[nodiscard]] QString toString() const; // "-12.3400": point, all digits of the scale
    [[nodiscard]] static Decimal fromDouble(double value, int scale);
    friend bool operator==(const Decimal &, const Decimal &) = default;
};

// A binary blob, told apart from text.
struct Bytes
{
    QByteArray data;
    friend bool operator==(const Bytes &, const Bytes &) = default;
};

// Every value that crosses db/. std::monostate is NULL.
using Value = std::variant<std::monostate, bool, int, qint64, double, Decimal, QString, QDate,
                           QTime, QDateTime, Bytes>;

[[nodiscard]] QVariant toVariant(const Value &value);
// QVariant types outside the closed set throw db::Error.
[[nodiscard]] Value fromVariant(const QVariant &value);

} // namespace db

Q_DECLARE_METATYPE(db::Decimal)
