/*
 * Works out date ranges, numbers and status changes for inseminations, pregnancy checks and
 * calvings. Only the lactation range and the insemination count read the database, through the
 * caller's transaction; the rest depends on its arguments alone. The range limits the count and
 * the date check, and the count leads to the next numbers.
 */
#include "BesamungRegeln.h"

#include <db/Field.h>
#include <db/Query.h>
#include <db/Transaction.h>

namespace {

std::optional<QDate> datum(const db::Field &f)
{
    const std::optional<QDate> d = f.asDate();
    return d && d->isValid() ? d : std::nullopt;
}

} // namespace

TLaktation LaktationsBereich(db::Transaction &ta, int tier, int kalbung)
{
    TLaktation l;
    // MAX gives one row even without a calving; its null leaves von open as well.
    if (kalbung <= 0) {
        db::Query q(
            ta, QStringLiteral("SELECT MAX(DATUM) VON FROM T_KALBUNGEN WHERE TIER = :TIER"));
        q.setParam(QStringLiteral("TIER"), tier);
        q.execute();
        if (q.next())
            l.von = datum(q.field(0));
        return l;
    }
    db::Query q(ta,
        QStringLiteral("SELECT KALBUNG_DATUM BIS, K_VOR_DATUM VON\n"
                       "FROM P_GET_KALBUNG_DATUM_BEREICH(:KALBUNG_ID)"));
    q.setParam(QStringLiteral("KALBUNG_ID"), kalbung);
    q.execute();
    // Without a row both ends stay open, and InLaktation then accepts every date.
    if (q.next()) {
        l.bis = datum(q.field(QStringLiteral("BIS")));
        l.von = datum(q.field(QStringLiteral("VON")));
    }
    return l;
}

bool InLaktation(const TLaktation &laktation, const QDate &datum)
{
    return !(laktation.von && datum < *laktation.von) && !(laktation.bis && datum > *laktation.bis);
}

TBesamungsStand BesamungsStand(db::Transaction &ta, int tier, const TLaktation &laktation)
{
    // The lactation's ends are bound, never written into the statement. A record on the day of
    // the calving belongs to the lactation that calving begins.
    db::Query q(ta,
        QStringLiteral("SELECT MAX(NR), COUNT(*) FROM T_BESAMUNGEN WHERE TIER = :TIER_ID "
                       "AND (CAST(:VON AS DATE) IS NULL OR DATUM >= :VON) "
                       "AND (CAST(:BIS AS DATE) IS NULL OR DATUM < :BIS)"));
    q.setParam(QStringLiteral("TIER_ID"), tier);
    q.setParam(QStringLiteral("VON"), laktation.von);
    q.setParam(QStringLiteral("BIS"), laktation.bis);
    q.execute();
    TBesamungsStand s;
    if (q.next()) {
        s.hoechsteNr = q.field(0).asInt(0);
        s.anzahl = q.field(1).asInt(0);
    }
    return s;
}

int NeueBesamungNr(const TBesamungsStand &stand)
{
    // A highest number of 4 gives 5 even if fewer records exist, so gaps are not refilled.
    return std::max(stand.hoechsteNr + 1, 1);
}

// For bsRUW, anzahl 0 gives 1, 8 gives 9 and 9 gives 1 again; elsewhere nr 3 gives 3 and 4 gives
// 1. The clamps keep a negative input from producing a result below 1.
int BesNrBy(TBesamungsstation station, int nr, int anzahl)
{
    if (station == bsRUW)
        return (std::max(anzahl, 0) % 9) + 1;
    return ((std::max(nr, 1) - 1) % 3) + 1;
}

// With 120 stored the proposal is 121. A bsNeustadt repeat takes the animal's 87 unchanged; if the
// animal has none, it falls back to 121 and is marked unsicher. With nothing stored, naechste is
// 0.
TScheinVorschlag ScheinNummerVorschlag(
    TBesamungsstation station, int besNrBy, int gespeichert, std::optional<int> tierHoechste)
{
    const int naechste = gespeichert > 0 ? gespeichert + 1 : 0;
    if (station != bsNeustadt || besNrBy == 1)
        return {naechste, false};
    if (tierHoechste)
        return {*tierHoechste, false};
    return {naechste, true};
}

// Must match the condition in ScheinNummerVorschlag: storing a repeat's reused 87 would set the
// station's 120 back.
bool ScheinNummerMerken(TBesamungsstation station, int besNrBy)
{
    return station != bsNeustadt || besNrBy == 1;
}

bool IstPruefbulle(const std::optional<QDate> &pruefbulleBis, const QDate &heute)
{
    // On the end date itself the bull no longer counts as a test bull.
    return !pruefbulleBis || !pruefbulleBis->isValid() || *pruefbulleBis > heute;
}

QString PortionsteilungCode(int index)
{
    switch (index) {
    case 1:
        return QStringLiteral("1");
    case 2:
        return QStringLiteral("2");
    default:
        return QStringLiteral("F");
    }
}

int PortionsteilungIndex(const QString &code)
{
    const QString c = code.trimmed();
    if (c == u"F")
        return 0;
    // Every code other than F and 1 is read as index 2, a blank one included.
    return c == u"1" ? 1 : 2;
}

TBesamungsstation ErsteEigenbesamungStation(const QString &codes)
{
    const QString erste = codes.section(u';', 0, 0).trimmed();
    TBesamungsstation station = bsCRV;
    // Later codes are not tried, and the fixed return keeps the result independent of what a
    // failed lookup leaves in station.
    if (!BesamungsstationIndex(erste.toLatin1().toStdString(), station))
        return bsCRV;
    return station;
}

// The first failing check decides, and the empty check must come first because the others
// dereference datum. Today and the day of birth pass.
TDatumFehler PruefeEreignisDatum(const std::optional<QDate> &datum, const QDate &heute,
    const std::optional<QDate> &geburt, const TLaktation &laktation)
{
    if (!datum || !datum->isValid())
        return TDatumFehler::Leer;
    if (*datum > heute)
        return TDatumFehler::Zukunft;
    if (geburt && geburt->isValid() && *datum < *geburt)
        return TDatumFehler::VorGeburt;
    if (!InLaktation(laktation, *datum))
        return TDatumFehler::AusserLaktation;
    return TDatumFehler::Keiner;
}

// A result that confirms the status, such as T on T, gives nullopt.
std::optional<QString> StatusNachTU(const QString &status, const QString &ergebnis)
{
    if (ergebnis == u"T")
        return status == u"B" || status == u"N" ? std::optional(QStringLiteral("T")) : std::nullopt;
    return status == u"B" || status == u"T" ? std::optional(QStringLiteral("N")) : std::nullopt;
}

std::optional<QString> StatusNachBesamung(const QString &status)
{
    if (status == u"D" || status == u"L" || status == u"N")
        return QStringLiteral("B");
    return std::nullopt;
}

// The L set here is one of the states StatusNachBesamung turns into B, which starts the next
// round.
std::optional<QString> StatusNachKalbung(const QString &status)
{
    if (status == u"T" || status == u"R")
        return QStringLiteral("L");
    return std::nullopt;
}
