#include "AlproErgebnisse.h"

#include "AlproDaten.h"

#include <db/Query.h>
#include <db/Transaction.h>

#include <QTime>

#include <algorithm>

namespace {

constexpr int kMittag = 12 * 3600;
constexpr int kKeinPlatz = 255;
constexpr int kSekundenProTag = 24 * 3600;

// The day row is made only with the key and the flags; everything the parlour reports goes in
// by the update below, so a row that existed and a row just made are treated alike.
const QString kMelkenAnlegen
    = QStringLiteral("INSERT INTO T_MELKEN (TIER, DATUM, MENGE1_MOD, MENGE2_MOD, ART1, ART2) "
                     "SELECT CAST(:TIER AS INTEGER), CAST(:DATUM AS DATE), 'F', 'F', 'N', 'N' "
                     "FROM RDB$DATABASE WHERE NOT EXISTS "
                     "(SELECT 1 FROM T_MELKEN WHERE TIER = :TIER AND DATUM = :DATUM)");

// A parameter left NULL changes nothing. Amounts set by hand stay; stall, flow, duration and
// start keep the first value they got.
const QString kMelkenSetzen = QStringLiteral(
    "UPDATE T_MELKEN SET "
    "MENGE1 = IIF(MENGE1_MOD = 'F', COALESCE(CAST(:MENGE1 AS NUMERIC(9, 2)), MENGE1), MENGE1), "
    "MENGE2 = IIF(MENGE2_MOD = 'F', COALESCE(CAST(:MENGE2 AS NUMERIC(9, 2)), MENGE2), MENGE2), "
    "PLATZ1 = COALESCE(PLATZ1, CAST(:PLATZ1 AS INTEGER)), "
    "PLATZ2 = COALESCE(PLATZ2, CAST(:PLATZ2 AS INTEGER)), "
    "FLUSS1 = COALESCE(FLUSS1, CAST(:FLUSS1 AS NUMERIC(9, 2))), "
    "FLUSS2 = COALESCE(FLUSS2, CAST(:FLUSS2 AS NUMERIC(9, 2))), "
    "DAUER1 = COALESCE(DAUER1, CAST(:DAUER1 AS TIME)), "
    "DAUER2 = COALESCE(DAUER2, CAST(:DAUER2 AS TIME)), "
    "START1 = COALESCE(START1, CAST(:START1 AS TIME)), "
    "START2 = COALESCE(START2, CAST(:START2 AS TIME)) "
    "WHERE TIER = :TIER AND DATUM = :DATUM");

const QString kFutterAnlegen = QStringLiteral(
    "INSERT INTO T_FUTTERABRUF (TIER, DATUM) "
    "SELECT CAST(:TIER AS INTEGER), CAST(:DATUM AS DATE) FROM RDB$DATABASE WHERE NOT EXISTS "
    "(SELECT 1 FROM T_FUTTERABRUF WHERE TIER = :TIER AND DATUM = :DATUM)");

const QString kFutterSetzen
    = QStringLiteral("UPDATE T_FUTTERABRUF SET "
                     "SORTE1 = COALESCE(CAST(:SORTE1 AS NUMERIC(9, 2)), SORTE1), "
                     "RATION1 = COALESCE(CAST(:RATION1 AS NUMERIC(9, 2)), RATION1) "
                     "WHERE TIER = :TIER AND DATUM = :DATUM");

// Values of 0 or less are "not reported" and leave the column as it is.
void setzeHundertstel(db::Query &q, const QString &name, int hundertstel)
{
    if (hundertstel > 0)
        q.setParam(name, db::Decimal{.units = hundertstel, .scale = 2});
    else
        q.setNull(name);
}

void setzeGanzzahl(db::Query &q, const QString &name, int wert)
{
    if (wert > 0)
        q.setParam(name, wert);
    else
        q.setNull(name);
}

// A summed duration past midnight is no time of day; it is left out rather than wrapped.
void setzeZeit(db::Query &q, const QString &name, int sekunden)
{
    if (sekunden > 0 && sekunden < kSekundenProTag)
        q.setParam(name, QTime::fromMSecsSinceStartOfDay(sekunden * 1000));
    else
        q.setNull(name);
}

bool irgendeinWert(std::initializer_list<int> werte)
{
    return std::any_of(werte.begin(), werte.end(), [](int w) { return w != 0; });
}

struct TTagesMelkungen
{
    const std::array<int, 4> &menge;
    const std::array<int, 4> &platz;
    const std::array<int, 4> *fluss; // none for yesterday
    const std::array<int, 4> &dauer;
    const std::array<int, 4> &start;
};

// One day row of a table: made when missing, then updated with the values set on werte().
class TTagesZeile
{
public:
    TTagesZeile(db::Transaction &ta, const QString &anlegen, const QString &setzen)
        : m_anlegen(ta, anlegen)
        , m_setzen(ta, setzen)
    {
    }

    [[nodiscard]] db::Query &werte() { return m_setzen; }

