/*
 * Checks moving animals between sites, and deleting them, through the data module, against a
 * database with three animals, three sites and two holdings. A single move goes through move(),
 * which runs TierBetriebWechsel in the fixture's own transaction and commits it. The group move
 * and the deletion use the data module's shared transaction instead, which has to be idle when a
 * deletion begins. Questions go to a scripted responder, so a test queues its answers before the
 * call and afterwards compares the texts shown. Results are read back as "|"-joined rows of the
 * stall periods and of the queued reports.
 */
#include <support/Testumgebung.h>

#include <controls/LongWordList.h>
#include <db/Error.h>
#include <support/ScriptedResponder.h>

using namespace Qt::StringLiterals;

namespace {

// A single move asks without naming the animal; the group move's question also carries name and
// ear tag.
const QString kMeldenEinzel
    = u"Sollen die erforderlichen Bewegungsmeldungen\nan HI - Tier vorbereitet werden?"_s;

// Two holdings with their numbers; sites 1 and 3 belong to the first, 2 to the second. The
// animals stand at site 1 from birth.
class TierBetriebWechselTest : public Testumgebung
{
protected:
    void SetUp() override
    {
        Testumgebung::SetUp();
        exec({u"INSERT INTO T_BETRIEBSGRUPPEN (ID, BEZEICHNUNG, NUMMER) VALUES "
              "(1, 'Hof', '276091111111111')"_s,
            u"INSERT INTO T_BETRIEBSGRUPPEN (ID, BEZEICHNUNG, NUMMER) VALUES "
            "(2, 'Pacht', '276092222222222')"_s,
            u"INSERT INTO T_BETRIEBSSTAETTEN (ID, BEZEICHNUNG, GRUPPE) VALUES (1, 'Stall', 1)"_s,
            u"INSERT INTO T_BETRIEBSSTAETTEN (ID, BEZEICHNUNG, GRUPPE) VALUES (2, 'Pacht', 2)"_s,
            u"INSERT INTO T_BETRIEBSSTAETTEN (ID, BEZEICHNUNG, GRUPPE) VALUES (3, 'Weide', 1)"_s});
        // Three alike animals, so that a table of cases can use up a fresh one for each move that
        // is recorded.
        for (int id = 1; id <= 3; ++id)
            addAnimal(id);
    }

    // Each %1 takes the same id: for 2 the animal is 'Kuh2' with ear tag 'DE 02' and one open
    // period at site 1.
    void addAnimal(int id)
    {
        exec({u"INSERT INTO T_STAMMDATEN (ID, NUMMER, NAME, GEBDAT, GEKAUFT, GESCHLECHT, STATUS, "
              "STATUSEXT, RASSE) VALUES (%1, 'DE 0%1', 'Kuh%1', '2020-01-01', NULL, 'W', 'J', "
              "'N', 1)"_s.arg(id),
            u"INSERT INTO T_STAELLE (TIER, STALL, VON) VALUES (%1, 1, '2020-01-01')"_s.arg(id)});
    }

    // Built by hand to match addAnimal(), not read from the database. A test can therefore set
    // gekauft or verkauft on its copy while the stored row keeps no such date.
    TDM::TierDaten tier(int id) const
    {
        return {.id = id,
            .name = u"Kuh%1"_s.arg(id),
            .nummer = u"DE 0%1"_s.arg(id),
            .gebDat = QDate(2020, 1, 1),
            .gekauft = {},
            .verkauft = {}};
    }

    // Commits after a refusal too, so the next move starts in a new transaction. alle begins as
    // false every time, so no answer carries over from one single move to the next.
    bool move(const TDM::TierDaten &t, const QDate &datum, int stall, bool einzel = true)
    {
        bool alle = false;
        const bool result = m_dm.TierBetriebWechsel(m_ta, einzel, t, datum, stall, alle);
        m_ta.commit();
        return result;
    }

