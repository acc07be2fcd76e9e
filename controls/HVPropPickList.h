#pragma once

#include <QString>

#include <vector>

// The choices of a property: a stored value and the text shown for it. Sorted, the list keeps
// its entries ordered by text (German order, case-sensitive) as they are added.
class THVPropPickList
{
public:
    struct Item
    {
        QString value;
        QString text;
    };

    void add(const QString &value, const QString &text);
    void clear();
    void setSorted(bool sorted);
    [[nodiscard]] bool sorted() const { return m_sorted; }
    [[nodiscard]] int count() const { return int(m_items.size()); }
    [[nodiscard]] const Item &item(int index) const { return m_items.at(size_t(index)); }
    [[nodiscard]] const std::vector<Item> &items() const { return m_items; }
    // The text of the first entry whose value is value, else "".
    [[nodiscard]] QString displayText(const QString &value) const;
    // The value of the first entry whose text is text; nullptr when none.
    [[nodiscard]] const QString *valueOf(const QString &text) const;

private:
    void sort();

    std::vector<Item> m_items;
    bool m_sorted = false;
};
