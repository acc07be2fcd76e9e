/*
 * Deletes rows shown in a list window through a statement the caller supplies, then has the window
 * reload. Both entry points read the IDs from the list's loaded data set and pass them to one
 * helper, which runs the statement once per ID within a single transaction. The IDs are collected
 * before the first deletion, so the reload at the end cannot disturb the reading.
 */
#include "GesendeteListe.h"

#include <controls/Meldungen.h>
#include <core/data/Datenmodul.h>
#include <core/lists/FListe.h>
#include <db/DataSet.h>
#include <db/Query.h>
#include <db/Transaction.h>

namespace {

void loesche(TfrmListe &liste, const QString &deleteSql, const QList<int> &ids)
{
    db::Transaction ta(DM->Datenbank(), {}, QStringLiteral("TAGesendeteLoeschen"));
    db::Query q(ta, deleteSql);
    for (int id : ids) {
        q.setParam(QStringLiteral("ID"), id);
        q.execute();
    }
    // An exception from any execute leaves the function before this point, so neither the commit
    // nor the reload happens then.
    ta.commit();
    liste.UpdateListe();
}

} // namespace

void LoescheFokussiertenEintrag(TfrmListe &liste, const QString &deleteSql)
{
    const db::DataSet &daten = liste.QDaten();
    if (!daten.isOpen() || daten.isEmpty() || daten.currentRow() < 0)
        return;
    loesche(liste, deleteSql, {daten.field(QStringLiteral("ID")).asInt(-1)});
}

void LoescheAlleEintraege(TfrmListe &liste, const QString &deleteSql)
{
    const db::DataSet &daten = liste.QDaten();
    if (!daten.isOpen() || daten.isEmpty())
        return;
    if (ZeigeFrage(QStringLiteral("Sollen wirklich alle Einträge gelöscht werden?"), 1)
        != ModalResult::Yes)
        return;
    QList<int> ids;
    const int spalte = daten.fieldIndex(QStringLiteral("ID"));
    for (int r = 0; r < daten.rowCount(); ++r)
        ids << db::Field(QString(), daten.value(r, spalte)).asInt(-1);
    loesche(liste, deleteSql, ids);
}
