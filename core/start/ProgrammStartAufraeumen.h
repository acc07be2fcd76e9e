#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// What a run that was killed (power cut, kill -9) left behind, put right at the next start
// before the database is opened or created.
struct AufraeumOrte
{
    QString datenbank; // the local database file (empty for a database on a server)
    QString iniDatei; // the settings file
    QStringList sicherungsOrdner; // where archives are written
    QString tempOrdner; // the user's temporary folder
};

// A restore killed before its swap is dropped, one killed after it is completed; a missing
// database is taken back from the copy a restore set aside, instead of a new empty one being
// made. Temporary work files of the program (unpacked backups, downloaded updates, half-written
// archives and settings files, the parlour run's files) are removed once they are older than
// any run could still be using them; younger ones are only named. Returns the German lines
// for the log; the first of them starts with "!" when the farmer must be told.
QStringList StartAufraeumen(const AufraeumOrte &orte, const QDateTime &jetzt);

// The whole step as the program runs it (paths from the settings); logs, tells the farmer
// when a database was put back.
void StartAufraeumenAusfuehren();
