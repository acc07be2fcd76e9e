/*
 * Renews the page's read transaction, works out the day window of the chosen lactation from the
 * animal's calvings and opens the daily list on it, filling the lactation box first on request.
 */
#include "LaktationsDaten.h"

#include <controls/HVcxGrid.h>
#include <controls/ProgrammDatum.h>
#include <controls/Sanduhr.h>
#include <db/DataSet.h>
#include <db/Query.h>
#include <db/Transaction.h>

#include <QComboBox>
#include <QScopeGuard>

MelkLaktation LaktationsListeLaden(
    const TLaktationsListe &l, int tier, std::optional<int> anzahlNeu, bool zeileHalten)
{
    const Sanduhr sanduhr;
    if (anzahlNeu) {
        l.laktation->clear();
        for (int n = 1; n <= *anzahlNeu; ++n)
            l.laktation->addItem(QStringLiteral("%1. Laktation").arg(n));
        // With a count of 0 the box stays empty and its index is -1, so the window below is asked
        // for lactation 0.
        l.laktation->setCurrentIndex(l.laktation->count() - 1);
    }
    const int gemerkt = l.liste->currentSourceRow();
    l.liste->setUpdatesEnabled(false);
    // Switches painting on again on every way out, also when a query throws.
    const auto freigeben = qScopeGuard([&l] { l.liste->setUpdatesEnabled(true); });

    db::DataSet &daten = *l.daten;
    db::Transaction &ta = *l.transaktion;
    daten.close();
    if (ta.isActive())
        ta.commit();
    ta.start();

    QList<MelkKalbung> kalbungen;
    db::Query q(ta, QStringLiteral("SELECT K.DATUM, K.NR FROM P_GET_KALBUNGEN_TIER(:TIER) K"));
    q.setParam(QStringLiteral("TIER"), tier);
    q.execute();
    while (q.next())
        kalbungen.append({q.field(0).asDate(), q.field(1).asInt(0)});
    q.close();
    const MelkLaktation fenster
        = MelkenLaktationsFenster(kalbungen, l.laktation->currentIndex() + 1, ProgrammDatum());

    daten.setSql({.select = l.sql});
    daten.setKeyFields({QStringLiteral("ID")});
    daten.setParam(QStringLiteral("TIER"), tier);
    // Without a known calving the days from the earliest date a day can have are shown.
    daten.setParam(QStringLiteral("VON"), fenster.von.value_or(QDate(1, 1, 1)));
    daten.setParam(QStringLiteral("BIS"), fenster.bis);
    daten.open();
    if (!daten.isEmpty())
        daten.last();

    // A remembered row counts only while it still exists: index 12 in a list of 10 rows falls
    // through to the last row, index 9.
    if (zeileHalten && gemerkt >= 0 && gemerkt < daten.rowCount())
        l.liste->setCurrentSourceRow(gemerkt);
    else if (!daten.isEmpty())
        l.liste->setCurrentSourceRow(daten.rowCount() - 1);
    return fenster;
}
