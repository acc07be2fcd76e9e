// The id lists, the id set, the integer and text lists and the enumeration table.
#include "EnumData.h"
#include "IntegerList.h"
#include "LongWordList.h"
#include "LongWordSet.h"
#include "TextList.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Scans from the front, so of several equal entries the first one counts: in {7, 3, 7} the value 7
// gives 0, and 9 gives -1. The data need not be sorted.
template <class T> int findFirst(const std::vector<T> &data, const T &value)
{
    const auto it = std::find(data.begin(), data.end(), value);
    return it == data.end() ? -1 : int(it - data.begin());
}

// The size is cast to int so that the comparison stays signed. The conversion of an index to
// size_t must come after this check.
template <class T> bool inRange(const std::vector<T> &data, int index)
{
    return index >= 0 && index < int(data.size());
}

// The entries behind the deleted one move down by one, so an index kept from before the call may
// then mean another entry.
template <class T> void deleteAt(std::vector<T> &data, int index)
{
    if (inRange(data, index))
        data.erase(data.begin() + index);
}

} // namespace

TBasicLongWordList::~TBasicLongWordList() = default;

quint32 TBasicLongWordList::GetItems(int index) const
{
    // The 0 for an index out of range looks the same as a stored 0; a caller who must tell them
    // apart checks the index first.
    return inRange(index) ? m_data[size_t(index)] : 0;
}

void TBasicLongWordList::Sort()
{
    std::stable_sort(m_data.begin(), m_data.end());
}

void TBasicLongWordList::Delete(int index)
{
    deleteAt(m_data, index);
}

int TLongWordList::Add(quint32 value)
{
    m_data.push_back(value);
    return Count() - 1;
}

int TLongWordList::Find(quint32 value) const
{
    return findFirst(m_data, value);
}

void TLongWordList::SetItems(int index, quint32 value)
{
    if (inRange(index))
        m_data[size_t(index)] = value;
}

void TLongWordList::Assign(const TLongWordList *value)
{
    // Assigning a list to itself is skipped, as there is nothing to copy.
    if (value != this)
        m_data = value ? value->m_data : std::vector<quint32>();
}

bool TLongWordSet::Add(quint32 value)
{
    // Finds the first entry not less than value, which is either value itself or the place where
    // it belongs. In {2, 5, 9} a 5 is found and refused, while a 6 goes in before the 9.
    const auto at = std::lower_bound(m_data.begin(), m_data.end(), value);
    if (at != m_data.end() && *at == value)
        return false;
    m_data.insert(at, value);
    return true;
}

int TLongWordSet::IndexOf(quint32 value) const
{
    const auto at = std::lower_bound(m_data.begin(), m_data.end(), value);
    // The search relies on ascending order. It may stop at the end or at a larger entry, so both
    // are checked, the end first because it must not be dereferenced.
    return at != m_data.end() && *at == value ? int(at - m_data.begin()) : -1;
}

bool TLongWordSet::Remove(quint32 value)
{
    const int index = IndexOf(value);
    if (index < 0)
        return false;
    Delete(index);
    return true;
}

void TLongWordSet::SetItems(int, quint32)
{
    // Overwriting an entry by its index could break the ascending order that the binary searches
    // need.
    throw std::logic_error("SetItems: Nicht unterstuetzt in TLongWordSet");
}

void TLongWordSet::Assign(const TLongWordSet *value)
{
    if (value != this)
        m_data = value ? value->m_data : std::vector<quint32>();
}

qint32 TIntegerList::GetItems(int index) const
{
    return inRange(m_data, index) ? m_data[size_t(index)] : 0;
}

void TIntegerList::SetItems(int index, qint32 value)
{
    if (inRange(m_data, index))
        m_data[size_t(index)] = value;
}

int TIntegerList::Add(qint32 value)
{
    m_data.push_back(value);
    return Count() - 1;
}

int TIntegerList::Find(qint32 value) const
{
    return findFirst(m_data, value);
}

void TIntegerList::Delete(int index)
{
    deleteAt(m_data, index);
}

void TIntegerList::Sort()
{
    std::stable_sort(m_data.begin(), m_data.end());
}

void TIntegerList::Assign(const TIntegerList *value)
{
    if (value != this)
        m_data = value ? value->m_data : std::vector<qint32>();
}

QString TTextList::GetItems(int index) const
{
    return inRange(m_data, index) ? m_data[size_t(index)] : QString();
}

void TTextList::SetItems(int index, const QString &value)
{
    if (inRange(m_data, index))
        m_data[size_t(index)] = value;
}

int TTextList::Add(const QString &value)
{
    m_data.push_back(value);
    return Count() - 1;
}

int TTextList::Find(const QString &value) const
{
    return findFirst(m_data, value);
}

void TTextList::Delete(int index)
{
    deleteAt(m_data, index);
}

void TTextList::Sort()
{
    // QString's operator< compares UTF-16 code units, i.e. the character codes.
    std::stable_sort(m_data.begin(), m_data.end());
}

void TTextList::Assign(const TTextList *value)
{
    if (value != this)
        m_data = value ? value->m_data : std::vector<QString>();
}

TEnumData::TEnumData(int numValue, int numRep)
{
    // Negative counts are raised to 0. With numValue 3 and numRep 2 the table gets three rows of
    // two null strings.
    const QStringList row(std::max(numRep, 0), QString());
    m_data = QList<QStringList>(std::max(numValue, 0), row);
}
