#pragma once

#include "FieldLink.h"

#include <QRadioButton>

// A radio button bound to a field: checked exactly when the field holds valueChecked(); checking
// it writes valueChecked() through the DataSet. The buttons of one field (e.g. "W" and "M" for
// the sex) follow the field, not each other, so a click on a checked button changes nothing.
// The buttons of one field under one parent are one stop for Tab, as a radio group is: Tab
// enters at the checked button (at any when none is), and the arrow keys move to the pair's
// other button and check it.
class TDBVoRadioButton : public QRadioButton
{
    Q_OBJECT
public:
    explicit TDBVoRadioButton(QWidget *parent = nullptr);
    explicit TDBVoRadioButton(const QString &text, QWidget *parent = nullptr);
    ~TDBVoRadioButton() override;

    void setDataSet(db::DataSet *dataSet);
    void setDataField(const QString &field);
    [[nodiscard]] FieldLink &link() { return m_link; }
    void setReadOnly(bool readOnly);
    void setValueChecked(const QString &value);
    [[nodiscard]] const QString &valueChecked() const { return m_checked; }

protected:
    void nextCheckState() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showField();
    // The buttons of this field under the same parent, this one included, in creation order.
    [[nodiscard]] QList<TDBVoRadioButton *> group() const;
    void updateTabStops();
    bool writeChecked();

    FieldLink m_link;
    QString m_checked;
    bool m_showing = false;
};
