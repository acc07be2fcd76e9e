/*
 * Keeps value and text pairs in a vector and searches it from the front in both directions, so
 * among duplicates the first in list order wins. While sorting is on, add() sorts the whole list
 * again; switching it off leaves the order as it is.
 */
#include "HVPropPickList.h"

#include <QCollator>
#include <QLocale>

#include <algorithm>

void THVPropPickList::add(const QString &value, const QString &text)
{
    m_items.push_back(Item{.value = value, .text = text});
    if (m_sorted)
        sort();
}

void THVPropPickList::clear()
{
    m_items.clear();
}

void THVPropPickList::setSorted(bool sorted)
{
    m_sorted = sorted;
    if (sorted)
        sort();
}

void THVPropPickList::sort()
{
    QCollator collator{QLocale(QLocale::German, QLocale::Germany)};
    collator.setCaseSensitivity(Qt::CaseSensitive);
    // Stable, so entries with equal texts stay in the order they had.
    std::stable_sort(m_items.begin(), m_items.end(),
        [&](const Item &a, const Item &b) { return collator.compare(a.text, b.text) < 0; });
}

QString THVPropPickList::displayText(const QString &value) const
{
    for (const Item &i : m_items) {
        if (i.value == value)
            return i.text;
    }
    return {};
}

// The pointer leads into the list and must not be kept across a change to it.
const QString *THVPropPickList::valueOf(const QString &text) const
{
    for (const Item &i : m_items) {
        if (i.text == text)
            return &i.value;
    }
    return nullptr;
}
