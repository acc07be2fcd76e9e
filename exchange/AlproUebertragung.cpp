/*
 * Builds the herd's update lines from the database and hands them to the parlour program through
 * IAlproLauf. DatenUebertragen runs one Uebertragung object from start to end. Its ausfuehren
 * first finds out which cows to leave out and whether the evening milking is recorded, because
 * later steps read both. The steps then append to the shared m_haupt, except feeding, which fills
 * m_rationen and m_ziele apart from it. At the end senden joins these buffers into one or two
 * files. Each cow's line is first built in a buffer of its own, so a value that does not fit costs
 * that line and not the run.
 */
#include "AlproUebertragung.h"

#include <common/ProgVersion.h>
#include <core/data/Grundeinstellungen.h>
#include <db/Field.h>
#include <db/Query.h>
#include <db/Transaction.h>
#include <exchange/adis/AlproWerte.h>

#include <QDateTime>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

TAlproUebertragungEinstellungen AlproUebertragungEinstellungenLesen(TEinstellungen &e)
{
    TAlproUebertragungEinstellungen u;
    u.nTankKalbung = e.GetValueInt(sMelkenNTankKalbung);
    u.ration = RationEinstellungenLesen(e);
    return u;
}

namespace {

namespace alpro = adis::alpro;

// The cows the parlour keeps: present females with a transponder that have calved. A heifer
// with a transponder is neither created nor updated (nor deleted: phase 2 counts her).
const QString kAktiv = u"(S.KNR > 0) AND (S.VERKAUFT IS NULL) AND (S.TRANSPONDER > 0) "
                       "AND (S.GESCHLECHT = 'W') AND (S.ISTKUH = 'T')"_s;

// An invalid QDate gives 0 for year, month and day, so a cow without a birth date is passed on as
// {0, 0, 0}.
alpro::Tag tag(const QDate &d)
{
    return {d.year(), d.month(), d.day()};
}

// One byte per character, so an umlaut takes one position, where UTF-8 would take two.
std::string latin1(const QString &s)
{
    return s.toLatin1().toStdString();
}

// Appends the head record, which has to be the first thing in a file. The clock is read once and
// then split, so date and time belong to the same moment even around midnight.
void kopf(adis::Zeilen &liste)
{
    const QDateTime jetzt = QDateTime::currentDateTime();
    const QDate d = jetzt.date();
    const QTime t = jetzt.time();
    adis::schreibeKopf(
        liste, {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()}, GetProgVersion());
}

// Only the exact text T counts as set; any other content counts as not set.
bool gesetzt(const db::Field &f)
{
    return f.asString() == u"T";
}

// One object serves one run: the buffers, sets and counters start empty and are not reset, so
// ausfuehren must be called once only. The run, the herd lists, the transaction and the settings
// are held by reference and must outlive the object.
class Uebertragung
{
public:
    Uebertragung(IAlproLauf &lauf, const TAlproBestand &bestand, db::Transaction &ta,
        const TAlproUebertragungEinstellungen &e)
        : m_lauf(lauf)
        , m_bestand(bestand)
        , m_ta(ta)
        , m_e(e)
        , m_heute(lauf.Heute())
    {
    }

