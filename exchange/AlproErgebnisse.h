#pragma once

#include <array>

namespace db {
class Transaction;
}
struct TAlproBestand;
class IAlproLauf;

// Folds the up to four milkings of one day (the parlour's numbering 1 to 4, index 0 to 3) into
// the two milkings of a day row: index 0 the morning, index 1 the evening. A stall of 255 or
// more means "no stall" and becomes 0 everywhere. When milkings 3 and 4 have no start, 1 and 2
// stay where they are. Otherwise a milking starting at noon or later belongs to the evening,
// any other to the morning; each half gets the summed amount and duration of its milkings and
// the stall, flow and start of its lowest-numbered one. Indexes 2 and 3 are left as they were.
void MelkungenZuordnen(std::array<int, 4> &menge, std::array<int, 4> &platz,
    std::array<int, 4> &fluss, std::array<int, 4> &dauer, std::array<int, 4> &start);

// Stores what the parlour reported for today and yesterday (the run's date) into T_MELKEN and
// T_FUTTERABRUF for every cow matched with a herd animal, in one transaction: committed at the
// end, rolled back on any error, which is passed on. An amount marked as set by hand
// (MENGEx_MOD 'T') is never overwritten; stall, flow, duration and start only fill empty
// columns; feed calls and rations are overwritten. Folds each cow's milkings in place.
void AlproDatenSpeichern(db::Transaction &transaktion, TAlproBestand &bestand, IAlproLauf &lauf);
