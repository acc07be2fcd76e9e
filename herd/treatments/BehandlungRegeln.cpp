/*
 * Asks about empty stock-book fields, builds texts for treatment lists and reads the withdrawal
 * period of an animal. LeseWartezeit turns the database's answer into a Wartezeit, from which
 * WartezeitText makes one line for a given day. Nothing is kept between calls.
 */
#include "BehandlungRegeln.h"

#include <controls/Meldungen.h>
#include <db/GermanFormat.h>
#include <db/Query.h>

#include <QStringList>

#include <array>
#include <utility>

using namespace Qt::StringLiterals;

bool BestandsbuchFelderBestaetigt(
    const BehandlungBuchFelder &felder, const std::function<void(BestandsbuchFeld)> &fokus)
{
    const std::array<std::pair<BestandsbuchFeld, const QString *>, 4> reihe{{
        {BestandsbuchFeld::Standort, &felder.standort},
        {BestandsbuchFeld::Anwender, &felder.anwender},
        {BestandsbuchFeld::Arzneimittel, &felder.arzneimittel},
        {BestandsbuchFeld::Belegnummer, &felder.belegnummer},
    }};
    // namen[i] is the label of reihe[i]; a field added or moved in one array has to follow in the
    // other.
    const std::array<QString, 4> namen{
        u"Standort"_s, u"Anwender"_s, u"Arzneimittelbezeichnung"_s, u"Belegnummer"_s};
    for (size_t i = 0; i < reihe.size(); ++i) {
        if (!reihe[i].second->trimmed().isEmpty())
            continue;
        // Yes merely goes on to the next empty field: with Standort and Belegnummer empty there
        // are two questions, and a No to the second still makes the result false.
        if (ZeigeFrageFmt(u"Das Feld >%s< ist im Bestandsbuch notwendig\r"
                          "Wollen Sie es trotzdem leer belassen?"_s,
                {namen[i]}, 1)
            != ModalResult::Yes) {
            // The callback is optional, and calling an empty std::function would throw.
            if (fokus)
                fokus(reihe[i].first);
            return false;
        }
    }
    return true;
}

// Milk 3, after calving 5 and meat 10 give "3/5 " above "10 "; with 0 after calving the upper line
// is "3 ".
QString WartezeitListenText(int wMilch, int wMilchKalb, int wFleisch)
{
    QString text = QString::number(wMilch);
    if (wMilchKalb >= 1)
        text += u'/' + QString::number(wMilchKalb);
    return text + u" \n"_s + QString::number(wFleisch) + u' ';
}

QString ZweiZeilen(const QString &oben, const QString &unten)
{
    return oben + u'\n' + unten;
}

Wartezeit LeseWartezeit(db::Transaction &ta, int tier)
{
    db::Query q(ta,
        u"SELECT MILCH_BIS, FLEISCH_BIS, MILCH_NACH_KALBUNG FROM P_GET_WARTEZEIT_TIER(:TIER)"_s);
    q.setParam(u"TIER"_s, tier);
    q.execute();
    Wartezeit w;
    // Without a row the defaults stay, which WartezeitText shows as no running withdrawal. A null
    // date becomes an invalid one.
    if (q.next()) {
        w.milchBis = q.field(0).asDate().value_or(QDate());
        w.fleischBis = q.field(1).asDate().value_or(QDate());
        w.milchNachKalbung = q.field(2).asInt(0);
    }
    q.close();
    return w;
}

QString WartezeitText(const Wartezeit &w, const QDate &heute)
{
    QStringList teile;
    // The last day still counts as running, hence >= and not >.
    if (w.milchBis.isValid() && w.milchBis >= heute)
        teile << u"Milch bis "_s + GermanFormat::date(w.milchBis);
    // This part has no end date to compare with, so it appears whenever the number of days is
    // above 0.
    if (w.milchNachKalbung > 0)
        teile << u"Milch bis %1 Tage nach der nächsten Kalbung"_s.arg(w.milchNachKalbung);
    if (w.fleischBis.isValid() && w.fleischBis >= heute)
        teile << u"Fleisch bis "_s + GermanFormat::date(w.fleischBis);
    if (teile.isEmpty())
        return u"Keine laufende Wartezeit"_s;
    return u"Wartezeit: "_s + teile.join(u", "_s);
}
