#pragma once

#include <controls/FieldLink.h>
#include <db/Value.h>

#include <QComboBox>
#include <QList>

namespace db {
class DataSet;
class Transaction;
} // namespace db

// A drop-down list bound to a field: shows the entry whose value the field holds (none for a
// value that is not in the list) and writes the chosen entry's value through the DataSet. The
// entries are fixed texts or a lookup (the first two columns of a select: value, text).
class TDBAuswahlBox : public QComboBox
{
    Q_OBJECT
public:
    explicit TDBAuswahlBox(QWidget *parent = nullptr);
    ~TDBAuswahlBox() override;

    void setDataSet(db::DataSet *dataSet);
    void setDataField(const QString &field);
    [[nodiscard]] FieldLink &link() { return m_link; }

    struct Eintrag
    {
        QString text;
        db::Value wert;
    };
    // Replaces the entries and shows the field again.
    void setEintraege(const QList<Eintrag> &eintraege);
    // The entries from a select of value and text, read in the transaction.
    void ladeEintraege(db::Transaction &ta, const QString &sql);
    [[nodiscard]] const QList<Eintrag> &eintraege() const { return m_eintraege; }
    // The value of the entry shown (NULL for none).
    [[nodiscard]] db::Value aktuellerWert() const;

Q_SIGNALS:
    // The user chose an entry and it was written.
    void gewaehlt();

private:
    void showField();
    void userChose(int index);
    [[nodiscard]] int indexOf(const db::Field &field) const;

    FieldLink m_link;
    QList<Eintrag> m_eintraege;
    bool m_showing = false;
};
