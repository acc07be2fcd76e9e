#include "PrognoseTierbestand.h"

#include <controls/ProgrammDatum.h>
#include <core/data/EinstellungTabelle.h>
#include <core/data/Grundeinstellungen.h>
#include <db/Query.h>
#include <db/Transaction.h>

#include <algorithm>
#include <unordered_map>

using namespace Qt::StringLiterals;

namespace {

// Projected lactations end this many days before the next calving.
constexpr int kTrockenTage = 42;

// Age bands in days: [von, bis) and the class of a male, an own and a boarded female.
struct Altersband
{
    int von;
    int bis;
    TAlterBereich maennlich;
    TAlterBereich weiblich;
    TAlterBereich pension;
};
constexpr int kOhneEnde = 1 << 30;
constexpr Altersband kAltersbaender[] = {
    {0, 91, abM03, abW03, abW03},
    {91, 182, abM36, abW36, abW36},
    {182, 365, abM61, abW61, abP61},
    {365, 730, abM12, abW12, abP12},
    {730, kOhneEnde, abMu2, abWu2, abPu2},
};

int tagOderNull(const db::Field &feld)
{
    const std::optional<QDate> d = feld.asDate();
    return d && d->isValid() ? TPrognoseTierbestand::Tag(*d) : 0;
}

// The animals of the calculation: born by BIS, bought by BIS or here before (an animal bought
// back has a period that ended before her purchase), not sold before VON.
const auto kTierFilter
    = u"S.GEBDAT <= :BIS AND (S.VERKAUFT IS NULL OR S.VERKAUFT >= :VON) "
      "AND (S.GEKAUFT IS NULL OR S.GEKAUFT <= :BIS OR EXISTS (SELECT 1 FROM "
      "T_STAELLE F WHERE F.TIER = S.ID AND F.BIS < S.GEKAUFT AND F.VON <= :BIS))"_s;

} // namespace

// ---------------------------------------------------------------------------------------------
// The database's side

TPrognoseDatenDB::TPrognoseDatenDB(db::Transaction &transaktion)
    : m_transaktion(transaktion)
{
}

TPrognoseEinstellungen TPrognoseDatenDB::Einstellungen()
{
    TPrognoseEinstellungen e;
    if (!::Einstellungen)
        return e;
    e.mKalbVerkaufen = ::Einstellungen->GetValueInt(sPrognoseMKalbVerkaufen);
    e.kalbBesamen = ::Einstellungen->GetValueInt(sPrognoseKalbBesamen);
    e.mastVerkaufen = ::Einstellungen->GetValueInt(sPrognoseMastVerkaufen);
    e.kuhBesamen = ::Einstellungen->GetValueInt(sPrognoseKuhBesamen);
    e.maxKuhzahl = ::Einstellungen->GetValueInt(sPrognoseMaxKuhzahl);
    e.gvSchluessel = ::Einstellungen->GetValueInt(sTierbestandStatGVSchluessel);
    return e;
}

std::optional<TGVFaktoren> TPrognoseDatenDB::GVFaktoren(int schluessel)
{
    static const char16_t *const kSpalten[kAnzahlGVBereiche]
        = {u"KALB6M", u"KALB6M", u"M6M1J", u"M1J2J", u"MU2J", u"KALB6M", u"KALB6M", u"W6M1J",
            u"W1J2J", u"WU2J", u"P6M1J", u"P1J2J", u"PU2J", u"BOVARO", u"MUTTERKUH"};
    ++m_abfragen;
    db::Query q(m_transaktion, u"SELECT * FROM T_GV_SCHLUESSEL WHERE ID = :ID"_s);
    q.setParam(u"ID"_s, schluessel);
    q.execute();
    if (!q.next())
        return std::nullopt;
    TGVFaktoren f{};
    for (int i = 0; i < kAnzahlGVBereiche; ++i)
        f[i] = q.field(QString::fromUtf16(kSpalten[i])).asDouble(0.0);
    return f;
}

