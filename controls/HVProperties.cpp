/*
 * Holds the rows of a property grid and passes changes upwards: an item tells its owner, and the
 * owner calls the function it was given. The setters report only a value that differs from the
 * stored one, so setting the same value twice costs one rebuild. Items are held by pointer, so the
 * reference from add() stays valid while others are added, until its own item is removed.
 */
#include "HVProperties.h"

#include <algorithm>

THVPropertiesItem::THVPropertiesItem(THVProperties &owner)
    : m_owner(owner)
{
}

void THVPropertiesItem::changed()
{
    m_owner.changed();
}

void THVPropertiesItem::setName(const QString &name)
{
    if (name != m_name) {
        m_name = name;
        changed();
    }
}

void THVPropertiesItem::setValue(const QString &value)
{
    if (value != m_value) {
        m_value = value;
        changed();
    }
}

QString THVPropertiesItem::displayText() const
{
    return m_type == THVEditType::etPickReadOnly ? m_pickList.displayText(m_value) : m_value;
}

void THVPropertiesItem::setValueType(THVEditType type)
{
    if (type != m_type) {
        m_type = type;
        changed();
    }
}

void THVPropertiesItem::setDropDownRows(int rows)
{
    if (rows != m_dropDownRows) {
        m_dropDownRows = rows;
        changed();
    }
}

void THVPropertiesItem::setDigits(int digits)
{
    // Clamped before the comparison, so 25 given to an item that already has 18 is no change.
    digits = std::clamp(digits, 0, 18);
    if (digits != m_digits) {
        m_digits = digits;
        changed();
    }
}

void THVPropertiesItem::setMin(double min)
{
    if (min != m_min) {
        m_min = min;
        changed();
    }
}

void THVPropertiesItem::setMax(double max)
{
    if (max != m_max) {
        m_max = max;
        changed();
    }
}

void THVPropertiesItem::setTypedValue(const QString &text)
{
    if (m_type != THVEditType::etPickReadOnly) {
        setValue(text);
        return;
    }
    if (const QString *value = m_pickList.valueOf(text))
        setValue(*value);
}

THVProperties::THVProperties(std::function<void()> changed)
    : m_changed(std::move(changed))
{
}

THVPropertiesItem &THVProperties::add()
{
    m_items.push_back(std::make_unique<THVPropertiesItem>(*this));
    // Reported while the item still has its defaults; the setters the caller uses afterwards
    // report again.
    changed();
    return *m_items.back();
}

void THVProperties::remove(int index)
{
    if (index >= 0 && index < count()) {
        m_items.erase(m_items.begin() + index);
        changed();
    }
}

void THVProperties::clear()
{
    m_items.clear();
    changed();
}

void THVProperties::changed()
{
    if (m_changed)
        m_changed();
}