    // The order matters. abendGemolken must come before melkstatus, which needs m_abend for the
    // withdrawal periods, and auslassen before the first step that writes cows, since the two sets
    // it fills are the filter. The head goes into m_haupt before anything is appended to it, and
    // new cows are created there before their master data and milking status follow.
    void ausfuehren()
    {
        m_lauf.Log(u"Daten an ALPRO Prozessor übertragen:"_s);
        m_abend = abendGemolken();
        kopf(m_haupt);
        auslassen();
        neueKuehe();
        loeschen();
        m_lauf.Log(u"- Verbleibende Kühe aktualisieren"_s);
        stammdaten();
        melkstatus();
        fuetterung();
        senden();
    }

private:
    // Cows that cannot be sent: a cow number wider than the parlour's field (left out of every
    // file), and animals sharing one transponder (neither is created or gets master data: the
    // parlour would give one animal's milk to the other). Each with a red line naming her.
    void auslassen()
    {
        // The largest number that fits is derived from the width of item 300001: a width of 6
        // gives 1000000 - 1 = 999999. Without a usable format, or with a width outside 1 to 9, the
        // limit stays at 999999.
        adis::ItemFormat f;
        long long grenze = 999999;
        if (adis::itemFormat(300001, f) && f.lange > 0 && f.lange < 10) {
            grenze = 1;
            for (int i = 0; i < f.lange; ++i)
                grenze *= 10;
            grenze -= 1;
        }
        db::Query q(m_ta,
            u"SELECT S.KNR, S.NUMMER FROM V_STAMMDATEN_EX S WHERE "_s + kAktiv
                + u" AND S.KNR > :GRENZE ORDER BY S.KNR"_s);
        q.setParam(u"GRENZE"_s, grenze);
        q.execute();
        while (q.next()) {
            // The number goes into the set in the same type that kuhZeile and fuetterung look it
            // up with.
            const auto knr = std::uint32_t(q.field(0).asInt64(0));
            m_ausgelassen.insert(knr);
            m_lauf.LogFehler(u"- Kuh %1 (%2): Die Kuhnummer hat mehr als %3 Stellen, die Kuh wird "
                             "nicht an den Melkstand übertragen"_s.arg(knr)
                                 .arg(q.field(1).asString())
                                 .arg(QString::number(grenze).size()),
                false);
        }
        q.close();
        // The inner query repeats the kAktiv condition, so a transponder counts as shared only
        // between cows that would be sent. A sold cow that still carries the number does not block
        // its new wearer. The sort by transponder puts the cows of one group next to each other,
        // which the grouping below relies on.
        db::Query t(m_ta,
            u"SELECT S.TRANSPONDER, S.KNR, S.NUMMER FROM V_STAMMDATEN_EX S WHERE "_s + kAktiv
                + u" AND S.TRANSPONDER IN (SELECT S.TRANSPONDER FROM V_STAMMDATEN_EX S WHERE "_s
                + kAktiv
                + u" GROUP BY S.TRANSPONDER HAVING COUNT(*) > 1) "
                  "ORDER BY S.TRANSPONDER, S.KNR"_s);
        t.execute();
        // Collected first and reported after the loop, because one message names all cows of a
        // transponder and the last name is joined differently.
        QList<std::pair<int, QStringList>> gruppen;
        while (t.next()) {
            const int transponder = t.field(0).asInt(0);
            const auto knr = std::uint32_t(t.field(1).asInt64(0));
            m_doppelt.insert(knr);
            // A new group starts whenever the transponder differs from that of the previous row.
            if (gruppen.isEmpty() || gruppen.last().first != transponder)
                gruppen.append(std::pair<int, QStringList>(transponder, {}));
            gruppen.last().second.append(u"Kuh %1 (%2)"_s.arg(knr).arg(t.field(2).asString()));
        }
        t.close();
        m_ta.commit();
        for (const auto &[transponder, kuehe] : gruppen) {
            // Two cows read "A und B", three read "A, B und C". A group has at least two entries
            // because of the HAVING clause, so last() and the shortened list are never empty.
            const QString namen = kuehe.size() == 2
                ? kuehe[0] + u" und "_s + kuehe[1]
                : kuehe.mid(0, kuehe.size() - 1).join(u", "_s) + u" und "_s + kuehe.last();
            m_lauf.LogFehler(
                u"- %1 haben denselben Transponder %2: %3 wird an den Melkstand "
                "übertragen, bis das berichtigt ist"_s.arg(namen)
                    .arg(transponder)
                    .arg(kuehe.size() == 2 ? u"keine von beiden"_s : u"keine von ihnen"_s),
                false);
        }
    }

