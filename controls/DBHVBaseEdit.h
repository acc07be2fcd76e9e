#pragma once

#include "FieldLink.h"

#include <QLineEdit>

namespace db {
class DataSet;
}

// The data-aware edit: shows the field of the current row (NULL as an empty text) and writes
// what the user types through the DataSet as it is typed (an empty text is NULL). Typing puts
// the DataSet into Edit when its automatic edit allows; a read-only or not editable link makes
// the edit read-only. Escape after a change puts back the value the record held when the edit
// was entered or the record came on screen, selected (an unchanged edit lets Escape through to
// the dialog).
class TDBHVBaseEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TDBHVBaseEdit(QWidget *parent = nullptr);
    ~TDBHVBaseEdit() override;

    void setDataSet(db::DataSet *dataSet);
    void setDataField(const QString &field);
    [[nodiscard]] FieldLink &link() { return m_link; }
    [[nodiscard]] const FieldLink &link() const { return m_link; }

protected:
    // The text that shows the field; the base shows the field's text ("" for NULL).
    [[nodiscard]] virtual QString fieldText(const db::Field &field) const;
    // Writes the text into the field; the base writes the text itself, or NULL when empty.
    virtual void writeText(const QString &text);
    // Shows the field again (after a row change, a cancel, Escape).
    void showField();
    // True when a key that changes the text may go on: the DataSet is (put) in Edit.
    bool beginChange();

    // The field's value when the edit got the focus or the record changed (Escape goes back
    // to it).
    [[nodiscard]] const db::Value &entryValue() const { return m_entryValue; }

    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void updateReadOnly();

    FieldLink m_link;
    db::Value m_entryValue;
};
