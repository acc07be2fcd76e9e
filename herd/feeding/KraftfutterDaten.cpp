/*
 * Moves the feed list between the database, the settings and plain structs. The stall order in
 * T_AUFSTALLUNG is the base: it is loaded and replaced per site, and LiesTiere joins it with
 * animal data and the latest test day for the calculation. The finished rows go through a print
 * table, from which a dataset reads them back. Queries built through sql share one filter for the
 * animals that count.
 */
#include "KraftfutterDaten.h"

#include <core/data/Grundeinstellungen.h>
#include <db/DataSet.h>
#include <db/Query.h>
#include <db/Transaction.h>

namespace KraftfutterDaten {

namespace {

// An animal that belongs on the site's list: female, not sold, at a site counted for livestock
// units and, for a single site, at that one. S is the animal, B its latest site.
const char *const kGehoertZurListe = "S.GESCHLECHT = 'W' AND S.VERKAUFT IS NULL AND B.GV = 'T' "
                                     "AND (:BST = 0 OR B.STALL = :BST)";

// The filter needs the aliases S and B in the query and a bound BST parameter.
QString sql(const char *text)
{
    return QString::fromLatin1(text).replace(
        QStringLiteral("%FILTER%"), QString::fromLatin1(kGehoertZurListe));
}

// The query must deliver TIER, KNR, NAME and NUMMER. A gap has a NULL TIER, which becomes id 0.
TAufstallPlatz platz(const db::Query &q)
{
    return {q.field(QStringLiteral("TIER")).asInt(0), q.field(QStringLiteral("KNR")).asInt(0),
        q.field(QStringLiteral("NAME")).asString(), q.field(QStringLiteral("NUMMER")).asString()};
}

// A NULL date becomes an invalid QDate, which the calculation takes as no date.
QDate datum(const db::Query &q, const char *feld)
{
    return q.field(QString::fromLatin1(feld)).asDate().value_or(QDate());
}

} // namespace

// Builds the order in two passes: the saved places first, then the cows not met among them. Saved
// animals need not be cows, so a heifer stored there stays, while the second pass adds cows only.
// Site 0 has a saved order of its own under number 0; only the animal filter then spans all sites.
// With the saved places 7, gap, 9 and the cows 7, 8 and 9 the result is 7, gap, 9, marker, 8.
QList<TAufstallPlatz> LiesAufstallung(db::Transaction &ta, int betriebsstaette, bool auffuellen)
{
    QList<TAufstallPlatz> plaetze;
    QSet<int> vorhanden;
    if (!auffuellen) {
        db::Query q(ta,
            sql("SELECT A.TIER, S.KNR, S.NAME, S.NUMMER FROM T_AUFSTALLUNG A "
                "LEFT JOIN T_STAMMDATEN S ON S.ID = A.TIER "
                "LEFT JOIN P_GET_LETZTE_BETRIEBSSTAETTE(A.TIER) B ON 1 = 1 "
                "WHERE A.BETRIEBSSTAETTE = :BST AND (A.TIER IS NULL OR (%FILTER%)) "
                "ORDER BY A.NR NULLS LAST"));
        q.setParam(QStringLiteral("BST"), betriebsstaette);
        q.execute();
        while (q.next()) {
            plaetze.append(platz(q));
            vorhanden.insert(plaetze.last().id);
        }
    }
    db::Query q(ta,
        sql("SELECT S.ID AS TIER, S.KNR, S.NAME, S.NUMMER FROM T_STAMMDATEN S "
            "LEFT JOIN P_IST_KUH(S.ID) K ON 1 = 1 "
            "LEFT JOIN P_GET_LETZTE_BETRIEBSSTAETTE(S.ID) B ON 1 = 1 "
            "WHERE K.ISTKUH = 'T' AND %FILTER% "
            "ORDER BY S.KNR NULLS LAST, S.NUMMER NULLS LAST"));
    q.setParam(QStringLiteral("BST"), betriebsstaette);
    q.execute();
    // Refill mode counts the marker as already set, so none appears. Otherwise it is added before
    // the first missing cow, and a complete order ends without one.
    bool markiert = auffuellen;
    while (q.next()) {
        const TAufstallPlatz kuh = platz(q);
        if (vorhanden.contains(kuh.id))
            continue;
        if (!markiert) {
            plaetze.append({.name = kNeueTiere});
            markiert = true;
        }
        plaetze.append(kuh);
    }
    return plaetze;
}

// Delete and inserts belong in one transaction: if an insert fails, a rollback must bring the old
// order back. The position in the list becomes NR, so the ids 12, 0, 15 are stored as 12 at NR 0,
// NULL at 1 and 15 at 2.
void SpeichereAufstallung(db::Transaction &ta, int betriebsstaette, const QList<int> &tiere)
{
    db::Query loeschen(
        ta, QStringLiteral("DELETE FROM T_AUFSTALLUNG WHERE BETRIEBSSTAETTE = :BST"));
    loeschen.setParam(QStringLiteral("BST"), betriebsstaette);
    loeschen.execute();
    db::Query q(ta,
        QStringLiteral("INSERT INTO T_AUFSTALLUNG (NR, TIER, BETRIEBSSTAETTE) "
                       "VALUES (:NR, :TIER, :BST)"));
    for (int nr = 0; nr < tiere.size(); ++nr) {
        q.setParam(QStringLiteral("NR"), nr);
        // LiesAufstallung and LiesTiere recognise a gap by TIER IS NULL, so 0 must not be written
        // as an id.
        q.setParam(QStringLiteral("TIER"),
            tiere[nr] > 0 ? std::optional<int>(tiere[nr]) : std::optional<int>());
        q.setParam(QStringLiteral("BST"), betriebsstaette);
        q.execute();
    }
}

QList<TAufstallPlatz> TraechtigeKalbinnen(
    db::Transaction &ta, int betriebsstaette, const QSet<int> &ohne)
{
    db::Query q(ta,
        sql("SELECT S.ID AS TIER, S.KNR, S.NAME, S.NUMMER FROM T_STAMMDATEN S "
            "LEFT JOIN P_IST_KUH(S.ID) K ON 1 = 1 "
            "LEFT JOIN P_GET_LETZTE_BETRIEBSSTAETTE(S.ID) B ON 1 = 1 "
            "WHERE S.STATUS = 'T' AND K.ISTKUH = 'F' AND %FILTER% "
            "ORDER BY S.KNR NULLS LAST, S.NUMMER NULLS LAST, S.NAME NULLS LAST"));
    q.setParam(QStringLiteral("BST"), betriebsstaette);
    q.execute();
    QList<TAufstallPlatz> kalbinnen;
    while (q.next()) {
        const TAufstallPlatz k = platz(q);
        if (!ohne.contains(k.id))
            kalbinnen.append(k);
    }
    return kalbinnen;
}

// The inner join drops the gaps, unlike the left joins in the loading functions. The first arg
// fills %1, the second %2: for site 3 the addition is AND B.STALL = 3, for 0 it is empty and
// animals of all sites remain.
QString TierSql(int betriebsstaette)
{
    // The site is a number from the database, written as an integer literal.
    return QStringLiteral("SELECT S.ID, S.NAME, S.NUMMER FROM T_AUFSTALLUNG A "
                          "JOIN T_STAMMDATEN S ON S.ID = A.TIER "
                          "LEFT JOIN P_GET_LETZTE_BETRIEBSSTAETTE(A.TIER) B ON 1 = 1 "
                          "WHERE A.BETRIEBSSTAETTE = %1 AND S.GESCHLECHT = 'W' "
                          "AND S.VERKAUFT IS NULL AND B.GV = 'T'%2 ORDER BY A.NR NULLS LAST")
        .arg(betriebsstaette)
        .arg(betriebsstaette > 0 ? QStringLiteral(" AND B.STALL = %1").arg(betriebsstaette)
                                 : QString());
}

QList<TKraftfutterTier> LiesTiere(db::Transaction &ta, int betriebsstaette)
{
    // The latest test day is the same for all sites. NULLS LAST keeps an undated one from being
    // taken while a dated one exists.
    db::Query pm(ta,
        QStringLiteral(
            "SELECT FIRST 1 ID, DATUM FROM T_PROBEMELKEN ORDER BY DATUM DESC NULLS LAST"));
    pm.execute();
    std::optional<int> probemelken;
    QDate probeDatum;
    if (pm.next()) {
        probemelken = pm.field(0).asInt(0);
        probeDatum = pm.field(1).asDate().value_or(QDate());
    }
    pm.close();

    // The planned dry-off is the stored date, else the breed's rule from the expected calving.
    db::Query q(ta,
        sql("SELECT A.TIER, S.KNR, S.NAME, S.NUMMER, S.STATUS, K.ISTKUH, SK.SOLL_KALBEN, "
            "COALESCE(S.TROCKEN, TS.TROCKEN) AS TROCKEN, LK.DATUM AS LETZTE_KALBUNG, "
            "LK.NR AS LAKTATION, W.TYP, W.MILCH, W.FETT FROM T_AUFSTALLUNG A "
            "LEFT JOIN T_STAMMDATEN S ON S.ID = A.TIER "
            "LEFT JOIN P_GET_LETZTE_BETRIEBSSTAETTE(A.TIER) B ON 1 = 1 "
            "LEFT JOIN P_IST_KUH(A.TIER) K ON 1 = 1 "
            "LEFT JOIN P_GET_SOLL_KALBEN(A.TIER) SK ON 1 = 1 "
            "LEFT JOIN P_GET_TROCKENSTELLEN(A.TIER) TS ON 1 = 1 "
            "LEFT JOIN P_GET_LETZTE_KALBUNG(A.TIER) LK ON 1 = 1 "
            "LEFT JOIN T_PROBEMELKEN_WERTE W ON W.TIER = A.TIER AND W.PROBEMELKEN = :PM "
            "WHERE A.BETRIEBSSTAETTE = :BST AND (A.TIER IS NULL OR (%FILTER%)) "
            "ORDER BY A.NR NULLS LAST"));
    q.setParam(QStringLiteral("BST"), betriebsstaette);
    // Without a test day PM is NULL; the comparison then matches no result, and the left join
    // still returns each place, with TYP empty.
    q.setParam(QStringLiteral("PM"), probemelken);
    q.execute();
    QList<TKraftfutterTier> tiere;
    while (q.next()) {
        TKraftfutterTier t;
        const TAufstallPlatz p = platz(q);
        t.id = p.id;
        t.knr = p.knr;
        t.name = p.name;
        t.nummer = p.nummer;
        if (t.id > 0) {
            // STATUS and TYP are later compared with exact codes such as R and 1N, so padding
            // blanks must go.
            t.status = q.field(QStringLiteral("STATUS")).asString().trimmed();
            t.istKuh = q.field(QStringLiteral("ISTKUH")).asString() == u"T";
            t.sollKalben = datum(q, "SOLL_KALBEN");
            t.trocken = datum(q, "TROCKEN");
            t.letzteKalbung = datum(q, "LETZTE_KALBUNG");
            t.laktation = q.field(QStringLiteral("LAKTATION")).asInt(0);
            t.typ = q.field(QStringLiteral("TYP")).asString().trimmed();
            // The date goes only to animals with a result from that day; it is later compared with
            // the last calving.
            if (!t.typ.isEmpty())
                t.probeDatum = probeDatum;
            t.milch = q.field(QStringLiteral("MILCH")).asDecimal();
            t.fett = q.field(QStringLiteral("FETT")).asDecimal();
        }
        tiere.append(t);
    }
    return tiere;
}

// Clamped on every read, since SchreibeKurve stores the values as they are.
TKraftfutterKurve LiesKurve(TEinstellungen &e, int gruppe)
{
    TKraftfutterKurve k = KraftfutterKurveLesen(e, gruppe);
    k.begrenzen();
    return k;
}

std::array<TKraftfutterKurve, 3> LiesKurven(TEinstellungen &e)
{
    return {LiesKurve(e, 0), LiesKurve(e, 1), LiesKurve(e, 2)};
}

void SchreibeKurve(TEinstellungen &e, int gruppe, const TKraftfutterKurve &kurve)
{
    // The numbers 0 and 40 are the yields, in litres above the base feed, at the ends of the
    // effectivity line.
    e.SetKraftfutterlisteEffektivitaet(gruppe, 0, kurve.effektiv0);
    e.SetKraftfutterlisteEffektivitaet(gruppe, 40, kurve.effektiv40);
    for (size_t i = 0; i < kVorhaltungTage.size(); ++i)
        e.SetKraftfutterlisteVorhaltung(gruppe, kVorhaltungTage[i], kurve.vorhaltung[i]);
}

// The table holds one list at a time: the old rows go first, and NR keeps the order of the new
// ones for reading back.
void LiesDruckZeilen(
    db::Transaction &ta, const QList<TKraftfutterZeile> &zeilen, db::DataSet &daten)
{
    db::Query leeren(ta, QStringLiteral("DELETE FROM T_KRAFTFUTTERLISTE_DRUCK"));
    leeren.execute();
    db::Query q(ta,
        QStringLiteral("INSERT INTO T_KRAFTFUTTERLISTE_DRUCK (NR, TIER, KNR, NAME, LAKTAGE, "
                       "MILCH, KRAFTFUTTER, FETT) VALUES (:NR, :TIER, :KNR, :NAME, :LAKTAGE, "
                       ":MILCH, :KRAFTFUTTER, :FETT)"));
    for (int nr = 0; nr < zeilen.size(); ++nr) {
        const TKraftfutterZeile &z = zeilen[nr];
        q.setParam(QStringLiteral("NR"), nr);
        // Gaps, the rule and the total have no animal; the left join below keeps their rows, with
        // NUMMER NULL.
        q.setParam(QStringLiteral("TIER"), z.id > 0 ? std::optional<int>(z.id) : std::nullopt);
        q.setParam(QStringLiteral("KNR"), z.knr);
        q.setParam(QStringLiteral("NAME"), z.name);
        q.setParam(QStringLiteral("LAKTAGE"), z.laktage);
        q.setParam(QStringLiteral("MILCH"), z.milch);
        q.setParam(QStringLiteral("KRAFTFUTTER"), z.kraftfutter);
        q.setParam(QStringLiteral("FETT"), z.fett);
        q.execute();
    }
    // The dataset may still be open from an earlier print, so it is closed before its SELECT
    // changes.
    daten.close();
    daten.setSql({.select
        = QStringLiteral("SELECT D.KNR, D.NAME, D.LAKTAGE, D.MILCH, D.KRAFTFUTTER, D.FETT, "
                         "S.NUMMER, D.TIER AS TIERID FROM T_KRAFTFUTTERLISTE_DRUCK D "
                         "LEFT JOIN T_STAMMDATEN S ON S.ID = D.TIER ORDER BY D.NR")});
    daten.open();
}

} // namespace KraftfutterDaten
