#pragma once

#include "HVGrids.h"
#include "HVPropPickList.h"

#include <functional>
#include <memory>
#include <vector>

class THVProperties;

// One row of a property grid: a name, the stored value (a text) and how it is edited. Every
// change rebuilds the grid.
class THVPropertiesItem
{
public:
    explicit THVPropertiesItem(THVProperties &owner);

    [[nodiscard]] const QString &name() const { return m_name; }
    void setName(const QString &name);
    [[nodiscard]] const QString &value() const { return m_value; }
    void setValue(const QString &value);
    // etPickReadOnly: the text of the value's entry ("" when none has it); else the value.
    [[nodiscard]] QString displayText() const;
    [[nodiscard]] THVEditType valueType() const { return m_type; }
    void setValueType(THVEditType type);
    [[nodiscard]] THVPropPickList &pickList() { return m_pickList; } // call changed() after
    [[nodiscard]] const THVPropPickList &pickList() const { return m_pickList; }
    [[nodiscard]] int dropDownRows() const { return m_dropDownRows; }
    void setDropDownRows(int rows);
    [[nodiscard]] int digits() const { return m_digits; }
    void setDigits(int digits);
    [[nodiscard]] double min() const { return m_min; }
    void setMin(double min);
    [[nodiscard]] double max() const { return m_max; }
    void setMax(double max);
    // Stores a typed text: etPickReadOnly takes the value of the entry with that text (nothing
    // when no entry has it); the other types take the text.
    void setTypedValue(const QString &text);
    void changed();

private:
    THVProperties &m_owner;
    QString m_name;
    QString m_value;
    THVEditType m_type = THVEditType::etText;
    THVPropPickList m_pickList;
    int m_dropDownRows = 10;
    int m_digits = 1;
    double m_min = 0;
    double m_max = 999;
};

// The rows of a property grid.
class THVProperties
{
public:
    explicit THVProperties(std::function<void()> changed);

    THVPropertiesItem &add();
    void remove(int index);
    void clear();
    [[nodiscard]] int count() const { return int(m_items.size()); }
    [[nodiscard]] THVPropertiesItem &item(int index) { return *m_items.at(size_t(index)); }
    [[nodiscard]] const THVPropertiesItem &item(int index) const
    {
        return *m_items.at(size_t(index));
    }
    void changed(); // rebuilds the grid

private:
    std::function<void()> m_changed;
    std::vector<std::unique_ptr<THVPropertiesItem>> m_items;
};
