#pragma once

#include <QLineEdit>
#include <QPointer>

#include <functional>

namespace db {
class DataSet;
}

// An edit that filters a DataSet while the user types: each typed change switches the
// DataSet's filter off and, when the text is not empty, on again with the window's record
// filter (which reads text()). Up, Down, Home and End move through the DataSet's rows (or
// raise the signal when something is connected to it), Enter raises select(). A text set by
// code does not filter.
class THVFilterEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit THVFilterEdit(QWidget *parent = nullptr);

    void setDataSet(db::DataSet *dataSet); // borrowed
    [[nodiscard]] db::DataSet *dataSet() const;
    void setRecordFilter(std::function<bool(const db::DataSet &, int row)> filter);

Q_SIGNALS:
    void select();
    void first();
    void last();
    void next();
    void prior();
    void beforeFilter();
    void afterFilter();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void filterNow();
    [[nodiscard]] bool connected(void (THVFilterEdit::*signal)()) const;

    QPointer<db::DataSet> m_dataSet;
    std::function<bool(const db::DataSet &, int)> m_filter;
};
