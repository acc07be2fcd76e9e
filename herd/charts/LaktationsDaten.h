#pragma once

#include "herd/animal/FrameStammMelkenDaten.h"

#include <QString>

#include <optional>

class QComboBox;
class THVDBcxGrid;

namespace db {
class DataSet;
class Transaction;
} // namespace db

// The daily lists of one lactation (milking and feeding pages): the lactation list, the grid,
// the page's own read transaction and the list's DataSet, whose select takes :TIER, :VON and
// :BIS (both days included).
struct TLaktationsListe
{
    QComboBox *laktation = nullptr;
    THVDBcxGrid *liste = nullptr;
    db::Transaction *transaktion = nullptr;
    db::DataSet *daten = nullptr;
    QString sql;
};

// Reads the lactation chosen: with anzahlNeu the list is filled first with that many
// lactations and the newest chosen; the transaction is committed and started again (the
// read sees what others stored), the lactation's window read from the calvings and the list
// opened on it. The focused row is kept by index with zeileHalten, else the newest day.
MelkLaktation LaktationsListeLaden(
    const TLaktationsListe &l, int tier, std::optional<int> anzahlNeu, bool zeileHalten);
