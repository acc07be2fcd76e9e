#pragma once

#include "AlproDaten.h"

#include <QDateTime>
#include <QString>

#include <chrono>

// The run of the parlour's command-line program on one request, and the archive of its files.

struct AlproProgrammLauf
{
    QString programm; // the program itself; never handed to a shell
    QString archivOrdner; // <data folder>/Protokolle/Alpro
    std::chrono::milliseconds zeitLimit{std::chrono::minutes(10)};
};

// The three files of one run.
struct AlproDateien
{
    QString antwort;
    QString anfrage;
    QString log;
};

// Writes the request into a temporary file, runs the program with -f <request> -o <answer>
// -l <log>, logs the program's log lines and archives the three files; returns the archived
// answer. A program that cannot start, crashes, ends with an exit code other than 0 or runs
// longer than the limit (it is then killed) logs why and "Programm-Ausführung war nicht
// erfolgreich!", and ends the run (EAlproAbbruch) after the files were archived.
QString AlproProgrammAusfuehren(
    const AlproProgrammLauf &lauf, const adis::Zeilen &anfrage, IAlproLauf &log);

// Moves the three files into the folder (made when missing) under the names
// "yyyy.MM.dd-hh-mm-ss-ergebnis.ads", "...-alproin.ads" and "...-alprolog.txt" of the moment;
// when a name of that moment is taken, the prefix gets a counter ("...-ss-2-"), so no run
// overwrites another's files. Returns the new names; false with fehler set when the folder
// cannot be made or a file cannot be moved (the files not moved stay where they were).
bool AlproArchivieren(const AlproDateien &dateien, const QString &ordner, const QDateTime &jetzt,
    AlproDateien &archiviert, QString &fehler);
