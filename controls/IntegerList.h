#pragma once

#include <QtGlobal>

#include <vector>

// A growable list of signed 32-bit values in the order added; duplicates allowed. Indexes
// out of range never throw: reading gives 0, writing and deleting do nothing.
class TIntegerList
{
public:
    int Count() const { return int(m_data.size()); }
    qint32 GetItems(int index) const;
    void SetItems(int index, qint32 value);
    // Appends value and returns its index.
    int Add(qint32 value);
    // Index of the first entry equal to value, -1 when absent.
    int Find(qint32 value) const;
    void Delete(int index);
    // Ascending, as signed numbers.
    void Sort();
    void Clear() { m_data.clear(); }
    // A copy of the entries of value; nullptr empties the list.
    void Assign(const TIntegerList *value);

    std::vector<qint32>::const_iterator begin() const { return m_data.begin(); }
    std::vector<qint32>::const_iterator end() const { return m_data.end(); }

private:
    std::vector<qint32> m_data;
};