    // Writes one cow's line of a kind into ziel, the kind's definition before the first. A value
    // that does not fit leaves this line out with a red line naming the cow; the others go.
    template <typename Definition, typename Wert>
    void kuhZeile(adis::Zeilen &ziel, bool &erste, Definition definition, std::uint32_t knr,
        const QString &was, Wert schreiben)
    {
        // This check keeps cows with too wide a number out of creation, master data and milking
        // status alike. No message is needed here, since auslassen has already reported the cow.
        if (m_ausgelassen.contains(knr))
            return;
        // The line is written to its own buffer first. If schreiben throws halfway through, the
        // fields already written are dropped with the buffer and ziel stays as it was.
        adis::Zeilen zeile;
        try {
            schreiben(zeile);
        } catch (const adis::SchreibFehler &e) {
            m_lauf.LogFehler(
                u"- Kuh %1: %2 %3 wird nicht an den Melkstand übertragen"_s.arg(knr).arg(
                    QString::fromUtf8(e.what()), was),
                false);
            return;
        }
        // The definition is written only once a line has succeeded. If the first cow fails, erste
        // stays true and the next cow brings the definition; if all fail, ziel gets no definition
        // without data.
        if (erste)
            definition(ziel);
        erste = false;
        ziel.insert(ziel.end(), zeile.begin(), zeile.end());
    }

    // Looks at the whole herd, not at one cow: a single row of today with an evening amount above
    // 0 is enough to count the evening milking as recorded.
    bool abendGemolken()
    {
        db::Query q(m_ta, u"SELECT COUNT(*) FROM T_MELKEN WHERE DATUM = :HEUTE AND MENGE2 > 0"_s);
        q.setParam(u"HEUTE"_s, m_heute);
        q.execute();
        const bool abend = q.next() && q.field(0).asInt64(0) > 0;
        q.close();
        m_ta.commit();
        return abend;
    }

    // Goes through the active cows in the database and picks those listed in newCows, so a listed
    // number that is no longer an active cow creates nothing. Cows sharing a transponder are
    // skipped without a message, as auslassen has named them.
    void neueKuehe()
    {
        m_lauf.Log(u"- Neue Kühe in Alpro anlegen"_s);
        if (m_bestand.newCows.isEmpty())
            return;
        db::Query q(m_ta,
            u"SELECT S.KNR, S.GEBDAT FROM V_STAMMDATEN_EX S WHERE "_s + kAktiv
                + u" ORDER BY S.KNR"_s);
        q.execute();
        bool erste = true;
        while (q.next()) {
            const auto knr = std::uint32_t(q.field(0).asInt(0));
            if (!m_bestand.newCows.contains(knr) || m_doppelt.contains(knr))
                continue;
            const alpro::Tag geburt = tag(q.field(1).asDate().value_or(QDate()));
            kuhZeile(m_haupt, erste, alpro::definitionNeueKuh, knr, u"Die Neuanlage"_s,
                [&](adis::Zeilen &z) { alpro::wertNeueKuh(z, knr, geburt); });
        }
        q.close();
        m_ta.commit();
    }

    // Works from oldCows alone and needs no query, since these numbers are not looked up in the
    // database. The line is built before the question is asked and appended only after a yes.
    void loeschen()
    {
        m_lauf.Log(u"- Nicht mehr vorhandene Kühe löschen"_s);
        bool erste = true;
        for (const std::uint32_t knr : m_bestand.oldCows) {
            // A number the field cannot hold leaves out this cow's line only; the farmer is
            // not asked about a deletion that cannot be sent.
            adis::Zeilen zeile;
            try {
                alpro::wertLoeschen(zeile, knr);
            } catch (const adis::SchreibFehler &e) {
                m_lauf.LogFehler(u"- Kuh %1: %2 Die Löschung wird nicht an den Melkstand "
                                 "übertragen"_s.arg(knr)
                                     .arg(QString::fromUtf8(e.what())),
                    false);
                continue;
            }
            if (!m_lauf.KuhLoeschenFragen(knr))
                continue;
            // Set on the first confirmed deletion, so if every question is answered with no, the
            // file has no deletion definition either.
            if (erste)
                alpro::definitionLoeschen(m_haupt);
            erste = false;
            m_haupt.insert(m_haupt.end(), zeile.begin(), zeile.end());
        }
    }

