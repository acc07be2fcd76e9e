/*
 * Stores the functions that open the three statistics windows in the shared Oeffner() object, so
 * callers can open them without knowing the window classes.
 */
#include "StatistikOeffner.h"

#include "FMilchanlieferungStatistik.h"
#include "FTierbestandStatistik.h"
#include "FZwischenkalbezeitStatistik.h"

#include <core/mainwindow/Openers.h>

void RegistriereStatistikOeffner()
{
    Oeffner().ZeigeZwischenkalbezeitStatistik = [](QWidget *owner, const AnzahlChanged &anzahl) {
        TfrmZwischenkalbezeitStatistik::Zeige(owner, anzahl);
    };
    Oeffner().ZeigeMilchanlieferungStatistik = &TfrmMilchanlieferungStatistik::Zeige;
    Oeffner().ZeigeTierbestandStatistik = &TfrmTierbestandStatistik::Zeige;
}
