// The arrival and departure reports a save of the animal record offers, as a table: new or
// stored animal, stored and new dates, the setting MeldungAuto, the answers.
#include "TierDatensatzFixture.h"

#include <herd/animal/TierMeldungAngebot.h>

using namespace Qt::StringLiterals;

namespace {

// Compared word for word and in order with the boxes a save shows; where both questions come up,
// the arrival question is expected first.
const QString kZugang = u"Soll eine Zugangsmeldung an HI - Tier vorbereitet werden?"_s;
const QString kAbgang = u"Soll eine Abgangsmeldung an HI - Tier vorbereitet werden?"_s;

class TierMeldungAngebotTest : public TierDatensatzFixture
{
};

TEST_F(TierMeldungAngebotTest, ReportsOfferedAfterASave)
{
    // The trailing members have defaults, so a row that stops early expects no question and no
    // queued message with the setting on.
    struct Fall
    {
        const char *name;
        bool neu;
        QString gekauftAlt; // stored, for a stored animal ("" none)
        QString verkauftAlt;
        QDate gekauft; // as saved
        QDate verkauft;
        bool meldungAuto = true;
        // One answer per expected question, in the order of fragen: {Yes, No} accepts the arrival
        // and refuses the departure.
        QList<MsgDlgBtn> antworten = {};
        QStringList fragen = {};
        QStringList meldungen = {}; // MELDUNG|DATUM queued and committed
    };
    const QDate maerz1(2024, 3, 1), maerz10(2024, 3, 10), jan(2023, 1, 1);
    const Fall faelle[] = {
        {"new, arrival", true, {}, {}, maerz1, {}, true, {MsgDlgBtn::Yes}, {kZugang},
            {u"14|01.03.2024"_s}},
        {"new, arrival, setting off", true, {}, {}, maerz1, {}, false},
        {"new, both, departure refused", true, {}, {}, jan, maerz10, true,
            {MsgDlgBtn::Yes, MsgDlgBtn::No}, {kZugang, kAbgang}, {u"14|01.01.2023"_s}},
        {"new, no dates", true, {}, {}, {}, {}},
        {"stored, remark only", false, u"2023-01-01"_s, u"2024-03-01"_s, jan, maerz1},
        {"stored, departure changed", false, u"2023-01-01"_s, u"2024-03-01"_s, jan, maerz10,
            true, {MsgDlgBtn::Yes}, {kAbgang}, {u"3|10.03.2024"_s}},
        {"stored, departure changed, setting off", false, u"2023-01-01"_s, u"2024-03-01"_s,
            jan, maerz10, false},
        {"stored, first departure", false, u"2023-01-01"_s, {}, jan, maerz1, true,
            {MsgDlgBtn::Yes}, {kAbgang}, {u"3|01.03.2024"_s}},
        {"stored, both new", false, {}, {}, jan, maerz1, true,
            {MsgDlgBtn::No, MsgDlgBtn::Yes}, {kZugang, kAbgang}, {u"3|01.03.2024"_s}},
        {"stored, arrival changed, refused", false, u"2023-01-01"_s, {}, maerz1, {}, true,
            {MsgDlgBtn::No}, {kZugang}},
        {"stored, departure cleared", false, u"2023-01-01"_s, u"2024-03-01"_s, jan, {}},
    };
    // Raised before use, so the first row works with 101. Each row gets its own number, which
    // keeps animals and their queued messages apart in the shared database.
    int id = 100;
    for (const Fall &fall : faelle) {
        SCOPED_TRACE(fall.name);
        ++id;
        m_dm.MeldungAuto = [&fall] { return fall.meldungAuto; };
        if (fall.neu) {
            m_tier->neuesTier();
            m_tier->setValue(u"NUMMER"_s, u"DE 09 000 0000%1"_s.arg(id));
            m_tier->setValue(u"GEBDAT"_s, QDate(2020, 4, 1));
        } else {
            tier(id, u"W"_s, u"J"_s, fall.gekauftAlt, fall.verkauftAlt);
            m_tier->laden(id, true);
        }
        // An invalid QDate is written as null, which is how the row "stored, departure cleared"
        // empties a stored date.
        auto setzen = [this](const QString &feld, const QDate &d) {
            if (d.isValid())
                m_tier->setValue(feld, d);
            else
                m_tier->setNull(feld);
        };
        setzen(u"GEKAUFT"_s, fall.gekauft);
        setzen(u"VERKAUFT"_s, fall.verkauft);
        // Set in every row, so "stored, remark only" still has something to save while both dates
        // are written back unchanged; that must not raise a question.
        m_tier->setValue(u"VERKAUFTBEM"_s, u"Händler"_s);

        ScriptedResponder boxes;
        for (const MsgDlgBtn b : fall.antworten)
            boxes.press(b);
        ASSERT_TRUE(speichern());
        EXPECT_EQ(boxes.texts(), fall.fragen);
        // Both offers must be gone after the save, whether they were accepted, refused or never
        // made.
        EXPECT_FALSE(m_tier->meldungAngebot().zugang());
        EXPECT_FALSE(m_tier->meldungAngebot().abgang());
        // Read from the record after the save, because for a new animal the loop's id only went
        // into NUMMER.
        const int tierId = m_tier->tierId();
        EXPECT_EQ(rows(u"SELECT MELDUNG, DATUM FROM T_HITMELDUNGEN WHERE TIER = %1 "
                       "ORDER BY ID"_s.arg(tierId)),
            fall.meldungen);
    }
}

} // namespace
