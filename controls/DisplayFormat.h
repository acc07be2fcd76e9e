#pragma once

#include <QString>

#include <optional>

class QDate;
class QTime;
class QVariant;

// The display formats of columns and list designs ("0.00", "#,##0.0 kg", "0 %", "n:ss",
// "dd.mm.yyyy"), written as the list designs store them and shown in German (decimal comma,
// "." between thousands, German month and day names). The grids and the list print use them.
namespace DisplayFormat {

// The value as text: numbers by a number pattern, dates and times by a date pattern. An empty
// pattern gives the default text (dates dd.MM.yyyy, numbers without trailing zeros, a
// NUMERIC/DECIMAL with all its digits, Booleans "Wahr"/"Falsch"). NULL is "".
QString format(const QVariant &value, const QString &pattern = {});

// A stored value as a field shows it on screen, on paper and in an export: a number by the
// column's number pattern when it has one, every other value in its default text.
QString formatField(const QVariant &value, const QString &numberPattern = {});

// Number pattern: sections "positive;negative;zero"; 0 a digit, # a digit when needed,
// "." the decimal point, "," thousands; text in quotes and other characters as written.
QString formatNumber(double value, const QString &pattern);

// Date and time pattern: d dd ddd dddd, m mm mmm mmmm (minutes after h), yy yyyy, h hh, n nn,
// s ss, z zzz, "/" ".", ":" ":", text in quotes as written.
QString formatDateTime(const QDate &date, const QTime &time, const QString &pattern);

// A numeric value of any of the types that cross db/ (also db::Decimal); nullopt otherwise.
std::optional<double> toNumber(const QVariant &value);

} // namespace DisplayFormat