    // Covers all active cows, not just the new ones, so changed master data reaches the parlour
    // with each run. Cows sharing a transponder are left out here because this line carries the
    // transponder.
    void stammdaten()
    {
        m_lauf.Log(u"      - Stammdaten"_s);
        db::Query q(m_ta,
            u"SELECT S.KNR, S.TRANSPONDER, S.GEBDAT, S.NUMMER_NUM, S.RASSE, S.MUTTERNR, "
            "S.VATERNR FROM V_STAMMDATEN_EX S WHERE "_s
                + kAktiv + u" ORDER BY S.KNR"_s);
        q.execute();
        bool erste = true;
        while (q.next()) {
            alpro::Stammdaten s;
            s.knr = std::uint32_t(q.field(u"KNR"_s).asInt(0));
            if (m_doppelt.contains(s.knr))
                continue;
            s.transponder = q.field(u"TRANSPONDER"_s).asInt(0);
            s.geburt = tag(q.field(u"GEBDAT"_s).asDate().value_or(QDate()));
            s.nummer = q.field(u"NUMMER_NUM"_s).asInt64(0);
            s.rasse = q.field(u"RASSE"_s).asInt(0);
            s.mutterNr = latin1(q.field(u"MUTTERNR"_s).asString());
            s.vaterNr = latin1(q.field(u"VATERNR"_s).asString());
            kuhZeile(m_haupt, erste, alpro::definitionStammdaten, s.knr, u"Die Stammdaten"_s,
                [&](adis::Zeilen &z) { alpro::wertStammdaten(z, s); });
        }
        q.close();
        m_ta.commit();
    }

    // Animals whose milk must not go into the tank because of a treatment's withdrawal: until
    // the day it ends, and on that day until the first evening milking is recorded. A period
    // after calving runs from the first calving on or after the administration and never ends
    // the withdrawal before administration + WMILCH (the dry-cow label's "but not before"); a
    // dry-cow treatment with only a period after calving counts too.
    QSet<int> wartezeit()
    {
        // An example in days: given on day 0 with WMILCH 35 and WMILCHKALB 5, calving on day 20.
        // The calving gives 25, the administration 35, and MAXVALUE keeps 35. Without a calving
        // the inner select is NULL and COALESCE falls back to day 35; otherwise MAXVALUE would be
        // NULL as a whole. The outer MAX keeps the latest end of all treatments of the animal.
        db::Query q(m_ta,
            u"SELECT MAX(MAXVALUE(A.DATUM + L.WMILCH, COALESCE((SELECT MIN(K.DATUM) FROM "
            "T_KALBUNGEN K WHERE L.WMILCHKALB > 0 AND K.TIER = S.ID AND K.DATUM >= A.DATUM) + "
            "L.WMILCHKALB, A.DATUM + L.WMILCH))) DATUM, S.ID FROM T_TIERARZTLEISTUNG L JOIN "
            "T_TIERARZTANWENDUNG A ON A.LEISTUNG = L.ID JOIN T_TIERARZTGRUPPE G ON G.LEISTUNG = "
            "L.ID JOIN V_STAMMDATEN_EX S ON S.ID = G.TIER WHERE (L.WMILCH > 0 OR "
            "L.WMILCHKALB > 0) AND (L.BESTANDSBUCH <> 'S') AND (S.VERKAUFT IS NULL) "
            "GROUP BY S.ID"_s);
        q.execute();
        QSet<int> tiere;
        while (q.next()) {
            const std::optional<QDate> ende = q.field(0).asDate();
            // If the period ends on day 35, the animal is in the set up to day 34, and on day 35
            // only while m_abend is false. From day 36 on it is out.
            if (ende && (m_heute < *ende || (m_heute == *ende && !m_abend)))
                tiere.insert(q.field(1).asInt(0));
        }
        q.close();
        // The transaction is left open here; melkstatus, the caller, commits it after its own
        // query.
        return tiere;
    }

