#pragma once

#include "KraftfutterRechner.h"

#include <QList>
#include <QSet>
#include <QString>

#include <array>

namespace db {
class DataSet;
class Transaction;
} // namespace db
class TEinstellungen;

// What the concentrate-feed list reads and writes in the database. Nothing here commits: the
// dialog's transaction does. betriebsstaette is a farm site's id, 0 for all sites.

// One place of the stall order: an animal (id > 0) or an empty place (id 0; the name may be
// the marker before newly added cows).
struct TAufstallPlatz
{
    int id = 0;
    int knr = 0;
    QString name;
    QString nummer;
};

namespace KraftfutterDaten {

inline const QString kNeueTiere = QStringLiteral("* Neue Tiere *");

// The stall order of the site: in normal mode the saved one (gaps and the animals that still
// stand there) followed by the marker and every cow that is missing in it; in refill mode
// every cow of the site by cow number.
[[nodiscard]] QList<TAufstallPlatz> LiesAufstallung(
    db::Transaction &ta, int betriebsstaette, bool auffuellen);
// Replaces the site's saved order: one row per place, ids of 0 or less as gaps.
void SpeichereAufstallung(db::Transaction &ta, int betriebsstaette, const QList<int> &tiere);
// The pregnant heifers of the site that are not among ohne.
[[nodiscard]] QList<TAufstallPlatz> TraechtigeKalbinnen(
    db::Transaction &ta, int betriebsstaette, const QSet<int> &ohne);
// The animal window's list of the site's saved stall order (ID, NAME, NUMMER).
[[nodiscard]] QString TierSql(int betriebsstaette);

// The saved stall order with what the list computes from, and the latest test day.
[[nodiscard]] QList<TKraftfutterTier> LiesTiere(db::Transaction &ta, int betriebsstaette);

// The curves of the three lactation groups (index = group), clamped, from the settings.
[[nodiscard]] std::array<TKraftfutterKurve, 3> LiesKurven(TEinstellungen &e);
[[nodiscard]] TKraftfutterKurve LiesKurve(TEinstellungen &e, int gruppe);
// Inside the caller's settings update.
void SchreibeKurve(TEinstellungen &e, int gruppe, const TKraftfutterKurve &kurve);

// The rows to print: written into the print table and read back with each animal's ear tag
// into daten (bound to ta). The rows stay in daten after ta commits.
void LiesDruckZeilen(
    db::Transaction &ta, const QList<TKraftfutterZeile> &zeilen, db::DataSet &daten);

} // namespace KraftfutterDaten