std::vector<TPrognoseTier> TPrognoseDatenDB::Tiere(int von, int bis, int stall)
{
    const QDate vonDatum = TPrognoseTierbestand::Datum(von);
    const QDate bisDatum = TPrognoseTierbestand::Datum(bis);
    const auto oeffne = [&](db::Query &q) {
        ++m_abfragen;
        q.setParam(u"VON"_s, vonDatum);
        q.setParam(u"BIS"_s, bisDatum);
        q.execute();
    };

    std::vector<TPrognoseTier> tiere;
    std::unordered_map<int, std::size_t> index;
    {
        // An animal whose breed is missing still counts (left join); it has no gestation length.
        db::Query q(m_transaktion,
            u"SELECT S.ID, S.GEBDAT, S.GESCHLECHT, S.STATUS, S.STATUSEXT, S.TROCKEN, "
            "R.SOLL_KALBEN AS TRAGZEIT, "
            "(SELECT MIN(K.DATUM) FROM T_KALBUNGEN K WHERE K.TIER = S.ID) AS ERSTE_KALBUNG, "
            "(SELECT MAX(K.DATUM) FROM T_KALBUNGEN K WHERE K.TIER = S.ID) AS L_KALBUNG, "
            "S.GEKAUFT, S.VERKAUFT FROM T_STAMMDATEN S LEFT JOIN T_RASSEN R ON R.ID = S.RASSE WHERE "_s
                + kTierFilter + u" ORDER BY S.ID"_s);
        oeffne(q);
        while (q.next()) {
            TPrognoseTier t;
            t.id = q.field(0).asInt(0);
            t.gebDat = tagOderNull(q.field(1));
            t.geschlecht = q.field(2).asString().trimmed();
            t.status = q.field(3).asString().trimmed();
            t.statusExt = q.field(4).asString().trimmed();
            t.trocken = tagOderNull(q.field(5));
            t.tragzeit = q.field(6).asInt(0);
            t.ersteKalbung = tagOderNull(q.field(7));
            t.letzteKalbung = tagOderNull(q.field(8));
            // On the farm from birth or purchase up to the day before the departure.
            t.kauf = tagOderNull(q.field(9));
            t.zugang = std::max(t.gebDat, t.kauf);
            t.abgang = tagOderNull(q.field(10));
            index.emplace(t.id, tiere.size());
            tiere.push_back(std::move(t));
        }
    }
    const auto tier = [&](int id) -> TPrognoseTier * {
        const auto it = index.find(id);
        return it == index.end() ? nullptr : &tiere[it->second];
    };
    {
        // The last insemination since the last calving, for every animal at once.
        db::Query q(m_transaktion,
            u"SELECT B.TIER, MAX(B.DATUM) FROM T_BESAMUNGEN B JOIN T_STAMMDATEN S ON S.ID = "
            "B.TIER WHERE "_s
                + kTierFilter
                + u" AND B.DATUM >= COALESCE((SELECT MAX(K.DATUM) FROM T_KALBUNGEN K "
                  "WHERE K.TIER = B.TIER), B.DATUM) GROUP BY B.TIER"_s);
        oeffne(q);
        while (q.next())
            if (TPrognoseTier *t = tier(q.field(0).asInt(0)))
                t->letzteBesamung = tagOderNull(q.field(1));
    }
    {
        db::Query q(m_transaktion,
            u"SELECT P.TIER, P.VON, P.BIS FROM T_STAELLE P "
            "JOIN T_STAMMDATEN S ON S.ID = P.TIER "
            "JOIN T_BETRIEBSSTAETTEN B ON B.ID = P.STALL "
            "JOIN T_BETRIEBSGRUPPEN G ON G.ID = B.GRUPPE "
            "WHERE G.GV = 'T' AND (P.STALL = :STALL OR :STALL = 0) AND "_s
                + kTierFilter + u" ORDER BY P.TIER, P.VON, P.ID"_s);
        q.setParam(u"STALL"_s, stall);
        oeffne(q);
        // A period left open after the departure, or begun before the arrival, counts only
        // the days the animal was here. One that ended before the purchase is an earlier stay
        // of an animal bought back and counts as it is.
        while (q.next())
            if (TPrognoseTier *t = tier(q.field(0).asInt(0))) {
                int bis = tagOderNull(q.field(2));
                const bool frueher = bis != 0 && bis < t->kauf;
                const int von = std::max(tagOderNull(q.field(1)), frueher ? t->gebDat : t->zugang);
                if (t->abgang > 0 && (bis == 0 || bis > t->abgang))
                    bis = t->abgang;
                if (bis == 0 || von < bis)
                    t->zeitraeume.push_back({von, bis});
            }
    }
    {
        db::Query q(m_transaktion,
            u"SELECT K.TIER, K.NR, K.DATUM, K.TROCKEN FROM T_KALBUNGEN K "
            "JOIN T_STAMMDATEN S ON S.ID = K.TIER WHERE "_s
                + kTierFilter + u" ORDER BY K.TIER, K.NR, K.DATUM"_s);
        oeffne(q);
        while (q.next())
            if (TPrognoseTier *t = tier(q.field(0).asInt(0)))
                t->kalbungen.push_back(
                    {q.field(1).asInt(0), tagOderNull(q.field(2)), tagOderNull(q.field(3))});
    }
    // The expected calving as the database states it: a pregnant or dry animal's last
    // insemination plus the gestation length.
    for (TPrognoseTier &t : tiere)
        if ((t.status == u"T" || t.status == u"R") && t.tragzeit > 0 && t.letzteBesamung > 0)
            t.sollKalben = t.letzteBesamung + t.tragzeit;
    return tiere;
}

