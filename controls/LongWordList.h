#pragma once

#include "BasicLongWordList.h"

// A list of ids in the order added; duplicates allowed.
class TLongWordList final : public TBasicLongWordList
{
public:
    // Appends value and returns its index.
    int Add(quint32 value);
    // Index of the first entry equal to value, -1 when absent.
    int Find(quint32 value) const;
    // An index out of range is ignored.
    void SetItems(int index, quint32 value) override;
    // A copy of the entries of value; nullptr empties the list.
    void Assign(const TLongWordList *value);
};
