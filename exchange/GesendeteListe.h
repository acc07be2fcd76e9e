#pragma once

#include <QString>

class TfrmListe;

// What the list windows of sent reports share: deleting entries by their "ID" column with a
// statement "DELETE ... WHERE ID = :ID", in one transaction, then reloading the list.

// The focused entry (nothing when the list is empty).
void LoescheFokussiertenEintrag(TfrmListe &liste, const QString &deleteSql);
// After "Sollen wirklich alle Einträge gelöscht werden?" ("Nein" preselected): every entry of
// the loaded list, that is of its period and choice, not every stored one.
void LoescheAlleEintraege(TfrmListe &liste, const QString &deleteSql);
