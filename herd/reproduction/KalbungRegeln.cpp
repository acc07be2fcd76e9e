/*
 * Holds the rules for calvings and the code that writes them, without any widgets. The checks
 * return the first fault they meet, with the calf's index where one is concerned, and leave the
 * display to the caller. For a new calving, PruefeNeueKalbung works on the input alone,
 * PruefeKalbNummernFrei then asks the database, and SpeichereNeueKalbung writes everything under
 * one savepoint. That last function does not repeat the checks, so callers have to run them first,
 * and it leaves the commit to them.
 */
#include "KalbungRegeln.h"

#include "herd/Sicherungspunkt.h"

#include <common/LomCoder.h>
#include <core/data/Datenmodul.h>
#include <db/Query.h>
#include <db/UncertainSave.h>
#include <db/Transaction.h>

#include <cstdint>

namespace {

constexpr int kMeldungGeburt = 8;
// How far the next ear tag is looked for: numbers with a check digit skip fewer than ten.
constexpr int kNaechsteSuche = 100;

} // namespace

const QStringList &KalbungVerlaeufe()
{
    // The order is part of the data: VerlaufIndex turns the position into the code for the birth
    // report. New texts may therefore only go at the end.
    static const QStringList verlaeufe{QStringLiteral("keine Angabe"),
        QStringLiteral("ohne Hilfe oder Hilfe nicht nötig"),
        QStringLiteral("ein Helfer oder leichter Einsatz mech. Zughilfe"),
        QStringLiteral("mehrere Helfer, mech. Zughilfe und/oder Tierarzt"),
        QStringLiteral("Operation (Kaiserschnitt, Fetotomie)")};
    return verlaeufe;
}

