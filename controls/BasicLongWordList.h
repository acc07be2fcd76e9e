#pragma once

#include <QtGlobal>

#include <vector>

// A growable list of 32-bit unsigned ids (animal ids and other record ids), the base of the
// id list and the id set that windows hand chosen animals over in. Indexes run from 0; an index
// out of range never throws: reading gives 0, deleting does nothing.
class TBasicLongWordList
{
public:
    virtual ~TBasicLongWordList();

    int Count() const { return int(m_data.size()); }
    quint32 GetItems(int index) const;
    // Replaces the entry; what an out-of-range index does depends on the kind of list.
    virtual void SetItems(int index, quint32 value) = 0;
    // Ascending, compared as unsigned numbers.
    virtual void Sort();
    // Removes the entry and moves the following ones forward.
    virtual void Delete(int index);
    void Clear() { m_data.clear(); }

    std::vector<quint32>::const_iterator begin() const { return m_data.begin(); }
    std::vector<quint32>::const_iterator end() const { return m_data.end(); }

protected:
    bool inRange(int index) const { return index >= 0 && index < Count(); }

    std::vector<quint32> m_data;
};