// ---------------------------------------------------------------------------------------------
// One calculation

struct TPrognoseTierbestand::Lauf
{
    std::vector<TTierbestandTag> &tage;
    int start;
    int ende;
    int morgen;
    TPrognoseEinstellungen e;
    bool letztesMannlich = true;

    void zaehleZeitraum(int von, int bis, int klasse)
    {
        const int a = std::max(von, start);
        const int b = std::min(bis, ende);
        for (int t = a; t < b; ++t)
            ++tage[std::size_t(t - start)][klasse];
    }

    // The days von..bis-1 of an animal of the given age, split by its age bands; no day before
    // its birth.
    void zaehleAlter(int von, int bis, int gebDat, bool maennlich, bool pension)
    {
        for (const Altersband &band : kAltersbaender) {
            const int a = std::max(von, gebDat + band.von);
            const int b = band.bis == kOhneEnde ? bis : std::min(bis, gebDat + band.bis);
            zaehleZeitraum(a, b,
                maennlich     ? band.maennlich
                    : pension ? band.pension
                              : band.weiblich);
        }
    }

    // Classifies the days von..bis-1 of one animal. `tier` gives the calvings for the days in
    // milk; projected calves have none (and never reach the cow classes).
    void zaehleTier(int von, int bis, int gebDat, const QString &geschlecht, const QString &status,
        int kuhSeit, const QString &statusExt, const TPrognoseTier *tier)
    {
        if (von >= bis)
            return;
        if (geschlecht == u"M") {
            if (bis > morgen) {
                if (status == u"J")
                    bis = std::min(bis, std::max(gebDat + e.mKalbVerkaufen, morgen));
                else if (status == u"M")
                    bis = std::min(bis, std::max(gebDat + e.mastVerkaufen, morgen));
            }
            zaehleAlter(von, bis, gebDat, true, false);
            return;
        }
        zaehleAlter(
            von, kuhSeit != 0 ? std::min(bis, kuhSeit) : bis, gebDat, false, statusExt == u"P");
        if (kuhSeit > 0) {
            const int a = std::max(von, kuhSeit);
            if (statusExt == u"M") {
                zaehleZeitraum(a, bis, abMutterkuh);
            } else {
                zaehleZeitraum(a, bis, abBovaro);
                if (tier)
                    zaehleLaktation(*tier, a, bis);
            }
        }
    }

    // The days in milk of the animal between von and bis-1.
    void zaehleLaktation(const TPrognoseTier &tier, int von, int bis)
    {
        const int a = std::max(von, start);
        const int b = std::min(bis, ende);
        if (a >= b)
            return;
        const auto milch = [&](int v, int bisExklusiv) {
            zaehleZeitraum(std::max(v, a), std::min(bisExklusiv, b), abLaktierend);
        };
        const std::vector<TPrognoseTier::Kalbung> &k = tier.kalbungen;
        if (k.empty()) {
            milch(a, b);
            return;
        }
        for (std::size_t i = 0; i + 1 < k.size(); ++i)
            if (k[i + 1].trocken != 0)
                milch(k[i].datum, k[i + 1].trocken + 1);
        int l = k.back().datum;
        // A dry-off date before the last calving belonged to the lactation before it.
        if (tier.trocken != 0 && tier.trocken >= l) {
            milch(l, tier.trocken + 1);
            if (tier.sollKalben != 0)
                milch(tier.sollKalben, b);
            return;
        }
        const QString &s = tier.status;
        if (s == u"A" || s == u"M" || s == u"U") {
            milch(l, b);
            return;
        }
        // A pregnant cow is milked until she is dried off before the expected calving, as
        // an inseminated or open one is.
        if (s != u"B" && s != u"D" && s != u"L" && s != u"N" && s != u"T")
            return;
        if (tier.tragzeit <= 0) { // no gestation length: no dry-off can be foreseen
            milch(l, b);
            return;
        }
        int f = tier.sollKalben;
        int g = tier.letzteBesamung;
        if (f < l)
            f = 0;
        if (g < l)
            f = g = 0;
        // Up to the last day of the range: a calving on it starts a lactation that day too.
        while (l < b) {
            if (f == 0) {
                if (g == 0)
                    g = std::max(morgen, l + e.kuhBesamen);
                f = g + tier.tragzeit;
            }
            f = std::max(f, morgen);
            if (f <= l) // no progress (gestation and waiting time of 0 or less)
                break;
            milch(l, f - kTrockenTage);
            l = f;
            f = g = 0;
        }
    }