    void schreibe(int tier, const QDate &datum)
    {
        for (db::Query *q : {&m_anlegen, &m_setzen}) {
            q->setParam(QStringLiteral("TIER"), tier);
            q->setParam(QStringLiteral("DATUM"), datum);
            q->execute();
        }
    }

private:
    db::Query m_anlegen;
    db::Query m_setzen;
};

void schreibeMelken(TTagesZeile &zeile, int tier, const QDate &datum, const TTagesMelkungen &m)
{
    const int fluss[2] = {m.fluss ? (*m.fluss)[0] : 0, m.fluss ? (*m.fluss)[1] : 0};
    if (!irgendeinWert({m.menge[0], m.menge[1], m.platz[0], m.platz[1], fluss[0], fluss[1],
            m.dauer[0], m.dauer[1], m.start[0], m.start[1]}))
        return;
    db::Query &q = zeile.werte();
    for (int i = 0; i < 2; ++i) {
        const QString n = QString::number(i + 1);
        setzeHundertstel(q, QStringLiteral("MENGE") + n, m.menge[i]);
        setzeGanzzahl(q, QStringLiteral("PLATZ") + n, m.platz[i]);
        setzeHundertstel(q, QStringLiteral("FLUSS") + n, fluss[i]);
        setzeZeit(q, QStringLiteral("DAUER") + n, m.dauer[i]);
        setzeZeit(q, QStringLiteral("START") + n, m.start[i]);
    }
    zeile.schreibe(tier, datum);
}

// A day is written when the cow called concentrate or has a ration (today only).
void schreibeFutter(TTagesZeile &zeile, int tier, const QDate &datum, int abruf, int ration)
{
    if (abruf == 0 && ration == 0)
        return;
    setzeHundertstel(zeile.werte(), QStringLiteral("SORTE1"), abruf);
    setzeHundertstel(zeile.werte(), QStringLiteral("RATION1"), ration);
    zeile.schreibe(tier, datum);
}

void speichern(db::Transaction &ta, TAlproBestand &bestand, const QDate &heute)
{
    const QDate gestern = heute.addDays(-1);
    TTagesZeile melken(ta, kMelkenAnlegen, kMelkenSetzen);
    TTagesZeile futter(ta, kFutterAnlegen, kFutterSetzen);
    for (TAlproCowInfo &kuh : bestand.cowInfo) {
        if (kuh.DbID <= 0)
            continue;
        MelkungenZuordnen(kuh.MilchHeute, kuh.MelkplatzHeute, kuh.MilchflussHeute, kuh.DauerHeute,
            kuh.StartHeute);
        std::array<int, 4> keinFluss{};
        MelkungenZuordnen(
            kuh.MilchGestern, kuh.MelkplatzGestern, keinFluss, kuh.DauerGestern, kuh.StartGestern);

        schreibeMelken(melken, kuh.DbID, gestern,
            {kuh.MilchGestern, kuh.MelkplatzGestern, nullptr, kuh.DauerGestern, kuh.StartGestern});
        schreibeMelken(melken, kuh.DbID, heute,
            {kuh.MilchHeute, kuh.MelkplatzHeute, &kuh.MilchflussHeute, kuh.DauerHeute,
                kuh.StartHeute});
        schreibeFutter(futter, kuh.DbID, gestern, kuh.AbrufGestern, 0);
        schreibeFutter(futter, kuh.DbID, heute, kuh.AbrufHeute, kuh.Ration);
    }
}

} // namespace

void MelkungenZuordnen(std::array<int, 4> &menge, std::array<int, 4> &platz,
    std::array<int, 4> &fluss, std::array<int, 4> &dauer, std::array<int, 4> &start)
{
    for (int &p : platz) {
        if (p >= kKeinPlatz)
            p = 0;
    }
    if (start[2] == 0 && start[3] == 0)
        return;

    struct Slot
    {
        int menge = 0, platz = 0, fluss = 0, dauer = 0, start = 0;
    };
    Slot slot[2];
    // From the last to the first, so each half keeps stall, flow and start of its first milking.
    for (int i = 3; i >= 0; --i) {
        Slot &s = slot[start[i] >= kMittag ? 1 : 0];
        s.menge += menge[i];
        s.dauer += dauer[i];
        s.platz = platz[i];
        s.fluss = fluss[i];
        s.start = start[i];
    }
    for (int i = 0; i < 2; ++i) {
        menge[i] = slot[i].menge;
        platz[i] = slot[i].platz;
        fluss[i] = slot[i].fluss;
        dauer[i] = slot[i].dauer;
        start[i] = slot[i].start;
    }
}

void AlproDatenSpeichern(db::Transaction &transaktion, TAlproBestand &bestand, IAlproLauf &lauf)
{
    lauf.Log(QStringLiteral("Erhaltene Daten abspeichern"));
    if (!transaktion.isActive())
        transaktion.start();
    try {
        speichern(transaktion, bestand, lauf.Heute());
        transaktion.commit();
    } catch (...) {
        try {
            transaktion.rollback();
        } catch (...) {
            // The first error is the one the run reports.
        }
        throw;
    }
}
