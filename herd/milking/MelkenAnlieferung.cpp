#include "MelkenAnlieferung.h"

using namespace Qt::StringLiterals;

namespace {

void addiere(std::optional<qint64> &ziel, qint64 menge)
{
    ziel = ziel.value_or(0) + menge;
}

} // namespace

TAnlieferungAbfrage AnlieferungAbfrage(const QDate &von, const QDate &bis)
{
    // At most a year from von with its last day, also in a leap year, so the default period
    // (bis - 365) ends at bis.
    const QDate erster = von.addDays(-2);
    return {.erster = erster, .letzter = std::min(bis, von.addDays(365))};
}

QList<TAnlieferungTag> BerechneAnlieferung(
    const TAnlieferungWahl &wahl, const QList<TMelkTag> &melkungen)
{
    const TAnlieferungAbfrage abfrage = AnlieferungAbfrage(wahl.von, wahl.bis);
    QList<TAnlieferungTag> tage;
    const QDate erster = wahl.von.addDays(-1);
    for (QDate d = erster; d <= abfrage.letzter; d = d.addDays(1))
        tage << TAnlieferungTag{.datum = d};

    // Puts one milking into slot (0 or 1) of the collection day; a day outside the list is
    // dropped.
    const auto buche
        = [&](const QDate &tag, int slot, const std::optional<qint64> &menge, const QString &art) {
              if (!menge)
                  return;
              const qint64 i = erster.daysTo(tag);
              if (i < 0 || i >= tage.size())
                  return;
              TAnlieferungTag &t = tage[i];
              if (art.trimmed() == u"N"_s)
                  addiere(t.tank[slot], *menge);
              addiere(t.alle[slot], *menge);
          };

    for (const TMelkTag &m : melkungen) {
        switch (wahl.abholung) {
        case TAbholung::VorMorgen:
            buche(m.datum.addDays(1), 0, m.menge1, m.art1);
            buche(m.datum.addDays(1), 1, m.menge2, m.art2);
            break;
        case TAbholung::ZwischenMorgenAbend:
            buche(m.datum, 1, m.menge1, m.art1);
            buche(m.datum.addDays(1), 0, m.menge2, m.art2);
            break;
        case TAbholung::NachAbend:
            buche(m.datum, 0, m.menge1, m.art1);
            buche(m.datum, 1, m.menge2, m.art2);
            break;
        }
    }

    if (wahl.intervall == TAbholIntervall::ZweiTaegig) {
        // Every second day carries its own two milkings and the two of the day before.
        if (wahl.verschieben && !tage.isEmpty())
            tage.removeFirst();
        QList<TAnlieferungTag> paare;
        for (qsizetype i = 0; i + 1 < tage.size(); i += 2) {
            TAnlieferungTag t = tage.at(i + 1);
            const TAnlieferungTag &vortag = tage.at(i);
            t.tank = {vortag.tank[0], vortag.tank[1], t.tank[0], t.tank[1]};
            t.alle = {vortag.alle[0], vortag.alle[1], t.alle[0], t.alle[1]};
            paare << t;
        }
        tage = paare;
    }

    for (TAnlieferungTag &t : tage) {
        for (int i = 0; i < 4; ++i) {
            t.gesamt += t.tank[i].value_or(0);
            t.eimer += t.alle[i].value_or(0);
        }
    }
    return tage;
}
