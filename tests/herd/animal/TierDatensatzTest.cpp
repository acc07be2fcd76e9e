// The animal record on a real database: defaults and storing of a new animal, check 6 from
// the database's counts, the undo questions after a failed check, a save re-entered while the
// checks run, a failed write retried, the clamp as stored.
#include "TierDatensatzFixture.h"

#include <controls/ProgrammDatum.h>
#include <db/Error.h>
#include <herd/animal/TierSpeichern.h>

#include <QSignalSpy>

using namespace Qt::StringLiterals;

namespace {

const QString kHinweis
    = u"\n\nDrücken Sie auf Rückgängig, um die gesamte \nBearbeitung rückgängig zu machen."_s;
const QString kFrageNeu = u"\n\nWollen Sie die Bearbeitung des neuen Tieres rückgängig machen?\n"
                          "Die eingegebenen Daten werden dann nicht gespeichert!"_s;
const QString kFrageWirklich = u"Wollen Sie wirklich die Bearbeitung des Tieres rückgängig "
                               "machen?\nAlle durchgeführten Änderungen werden dabei verworfen!"_s;
const QString kZukunft = u"Das Geburtsdatum darf nicht in der Zukunft sein."_s;
const QString kNichtMaennlich = u"Das Tier kann nicht männlich sein,\nda Besamungen und/oder Kalbungen "
                   "vorhanden sind."_s;

using Zustand = TierSpeichern::Zustand;

class TierDatensatzTest : public TierDatensatzFixture
{
};

TEST_F(TierDatensatzTest, NewAnimalGetsDefaultsAndIsStoredWithItsComputedColumns)
{
    m_tier->neuesTier();
    ASSERT_EQ(m_tier->state(), db::DataSetState::Insert);
    EXPECT_EQ(m_tier->field(u"GESCHLECHT"_s).asString(), u"W"_s);
    EXPECT_EQ(m_tier->field(u"RASSE"_s).asInt(0), 2); // the first breed in use
    EXPECT_EQ(m_tier->field(u"STATUS"_s).asString(), u"J"_s);
    EXPECT_EQ(m_tier->field(u"STATUSEXT"_s).asString(), u"N"_s);
    EXPECT_FALSE(m_tier->isModified());
    EXPECT_EQ(m_tier->tierId(), 0);

    m_tier->setValue(u"NUMMER"_s, u"DE 01 234 56789"_s);
    m_tier->setValue(u"NAME"_s, u"Bärbel"_s);
    m_tier->setValue(u"GEBDAT"_s, QDate(2022, 1, 10));
    QSignalSpy gespeichert(m_tier.get(), &QTier::gespeichert);
    QSignalSpy aenderung(&m_dm, &TDM::StammdatenChange);
    ASSERT_TRUE(speichern());

    EXPECT_EQ(m_tier->state(), db::DataSetState::Browse);
    EXPECT_EQ(m_tier->ablauf().zustand(), Zustand::Gespeichert);
    const int id = m_tier->tierId();
    EXPECT_GT(id, 0);
    EXPECT_EQ(gespeichert.count(), 1);
    // Committed: another connection sees it.
    EXPECT_EQ(rows(u"SELECT ID, NAME, GEBDAT, GESCHLECHT, STATUS, STATUSEXT, RASSE "
                   "FROM T_STAMMDATEN"_s),
        QStringList{u"%1|Bärbel|10.01.2022|W|J|N|2"_s.arg(id)});
    // Reloaded with the computed columns, the age counted to the program date.
    EXPECT_EQ(m_tier->field(u"T_ALTER"_s).asString().trimmed(), u"2 J 2 M"_s);
    EXPECT_EQ(m_tier->field(u"STATUSIDX"_s).asInt(-1), 0);
    EXPECT_EQ(QTier::statusText(m_tier->field(u"STATUSIDX"_s).asInt(-1)), u"Jungrind"_s);
    // The commit tells the other windows.
    EXPECT_TRUE(aenderung.count() > 0 || aenderung.wait(10000));
}

// A new animal stands at a farm site from its first save: the chosen one (else the standard
// site), from its bought date (else its birth date), up to its sold date when it has one.
TEST_F(TierDatensatzTest, NewAnimalGetsItsFirstFarmSitePeriod)
{
    exec({u"INSERT INTO T_BETRIEBSSTAETTEN (ID, BEZEICHNUNG, STANDARD) VALUES (1, 'Alm', 'F')"_s,
        u"INSERT INTO T_BETRIEBSSTAETTEN (ID, BEZEICHNUNG, STANDARD) VALUES (2, 'Stall', 'T')"_s,
        u"INSERT INTO T_BETRIEBSSTAETTEN (ID, BEZEICHNUNG, STANDARD) VALUES (3, 'Weide', 'F')"_s});
    struct Fall
    {
        const char *name;
        std::optional<int> gewaehlt; // nullopt: no choice (no window)
        QDate gekauft;
        QDate verkauft;
        QString zeitraum; // STALL|VON|BIS
    };
    const Fall faelle[] = {
        {"born here, no choice", std::nullopt, {}, {}, u"2|10.01.2022|"_s},
        {"bought, chosen site", 3, QDate(2023, 4, 1), {}, u"3|01.04.2023|"_s},
        {"bought and sold", 1, QDate(2023, 4, 1), QDate(2024, 2, 1), u"1|01.04.2023|01.02.2024"_s},
        {"the chosen site is gone", 99, {}, {}, u"2|10.01.2022|"_s},
    };
    int nummer = 0;
    for (const Fall &fall : faelle) {
        SCOPED_TRACE(fall.name);
        QTier::Anbindung anbindung;
        anbindung.betriebsstaetteVorgabe = [&fall] { return fall.gewaehlt; };
        m_tier->setAnbindung(anbindung);
        m_tier->neuesTier();
        m_tier->setValue(u"NUMMER"_s, u"DE 01 234 5678%1"_s.arg(++nummer));
        m_tier->setValue(u"GEBDAT"_s, QDate(2022, 1, 10));
        if (fall.gekauft.isValid())
            m_tier->setValue(u"GEKAUFT"_s, fall.gekauft);
        if (fall.verkauft.isValid())
            m_tier->setValue(u"VERKAUFT"_s, fall.verkauft);
        ScriptedResponder boxen;
        boxen.press(MsgDlgBtn::No); // no arrival report
        boxen.press(MsgDlgBtn::No); // no departure report
        ASSERT_TRUE(speichern());
        const int id = m_tier->tierId();
        EXPECT_EQ(rows(u"SELECT STALL, VON, BIS FROM T_STAELLE WHERE TIER = %1"_s.arg(id)),
            QStringList{fall.zeitraum});
        // Only the first save places the animal.
        m_tier->setValue(u"NAME"_s, u"Neu"_s);
        ASSERT_TRUE(speichern());
        EXPECT_EQ(
            rows(u"SELECT COUNT(*) FROM T_STAELLE WHERE TIER = %1"_s.arg(id)), QStringList{u"1"_s});
    }
}

TEST_F(TierDatensatzTest, StoredCowShowsItsComputedColumns)
{
    tier(4, u"W"_s, u"T"_s);
    kalbung(4);
    besamung(4);
    exec({u"INSERT INTO T_BETRIEBSSTAETTEN (ID, BEZEICHNUNG) VALUES (1, 'Stall Nord')"_s,
        u"INSERT INTO T_STAELLE (TIER, STALL, VON) VALUES (4, 1, '2020-04-01')"_s});
    m_tier->laden(4, true);
    ASSERT_EQ(m_tier->tierId(), 4);
    EXPECT_EQ(QTier::statusText(m_tier->field(u"STATUSIDX"_s).asInt(-1)), u"trächtig"_s);
    EXPECT_EQ(m_tier->field(u"AKT_BETRIEB"_s).asString().trimmed(), u"Stall Nord"_s);
    EXPECT_EQ(m_tier->field(u"SOLL_KALBEN"_s).asDate(), QDate(2023, 9, 1).addDays(290));
    // The days count to the program date, as the age beside them does.
    const QString tage = m_tier->field(u"TAGEINFO"_s).asString().trimmed();
    EXPECT_FALSE(tage.isEmpty());
    const QString heute = ProgrammDatum().toString(Qt::ISODate);
    EXPECT_EQ(QStringList{tage}, rows(u"SELECT TAGE FROM P_KUH_TAG_INFO(4, '%1')"_s.arg(heute)));
    EXPECT_EQ(m_tier->field(u"T_ALTER"_s).asString().trimmed(), u"3 J 11 M"_s);
}

TEST_F(TierDatensatzTest, BreedOfThePageWinsOverTheFirstInUse)
{
    QTier::Anbindung anbindung;
    anbindung.rasseVorgabe = [] { return std::optional<int>(1); };
    m_tier->setAnbindung(anbindung);
    m_tier->neuesTier();
    EXPECT_EQ(m_tier->field(u"RASSE"_s).asInt(0), 1);
}

// Check 6 counts calvings and current inseminations in the database: the page's flags are
// cleared as soon as the sex is male, so they cannot tell.
TEST_F(TierDatensatzTest, Check6FiresForACowSetToMale)
{
    struct Fall
    {
        const char *name;
        bool kalbung;
        bool besamung;
        QString status; // before the change
    };
    const Fall faelle[] = {
        {"cow with a calving", true, false, u"L"_s},
        {"heifer with an insemination", false, true, u"B"_s},
    };
    int id = 10;
    for (const Fall &fall : faelle) {
        SCOPED_TRACE(fall.name);
        ++id;
        tier(id, u"W"_s, fall.status);
        if (fall.kalbung)
            kalbung(id);
        if (fall.besamung)
            besamung(id);
        m_tier->laden(id, true);
        m_tier->setValue(u"GESCHLECHT"_s, u"M"_s);
        m_tier->setValue(u"STATUS"_s, u"M"_s);
        ScriptedResponder boxes;
        boxes.press(MsgDlgBtn::OK);
        EXPECT_FALSE(speichern());
        EXPECT_EQ(boxes.texts(), QStringList{kNichtMaennlich + kHinweis});
        EXPECT_EQ(m_tier->state(), db::DataSetState::Edit); // the user's values stay
        EXPECT_EQ(m_tier->field(u"GESCHLECHT"_s).asString(), u"M"_s);
        EXPECT_EQ(m_tier->ablauf().zustand(), Zustand::Abgelehnt);
        EXPECT_EQ(rows(u"SELECT GESCHLECHT FROM T_STAMMDATEN WHERE ID = %1"_s.arg(id)),
            QStringList{u"W"_s});
        m_tier->cancel();
    }
}

// A failed check switches to the animal page, and the window saves before a page switch. That
// save comes while the checks still run: it must neither skip them nor store the row.
TEST_F(TierDatensatzTest, SaveReenteredWhileCheckingNeverStoresTheInvalidRow)
{
    tier(5, u"W"_s, u"J"_s);
    for (const bool neu : {false, true}) {
        SCOPED_TRACE(neu ? "new animal" : "stored animal");
        int versuche = 0;
        int abgelehnt = 0;
        QTier::Anbindung anbindung;
        anbindung.stammdatenSeiteZeigen = [&] {
            ++versuche;
            try {
                SafePost(*m_tier);
            } catch (const SilentAbort &) {
                ++abgelehnt;
                throw; // the window keeps its page, as a failed save does
            }
        };
        m_tier->setAnbindung(anbindung);
        if (neu) {
            m_tier->neuesTier();
            m_tier->setValue(u"NUMMER"_s, u"DE 01 000 00077"_s);
        } else {
            m_tier->laden(5, true);
        }
        m_tier->setValue(u"GEBDAT"_s, QDate(2024, 3, 16)); // tomorrow

        ScriptedResponder boxes;
        boxes.press(neu ? MsgDlgBtn::No : MsgDlgBtn::OK);
        EXPECT_FALSE(speichern());
        EXPECT_EQ(versuche, 1);
        EXPECT_EQ(abgelehnt, 1);
        EXPECT_EQ(boxes.texts(), QStringList{kZukunft + (neu ? kFrageNeu : kHinweis)});
        EXPECT_EQ(m_tier->state(), neu ? db::DataSetState::Insert : db::DataSetState::Edit);
        EXPECT_EQ(m_tier->field(u"GEBDAT"_s).asDate(), QDate(2024, 3, 16));

        // Nothing was written, not even uncommitted in the record's own transaction.
        db::Query q(m_dm.TAStammdaten(),
            u"SELECT COUNT(*) FROM T_STAMMDATEN WHERE GEBDAT > '2024-03-15'"_s);
        EXPECT_EQ(db::Field({}, q.scalar()).asInt(-1), 0);
        EXPECT_EQ(rows(u"SELECT COUNT(*) FROM T_STAMMDATEN WHERE GEBDAT > '2024-03-15'"_s),
            QStringList{u"0"_s});

        // The save path is free again: the corrected row is stored.
        m_tier->setAnbindung({});
        m_tier->setValue(u"GEBDAT"_s, QDate(2024, 3, 15));
        EXPECT_TRUE(speichern());
        EXPECT_EQ(m_tier->ablauf().zustand(), Zustand::Gespeichert);
        EXPECT_EQ(
            rows(u"SELECT COUNT(*) FROM T_STAMMDATEN WHERE GEBDAT = '2024-03-15'"_s).value(0),
            neu ? u"2"_s : u"1"_s);
    }
}

// What the undo questions after a failed check do with the row and the transaction.
TEST_F(TierDatensatzTest, UndoQuestionsAfterAFailedCheck)
{
    struct Fall
    {
        const char *name;
        bool neu;
        QList<MsgDlgBtn> antworten;
        QStringList texte;
        db::DataSetState danach;
        bool verworfen; // the edit was undone and the transaction rolled back
    };
    const Fall faelle[] = {
        {"new animal kept", true, {MsgDlgBtn::No}, {kZukunft + kFrageNeu},
            db::DataSetState::Insert, false},
        {"new animal discarded", true, {MsgDlgBtn::Yes}, {kZukunft + kFrageNeu},
            db::DataSetState::Browse, true},
        {"edit kept with OK", false, {MsgDlgBtn::OK}, {kZukunft + kHinweis},
            db::DataSetState::Edit, false},
        {"undo not confirmed", false, {MsgDlgBtn::Abort, MsgDlgBtn::No},
            {kZukunft + kHinweis, kFrageWirklich}, db::DataSetState::Edit, false},
        {"undo confirmed", false, {MsgDlgBtn::Abort, MsgDlgBtn::Yes},
            {kZukunft + kHinweis, kFrageWirklich}, db::DataSetState::Browse, true},
    };
    tier(1, u"W"_s, u"J"_s);
    tier(2, u"W"_s, u"J"_s);
    for (const Fall &fall : faelle) {
        SCOPED_TRACE(fall.name);
        m_tier->setForceClose(false);
        m_tier->laden(1, true);
        // Another page's change, uncommitted in the shared transaction.
        db::Query anderes(
            m_dm.TAStammdaten(), u"UPDATE T_STAMMDATEN SET NAME = 'Anders' WHERE ID = 2"_s);
        anderes.execute();
        if (fall.neu) {
            m_tier->neuesTier();
            m_tier->setValue(u"NUMMER"_s, u"DE 01 000 00088"_s);
        }
        m_tier->setValue(u"GEBDAT"_s, QDate(2024, 4, 1));
        QSignalSpy verworfen(m_tier.get(), &QTier::bearbeitungVerworfen);

        ScriptedResponder boxes;
        for (const MsgDlgBtn b : fall.antworten)
            boxes.press(b);
        EXPECT_FALSE(speichern());
        EXPECT_EQ(boxes.texts(), fall.texte);
        EXPECT_EQ(m_tier->state(), fall.danach);
        EXPECT_EQ(verworfen.count(), fall.verworfen ? 1 : 0);
        EXPECT_EQ(m_tier->forceClose(), fall.neu && fall.verworfen);
        db::Query name(m_dm.TAStammdaten(), u"SELECT NAME FROM T_STAMMDATEN WHERE ID = 2"_s);
        EXPECT_EQ(name.scalar(), db::Value(fall.verworfen ? u"Tier2"_s : u"Anders"_s));
        if (!fall.neu && fall.verworfen) {
            EXPECT_EQ(m_tier->field(u"GEBDAT"_s).asDate(), QDate(2020, 4, 1));
        }
        m_tier->cancel();
        m_dm.TAStammdaten().rollback();
        EXPECT_EQ(rows(u"SELECT COUNT(*) FROM T_STAMMDATEN"_s), QStringList{u"2"_s});
    }
}

// A write refused by the database (the ear tag of another animal, in another spelling) shows
// its German text naming that animal's tag; the row stays and the next save checks it again
// and stores it.
TEST_F(TierDatensatzTest, FailedWriteIsCheckedAgainOnTheNextSave)
{
    tier(1, u"W"_s, u"J"_s);
    m_tier->laden(0, true);
    m_tier->neuesTier();
    m_tier->setValue(u"NUMMER"_s, u"DE0900000001"_s);
    m_tier->setValue(u"GEBDAT"_s, QDate(2023, 2, 1));
    {
        ScriptedResponder boxes;
        EXPECT_FALSE(speichern());
        EXPECT_EQ(boxes.texts(),
            QStringList{u"Ein Tier mit dieser Ohrmarkennummer ist bereits vorhanden: "
                        u"\"DE 09 000 00001\"."_s});
    }
    EXPECT_EQ(m_tier->state(), db::DataSetState::Insert);
    m_tier->setValue(u"NUMMER"_s, u"DE 09 000 00002"_s);
    EXPECT_TRUE(speichern());
    EXPECT_EQ(rows(u"SELECT NUMMER FROM T_STAMMDATEN ORDER BY NUMMER"_s),
        (QStringList{u"DE 09 000 00001"_s, u"DE 09 000 00002"_s}));
}

TEST_F(TierDatensatzTest, DryCowDriedOffInTheFutureIsStoredWithToday)
{
    tier(3, u"W"_s, u"T"_s);
    kalbung(3);
    besamung(3);
    m_tier->laden(3, true);
    m_tier->setValue(u"STATUS"_s, u"R"_s);
    m_tier->setValue(u"TROCKEN"_s, QDate(2024, 5, 1));
    EXPECT_TRUE(speichern());
    EXPECT_EQ(rows(u"SELECT STATUS, TROCKEN FROM T_STAMMDATEN WHERE ID = 3"_s),
        QStringList{u"R|15.03.2024"_s});
    EXPECT_EQ(m_tier->field(u"TROCKEN"_s).asDate(), QDate(2024, 3, 15));
}

// Another seat stores the sire of the cow this window has open; this window then changes her
// name and saves. Both changes stay: a save writes only what was changed here. Also when the
// first save meets the other seat's uncommitted edit and is saved again once it is committed.
TEST_F(TierDatensatzTest, ASaveKeepsWhatAnotherSeatStoredMeanwhile)
{
    struct Fall
    {
        const char *name;
        bool andererSitzNochOffen; // the first save meets the lock of the other seat
    };
    const Fall faelle[] = {{"committed before the save", false}, {"locked at the save", true}};
    int id = 10;
    for (const Fall &fall : faelle) {
        SCOPED_TRACE(fall.name);
        ++id;
        tier(id, u"W"_s, u"J"_s);
        m_tier->laden(id, true);
        ASSERT_EQ(m_tier->tierId(), id);

        db::Transaction anderer(m_database.admin());
        db::Query(anderer, u"UPDATE T_STAMMDATEN SET VATER = 'Stier Max' WHERE ID = %1"_s.arg(id))
            .execute();
        if (!fall.andererSitzNochOffen)
            anderer.commit();

        m_tier->setValue(u"NAME"_s, u"Neuer Name"_s);
        if (fall.andererSitzNochOffen) {
            EXPECT_THROW(SafePost(*m_tier), db::Error);
            EXPECT_EQ(m_tier->state(), db::DataSetState::Edit) << "the edit stays";
            anderer.commit();
        }
        ASSERT_TRUE(speichern());
        EXPECT_EQ(rows(u"SELECT NAME, VATER FROM T_STAMMDATEN WHERE ID = %1"_s.arg(id)),
            QStringList{u"Neuer Name|Stier Max"_s});
        EXPECT_EQ(m_tier->field(u"VATER"_s).asString(), u"Stier Max"_s) << "reloaded";
    }
}

// Both seats changed the same field of the cow: the second save is refused and names both
// values, nothing is overwritten unseen; the farmer's edit stays and a second save stores it.
// A field changed there only is kept, also when it is read by the checks.
TEST_F(TierDatensatzTest, TheSameFieldChangedOnBothSeatsIsRefusedOnce)
{
    tier(20, u"W"_s, u"J"_s);
    m_tier->laden(20, true);
    ASSERT_EQ(m_tier->tierId(), 20);
    exec({u"UPDATE T_STAMMDATEN SET NAME = 'Dort', VATER = 'Stier Max' WHERE ID = 20"_s});

    m_tier->setValue(u"NAME"_s, u"Hier"_s);
    try {
        SafePost(*m_tier);
        FAIL() << "the other seat changed the name too";
    } catch (const db::Error &e) {
        EXPECT_TRUE(e.message().contains(u"Name: dort »Dort«, hier »Hier«"_s))
            << e.message().toStdString();
    }
    EXPECT_EQ(m_tier->state(), db::DataSetState::Edit);
    EXPECT_EQ(m_tier->field(u"NAME"_s).asString(), u"Hier"_s) << "the edit stays";
    EXPECT_EQ(m_tier->field(u"VATER"_s).asString(), u"Stier Max"_s);
    EXPECT_EQ(rows(u"SELECT NAME, VATER FROM T_STAMMDATEN WHERE ID = 20"_s),
        QStringList{u"Dort|Stier Max"_s});

    ASSERT_TRUE(speichern());
    EXPECT_EQ(rows(u"SELECT NAME, VATER FROM T_STAMMDATEN WHERE ID = 20"_s),
        QStringList{u"Hier|Stier Max"_s});
}

} // namespace
