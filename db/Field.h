#pragma once

#include <db/Value.h>

#include <optional>

namespace db {

// One column of the current row of a Query (or of a DataSet row). A copy of the value:
// it stays valid after the query moves on.
class Field
{
public:
    Field() = default;
    Field(QString name, Value value) : m_name(std::move(name)), m_value(std::move(value)) {}

    [[nodiscard]] const QString &name() const { return m_name; }
    [[nodiscard]] const Value &value() const { return m_value; }
    [[nodiscard]] bool isNull() const { return std::holds_alternative<std::monostate>(m_value); }
    [[nodiscard]] QVariant toVariant() const { return db::toVariant(m_value); }

    // Typed reads. NULL gives the default (or nullopt). A value of another type is converted
    // where that is lossless (SMALLINT as int, integer as Decimal, DATE as QDateTime, ...);
    // otherwise db::Error.
    [[nodiscard]] int asInt(int defaultValue) const;
    [[nodiscard]] qint64 asInt64(qint64 defaultValue) const;
    [[nodiscard]] double asDouble(double defaultValue) const;
    [[nodiscard]] bool asBool(bool defaultValue) const; // BOOLEAN, or a 'T'/'F' flag
    [[nodiscard]] QString asString() const; // the text form (German for numbers and dates); "" for NULL
    [[nodiscard]] std::optional<int> toInt() const;
    [[nodiscard]] std::optional<qint64> toInt64() const;
    [[nodiscard]] std::optional<double> toDouble() const;
    [[nodiscard]] std::optional<Decimal> asDecimal() const;
    [[nodiscard]] std::optional<QDate> asDate() const;
    [[nodiscard]] std::optional<QDateTime> asDateTime() const;
    [[nodiscard]] QByteArray asBytes() const; // binary blob ("" for NULL)

private:
    QString m_name;
    Value m_value;
};

} // namespace db
