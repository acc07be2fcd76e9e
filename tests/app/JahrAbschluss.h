#pragma once

// The farm's year-end, through the main window's menu entries as the farmer uses them: the
// stock book booked and printed, the livestock register and the herd forecast printed (each
// into a PDF file, read back), and a backup that a fresh data folder gets every row back from.

#include <QDate>
#include <QString>
#include <QStringList>

class Hof;

// All of it for the year of the program date, the PDF files in a temporary folder.
void Jahresabschluss(Hof &hof);

// "Bestandsbuch": every entry not yet booked is booked ("Alle buchen"), then the period is
// printed: each treatment whose first administration lies in it stands there with its
// medicine, the dates of its administrations and the ear tags of its animals.
void BestandsbuchDrucken(Hof &hof, const QDate &von, const QDate &bis, const QString &ordner);

// "Viehverzeichnis" on the program date over the period: the animals on the farm's sites, the
// dairy cows among them and the farm's name in the printout.
void ViehverzeichnisDrucken(Hof &hof, const QDate &von, const QDate &bis, const QString &ordner);

// "Tierbestand" with the forecast up to `bis`: the printed chart names the period and the
// herd's classes; its values of today count the herd.
void TierbestandPrognoseDrucken(
    Hof &hof, const QDate &von, const QDate &bis, const QString &ordner);

// "Datensicherung" into an archive in the folder, then "Datenrücksicherung" of that archive
// into a fresh data folder (another program, as on a new computer): every row of every table
// and the generators' values come back.
void SicherungUndRuecksicherung(Hof &hof, const QString &ordner);

// Every table of the database (views and system tables left out) with its rows, each row its
// fields in an exact text form, the rows sorted; the generators' values as one more "table".
// The connection is the administrator's, next to the program's own.
struct Datenstand
{
    QStringList tabellen;
    QList<QStringList> zeilen; // per table
};
[[nodiscard]] Datenstand LiesDatenstand(const QString &datenbank);
