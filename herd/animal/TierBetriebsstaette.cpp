/*
 * Reads the farm sites, picks a default among them, fills the drop-down list and writes an
 * animal's first site period. A row of the drop-down is also an index into m_staetten, so laden
 * has to replace both together, and betriebsstaette turns the current row back into an ID.
 */
#include "TierBetriebsstaette.h"

#include <db/Query.h>
#include <db/Transaction.h>

using namespace Qt::StringLiterals;

QList<TBetriebsstaette> LeseBetriebsstaetten(db::Database &database)
{
    db::Transaction ta(database,
        {.isolation = db::Isolation::ReadCommitted, .wait = false, .readOnly = true},
        u"TANeueBetriebsstaette"_s);
    db::Query q(ta,
        u"SELECT ID, BEZEICHNUNG, STANDARD\nFROM T_BETRIEBSSTAETTEN "
        "ORDER BY BEZEICHNUNG NULLS LAST"_s);
    q.execute();
    QList<TBetriebsstaette> staetten;
    while (q.next()) {
        // Trimming keeps padding in the column from spoiling the comparison with T.
        staetten.append({q.field(0).asInt(0), q.field(1).asString().trimmed(),
            q.field(2).asString().trimmed() == u"T"});
    }
    q.close();
    ta.commit();
    return staetten;
}

int StandardBetriebsstaette(const QList<TBetriebsstaette> &staetten)
{
    // Searched from the end: with standard sites in rows 1 and 3 the result is 3.
    for (int i = int(staetten.size()) - 1; i >= 0; --i) {
        if (staetten.at(i).standard)
            return i;
    }
    return staetten.isEmpty() ? -1 : 0;
}

void ErsterZeitraum(db::Transaction &ta, int tierId, std::optional<int> betriebsstaette,
    const QDate &von, const QDate &bis)
{
    // The chosen site while it exists, else the standard site, else any; a farm without a
    // site (never after the start's data check) gets no period.
    db::Query q(ta, uR"(INSERT INTO T_STAELLE (TIER, STALL, VON, BIS)
SELECT FIRST 1 CAST(:TIER AS INTEGER), B.ID, CAST(:VON AS DATE), CAST(:BIS AS DATE)
FROM T_BETRIEBSSTAETTEN B
ORDER BY CASE WHEN B.ID = CAST(:STALL AS INTEGER) THEN 0 WHEN B.STANDARD = 'T' THEN 1 ELSE 2 END,
    B.ID)"_s);
    q.setParam(u"TIER"_s, tierId);
    // An unset site is bound as NULL, which equals no ID, so the ordering falls through to the
    // standard sites.
    q.setParam(u"STALL"_s, betriebsstaette);
    q.setParam(u"VON"_s, von);
    // An invalid date becomes NULL and leaves the period open.
    q.setParam(u"BIS"_s, bis.isValid() ? std::optional(bis) : std::nullopt);
    q.execute();
}

TBetriebsstaettenWahl::TBetriebsstaettenWahl(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(false);
    setMaxVisibleItems(10);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(8);
}

void TBetriebsstaettenWahl::laden(db::Database &database)
{
    // Remembered by ID before the list is replaced, because a site added meanwhile can shift the
    // rows.
    const std::optional<int> gewaehlt = betriebsstaette();
    m_staetten = LeseBetriebsstaetten(database);
    clear();
    int index = StandardBetriebsstaette(m_staetten);
    for (int i = 0; i < m_staetten.size(); ++i) {
        addItem(m_staetten.at(i).bezeichnung);
        // A remembered site that is gone matches no entry, and the default row stays selected.
        if (gewaehlt == m_staetten.at(i).id)
            index = i;
    }
    setCurrentIndex(index);
}

std::optional<int> TBetriebsstaettenWahl::betriebsstaette() const
{
    const int index = currentIndex();
    if (index < 0 || index >= m_staetten.size())
        return std::nullopt;
    return m_staetten.at(index).id;
}
