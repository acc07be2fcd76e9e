#pragma once

#include <QDate>
#include <QList>
#include <QString>

class TframeInternListeWahl;

// A column a new design of a built-in list gets: on screen (width in pixels) or on paper
// (position and width in millimetres).
struct TInternSpalte
{
    QString feld;
    QString titel;
    int position = 0;
    int breite = 50;
};

// Gives a new design of the chooser these screen and print columns.
void SetzeInternSpalten(TframeInternListeWahl &designs, const QList<TInternSpalte> &bildschirm,
    const QList<TInternSpalte> &druck);

// An end of a period as an SQL literal made from the date value: DATE 'YYYY-MM-DD', or the
// first or last day the engine knows for an empty end (an open period).
[[nodiscard]] QString ZeitraumLiteral(const QDate &datum, bool ende);
