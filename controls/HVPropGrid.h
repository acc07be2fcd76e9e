#pragma once

#include "HVGrids.h"
#include "HVProperties.h"

// A name/value grid: one row per property, the name on the left and the value on the right,
// edited by the property's type (text, number in a range, pick list, "..."). A value is shown
// as stored, even outside its number range or pick list; only an edit is checked. Without
// properties the grid shows one empty row and is disabled.
class THVPropGrid : public THVCustomGrid
{
    Q_OBJECT
public:
    explicit THVPropGrid(QWidget *parent = nullptr);
    ~THVPropGrid() override;

    [[nodiscard]] THVProperties &properties() { return m_properties; }
    void setTitleValues(const QString &title); // caption over the names
    void setTitleData(const QString &title); // caption over the values
    [[nodiscard]] const QString &titleValues() const { return m_titleValues; }
    [[nodiscard]] const QString &titleData() const { return m_titleData; }

    [[nodiscard]] THVCellEditor cellEditor(int row, int column) const override;
    [[nodiscard]] bool istZelleReadOnly(int row, int column) const override;
    void setCellText(int row, int column, const QString &text) override;

protected:
    void updateProp() override;

private:
    THVProperties m_properties;
    QString m_titleValues;
    QString m_titleData;
};
