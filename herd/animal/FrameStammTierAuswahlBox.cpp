/*
 * Keeps a combo box and one field in step through a FieldLink. A data or active change runs
 * showField, which finds the field's value with indexOf and selects that row. A pick by the user
 * runs userChose, which hands the entry's value to the link and emits gewaehlt, or shows the field
 * again if the link refuses it. The row number joins both sides: row i of the box is entry i of
 * m_eintraege, so the two must be filled together.
 */
#include "FrameStammTierAuswahlBox.h"

#include <db/DataSet.h>
#include <db/Field.h>
#include <db/Query.h>

#include <QAbstractItemView>
#include <QSignalBlocker>

namespace {

// Values compare by their text: a CHAR(1) field and an entry "T" match, an INTEGER field and
// an entry 5 too.
QString schluessel(const db::Value &wert)
{
    return db::Field(QString(), wert).asString().trimmed();
}

} // namespace

TDBAuswahlBox::TDBAuswahlBox(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(false);
    // Long entries must not widen the page; the open list still shows them whole.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(8);
    connect(&m_link, &FieldLink::dataChange, this, &TDBAuswahlBox::showField);
    connect(&m_link, &FieldLink::activeChange, this, &TDBAuswahlBox::showField);
    connect(this, &QComboBox::activated, this, &TDBAuswahlBox::userChose);
}

TDBAuswahlBox::~TDBAuswahlBox() = default;

void TDBAuswahlBox::setDataSet(db::DataSet *dataSet)
{
    m_link.setDataSet(dataSet);
}

void TDBAuswahlBox::setDataField(const QString &field)
{
    m_link.setFieldName(field);
}

void TDBAuswahlBox::setEintraege(const QList<Eintrag> &eintraege)
{
    m_eintraege = eintraege;
    // clear and the first addItem both move the current index; listeners must not see these
    // interim rows before showField has set the real one.
    const QSignalBlocker blocker(this);
    clear();
    for (const Eintrag &e : std::as_const(m_eintraege))
        addItem(e.text);
    if (view())
        view()->setMinimumWidth(view()->sizeHintForColumn(0) + 24);
    showField();
}

void TDBAuswahlBox::ladeEintraege(db::Transaction &ta, const QString &sql)
{
    QList<Eintrag> eintraege;
    db::Query q(ta, sql);
    q.execute();
    while (q.next())
        eintraege.append({q.field(1).asString().trimmed(), q.field(0).value()});
    setEintraege(eintraege);
}

db::Value TDBAuswahlBox::aktuellerWert() const
{
    const int index = currentIndex();
    return index >= 0 && index < m_eintraege.size() ? m_eintraege.at(index).wert : db::Value{};
}

int TDBAuswahlBox::indexOf(const db::Field &field) const
{
    if (field.isNull())
        return -1;
    const QString gesucht = field.asString().trimmed();
    for (int i = 0; i < m_eintraege.size(); ++i) {
        // The first match wins, so of two entries with the same value the later one is not found
        // here. Case counts: "t" does not match "T".
        if (schluessel(m_eintraege.at(i).wert) == gesucht)
            return i;
    }
    return -1;
}

void TDBAuswahlBox::showField()
{
    if (m_link.writing())
        return;
    const QSignalBlocker blocker(this);
    m_showing = true;
    setCurrentIndex(m_link.active() ? indexOf(m_link.field()) : -1);
    m_showing = false;
}

void TDBAuswahlBox::userChose(int index)
{
    // A row without an entry behind it has no value to write, so the range is checked before at().
    if (m_showing || index < 0 || index >= m_eintraege.size())
        return;
    if (m_link.setValue(m_eintraege.at(index).wert))
        Q_EMIT gewaehlt();
    else
        showField();
}
