#pragma once

#include <QString>

#include <optional>

class QDate;
class QWidget;

// Quick date typing: "1.2.13", "010213", "1-2-2013" and "3.4" are completed to day.month[.year]
// with "." between the parts. A missing year is the year of the program date; a year of one or
// two digits lies from 50 years before to 49 years after it. A text that ends in "." after day
// and month ("13.02." from "1302") is not a date.
QString DatumVervollstaendigen(const QString &text);

// The date of a typed text after completion; nullopt for an empty text or one that is no date.
std::optional<QDate> DatumAusText(const QString &text);

// Completes and checks a typed date: true when there is an error, after an error box
// ("Datum muß eingegeben werden!" for an empty text when the date is required, "Datum ist
// falsch!" for a text that is no date) and the focus put on control (when given). A valid
// date, or an empty text that is allowed, gives false without a box.
bool DatumPruefen(const QString &text, QWidget *control, bool pflicht);