    // Combines the instructions stored for a cow with those that follow from her state. The LEFT
    // JOIN keeps cows without a row in T_MELKEN_INFO in the list, so they too get a line. Cows
    // sharing a transponder are not filtered out here.
    void melkstatus()
    {
        m_lauf.Log(u"      - Status-Informationen Melken"_s);
        const QSet<int> wartezeitTiere = wartezeit();
        db::Query q(m_ta,
            u"SELECT S.ID, S.KNR, M.ERINNERUNG1, M.ERINNERUNG2, M.ERINNERUNG3, M.ERINNERUNG4, "
            "M.NICHT_MELKEN, M.NICHT_IN_TANK, M.BEHANDELN_FRUEH, M.BEHANDELN_ABEND, "
            "M.SEPARIEREN_FRUEH, M.SEPARIEREN_ABEND, "
            "CAST(CAST(:HEUTE AS DATE) - S.L_KALBUNG AS INTEGER) TAGE_KALBUNG, "
            "(SELECT P.ISTLAKTIEREND FROM P_IST_LAKTIEREND(S.ID, CAST(:HEUTE AS DATE)) P) "
            "ISTLAKTIEREND "
            "FROM V_STAMMDATEN_EX S LEFT JOIN T_MELKEN_INFO M ON S.ID = M.TIER WHERE "_s
                + kAktiv + u" ORDER BY S.KNR"_s);
        q.setParam(u"HEUTE"_s, m_heute);
        q.execute();
        bool erste = true;
        while (q.next()) {
            const bool laktierend = gesetzt(q.field(u"ISTLAKTIEREND"_s));
            // A cow without a known calving counts as not just calved.
            const std::optional<int> tageKalbung = q.field(u"TAGE_KALBUNG"_s).toInt();
            alpro::Melkstatus m;
            m.knr = std::uint32_t(q.field(u"KNR"_s).asInt(0));
            for (int i = 0; i < 4; ++i)
                m.erinnerung[i] = gesetzt(q.field(u"ERINNERUNG"_s + QString::number(i + 1)));
            // A cow that is not lactating is barred from milking and from the tank whatever her
            // stored flags say.
            m.nichtMelken = gesetzt(q.field(u"NICHT_MELKEN"_s)) || !laktierend;
            // With nTankKalbung = 6, milk stays out of the tank on days 0 to 5 after calving and
            // may go in from day 6. Any one of the four reasons is enough.
            m.nichtInTank = gesetzt(q.field(u"NICHT_IN_TANK"_s))
                || (tageKalbung && *tageKalbung < m_e.nTankKalbung) || !laktierend
                || wartezeitTiere.contains(q.field(u"ID"_s).asInt(0));
            m.behandelnFrueh = gesetzt(q.field(u"BEHANDELN_FRUEH"_s));
            m.behandelnAbend = gesetzt(q.field(u"BEHANDELN_ABEND"_s));
            m.separierenFrueh = gesetzt(q.field(u"SEPARIEREN_FRUEH"_s));
            m.separierenAbend = gesetzt(q.field(u"SEPARIEREN_ABEND"_s));
            kuhZeile(m_haupt, erste, alpro::definitionMelkstatus, m.knr, u"Der Melkstatus"_s,
                [&](adis::Zeilen &z) { alpro::wertMelkstatus(z, m); });
        }
        q.close();
        m_ta.commit();
    }

