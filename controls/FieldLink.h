#pragma once

#include <db/Field.h>
#include <db/Value.h>

#include <QObject>
#include <QPointer>
#include <QString>

namespace db {
class DataSet;
}

// The tie between one field of a DataSet and a control (or a window that wants the field's
// events without a control): it tells when to show the field again, and writes the control's
// value through the DataSet, never past it. With autoEdit (the designed data source's automatic
// edit, on by default) a write first puts the DataSet into Edit; without it, or read-only,
// nothing is written.
class FieldLink : public QObject
{
    Q_OBJECT
public:
    explicit FieldLink(QObject *parent = nullptr);
    ~FieldLink() override;

    void setDataSet(db::DataSet *dataSet); // borrowed; may be nullptr
    [[nodiscard]] db::DataSet *dataSet() const;
    void setFieldName(const QString &name);
    [[nodiscard]] const QString &fieldName() const { return m_fieldName; }
    void setReadOnly(bool readOnly);
    [[nodiscard]] bool readOnly() const { return m_readOnly; }
    void setAutoEdit(bool autoEdit);
    [[nodiscard]] bool autoEdit() const { return m_autoEdit; }

    [[nodiscard]] bool active() const; // the DataSet is open and has the field
    [[nodiscard]] db::Field field() const; // of the current row; a NULL field when not active
    [[nodiscard]] bool editing() const; // the DataSet is in Edit or Insert
    // Whether a write may happen: active, not read-only, and editing or allowed to start.
    [[nodiscard]] bool canModify() const;
    // Puts the DataSet into Edit when allowed; true when it is editing afterwards.
    bool edit();
    // Writes the value through the DataSet (edit() first); false when nothing was written.
    bool setValue(const db::Value &value);
    [[nodiscard]] bool writing() const { return m_writing; }

Q_SIGNALS:
    void dataChange(); // another row, another value of the field, or a cancel: show it again
    void editingChange(); // the DataSet entered or left Edit/Insert
    void activeChange(); // the DataSet was opened, closed or refreshed, or the field changed

private:
    void connectDataSet();

    QPointer<db::DataSet> m_dataSet;
    QString m_fieldName;
    bool m_readOnly = false;
    bool m_autoEdit = true;
    bool m_writing = false;
    bool m_startingEdit = false;
    std::vector<QMetaObject::Connection> m_connections;
};

// The designed name of a field link without a control.
using TDBFieldEvents = FieldLink;
