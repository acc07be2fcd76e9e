#pragma once

#include "FieldLink.h"

#include <QPlainTextEdit>

// The data-aware memo: shows a text field of the current row (NULL as empty) and writes what
// the user types through the DataSet as it is typed (an empty text is NULL).
class TDBMemo : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit TDBMemo(QWidget *parent = nullptr);
    ~TDBMemo() override;

    void setDataSet(db::DataSet *dataSet);
    void setDataField(const QString &field);
    [[nodiscard]] FieldLink &link() { return m_link; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showField();

    FieldLink m_link;
    bool m_showing = false;
};