    // What RationBerechnen needs of one cow; none when the animal is not there.
    std::optional<TRationKuh> rationKuh(db::Query &q, int id)
    {
        // The query is prepared by fuetterung with the date parameters already set; only the
        // animal changes from call to call. It is closed on both ways out so that it can be
        // executed again for the next cow.
        q.setParam(u"ID"_s, id);
        q.execute();
        if (!q.next()) {
            q.close();
            return std::nullopt;
        }
        TRationKuh kuh;
        kuh.tageKalbung = q.field(u"TAGE_KALBUNG"_s).toInt();
        kuh.status = q.field(u"STATUS"_s).asString().trimmed();
        kuh.tageTrocken = q.field(u"TAGE_TROCKEN"_s).toInt();
        kuh.laktation = q.field(u"LAKTATION"_s).asInt(0);
        const std::optional<db::Decimal> summe = q.field(u"MILCH_SUMME"_s).asDecimal();
        const int tage = q.field(u"MILCH_TAGE"_s).asInt(0);
        // SUM and COUNT both skip days on which one of the two amounts is NULL, so 150 over five
        // complete days gives 30, not 150 / 7. Without a complete day milch keeps its default,
        // which also avoids a division by zero.
        if (summe && tage > 0)
            kuh.milch = summe->toDouble() / tage;
        q.close();
        return kuh;
    }

    // Compares what the parlour reported for each cow with what RationBerechnen asks for, and
    // writes only the differences that RationAnpassen returns. Both definitions are put at the
    // head of their buffers at once, so a buffer is never empty; the counters, not the buffers,
    // tell senden whether there is something to send.
    void fuetterung()
    {
        m_lauf.Log(u"      - Fütterung"_s);
        alpro::definitionRation(m_rationen);
        alpro::definitionRationZiel(m_ziele);
        db::Query kuehe(m_ta,
            u"SELECT S.ID, S.KNR FROM V_STAMMDATEN_EX S WHERE "_s + kAktiv + u" ORDER BY S.KNR"_s);
        // The days are counted from the program date; the milk of the last seven days counts
        // as a daily average over the days with both milkings.
        db::Query ration(m_ta,
            u"SELECT CAST(CAST(:HEUTE AS DATE) - S.L_KALBUNG AS INTEGER) TAGE_KALBUNG, S.STATUS, "
            "CAST(S.TROCKEN - CAST(:HEUTE AS DATE) AS INTEGER) TAGE_TROCKEN, "
            "(SELECT MAX(K.NR) FROM T_KALBUNGEN K WHERE K.TIER = S.ID) LAKTATION, "
            "(SELECT SUM(M.MENGE1 + M.MENGE2) FROM T_MELKEN M WHERE M.TIER = S.ID "
            "AND M.DATUM > CAST(:AB AS DATE) AND M.DATUM <= CAST(:HEUTE AS DATE)) MILCH_SUMME, "
            "(SELECT COUNT(M.MENGE1 + M.MENGE2) FROM T_MELKEN M WHERE M.TIER = S.ID "
            "AND M.DATUM > CAST(:AB AS DATE) AND M.DATUM <= CAST(:HEUTE AS DATE)) MILCH_TAGE "
            "FROM V_STAMMDATEN_EX S WHERE S.ID = :ID"_s);
        ration.setParam(u"HEUTE"_s, m_heute);
        // The lower bound is exclusive and the upper one inclusive, so seven calendar days count,
        // today among them.
        ration.setParam(u"AB"_s, m_heute.addDays(-7));
        struct Kuh
        {
            int id;
            std::uint32_t knr;
        };
        // The cows are read into memory and the query is closed before the second query runs once
        // for each of them.
        std::vector<Kuh> liste;
        kuehe.execute();
        while (kuehe.next())
            liste.push_back({kuehe.field(0).asInt(0), std::uint32_t(kuehe.field(1).asInt(0))});
        kuehe.close();
        for (const Kuh &k : liste) {
            if (m_ausgelassen.contains(k.knr))
                continue;
            // A cow without an entry in cowInfo has no known current ration to adjust, so she is
            // skipped.
            const auto info = std::find_if(m_bestand.cowInfo.begin(), m_bestand.cowInfo.end(),
                [&](const TAlproCowInfo &c) { return c.DbID == k.id; });
            if (info == m_bestand.cowInfo.end())
                continue;
            const std::optional<TRationKuh> kuh = rationKuh(ration, k.id);
            // An animal that can no longer be found gets a default TRationZiel and still goes
            // through the adjustment below.
            const TRationZiel ziel = kuh ? RationBerechnen(*kuh, m_e.ration) : TRationZiel{};
            if (!ziel.unbestimmt.isEmpty()) {
                m_lauf.LogFehler(u"      - Kuh "_s + QString::number(k.knr) + u": "_s
                        + ziel.unbestimmt + u", Ration bleibt unverändert"_s,
                    false);
                continue;
            }
            const TRationAenderung a = RationAnpassen(
                info->Ration, info->RationZiel, info->TageBisZiel, ziel.menge, m_e.ration);
            // Passed as erste with the value false, so kuhZeile adds no second definition to
            // buffers that already begin with one.
            bool keineDefinition = false;
            if (a.ration) {
                kuhZeile(m_rationen, keineDefinition, alpro::definitionRation, k.knr,
                    u"Die Ration"_s, [&](adis::Zeilen &z) {
                        alpro::wertRation(z, k.knr, *a.ration);
                        // Counted after the value has been written, so a line refused with a
                        // SchreibFehler does not count as something to send.
                        ++m_anzahlRationen;
                    });
            }
            if (a.ziel) {
                kuhZeile(m_ziele, keineDefinition, alpro::definitionRationZiel, k.knr,
                    u"Das Rationsziel"_s, [&](adis::Zeilen &z) {
                        alpro::wertRationZiel(z, k.knr, *a.ziel, a.tage);
                        ++m_anzahlZiele;
                    });
            }
        }
        m_ta.commit();
    }

