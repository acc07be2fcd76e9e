/*
 * Puts a multi-user load on a database and checks that no committed save is lost. After a shared
 * animal is prepared, one thread per seat saves animals over its own connection and reads them
 * back, now and then touching the shared animal so that seats collide. The threads hand their
 * tallies back through promises. If every seat returns in time, the tables are compared with these
 * tallies; the durations of the saves give the median and 95th percentile.
 */
#include "MehrplatzLast.h"

#include <db/Error.h>
#include <db/Query.h>
#include <db/Transaction.h>

#include <QDate>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <future>
#include <memory>
#include <thread>

namespace MehrplatzLast {

namespace {

// Marks every animal of the load, and pruefen() selects by it. Animals of this breed left from an
// earlier run would be reported as saved by no seat.
constexpr int kRasse = 901;
constexpr int kGemeinsamAlle = 8; // every n-th save of a seat also touches the shared animal
constexpr int kVersuche = 50;
const QDate kGeburt(2019, 2, 1);

// Seat 0 with n = 12 gives "DE 01 000 00012". The seat is part of the number, so two seats never
// produce the same one.
QString nummer(int sitz, int n)
{
    const QString ziffern = QStringLiteral("%1").arg(n, 8, 10, QLatin1Char('0'));
    return QStringLiteral("DE 0%1 %2 %3").arg(sitz + 1).arg(ziffern.left(3), ziffern.mid(3));
}

struct Gespeichert
{
    int id;
    QString nummer;
};

// Apart from probleme and wiederholungen, filled only after a commit went through, so tiere lists
// what the database must hold. dauerMs has one entry per saved animal.
struct SitzErgebnis
{
    QList<Gespeichert> tiere;
    qint64 gemeinsameMelkungen = 0;
    qint64 lesungen = 0;
    qint64 wiederholungen = 0;
    QList<double> dauerMs;
    QStringList probleme;
};

// One seat: its own connection and prepared statements, saves and reads until the end.
SitzErgebnis sitz(const Optionen &o, int nr, int gemeinsam, QDeadlineTimer ende)
{
    // Exceptions become entries in probleme, since one leaving the thread would end the whole
    // process. What the seat committed before stays in e and is still checked.
    SitzErgebnis e;
    try {
        db::Database datenbank;
        datenbank.attach(o.datenbank, o.benutzer);
        db::Transaction ta(datenbank,
            {.isolation = db::Isolation::ReadCommitted, .lockTimeoutSeconds = db::kSperrWartezeit});
        db::Query tier(ta,
            QStringLiteral("INSERT INTO T_STAMMDATEN (NUMMER, NAME, GEBDAT, GESCHLECHT, STATUS, "
                           "STATUSEXT, RASSE) VALUES (:NUMMER, :NAME, :GEBDAT, 'W', 'J', 'N', "
                           ":RASSE) RETURNING ID"));
        // The insert names no NR, yet the read-back expects 1, so numbering the calving is left to
        // the database.
        db::Query kalbung(ta,
            QStringLiteral("INSERT INTO T_KALBUNGEN (TIER, DATUM, GESCHLECHT, VERLAUF) "
                           "VALUES (:TIER, :DATUM, 'W', 'leicht')"));
        db::Query melken(ta,
            QStringLiteral("INSERT INTO T_MELKEN (TIER, DATUM, MENGE1, MENGE2) "
                           "VALUES (:TIER, :DATUM, :M1, :M2)"));
        // Here the seats collide: all of them update the same row, which stays locked until the
        // commit.
        db::Query bemerkung(
            ta, QStringLiteral("UPDATE T_STAMMDATEN SET VERKAUFTBEM = :TEXT WHERE ID = :ID"));
        // A second transaction on the same connection, so the read-back sees only what the first
        // one has really committed.
        db::Transaction lesen(
            datenbank, {.isolation = db::Isolation::ReadCommitted, .readOnly = true});
        db::Query zurueck(lesen,
            QStringLiteral("SELECT S.NUMMER, K.NR, M.MENGE1 FROM T_STAMMDATEN S "
                           "JOIN T_KALBUNGEN K ON K.TIER = S.ID JOIN T_MELKEN M ON M.TIER = S.ID "
                           "WHERE S.ID = :ID"));

        for (int n = 0; !ende.hasExpired(); ++n) {
            const QString neu = nummer(nr, n);
            const bool teilen = n % kGemeinsamAlle == kGemeinsamAlle - 1;
            const QDate tag = QDate(2024, 1, 1).addDays(n % 300);
            // Started outside the retry loop, so the duration includes lock waits and failed
            // tries.
            QElapsedTimer uhr;
            uhr.start();
            int id = 0;
            for (int versuch = 1;; ++versuch) {
                try {
                    tier.setParam(QStringLiteral("NUMMER"), neu);
                    tier.setParam(
                        QStringLiteral("NAME"), QStringLiteral("Sitz%1 %2").arg(nr).arg(n));
                    tier.setParam(QStringLiteral("GEBDAT"), kGeburt);
                    tier.setParam(QStringLiteral("RASSE"), kRasse);
                    tier.execute();
                    if (!tier.next())
                        throw std::runtime_error("INSERT ... RETURNING gave no row");
                    id = tier.field(0).asInt(0);
                    tier.close();
                    kalbung.setParam(QStringLiteral("TIER"), id);
                    kalbung.setParam(QStringLiteral("DATUM"), tag);
                    kalbung.execute();
                    melken.setParam(QStringLiteral("TIER"), id);
                    melken.setParam(QStringLiteral("DATUM"), tag);
                    melken.setParam(QStringLiteral("M1"), db::Decimal{1250 + n % 100, 2});
                    melken.setParam(QStringLiteral("M2"), db::Decimal{1125, 2});
                    melken.execute();
                    if (teilen) {
                        // One milking per animal and day: each shared one on a day of its own.
                        melken.setParam(QStringLiteral("TIER"), gemeinsam);
                        // Each seat has 20000 days of its own: seat 1 with n = 15 gets day 20001
                        // after 1 January 2000. The ranges stay apart while n is below 160000.
                        melken.setParam(QStringLiteral("DATUM"),
                            QDate(2000, 1, 1).addDays(nr * 20000 + n / kGemeinsamAlle));
                        melken.execute();
                        bemerkung.setParam(
                            QStringLiteral("TEXT"), QStringLiteral("Sitz %1, %2").arg(nr).arg(n));
                        bemerkung.setParam(QStringLiteral("ID"), gemeinsam);
                        bemerkung.execute();
                    }
                    ta.commit();
                    break;
                } catch (const db::Error &fehler) {
                    // Undoes the whole save, so the next try begins again with the first insert
                    // and takes the ID that one returns. Only lock conflicts are retried, up to 50
                    // tries per save; other errors give up at once.
                    ta.rollback();
                    if (!fehler.isLockConflict() || versuch == kVersuche) {
                        e.probleme.append(QStringLiteral("Sitz %1, Speichern %2: %3")
                                              .arg(nr)
                                              .arg(n)
                                              .arg(QString::fromLocal8Bit(fehler.what())));
                        // The insert may have set id before a later statement failed; 0 marks the
                        // save as not done.
                        id = 0;
                        break;
                    }
                    ++e.wiederholungen;
                }
            }
            if (id == 0)
                continue;
            e.dauerMs.append(uhr.nsecsElapsed() / 1e6);
            e.tiere.append({id, neu});
            if (teilen)
                ++e.gemeinsameMelkungen;

            // The joins give a row only if animal, calving and milking are all visible. A missing
            // row is noted as a problem but does not stop the seat.
            zurueck.setParam(QStringLiteral("ID"), id);
            zurueck.execute();
            if (!zurueck.next() || zurueck.field(0).asString() != neu
                || zurueck.field(1).asInt(0) != 1) {
                e.probleme.append(
                    QStringLiteral("Sitz %1 liest sein Tier %2 nicht zurück").arg(nr).arg(neu));
            }
            zurueck.close();
            lesen.commit();
            ++e.lesungen;
        }
    } catch (const std::exception &fehler) {
        e.probleme.append(
            QStringLiteral("Sitz %1: %2").arg(nr).arg(QString::fromLocal8Bit(fehler.what())));
    }
    return e;
}

// MATCHING makes this repeatable: an existing breed or shared animal is updated, not duplicated.
// Returns the shared animal's ID, or 0 when no row comes back.
int vorbereiten(const Optionen &o)
{
    db::Database datenbank;
    datenbank.attach(o.datenbank, o.benutzer);
    db::Transaction ta(datenbank);
    db::Query(ta,
        QStringLiteral("UPDATE OR INSERT INTO T_RASSEN (ID, BEZEICHNUNG, VERWENDET, RASSE_KURZ, "
                       "KALB_BESAMEN_ANZEIGEN, NAECHSTES_RINDERN, KUH_BESAMEN_ANZEIGEN, "
                       "TRAECHTIG_UNTERSUCHUNG, TROCKENSTELLEN, SOLL_KALBEN) "
                       "VALUES (%1, 'Lastrasse', 'T', 'LR', 450, 21, 50, 42, 230, 290) "
                       "MATCHING (ID)")
            .arg(kRasse))
        .execute();
    db::Query herde(ta,
        QStringLiteral("UPDATE OR INSERT INTO T_STAMMDATEN (NUMMER, NAME, GEBDAT, GESCHLECHT, "
                       "STATUS, STATUSEXT, RASSE) VALUES ('HERDE', 'Herde', :GEBDAT, 'W', 'J', "
                       "'N', :RASSE) MATCHING (NUMMER) RETURNING ID"));
    herde.setParam(QStringLiteral("GEBDAT"), kGeburt);
    herde.setParam(QStringLiteral("RASSE"), kRasse);
    herde.execute();
    const int id = herde.next() ? herde.field(0).asInt(0) : 0;
    herde.close();
    // Has to be committed before the seats start, because their connections cannot see uncommitted
    // rows.
    ta.commit();
    return id;
}

// Every committed row exactly once, nothing that no seat committed.
void pruefen(
    const Optionen &o, int gemeinsam, const QList<SitzErgebnis> &sitze, QStringList &probleme)
{
    QHash<QString, int> erwartet;
    qint64 gemeinsameMelkungen = 0;
    for (const SitzErgebnis &s : sitze) {
        for (const Gespeichert &t : s.tiere)
            erwartet.insert(t.nummer, t.id);
        gemeinsameMelkungen += s.gemeinsameMelkungen;
    }
    db::Database datenbank;
    datenbank.attach(o.datenbank, o.benutzer);
    db::Transaction ta(datenbank, {.isolation = db::Isolation::Snapshot, .readOnly = true});
    // Counting in subqueries instead of joining keeps animals without a calving or milking in the
    // result, with a count of 0.
    db::Query q(ta,
        QStringLiteral("SELECT S.ID, S.NUMMER, (SELECT COUNT(*) FROM T_KALBUNGEN K "
                       "WHERE K.TIER = S.ID), (SELECT COUNT(*) FROM T_MELKEN M "
                       "WHERE M.TIER = S.ID) FROM T_STAMMDATEN S WHERE S.RASSE = :RASSE"));
    q.setParam(QStringLiteral("RASSE"), kRasse);
    q.execute();
    QSet<QString> gesehen;
    while (q.next()) {
        const int id = q.field(0).asInt(0);
        const QString nr = q.field(1).asString();
        const int kalbungen = q.field(2).asInt(0);
        const int melkungen = q.field(3).asInt(0);
        // The shared animal is in no seat's list; only its milkings are checked, against the sum
        // over all seats: 4, 4 and 3 must give 11.
        if (id == gemeinsam) {
            if (melkungen != gemeinsameMelkungen) {
                probleme.append(QStringLiteral("gemeinsames Tier: %1 Melkungen statt %2")
                                    .arg(melkungen)
                                    .arg(gemeinsameMelkungen));
            }
            continue;
        }
        if (gesehen.contains(nr))
            probleme.append(QStringLiteral("Tier %1 doppelt").arg(nr));
        gesehen.insert(nr);
        if (!erwartet.contains(nr) || erwartet.value(nr) != id)
            probleme.append(
                QStringLiteral("Tier %1 (ID %2) hat kein Sitz gespeichert").arg(nr).arg(id));
        if (kalbungen != 1 || melkungen != 1) {
            probleme.append(QStringLiteral("Tier %1: %2 Kalbungen, %3 Melkungen statt je einer")
                                .arg(nr)
                                .arg(kalbungen)
                                .arg(melkungen));
        }
    }
    // The opposite direction: animals a seat committed that the table does not show.
    for (auto it = erwartet.cbegin(); it != erwartet.cend(); ++it) {
        if (!gesehen.contains(it.key()))
            probleme.append(QStringLiteral("Tier %1 verloren").arg(it.key()));
    }
    ta.commit();
}

double quantil(QList<double> werte, double anteil)
{
    if (werte.isEmpty())
        return 0;
    // Nearest rank on a sorted copy: of 10 values, 0.95 gives ceil(9.5) - 1 = 9, the largest; of
    // 5, 0.5 gives index 2, the middle one. The clamp turns the -1 of a share of 0 into 0.
    std::sort(werte.begin(), werte.end());
    const auto index = qsizetype(std::ceil(anteil * double(werte.size()))) - 1;
    return werte.at(std::clamp<qsizetype>(index, 0, werte.size() - 1));
}

} // namespace

Ergebnis laufen(const Optionen &o)
{
    Ergebnis ergebnis;
    const int gemeinsam = vorbereiten(o);
    // Set after the preparation, so that does not shorten the load; each seat gets a copy of the
    // same deadline.
    const QDeadlineTimer ende(o.dauer);
    QElapsedTimer uhr;
    uhr.start();

    // A seat that does not come back long after the end (a lock wait without limit, a
    // deadlock the engine does not break) is reported as hanging; its thread is left behind.
    std::vector<std::shared_ptr<std::promise<SitzErgebnis>>> versprochen;
    // Futures of a std::promise do not block when destroyed, unlike those of std::async, so a
    // hanging seat cannot hold up the return.
    std::vector<std::future<SitzErgebnis>> zukunft;
    for (int nr = 0; nr < o.sitze; ++nr) {
        // Shared with the thread, which may outlive this call; the options are copied into it for
        // the same reason.
        auto p = std::make_shared<std::promise<SitzErgebnis>>();
        zukunft.push_back(p->get_future());
        versprochen.push_back(p);
        std::thread([p, o, nr, gemeinsam, ende] {
            p->set_value(sitz(o, nr, gemeinsam, ende));
        }).detach();
    }
    // One moment for all seats, so the waits for several hanging ones do not add up. The extra
    // time leaves room for saves still in progress at the end.
    const auto frist = std::chrono::steady_clock::now() + o.dauer
        + std::chrono::seconds(4 * db::kSperrWartezeit + 30);
    QList<SitzErgebnis> sitze;
    for (int nr = 0; nr < o.sitze; ++nr) {
        if (zukunft[size_t(nr)].wait_until(frist) != std::future_status::ready) {
            ergebnis.probleme.append(QStringLiteral("Sitz %1 hängt").arg(nr));
            // Keeps one entry per seat, so the position in the list remains the seat number.
            ergebnis.speicherungenJeSitz.append(0);
            continue;
        }
        sitze.append(zukunft[size_t(nr)].get());
        ergebnis.speicherungenJeSitz.append(sitze.last().tiere.size());
    }
    ergebnis.sekunden = uhr.nsecsElapsed() / 1e9;

    QList<double> dauer;
    for (const SitzErgebnis &s : sitze) {
        ergebnis.speicherungen += s.tiere.size();
        ergebnis.lesungen += s.lesungen;
        ergebnis.wiederholungen += s.wiederholungen;
        ergebnis.probleme += s.probleme;
        dauer += s.dauerMs;
    }
    // Rows committed by a hanging seat are unknown here and would be reported as saved by nobody,
    // so the check runs only when all seats came back.
    if (sitze.size() == o.sitze)
        pruefen(o, gemeinsam, sitze, ergebnis.probleme);
    // A save and a read count as one operation each; the lower bound avoids dividing by zero.
    ergebnis.operationenProSekunde
        = double(ergebnis.speicherungen + ergebnis.lesungen) / std::max(ergebnis.sekunden, 1e-9);
    ergebnis.p95SpeichernMs = quantil(dauer, 0.95);
    ergebnis.medianSpeichernMs = quantil(dauer, 0.5);
    return ergebnis;
}

} // namespace MehrplatzLast
