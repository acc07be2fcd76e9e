#pragma once

#include "BasicLongWordList.h"

// A set of ids, always ascending and without duplicates.
class TLongWordSet final : public TBasicLongWordList
{
public:
    // False when value is already present; otherwise inserts it in order and returns true.
    bool Add(quint32 value);
    bool Contains(quint32 value) const { return IndexOf(value) >= 0; }
    // Position of value, -1 when absent.
    int IndexOf(quint32 value) const;
    // Deletes value when present (true); false when it was absent.
    bool Remove(quint32 value);
    // Entries of a set cannot be written: always throws std::logic_error.
    void SetItems(int index, quint32 value) override;
    // A copy of the entries of value; nullptr empties the set.
    void Assign(const TLongWordSet *value);
};
