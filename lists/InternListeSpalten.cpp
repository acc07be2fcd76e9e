/*
 * Supplies the starting columns for new designs of built-in lists and the date literals for their
 * periods.
 */
#include "InternListeSpalten.h"

#include <core/lists/FInternListeWahl.h>
#include <core/lists/ListenTools.h>

void SetzeInternSpalten(TframeInternListeWahl &designs, const QList<TInternSpalte> &bildschirm,
    const QList<TInternSpalte> &druck)
{
    // The callback runs after this function has returned, so it keeps its own copy of the columns;
    // designs is held by reference and must outlive it.
    designs.OnInsertFelderBildschirm = [&designs, bildschirm](int liste) {
        for (const TInternSpalte &s : bildschirm)
            designs.InsertListeAddFeldBildschirm(liste, s.feld, s.titel, s.breite);
    };
    designs.OnInsertFelderDruck = [&designs, druck](int liste) {
        for (const TInternSpalte &s : druck)
            designs.InsertListeAddFeldDruck(liste, s.feld, s.titel, s.position, s.breite);
    };
}

QString ZeitraumLiteral(const QDate &datum, bool ende)
{
    if (datum.isValid())
        return SqlDatumLiteral(datum);
    return SqlDatumLiteral(ende ? QDate(9999, 12, 31) : QDate(1, 1, 1));
}
