#pragma once

#include <QString>

#include <optional>

class QDate;
class QDateTime;

// The one formatter for numbers and dates shown to or read from the user: German forms
// (decimal comma, dd.MM.yyyy) whatever the machine's locale is.
namespace GermanFormat {

QString date(const QDate &d);                 // "05.03.2024"; empty for an invalid date
QString dateTime(const QDateTime &dt);        // "05.03.2024 14:07:09"
QString number(double value, int decimals);   // "1234,50" (no thousands separator)
QString numberGrouped(double value, int decimals); // "1.234,50"
QString integer(qint64 value);                // "1234"

// Parses "1234,5", "1.234,5" and "-0,25"; nullopt for anything else (also "").
std::optional<double> parseNumber(const QString &text);
// Parses "dd.MM.yyyy" (one- or two-digit day and month); nullopt for anything else.
std::optional<QDate> parseDate(const QString &text);

} // namespace GermanFormat
