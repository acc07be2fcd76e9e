#pragma once

#include "FieldLink.h"

#include <QLabel>

// A panel that shows the text of a field of the current row (empty without a field).
class TDBPanel : public QLabel
{
    Q_OBJECT
public:
    explicit TDBPanel(QWidget *parent = nullptr);

    void setDataSet(db::DataSet *dataSet);
    void setDataField(const QString &field);
    [[nodiscard]] FieldLink &link() { return m_link; }

private:
    FieldLink m_link;
};
