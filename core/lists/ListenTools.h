#pragma once

#include <QString>

class QDate;

// Shared by every consumer of a list design (list windows, printing, export, the designer), so
// that a list behaves the same on screen, on paper and in a file.

// A date as an SQL literal, DATE 'YYYY-MM-DD': the one way a date enters SQL text, independent
// of the machine's locale. Throws std::invalid_argument for an invalid date.
[[nodiscard]] QString SqlDatumLiteral(const QDate &datum);

// Replaces the farm-site macro #expression# (the first pair of "#") of a stored list SQL by a
// condition: "1=1" for all farm sites (id <= 0); else rows whose expression is NULL or whose
// animal stood at the farm site on the date (invalid date: whose last farm site it is).
// ersetzt is true when a macro pair was found. The expression must be a column name, optionally
// behind an alias ("S.ID"); anything else throws std::runtime_error (German).
[[nodiscard]] QString BetriebsstaettenFilter(const QString &sql, int betriebsstaette,
                                             bool &ersetzt, const QDate &datum);
[[nodiscard]] QString BetriebsstaettenFilter(const QString &sql, int betriebsstaette,
                                             bool &ersetzt);
[[nodiscard]] QString BetriebsstaettenFilter(const QString &sql, int betriebsstaette);

// Special columns of a design: "S.N<n>" running number, "S.F<n>" fixed value (case-sensitive).
[[nodiscard]] bool IstFesterWert(const QString &feld);
[[nodiscard]] bool IstLaufendeNummer(const QString &feld);
[[nodiscard]] bool IstSpezialfeld(const QString &feld);
[[nodiscard]] int SpezialfeldNummer(const QString &feld); // 0 when none or not a number

// The designer's catalogue entries of the special columns (caption;field;;F;title).
[[nodiscard]] QString FeldLaufendeNummer(int n);
[[nodiscard]] QString FeldFesterWert(int n);

// The result column of a field reference: the reference without its first ".".
[[nodiscard]] QString FeldOhnePunkt(const QString &feld);