    // Closes m_haupt with the end record and hands it over. Afterwards the buffer must be cleared
    // and given a new head before anything else is appended.
    void uebermitteln()
    {
        adis::schreibeEnde(m_haupt);
        m_lauf.Log(u"Übermittlung starten"_s);
        m_lauf.AlproAusfuehren(m_haupt);
    }

    // Rations and targets never travel in one file: the parlour would apply the target to the
    // ration it had before.
    void senden()
    {
        // Rations and targets give two files: everything up to the rations, then a fresh head with
        // the targets. Rations alone or targets alone give one file. With neither, the one file
        // still goes out, because m_haupt carries the deletions, master data and milking status.
        const bool mitRationen = m_anzahlRationen > 0;
        if (mitRationen) {
            m_haupt.insert(m_haupt.end(), m_rationen.begin(), m_rationen.end());
            uebermitteln();
            m_haupt.clear();
            kopf(m_haupt);
        }
        if (m_anzahlZiele > 0 || !mitRationen) {
            if (m_anzahlZiele > 0)
                m_haupt.insert(m_haupt.end(), m_ziele.begin(), m_ziele.end());
            uebermitteln();
        }
        m_lauf.Log(u"Übermittlung fertig"_s);
    }

    IAlproLauf &m_lauf;
    const TAlproBestand &m_bestand;
    db::Transaction &m_ta;
    const TAlproUebertragungEinstellungen &m_e;
    // Read once, so withdrawal periods, days since calving and the milk window all count from the
    // same day even if the run passes midnight.
    const QDate m_heute;
    bool m_abend = false;
    adis::Zeilen m_haupt;
    adis::Zeilen m_rationen;
    adis::Zeilen m_ziele;
    QSet<std::uint32_t> m_ausgelassen; // not sent at all
    QSet<std::uint32_t> m_doppelt; // sharing a transponder: not created, no master data
    int m_anzahlRationen = 0;
    int m_anzahlZiele = 0;
};

} // namespace

void DatenUebertragen(IAlproLauf &lauf, const TAlproBestand &bestand, db::Transaction &ta,
    const TAlproUebertragungEinstellungen &einstellungen)
{
    try {
        // The object is a temporary. When an exception reaches the handler, it and the queries of
        // its methods are already destroyed, and the rollback comes after that.
        Uebertragung(lauf, bestand, ta, einstellungen).ausfuehren();
    } catch (...) {
        // Nothing here writes; a query left open must not keep the run's transaction busy.
        ta.rollback();
        throw;
    }
}