int VerlaufIndex(const QString &text)
{
    const QStringList &v = KalbungVerlaeufe();
    for (int i = 0; i < v.size(); ++i) {
        if (v.at(i).compare(text.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    }
    // A free text gets the same code as "keine Angabe", so the report cannot tell the two apart.
    return 0;
}

QString KalbungGeschlecht(const QList<TKalb> &kaelber)
{
    QString g;
    for (const TKalb &k : kaelber) {
        // Males go to the front and females to the end, so the order of entry does not matter: W,
        // M, W grows from "W" to "MW" to "MWW".
        if (k.maennlich)
            g.prepend(u'M');
        else
            g.append(u'W');
    }
    return g;
}

// Counts all calves, including those without a record of their own. M and M give "ZWILLINGE", M
// and W give "ZWICKE"; three or more give "DRILLINGE".
QString KalbungNummer(const QList<TKalb> &kaelber)
{
    switch (kaelber.size()) {
    case 0:
        return {};
    case 1:
        return kaelber.first().nummer.trimmed();
    case 2:
        return kaelber.at(0).maennlich == kaelber.at(1).maennlich ? QStringLiteral("ZWILLINGE")
                                                                  : QStringLiteral("ZWICKE");
    default:
        return QStringLiteral("DRILLINGE");
    }
}

QString NaechsteNummer(const QString &nummer)
{
    std::int64_t lom = 0;
    // EncodeLOM returns 0 on success. A number of 0 is treated like a text that is no ear tag.
    if (nummer.trimmed().isEmpty() || EncodeLOM(nummer.trimmed().toLatin1().toStdString(), lom) != 0
        || lom == 0) {
        return {};
    }
    for (int schritt = 1; schritt <= kNaechsteSuche; ++schritt) {
        const std::string text = DecodeLOM(lom + schritt);
        std::int64_t zurueck = 0;
        // Encoding the text again must give the number it was made from. If lom is 500 and 501
        // does not come back as 501, then 502 is tried, and so on up to 600.
        if (EncodeLOM(text, zurueck) == 0 && zurueck == lom + schritt)
            return QString::fromLatin1(text.c_str());
    }
    return {};
}

QDate MinKalbungDatum(
    const std::optional<QDate> &letzteKalbung, const QDate &geburt, const QDate &heute)
{
    // With a birth on 1 April 2019 and a calving on 1 May 2021, the limit is 1 May 2021. Without
    // either date the result is invalid, and PruefeNeueKalbung then skips this limit.
    QDate d = letzteKalbung && letzteKalbung->isValid() ? *letzteKalbung : geburt;
    if (geburt.isValid() && d < geburt)
        d = geburt;
    // Comes last so that today wins: a limit in the future would leave no date that passes the
    // checks.
    if (d > heute)
        d = heute;
    return d;
}

// Today and the day of birth itself are both accepted. An invalid birth date switches off the
// comparison with it.
std::optional<QString> PruefeKalbungDatum(
    const std::optional<QDate> &datum, const QDate &heute, const QDate &geburt)
{
    if (!datum || !datum->isValid())
        return QStringLiteral("Sie müssen ein Datum für die Kalbung eingeben");
    if (*datum > heute)
        return QStringLiteral("Das Kalbungsdatum darf nicht in der Zukunft liegen");
    if (geburt.isValid() && *datum < geburt)
        return QStringLiteral("Das Kalbungsdatum darf nicht vor dem Geburtsdatum sein");
    return std::nullopt;
}

std::optional<TKalbungFehler> PruefeNeueKalbung(const std::optional<QDate> &datum,
    const QList<TKalb> &kaelber, const QDate &heute, const QDate &geburt, const QDate &minDatum)
{
    // Tested ahead of the calves so that a missing date is reported first; the range of the date
    // is judged only after the calves.
    if (!datum || !datum->isValid())
        return TKalbungFehler{QStringLiteral("Sie müssen ein Datum für die Kalbung eingeben")};
    for (int i = 0; i < kaelber.size(); ++i) {
        if (kaelber.at(i).datensatz && kaelber.at(i).nummer.trimmed().isEmpty())
            return TKalbungFehler{QStringLiteral("Sie müssen eine Nummer für das Kalb angeben"), i};
    }
    // Each calf that becomes an animal needs its own ear tag; found here, before any question
    // about birth reports and before anything is written.
    for (int i = 0; i < kaelber.size(); ++i) {
        if (!kaelber.at(i).datensatz)
            continue;
        const QString nummer = kaelber.at(i).nummer.trimmed();
        for (int j = 0; j < i; ++j) {
            // Compares the texts without regard to case, and only among calves that get a record,
            // so two stillborn calves may share the entry TOTGEBURT. The later calf of a pair is
            // reported.
            if (kaelber.at(j).datensatz
                && kaelber.at(j).nummer.trimmed().compare(nummer, Qt::CaseInsensitive) == 0) {
                return TKalbungFehler{
                    QStringLiteral("Zwei Kälber haben dieselbe Nummer %1").arg(nummer.toUpper()),
                    i};
            }
        }
    }
    if (const std::optional<QString> f = PruefeKalbungDatum(datum, heute, geburt))
        return TKalbungFehler{*f};
    // The limit itself passes, so a second entry on the day of the last calving is not refused
    // here.
    if (minDatum.isValid() && *datum < minDatum) {
        return TKalbungFehler{
            QStringLiteral("Das Kalbungsdatum darf nicht vor einer anderen Kalbung sein")};
    }
    return std::nullopt;
}

std::optional<TKalbungFehler> PruefeKalbNummernFrei(
    db::Transaction &ta, const QList<TKalb> &kaelber)
{
    // NULLIF turns an encoded 0 into NULL, and a comparison with NULL matches no row. Without it,
    // a text encoded as 0 would collide with any animal stored under 0.
    db::Query q(ta,
        QStringLiteral("SELECT FIRST 1 NUMMER FROM T_STAMMDATEN "
                       "WHERE NUMMER_NUM = NULLIF(HVBO_ENCODELOM(:NUMMER), 0)"));
    for (int i = 0; i < kaelber.size(); ++i) {
        const QString nummer = kaelber.at(i).nummer.trimmed();
        if (!kaelber.at(i).datensatz || nummer.isEmpty())
            continue;
        q.setParam(QStringLiteral("NUMMER"), nummer);
        q.execute();
        if (q.next()) {
            const QString andere = q.field(0).asString().trimmed();
            return TKalbungFehler{QStringLiteral("Ein Tier mit der Ohrmarkennummer %1 ist bereits "
                                                 "vorhanden: \"%2\".")
                                      .arg(nummer, andere),
                i};
        }
        // The same query is executed again for the next calf, so its result is closed first.
        q.close();
    }
    return std::nullopt;
}

int SpeichereNeueKalbung(
    db::Transaction &ta, const TNeueKalbung &kalbung, const TGeburtsmeldungFrage &fragen)
{
    // Marks the point to which an exception takes the transaction back. Earlier work in the
    // transaction stays untouched.
    Sicherungspunkt sp(ta, QStringLiteral("NEUE_KALBUNG"));
    db::Query einfuegen(ta,
        QStringLiteral("INSERT INTO T_KALBUNGEN (ID, TIER, DATUM, NUMMER, GESCHLECHT, VERLAUF, "
                       "TROCKEN, BEMERKUNG) VALUES (:ID, :TIER, :DATUM, :NUMMER, :GESCHLECHT, "
                       ":VERLAUF, :TROCKEN, :BEMERKUNG) RETURNING ID"));
    // Texts of nothing but blanks are stored as NULL, others trimmed.
    const auto textOderNull = [](const QString &t) {
        return t.trimmed().isEmpty() ? db::Value{} : db::Value{t.trimmed()};
    };
    // Saved again under the id of a try whose commit went unanswered: should that commit land
    // after all, the key refuses the second calving.
    einfuegen.setParam(
        QStringLiteral("ID"), kalbung.id > 0 ? db::Value{kalbung.id} : db::Value{});
    // For an id given here, the generator must be beyond it, or a later calving could be handed
    // the same key.
    if (kalbung.id > 0)
        db::keepGeneratorPast(ta, QStringLiteral("G_KALBUNGEN"), kalbung.id);
    einfuegen.setParam(QStringLiteral("TIER"), kalbung.tier);
    einfuegen.setParam(QStringLiteral("DATUM"), kalbung.datum);
    einfuegen.setParam(QStringLiteral("NUMMER"), textOderNull(KalbungNummer(kalbung.kaelber)));
    einfuegen.setParam(QStringLiteral("GESCHLECHT"), KalbungGeschlecht(kalbung.kaelber));
    einfuegen.setParam(QStringLiteral("VERLAUF"), textOderNull(kalbung.verlauf));
    einfuegen.setParam(QStringLiteral("TROCKEN"), kalbung.trocken);
    einfuegen.setParam(QStringLiteral("BEMERKUNG"), textOderNull(kalbung.bemerkung));
    einfuegen.execute();
    // RETURNING delivers the id in both cases, whether given or assigned by the database.
    const int id = einfuegen.next() ? einfuegen.field(0).asInt(0) : 0;
    einfuegen.close();

    // Every calf is created before any question, so a refused number is refused before a
    // birth report is offered for a calf that would never be stored.
    const int verlauf = VerlaufIndex(kalbung.verlauf);
    QList<std::pair<int, QString>> erstellt;
    for (const TKalb &kalb : kalbung.kaelber) {
        // A calf without a record is skipped here but still counts in NUMMER, GESCHLECHT and the
        // report's number of calves.
        if (!kalb.datensatz)
            continue;
        db::Query neu(ta,
            QStringLiteral("EXECUTE PROCEDURE P_DO_NEUES_KALB(:NUMMER, :GEBDAT, :GESCHLECHT, "
                           ":MUTTER_ID)"));
        neu.setParam(QStringLiteral("NUMMER"), kalb.nummer.trimmed());
        neu.setParam(QStringLiteral("GEBDAT"), kalbung.datum);
        neu.setParam(QStringLiteral("GESCHLECHT"),
            kalb.maennlich ? QStringLiteral("M") : QStringLiteral("W"));
        neu.setParam(QStringLiteral("MUTTER_ID"), kalbung.tier);
        neu.execute();
        const int kalbId = neu.next() ? neu.field(0).asInt(0) : 0;
        neu.close();
        erstellt.append({kalbId, kalb.nummer.trimmed()});
    }
    for (const auto &[kalbId, nummer] : std::as_const(erstellt)) {
        // Without a question function no report is queued. The savepoint is still open here, so an
        // exception from the question also undoes the calving and the calves.
        if (fragen && fragen(nummer)) {
            DM->AddHITMeldung(ta, kalbId, kMeldungGeburt, kalbung.datum, QString(),
                int(kalbung.kaelber.size()), verlauf);
        }
    }
    // Reached only when everything has worked; from here on the writes belong to the caller's
    // transaction.
    sp.freigeben();
    return id;
}
