/*
 * Holds rules for the animal page that need no widget. StammTierAnzeige turns the sex, status and
 * counts of one animal into choice lists and flags, using mit for the tests on the status letter.
 * Abgangsgruende supplies a fixed list and NaechstesRindern calculates a date, both without the
 * database, while SucheMutter queries it in the caller's transaction. The letters offered as
 * status and those passed to mit are one code, so they must change together.
 */
#include "FrameStammTierRegeln.h"

#include <db/Query.h>

namespace {

// True only for a single letter found in werte: "T" is in "RT", but an empty status or "RT" itself
// is not. The size test comes first because at(0) needs a character.
bool mit(const QString &status, QStringView werte)
{
    return status.size() == 1 && werte.contains(status.at(0));
}

// NULL equals nothing in SQL, so a blank name or number matches no animal instead of those with a
// blank field.
db::Value textOderNull(const QString &text)
{
    const QString t = text.trimmed();
    return t.isEmpty() ? db::Value{} : db::Value{t};
}

} // namespace

TStammTierAnzeige StammTierAnzeige(const TStammTierLage &lage)
{
    const bool weiblich = lage.geschlecht == u"W";
    const bool mitKalbungen = lage.anzahlKalbungen > 0;
    const bool ohneBesamungen = lage.anzahlBesamungen < 1;
    TStammTierAnzeige a;

    a.arten = {{QStringLiteral("Normal"), QStringLiteral("N")},
        {QStringLiteral("Pension"), QStringLiteral("P")}};
    if (lage.geschlecht != u"M" && mitKalbungen)
        a.arten.append({QStringLiteral("Mutterkuh"), QStringLiteral("M")});

    if (ohneBesamungen && !mitKalbungen)
        a.status.append({QStringLiteral("Jungrind"), QStringLiteral("J")});
    // A female with a calving and no insemination gets L, D, U, A, M; once inseminated, B, T, N,
    // R, U, A, M. Any sex other than "W", an empty one included, takes the other branch.
    if (weiblich) {
        if (mitKalbungen && ohneBesamungen)
            a.status.append({QStringLiteral("Leer"), QStringLiteral("L")});
        if (ohneBesamungen) {
            a.status.append({QStringLiteral("deckfähig"), QStringLiteral("D")});
        } else {
            a.status.append({QStringLiteral("besamt"), QStringLiteral("B")});
            a.status.append({QStringLiteral("trächtig"), QStringLiteral("T")});
            a.status.append({QStringLiteral("nicht trächtig"), QStringLiteral("N")});
            if (mitKalbungen)
                a.status.append({QStringLiteral("trocken"), QStringLiteral("R")});
        }
        a.status.append({QStringLiteral("unfruchtbar"), QStringLiteral("U")});
        a.status.append({QStringLiteral("auslaufend"), QStringLiteral("A")});
    } else {
        a.status.append({QStringLiteral("Zuchtstier"), QStringLiteral("Z")});
        a.status.append({QStringLiteral("Ochse"), QStringLiteral("O")});
    }
    a.status.append({QStringLiteral("Masttier"), QStringLiteral("M")});

    a.sollKalben = mit(lage.status, u"RT");
    a.trocken = a.sollKalben && mitKalbungen;

    a.kalbungMenue = weiblich;
    a.kalbungBearbeiten = mitKalbungen;
    a.kalbungOhneBesamung = weiblich && ohneBesamungen;
    a.besamungen = !ohneBesamungen;

    // For a new animal the sex and the inseminations decide, not the status. Otherwise the status
    // does, and a TU is possible in the states of both other buttons: BDN and RT together.
    if (lage.neuesTier) {
        a.neueBesamung = weiblich;
        a.neueKalbung = !ohneBesamungen;
        a.neueTU = a.neueBesamung;
    } else {
        a.neueBesamung = mit(lage.status, u"BDN");
        a.neueKalbung = mit(lage.status, u"RT");
        a.neueTU = mit(lage.status, u"BDNRT");
    }
    a.rindern = mit(lage.status, u"BDLN");
    return a;
}

const QList<TAuswahlEintrag> &Abgangsgruende()
{
    // Built once and returned by reference. Position is not code: "10" stands at index 9 and "9"
    // comes last.
    static const QList<TAuswahlEintrag> gruende = {
        {QString(), QStringLiteral("0")},
        {QStringLiteral("Verkauf zur Zucht"), QStringLiteral("1")},
        {QStringLiteral("Alter"), QStringLiteral("2")},
        {QStringLiteral("geringe Leistung"), QStringLiteral("3")},
        {QStringLiteral("Unfruchtbarkeit"), QStringLiteral("4")},
        {QStringLiteral("sonstige Krankheiten"), QStringLiteral("5")},
        {QStringLiteral("Euterkrankheiten"), QStringLiteral("6")},
        {QStringLiteral("Melkbarkeit"), QStringLiteral("7")},
        {QStringLiteral("Klauen und Gliedmaßen"), QStringLiteral("8")},
        {QStringLiteral("Stoffwechselkrankheiten"), QStringLiteral("10")},
        {QStringLiteral("Abgang des Betriebes"), QStringLiteral("11")},
        {QStringLiteral("sonstige Gründe"), QStringLiteral("9")},
    };
    return gruende;
}

QDate NaechstesRindern(const QDate &rindern, int intervall, const QDate &heute)
{
    if (!rindern.isValid() || !heute.isValid() || intervall <= 0 || rindern >= heute)
        return rindern;
    // Whole intervals at once instead of a loop: the same date, in one step.
    const qint64 tage = rindern.daysTo(heute);
    // Rounds up to whole intervals. From 1 March to 25 March with 21 days: tage is 24, (24 + 20) /
    // 21 gives 2, so the result is 12 April. After exactly 21 days it is today. The check above
    // keeps the divisor positive.
    const qint64 schritte = (tage + intervall - 1) / intervall;
    return rindern.addDays(schritte * intervall);
}

// Returns an ID only if exactly one animal fits. If the name fits one animal and the number
// another, and both calved that day, the result is empty, as it is for no match or an invalid
// date.
std::optional<int> SucheMutter(
    db::Transaction &ta, const QString &name, const QString &nummer, const QDate &gebDat)
{
    if (!gebDat.isValid())
        return std::nullopt;
    // UPPER on the server, for both sides: it knows the umlauts of the database's character
    // set. One animal may have several calvings on that day (twins): count animals, not rows.
    const QString von = QStringLiteral(
        " FROM T_STAMMDATEN S JOIN T_KALBUNGEN K ON K.TIER = S.ID"
        " WHERE (UPPER(S.NAME) = UPPER(CAST(:NAME AS VARCHAR(20)))"
        " OR UPPER(S.NUMMER) = UPPER(CAST(:NUMMER AS VARCHAR(20)))) AND K.DATUM = :GEBDAT");
    db::Query q(ta, QStringLiteral("SELECT DISTINCT S.ID") + von);
    q.setParam(QStringLiteral("NAME"), textOderNull(name));
    q.setParam(QStringLiteral("NUMMER"), textOderNull(nummer));
    q.setParam(QStringLiteral("GEBDAT"), gebDat);
    q.execute();
    std::optional<int> gefunden;
    while (q.next()) {
        if (gefunden)
            return std::nullopt;
        gefunden = q.field(0).toInt();
    }
    return gefunden;
}
