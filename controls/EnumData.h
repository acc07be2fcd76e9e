#pragma once

#include <QList>
#include <QStringList>

// A table of texts with a fixed number of rows and columns, filled by its creator (the
// settings object fills the choice tables from the database).
class TEnumData
{
public:
    // numValue rows of numRep empty texts; a negative count is taken as 0.
    TEnumData(int numValue, int numRep);

    QList<QStringList> &Data() { return m_data; }
    const QList<QStringList> &Data() const { return m_data; }
    int NumValue() const { return int(m_data.size()); }
    // The length of the first row; 0 without rows.
    int NumRep() const { return m_data.isEmpty() ? 0 : int(m_data.first().size()); }

private:
    QList<QStringList> m_data;
};
