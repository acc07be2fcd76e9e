#pragma once

#include "FieldLink.h"
#include "HVDateEdit.h"

// The data-aware date edit: shows the field's date (NULL as an empty text) and writes the date
// the user settles through the DataSet (an empty text is NULL). A typed text that is no date is
// not written; the window's check (DatumPruefen) reports it. Typing, Up, Down, F12 and the
// calendar first put the DataSet into Edit when its automatic edit allows, and do nothing when
// it cannot be edited.
class TDBHVDateEdit : public THVDateEdit
{
    Q_OBJECT
public:
    explicit TDBHVDateEdit(QWidget *parent = nullptr);
    ~TDBHVDateEdit() override;

    void setDataSet(db::DataSet *dataSet);
    void setDataField(const QString &field);
    [[nodiscard]] FieldLink &link() { return m_link; }

protected:
    bool beginChange() override;
    void commitDate(const std::optional<QDate> &date) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void showField();

    FieldLink m_link;
};