    // One "site|from|to" row per period, oldest first; the period still running has an empty end,
    // as in "2|01.05.2023|".
    QStringList periods(int id = 1)
    {
        return rows(
            u"SELECT STALL, VON, BIS FROM T_STAELLE WHERE TIER = %1 ORDER BY VON"_s.arg(id));
    }

    // A report without an animal id shows 0 in the first column. Ordering by ID keeps the order of
    // queueing, so last() is the newest report.
    QStringList reports()
    {
        return rows(u"SELECT COALESCE(TIER, 0), MELDUNG, DATUM, BETRIEB, LOM, DATEN "
                    "FROM T_HITMELDUNGEN ORDER BY ID"_s);
    }

    db::Transaction m_ta{m_dm.Datenbank(), {.isolation = db::Isolation::ReadCommitted}};
};

// The sign of the type selects the row's shape: -3 is stored as 3 with the ear tag and no animal
// id, while 13 keeps the id and leaves the ear tag empty. The holding number is trimmed. Every
// call passes 2 and 3 as the last arguments, but only the birth row stores them, and that row
// drops the holding it was given.
TEST_F(TierBetriebWechselTest, AddHITMeldungRowShapes)
{
    struct Case
    {
        const char *name;
        int meldung;
        QString betrieb;
        QString row;
    };
    const Case cases[] = {
        {"departure by ear tag", -3, u"276091111111111"_s,
            u"0|3|15.03.2024|276091111111111|DE 01|"_s},
        {"arrival by ear tag", -14, u" 276092222222222 "_s,
            u"0|14|15.03.2024|276092222222222|DE 01|"_s},
        {"birth", 8, u"276091111111111"_s, u"1|8|15.03.2024|||MEHRLING=2;VERLAUF=3"_s},
        {"arrival of the animal", 14, {}, u"1|14|15.03.2024|||"_s},
        {"death", 13, u"276091111111111"_s, u"1|13|15.03.2024|276091111111111||"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_dm.AddHITMeldung(m_ta, 1, c.meldung, QDate(2024, 3, 15), c.betrieb, 2, 3);
        m_ta.commit();
        ASSERT_FALSE(reports().isEmpty());
        EXPECT_EQ(reports().last(), c.row);
    }
}

TEST_F(TierBetriebWechselTest, AReportIsUndoneWithTheCallersWork)
{
    // A calving dialog queues a birth report and is then cancelled: nothing of it stays.
    exec({u"INSERT INTO T_STAMMDATEN (ID, NUMMER, GEBDAT, GESCHLECHT, STATUS, STATUSEXT, RASSE) "
          "VALUES (10, 'DE 10', '2024-03-15', 'W', 'J', 'N', 1)"_s});
    // A change of the caller's own in the same transaction: the rollback has to take back both
    // this name and the report.
    db::Query calf(m_ta, u"UPDATE T_STAMMDATEN SET NAME = 'Kalb' WHERE ID = 10"_s);
    calf.execute();
    m_dm.AddHITMeldung(m_ta, 10, 8, QDate(2024, 3, 15), {}, 1, 0);
    EXPECT_TRUE(reports().isEmpty()); // not committed by the queueing
    m_ta.rollback();
    EXPECT_TRUE(reports().isEmpty());
    // Animal 10 was inserted without a name, so "-" shows that the update is gone while the row
    // itself, stored beforehand, remains.
    EXPECT_EQ(
        rows(u"SELECT COALESCE(NAME, '-') FROM T_STAMMDATEN WHERE ID = 10"_s), QStringList{u"-"_s});
}

// Site 2 belongs to the other holding, so the move yields a departure (3) from the old number and
// an arrival (14) at the new one, both by ear tag and with the same date. The old period ends on
// the very day the new one begins.
TEST_F(TierBetriebWechselTest, StatusH_MoveToAnotherHoldingQueuesBothReports)
{
    ScriptedResponder boxes;
    boxes.press(MsgDlgBtn::Yes);
    EXPECT_TRUE(move(tier(1), QDate(2023, 5, 1), 2));
    ASSERT_EQ(boxes.texts(), QStringList{kMeldenEinzel});
    EXPECT_EQ(boxes.shown().at(0).focusedButton(), MsgDlgBtn::Yes);
    EXPECT_EQ(periods(), (QStringList{u"1|01.01.2020|01.05.2023"_s, u"2|01.05.2023|"_s}));
    EXPECT_EQ(reports(),
        (QStringList{u"0|3|01.05.2023|276091111111111|DE 01|"_s,
            u"0|14|01.05.2023|276092222222222|DE 01|"_s}));
}

TEST_F(TierBetriebWechselTest, StatusH_WithoutReports)
{
    // An empty answer means that no question may appear at all. Each case moves the next animal,
    // because a recorded move would change the starting point of the following case.
    struct Case
    {
        const char *name;
        int stall;
        bool meldungAuto;
        std::optional<MsgDlgBtn> answer;
    };
    const Case cases[] = {
        {"same holding: nothing to report", 3, true, {}},
        {"reports not wanted in the settings", 2, false, {}},
        {"user says no", 2, true, MsgDlgBtn::No},
    };
    int id = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedResponder boxes;
        if (c.answer)
            boxes.press(*c.answer);
        m_dm.MeldungAuto = [&c] { return c.meldungAuto; };
        EXPECT_TRUE(move(tier(id), QDate(2023, 5, 1), c.stall));
        EXPECT_EQ(boxes.shown().size(), c.answer ? 1 : 0);
        // The move itself is recorded in all three cases; only the reports are left out.
        EXPECT_EQ(periods(id).size(), 2);
        EXPECT_TRUE(reports().isEmpty());
        ++id;
    }
}

TEST_F(TierBetriebWechselTest, StatusF_NotAtTheEnd)
{
    ScriptedResponder boxes;
    boxes.press(MsgDlgBtn::Yes);
    ASSERT_TRUE(move(tier(1), QDate(2023, 5, 1), 2));
    const QStringList before = periods();

    // Refused: nothing is recorded.
    boxes.press(MsgDlgBtn::No);
    // The last period began on 01.05.2023, so a move dated 01.06.2021 falls inside the first one.
    EXPECT_FALSE(move(tier(1), QDate(2021, 6, 1), 3));
    EXPECT_EQ(boxes.texts().at(1),
        u"Der Wechsel der Betriebsstätte liegt nicht am Ende der "
        "Liste.\nWollen Sie dennoch diesen Wechsel eintragen?"_s);
    EXPECT_EQ(boxes.shown().at(1).focusedButton(), MsgDlgBtn::No);
    EXPECT_EQ(periods(), before);

    // Forced: recorded as status N, the reports are left to the user.
    boxes.press(MsgDlgBtn::Yes);
    EXPECT_TRUE(move(tier(1), QDate(2021, 6, 1), 3));
    // Counted over the whole test: the report question of the first move, the refused question,
    // the accepted one, and the notice, which needs no scripted answer.
    ASSERT_EQ(boxes.shown().size(), 4);
    EXPECT_EQ(boxes.shown().at(3).type, MsgDlgType::Information);
    EXPECT_EQ(boxes.texts().at(3),
        u"Da Sie Betriebsstätten-Änderungen nicht am Ende gemacht haben,\nist es nicht "
        "möglich, notwendige HIT-Meldungen vorzubereiten.\nBitte erledigen Sie dies, wenn "
        "notwendig, manuell!"_s);
    // The new period is cut into the first: site 1 now ends on 01.06.2021, and site 3 runs up to
    // the unchanged start of site 2.
    EXPECT_EQ(periods(),
        (QStringList{
            u"1|01.01.2020|01.06.2021"_s, u"3|01.06.2021|01.05.2023"_s, u"2|01.05.2023|"_s}));
    EXPECT_EQ(reports().size(), 2); // only those of the first move
}

// Birth, purchase and sale days themselves still count as membership; one day outside is refused.
// Purchase and sale dates exist only in the data passed in, so the check must work from that and
// not from the stored row. Each accepted case has an animal of its own, and site 3 is in the same
// holding, so no report question appears.
TEST_F(TierBetriebWechselTest, StatusE_AndTheMembershipCheck)
{
    struct Case
    {
        const char *name;
        TDM::TierDaten tier;
        QDate datum;
        int stall;
        QString error; // empty: accepted
    };
    const QString fehler = u"Es ist ein Fehler aufgetreten!"_s;
    const QString zeit
        = u"Das Datum muß in der Zeit der\nBetriebszugehörigkeit des Tieres liegen!"_s;
    TDM::TierDaten gekauft = tier(2);
    gekauft.gekauft = QDate(2021, 1, 1);
    TDM::TierDaten verkauft = tier(3);
    verkauft.verkauft = QDate(2022, 1, 1);
    const Case cases[] = {
        {"already there", tier(1), QDate(2022, 1, 1), 1, fehler},
        {"no such site", tier(1), QDate(2022, 1, 1), 99, fehler},
        {"before birth", tier(1), QDate(2019, 12, 31), 3, zeit},
        {"before purchase", gekauft, QDate(2020, 12, 31), 3, zeit},
        {"after sale", verkauft, QDate(2022, 1, 2), 3, zeit},
        {"on the day of birth", tier(1), QDate(2020, 1, 1), 3, {}},
        {"on the purchase day", gekauft, QDate(2021, 1, 1), 3, {}},
        {"on the day of sale", verkauft, QDate(2022, 1, 1), 3, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedResponder boxes;
        EXPECT_EQ(move(c.tier, c.datum, c.stall), c.error.isEmpty());
        EXPECT_EQ(boxes.texts(), c.error.isEmpty() ? QStringList() : QStringList{c.error});
    }
}

// Answers questions and, while a question is open, reads through the data module as a
// notification handler would.
class ReadingResponder final : public MessageResponder
{
public:
    // install() hands back the responder active until now, which the destructor puts back; nested
    // responders must therefore go in reverse order. m_previous is declared last, so the other
    // members are ready before this object can be asked anything.
    explicit ReadingResponder(TDM &dm)
        : m_dm(dm)
        , m_previous(install(this))
    {
    }
    ~ReadingResponder() override { install(m_previous); }
    int ask(const MessageRequest &request) override
    {
        texts.append(request.text);
        names.append(m_dm.GetBetriebsstaetteName(2));
        // Reads through the shared transaction in which the group move is working, so the count
        // includes rows not yet committed.
        count = m_dm.GetSQLValueInteger(m_dm.TAStammdaten(), u"SELECT COUNT(*) FROM T_STAELLE"_s);
        // With no answer left it says No, so an unexpected extra question cannot queue reports.
        return answers.isEmpty() ? ModalResult::No : answers.takeFirst();
    }
    QList<int> answers;
    QStringList texts;
    QStringList names;
    int count = 0;

private:
    TDM &m_dm;
    MessageResponder *m_previous;
};

TEST_F(TierBetriebWechselTest, GroupMoveWithYesToAllAndReadsWhileAsking)
{
    ReadingResponder boxes(m_dm);
    boxes.answers = {ModalResult::YesToAll};
    TLongWordList tiere;
    // Added out of order and with 77, which no animal has; the question still comes for animal 1
    // first.
    for (const quint32 id : {3u, 77u, 1u, 2u})
        tiere.Add(id);
    EXPECT_TRUE(m_dm.TiergruppeBetriebWechsel(tiere, QDate(2023, 5, 1), 2));
    EXPECT_FALSE(m_dm.TAStammdaten().isActive());
    // Moved animals are taken out of the caller's list. The unknown 77 stays in it without making
    // the call fail.
    EXPECT_EQ(std::vector<quint32>(tiere.begin(), tiere.end()), std::vector<quint32>{77u});
    ASSERT_EQ(boxes.texts.size(), 1); // asked for the first animal only
    EXPECT_EQ(boxes.texts.at(0),
        u"Sollen die erforderlichen Bewegungsmeldungen\nan HI - Tier für "
        "das Tier\nKuh1 DE 01\nvorbereitet werden?"_s);
    EXPECT_EQ(boxes.names, QStringList{u"Pacht"_s});
    // Three starting periods plus the one just added for animal 1: the question comes after the
    // period is written.
    EXPECT_EQ(boxes.count, 4); // the first move is visible inside the group's transaction
    // A departure and an arrival for each of the three animals: the one answer covers them all.
    EXPECT_EQ(reports().size(), 6);
    for (int id = 1; id <= 3; ++id)
        EXPECT_EQ(periods(id).size(), 2);
}

// One refused animal makes the result false but does not undo or stop the others.
TEST_F(TierBetriebWechselTest, GroupMoveGoesOnAfterARefusal)
{
    ScriptedResponder boxes;
    TLongWordList tiere;
    tiere.Add(1);
    tiere.Add(2);
    // Animal 1 already stands at site 3: refused; animal 2 moves (same holding, no reports).
    exec({u"UPDATE T_STAELLE SET STALL = 3 WHERE TIER = 1"_s});
    EXPECT_FALSE(m_dm.TiergruppeBetriebWechsel(tiere, QDate(2023, 5, 1), 3));
    EXPECT_EQ(boxes.texts(), QStringList{u"Es ist ein Fehler aufgetreten!"_s});
    EXPECT_EQ(periods(2).size(), 2);
}

TEST_F(TierBetriebWechselTest, TiereLoeschenDeletesEverythingOrNothing)
{
    ScriptedResponder boxes;
    boxes.press(MsgDlgBtn::Yes);
    ASSERT_TRUE(move(tier(1), QDate(2023, 5, 1), 2)); // periods and reports by ear tag
    // Animal 1 has reports by ear tag only, animal 2 one by its id; the deletion has to find both
    // kinds.
    m_dm.AddHITMeldung(m_ta, 2, 8, QDate(2024, 1, 1), {}, 1, 0);
    m_ta.commit();

    // A failing delete leaves nothing pending in the shared transaction.
    exec({u"CREATE EXCEPTION E_TEST 'gesperrt'"_s});
    // Raising an exception takes the USAGE privilege in Firebird; with the grant, whichever user
    // deletes meets E_TEST itself.
    exec({u"GRANT USAGE ON EXCEPTION E_TEST TO PUBLIC"_s});
    // Only animal 3 fails, so animal 1 in the same call shows whether the whole deletion is taken
    // back.
    exec({u"CREATE TRIGGER TR_TEST FOR T_STAMMDATEN BEFORE DELETE AS BEGIN "
          "IF (OLD.ID = 3) THEN EXCEPTION E_TEST; END"_s});
    TLongWordList tiere;
    tiere.Add(1);
    tiere.Add(3);
    EXPECT_THROW(m_dm.TiereLoeschen(tiere), db::Error);
    EXPECT_FALSE(m_dm.TAStammdaten().isActive());
    EXPECT_EQ(
        rows(u"SELECT ID FROM T_STAMMDATEN ORDER BY ID"_s), (QStringList{u"1"_s, u"2"_s, u"3"_s}));

    // Without animal 3 the trigger stays quiet and the deletion goes through.
    tiere.Clear();
    tiere.Add(1);
    tiere.Add(2);
    m_dm.TiereLoeschen(tiere);
    EXPECT_EQ(rows(u"SELECT ID FROM T_STAMMDATEN"_s), QStringList{u"3"_s});
    EXPECT_EQ(rows(u"SELECT DISTINCT TIER FROM T_STAELLE"_s), QStringList{u"3"_s});
    EXPECT_TRUE(reports().isEmpty());

    // The shared transaction belongs to whoever started it.
    m_dm.TAStammdaten().start();
    EXPECT_THROW(m_dm.TiereLoeschen(tiere), std::logic_error);
    m_dm.TAStammdaten().rollback();
}

} // namespace