    // Projects a female still in the herd from tomorrow to the end of the range.
    void prognoseWeiblich(const TPrognoseTier &tier)
    {
        const QString &status = tier.status;
        const bool tragzeitBekannt = tier.tragzeit > 0;
        int c = tier.ersteKalbung;
        const bool ersteProjiziert = c == 0;
        if (ersteProjiziert) {
            if (status == u"M") {
                zaehleTier(morgen, std::min(tier.gebDat + e.mastVerkaufen, ende), tier.gebDat,
                    u"W"_s, u"M"_s, 0, tier.statusExt, &tier);
                return;
            }
            // Without a gestation length no calving can be projected: she stays a heifer.
            if (status == u"A" || status == u"U" || tier.statusExt == u"P" || !tragzeitBekannt) {
                zaehleTier(morgen, ende, tier.gebDat, u"W"_s, status, 0, tier.statusExt, &tier);
                return;
            }
            c = tier.letzteBesamung != 0 ? tier.letzteBesamung + tier.tragzeit
                                         : tier.gebDat + tier.tragzeit + e.kalbBesamen;
            c = std::max(c, morgen);
            zaehleTier(morgen, c, tier.gebDat, u"W"_s, status, 0, tier.statusExt, &tier);
        }
        if (c > ende)
            return;
        const int w = std::max(c, morgen);
        if (tier.statusExt == u"M") {
            zaehleZeitraum(w, ende, abMutterkuh);
        } else {
            zaehleZeitraum(w, ende, abBovaro);
            zaehleLaktation(tier, w, ende);
        }
        if (status == u"A" || status == u"M" || status == u"U" || !tragzeitBekannt)
            return;

        int s = 0;
        int f = 0;
        int g = 0;
        if (ersteProjiziert) {
            // The projected first calving brings its calf like every later one.
            s = f = c;
        } else {
            s = std::max(tier.letzteKalbung, c);
            f = tier.sollKalben;
            g = tier.letzteBesamung;
            if (f < s)
                f = 0;
            if (g < s && f != s)
                f = g = 0;
        }
        bool erste = true;
        while (s < ende) {
            if (f == 0) {
                if (g == 0)
                    g = std::max(s + e.kuhBesamen, morgen);
                f = g + tier.tragzeit;
            }
            f = std::max(f, morgen);
            // A calving lies after the one before (only the first may be the expected one).
            if (f < s || (f == s && !erste))
                break;
            if (f >= ende)
                break;
            letztesMannlich = !letztesMannlich;
            zaehleTier(f, ende, f, letztesMannlich ? u"M"_s : u"W"_s, u"J"_s, 0, u"N"_s, nullptr);
            s = f;
            f = g = 0;
            erste = false;
        }
    }
};

// ---------------------------------------------------------------------------------------------

TPrognoseTierbestand::TPrognoseTierbestand(db::Transaction &transaktion)
    : m_eigeneDaten(std::make_unique<TPrognoseDatenDB>(transaktion))
    , m_daten(*m_eigeneDaten)
{
}

TPrognoseTierbestand::TPrognoseTierbestand(IPrognoseDaten &daten)
    : m_daten(daten)
{
}

TPrognoseTierbestand::~TPrognoseTierbestand() = default;

