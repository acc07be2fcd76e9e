#pragma once

#include <db/Value.h>

#include <QDate>

#include <optional>

namespace db {
class Transaction;
}

// One milking the gap filler fills: the amount (two decimals) and whether it was a bucket
// milking.
struct MelkFuellwert
{
    db::Decimal menge;
    bool eimer = false;
};

// What the gap filler is asked to do for one animal; a milking left nullopt is not filled.
struct MelkFuellung
{
    QDate von;
    QDate bis; // before von: the two are swapped
    std::optional<MelkFuellwert> morgen;
    std::optional<MelkFuellwert> abend;
};

// Fills the days von..bis (both included) in the transaction: a day without a row gets one
// with empty amounts, and only an empty amount is set (marked as set by hand, *_MOD 'T').
// Nothing is committed; an error leaves the caller to roll back.
void MelkenFuellen(db::Transaction &transaktion, int tier, const MelkFuellung &fuellung);
