#pragma once

#include <db/Database.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>

// Several seats working on one herd at once, each a thread with its own connection (a server's
// "host/port:path" or a file for the embedded engine): every save is one transaction that
// stores an animal with a calving and a milking (and now and then a milking of, and a remark
// on, one animal all seats share, so seats wait for each other's locks), followed by reading
// the saved animal back. Afterwards every committed row is checked to be there exactly once.
// Used by the server tests (a few seconds) and by bench/server (a minute).
namespace MehrplatzLast {

struct Optionen
{
    QString datenbank;
    db::Credentials benutzer;
    int sitze = 4;
    std::chrono::milliseconds dauer{60000};
};

struct Ergebnis
{
    qint64 speicherungen = 0; // committed saves
    qint64 lesungen = 0;
    qint64 wiederholungen = 0; // saves run again after a lock conflict or deadlock
    QList<qint64> speicherungenJeSitz;
    double sekunden = 0;
    double operationenProSekunde = 0; // saves and reads
    double p95SpeichernMs = 0; // latency of a save, commit included
    double medianSpeichernMs = 0;
    QStringList probleme; // lost, duplicated or unexpected rows, failed saves, hung seats
};

// Prepares what the seats need in the database (a breed, the shared animal) and runs them.
[[nodiscard]] Ergebnis laufen(const Optionen &optionen);

} // namespace MehrplatzLast