void TPrognoseTierbestand::Berechnen(int stall)
{
    if (m_start >= m_ende) {
        m_tiere.clear();
        return;
    }
    m_tageStart = m_start;
    m_tiere.assign(std::size_t(m_ende - m_start), TTierbestandTag{});
    m_gv = {};
    Lauf lauf{m_tiere, m_start, m_ende, Tag(ProgrammDatum()) + 1, m_daten.Einstellungen()};
    if (const std::optional<TGVFaktoren> gv = m_daten.GVFaktoren(lauf.e.gvSchluessel))
        m_gv = *gv;
    const int morgen = lauf.morgen;

    for (const TPrognoseTier &tier : m_daten.Tiere(m_start, m_ende, stall)) {
        const bool weiblich = tier.geschlecht == u"W";
        // Past days only for females: their future is projected below.
        const int grenze = weiblich ? std::min(m_ende, morgen) : m_ende;
        int letztesEnde = 0;
        for (const TPrognoseTier::Zeitraum &z : tier.zeitraeume) {
            const int von = std::max(z.von, m_start);
            const int bis = z.bis == 0 ? grenze : std::min(z.bis, grenze);
            lauf.zaehleTier(von, bis, tier.gebDat, tier.geschlecht, tier.status, tier.ersteKalbung,
                tier.statusExt, &tier);
            letztesEnde = z.bis;
        }
        if (m_ende > morgen && weiblich && !tier.zeitraeume.empty() && letztesEnde == 0)
            lauf.prognoseWeiblich(tier);
    }

    if (m_ende > morgen) {
        const qint32 max = lauf.e.maxKuhzahl;
        for (int t = std::max(morgen, m_start); t < m_ende; ++t) {
            TTierbestandTag &tag = m_tiere[std::size_t(t - m_start)];
            tag[abBovaro] = std::min(tag[abBovaro], max);
            tag[abLaktierend] = std::min(tag[abLaktierend], max);
        }
    }
}

void TPrognoseTierbestand::BerechnenKuehe(int stall)
{
    if (m_start >= m_ende) {
        m_tiere.clear();
        return;
    }
    const int morgen = Tag(ProgrammDatum()) + 1;
    m_ende = std::min(m_ende, morgen);
    if (m_start >= m_ende) {
        m_tiere.clear();
        return;
    }
    m_tageStart = m_start;
    m_tiere.assign(std::size_t(m_ende - m_start), TTierbestandTag{});
    Lauf lauf{m_tiere, m_start, m_ende, morgen, m_daten.Einstellungen()};

    for (const TPrognoseTier &tier : m_daten.Tiere(m_start, m_ende, stall)) {
        if (tier.ersteKalbung == 0)
            continue;
        // Calving days by number (entry nr - 1); missing numbers stay 0.
        std::vector<int> kalbungen;
        for (const TPrognoseTier::Kalbung &k : tier.kalbungen) {
            if (k.nr < 1)
                continue;
            if (std::size_t(k.nr) > kalbungen.size())
                kalbungen.resize(std::size_t(k.nr), 0);
            kalbungen[std::size_t(k.nr - 1)] = k.datum;
        }
        for (const TPrognoseTier::Zeitraum &z : tier.zeitraeume) {
            const int von = std::max(z.von, m_start);
            const int bis = z.bis == 0 ? m_ende : std::min(z.bis, m_ende);
            for (std::size_t k = 0; k < kalbungen.size(); ++k) {
                if (kalbungen[k] <= 0)
                    continue;
                int naechste = bis;
                for (std::size_t j = k + 1; j < kalbungen.size(); ++j)
                    if (kalbungen[j] > 0) {
                        naechste = std::min(kalbungen[j], bis);
                        break;
                    }
                const int a = std::max(kalbungen[k], von);
                const int klasse = k >= 6 ? abLak7 : abLak1 - int(k);
                lauf.zaehleZeitraum(a, naechste, klasse);
                lauf.zaehleLaktation(tier, a, naechste);
            }
        }
    }
}

TTierbestandTag TPrognoseTierbestand::GetWerteTag(int tag) const
{
    if (tag < m_tageStart || tag - m_tageStart >= int(m_tiere.size()))
        return {};
    return m_tiere[std::size_t(tag - m_tageStart)];
}

double TPrognoseTierbestand::GetGVTag(int tag) const
{
    const TTierbestandTag werte = GetWerteTag(tag);
    double summe = 0;
    for (int i = 0; i < kAnzahlGVBereiche; ++i)
        summe += werte[i] * m_gv[i];
    return summe;
}

int TPrognoseTierbestand::GetMaxTiere() const
{
    int max = 0;
    for (const TTierbestandTag &tag : m_tiere) {
        int summe = 0;
        for (int i = 0; i < abLaktierend; ++i)
            summe += tag[i];
        max = std::max(max, summe);
    }
    return max;
}
