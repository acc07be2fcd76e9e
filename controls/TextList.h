#pragma once

#include <QString>

#include <vector>

// A growable list of texts in the order added; duplicates allowed. Indexes out of range never
// throw: reading gives an empty text, writing and deleting do nothing.
class TTextList
{
public:
    int Count() const { return int(m_data.size()); }
    QString GetItems(int index) const;
    void SetItems(int index, const QString &value);
    // Appends value and returns its index.
    int Add(const QString &value);
    // Index of the first entry exactly equal to value (case matters), -1 when absent.
    int Find(const QString &value) const;
    void Delete(int index);
    // By character codes: capitals before small letters, umlauts after z; equal texts keep
    // their order.
    void Sort();
    void Clear() { m_data.clear(); }
    // A copy of the entries of value; nullptr empties the list.
    void Assign(const TTextList *value);

    std::vector<QString>::const_iterator begin() const { return m_data.begin(); }
    std::vector<QString>::const_iterator end() const { return m_data.end(); }

private:
    std::vector<QString> m_data;
};
