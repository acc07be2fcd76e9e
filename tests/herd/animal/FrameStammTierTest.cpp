// The animal main page on a real database: the two lists (inseminations since the last
// calving only), the dam lookup, the next heat, deleting records, the calf, quick next, the
// farm-site move, the status saved on a click.
#include "herd/FrameStammSeitenFixture.h"

#include <core/mainwindow/Openers.h>
#include <herd/selection/FStierWahl.h>
#include <herd/animal/FrameStammTier.h>
#include <herd/animal/FrameStammTierAuswahlBox.h>
#include <herd/animal/FrameStammTierRegeln.h>

#include <controls/DBHVBaseEdit.h>
#include <controls/DBHVDateEdit.h>
#include <controls/HVcxGrid.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Bärbel (1) calved in 2021 and 2023; one insemination before the last calving, two after it
// with a pregnancy check between. Her calf (5) names her in lower case. Anna (2) has two
// calving rows on one day, Clara (3) calved on that day too.
class FrameStammTierTest : public FrameStammSeitenFixture
{
protected:
    // The page is made last, when the rows are already in the database. No animal is loaded yet; a
    // test that needs one calls laden().
    void SetUp() override
    {
        FrameStammSeitenFixture::SetUp();
        tier(1, u"Bärbel"_s, u"DE 01"_s, u"2019-01-10"_s, u"W"_s, u"B"_s);
        tier(2, u"Anna"_s, u"DE 02"_s, u"2018-01-01"_s);
        tier(3, u"Clara"_s, u"DE 03"_s, u"2018-01-01"_s);
        tier(5, u"Kalb"_s, u"DE 05"_s, u"2023-02-01"_s);
        // The dam is stored in lower case on purpose, so that going from calf to dam and back
        // depends on a comparison that ignores case, umlaut included. The calf's birth date equals
        // the calving of 2023-02-01, which is the second half of the link.
        exec({u"UPDATE T_STAMMDATEN SET MUTTER = 'bärbel' WHERE ID = 5"_s,
            u"INSERT INTO T_KALBUNGEN (ID, TIER, DATUM, NR, GESCHLECHT) "
            "VALUES (11, 1, '2021-05-01', 1, 'W')"_s,
            u"INSERT INTO T_KALBUNGEN (ID, TIER, DATUM, NR, GESCHLECHT) "
            "VALUES (12, 1, '2023-02-01', 2, 'W')"_s,
            u"INSERT INTO T_KALBUNGEN (TIER, DATUM, NR, GESCHLECHT) "
            "VALUES (2, '2022-08-01', 1, 'M')"_s,
            u"INSERT INTO T_KALBUNGEN (TIER, DATUM, NR, GESCHLECHT) "
            "VALUES (2, '2022-08-01', 2, 'W')"_s,
            u"INSERT INTO T_KALBUNGEN (TIER, DATUM, NR, GESCHLECHT) "
            "VALUES (3, '2022-08-01', 1, 'W')"_s,
            u"INSERT INTO T_BESAMUNGEN (TIER, DATUM, NR, STIER) "
            "VALUES (1, '2021-07-01', 1, 'Alt')"_s,
            u"INSERT INTO T_BESAMUNGEN (TIER, DATUM, NR, STIER) "
            "VALUES (1, '2023-04-01', 1, 'Erster')"_s,
            u"INSERT INTO T_BESAMUNGEN (TIER, DATUM, NR, STIER) "
            "VALUES (1, '2023-05-01', 2, 'Zweiter')"_s,
            u"INSERT INTO T_TU (TIER, DATUM, ERGEBNIS) VALUES (1, '2023-04-20', 'N')"_s});
        m_seite = seite<TframeStammTier>(TSeite::ssStammdaten);
    }

    // B_DATUM and BT of the insemination list.
    QStringList besamungen()
    {
        // Walks the page's own data set and leaves its last row current. A test that acts on a
        // certain row has to call gehe() after this, not before.
        db::DataSet &b = m_seite->Besamungen();
        QStringList zeilen;
        for (int row = 0; row < b.rowCount(); ++row) {
            b.setCurrentRow(row);
            // Gives "01.04.2023|B" for an insemination and "20.04.2023|T" for a pregnancy check;
            // trimming keeps padding in BT out of the comparison.
            zeilen.append(
                b.field(u"B_DATUM"_s).asString() + u'|' + b.field(u"BT"_s).asString().trimmed());
        }
        return zeilen;
    }

    // Makes the row of the list whose date column equals datum current.
    static void gehe(db::DataSet &liste, const QString &feld, const QDate &datum)
    {
        // The assertion leaves this helper and not the calling test: when the date is missing the
        // test is marked as failed but runs on with whatever row is current.
        ASSERT_TRUE(liste.locate(feld, datum)) << datum.toString(Qt::ISODate).toStdString();
    }

    // Set at the end of SetUp(); nothing in this class deletes it.
    TframeStammTier *m_seite = nullptr;
};

TEST_F(FrameStammTierTest, ListsShowTheInseminationsSinceTheLastCalvingAndAllCalvings)
{
    laden(1);
    // The insemination of 2021-07-01 lies before the calving of 2023-02-01 and is left out. The
    // check of 20 April is sorted in by date between the two inseminations.
    EXPECT_EQ(besamungen(), (QStringList{u"01.04.2023|B"_s, u"20.04.2023|T"_s, u"01.05.2023|B"_s}));
    EXPECT_EQ(m_seite->Kalbungen().rowCount(), 2);
    EXPECT_EQ(m_info.AnzahlKalbungen, 2);
    EXPECT_EQ(m_info.AnzahlBesamungen, 2);
    // The title counts inseminations and not rows: the list has three rows, but the check is not
    // counted.
    EXPECT_EQ(
        m_seite->BesamungenGrid()->parentWidget()->property("title").toString(), u"2 Besamungen"_s);

    // The breed list is read completely and leaves no shared transaction open.
    EXPECT_FALSE(DM->TATierarzt().isActive());

    // Anna's two calving rows of one day count as two calvings. Without inseminations the title
    // loses its number instead of showing a zero.
    laden(2);
    EXPECT_TRUE(besamungen().isEmpty());
    EXPECT_EQ(m_info.AnzahlKalbungen, 2);
    EXPECT_EQ(m_info.AnzahlBesamungen, 0);
    EXPECT_EQ(
        m_seite->BesamungenGrid()->parentWidget()->property("title").toString(), u"Besamungen"_s);
}

// SucheMutter takes a name, a number and the birth date of the calf, and finds a dam that calved
// on that date. Either the name or the number is enough. An answer is given when exactly one
// animal fits, however many calving rows it has on that day.
TEST_F(FrameStammTierTest, DamIsMatchedAsTheServerUpperCasesAndCountedOnce)
{
    struct Case
    {
        const char *name;
        QString mutter;
        QString mutterNr;
        QDate gebDat;
        int erwartet; // 0: not found
    };
    // Anna has two rows on 2022-08-01 and is still one dam, so the answer is 2. With the name Anna
    // and the number DE 03 both Anna and Clara fit that day, and the search gives up instead of
    // picking one.
    const Case cases[] = {
        {"umlaut name in lower case", u"bärbel"_s, {}, QDate(2023, 2, 1), 1},
        {"number in lower case", {}, u"de 01"_s, QDate(2021, 5, 1), 1},
        {"no calving on the birth date", u"Bärbel"_s, {}, QDate(2022, 1, 1), 0},
        {"two calving rows of one dam", u"ANNA"_s, {}, QDate(2022, 8, 1), 2},
        {"two animals match", u"Anna"_s, u"DE 03"_s, QDate(2022, 8, 1), 0},
        {"nothing to look for", {}, {}, QDate(2023, 2, 1), 0},
        {"no birth date", u"Bärbel"_s, {}, QDate(), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // An empty result becomes 0, which is no ID in this fixture, so found and not found share
        // one column of the table.
        EXPECT_EQ(SucheMutter(m_dm.TAStammdaten(), c.mutter, c.mutterNr, c.gebDat).value_or(0),
            c.erwartet);
    }
}

TEST_F(FrameStammTierTest, MutterButtonGoesToTheDamOrSaysSo)
{
    laden(5);
    ScriptedResponder boxes;
    // Calf 5 names "bärbel" and was born on the day of Bärbel's second calving, so the page asks
    // to go to animal 1.
    m_seite->MutterClick();
    EXPECT_EQ(m_geheZu, QList<int>{1});
    laden(5);
    m_tier->setValue(u"MUTTER"_s, u"Niemand"_s);
    m_seite->MutterClick(); // saves first, then looks
    EXPECT_EQ(boxes.texts(), QStringList{u"Mutter nicht gefunden!"_s});
    // Still the one entry of the first click: a failed search moves nowhere, yet the changed name
    // has been stored.
    EXPECT_EQ(m_geheZu, QList<int>{1});
    EXPECT_EQ(rows(u"SELECT MUTTER FROM T_STAMMDATEN WHERE ID = 5"_s), QStringList{u"Niemand"_s});
}

TEST_F(FrameStammTierTest, NextHeatMovesByTheBreedsIntervalAndNeverHangs)
{
    // Animal 7 gets a 3 as its last argument where the fixture's other cows take the default; the
    // third case needs a breed with no interval.
    tier(7, u"Ohne"_s, u"DE 07"_s, u"2020-01-01"_s, u"W"_s, u"D"_s, 3);
    struct Case
    {
        const char *name;
        int tier;
        MsgDlgBtn antwort;
        QDate erwartet;
        int meldungen;
    };
    // Today is 15 March 2024 in these tests. From 1 March one interval of 21 days leads to 22
    // March. Without an interval there is nothing to add, so even a Yes keeps the date and a
    // second message follows.
    const Case cases[] = {
        {"moved to the next heat", 1, MsgDlgBtn::Yes, QDate(2024, 3, 22), 1},
        {"kept on No", 1, MsgDlgBtn::No, QDate(2024, 3, 1), 1},
        {"breed without interval", 7, MsgDlgBtn::Yes, QDate(2024, 3, 1), 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        laden(c.tier);
        m_tier->setValue(u"RINDERN"_s, QDate(2024, 3, 1));
        ScriptedResponder boxes;
        // The answer has to be queued before RindernVerlassen() asks, since the question is
        // answered while that call is still running.
        boxes.press(c.antwort);
        m_seite->RindernVerlassen();
        EXPECT_EQ(boxes.texts().value(0),
            u"Nächstes Rindern ist vor heutigem Datum.\n"
            "Soll es auf nächstes Datum geändert werden?"_s);
        EXPECT_EQ(boxes.texts().size(), c.meldungen);
        EXPECT_EQ(m_tier->field(u"RINDERN"_s).asDate(), c.erwartet);
        // Drops the unsaved heat date, so that the next case loads its animal without a pending
        // change.
        m_tier->cancel();
    }
    // A date from today on is not asked about.
    laden(1);
    // Exactly today is the boundary: it does not count as past.
    m_tier->setValue(u"RINDERN"_s, QDate(2024, 3, 15));
    ScriptedResponder boxes;
    m_seite->RindernVerlassen();
    EXPECT_TRUE(boxes.texts().isEmpty());
}

// The delete methods work on the current row of their list, so each step places the cursor with
// gehe() first. Answers are queued one per question, and the four questions are compared together
// at the end.
TEST_F(FrameStammTierTest, DeletingAnInseminationACheckOrACalving)
{
    laden(1);
    ScriptedResponder boxes;
    boxes.press(MsgDlgBtn::No);
    gehe(m_seite->Besamungen(), u"B_DATUM"_s, QDate(2023, 4, 1));
    m_seite->BesamungLoeschen();
    // After No all three inseminations are still there, including the one of 2021 that the list
    // does not show.
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM T_BESAMUNGEN"_s), QStringList{u"3"_s});

    // A pending change of the animal is saved first, which reloads the lists: the row the
    // user chose is still the one deleted.
    m_tier->setValue(u"NAME"_s, u"Bärbel II"_s);
    boxes.press(MsgDlgBtn::Yes);
    gehe(m_seite->Besamungen(), u"B_DATUM"_s, QDate(2023, 5, 1));
    m_seite->BesamungLoeschen();
    EXPECT_EQ(rows(u"SELECT NAME FROM T_STAMMDATEN WHERE ID = 1"_s), QStringList{u"Bärbel II"_s});
    // Committed; the other inseminations keep their numbers.
    EXPECT_EQ(rows(u"SELECT DATUM, NR FROM T_BESAMUNGEN WHERE TIER = 1 ORDER BY DATUM"_s),
        (QStringList{u"01.07.2021|1"_s, u"01.04.2023|1"_s}));
    // A single reload request has been made up to here, and the page's list already matches the
    // database again.
    EXPECT_EQ(m_neuLaden, QList<bool>{true});
    EXPECT_EQ(besamungen(), (QStringList{u"01.04.2023|B"_s, u"20.04.2023|T"_s}));

    boxes.press(MsgDlgBtn::Yes);
    // The list mixes inseminations and checks, and one method deletes both: on a row of type T it
    // removes the record from T_TU and its question names the TU.
    gehe(m_seite->Besamungen(), u"B_DATUM"_s, QDate(2023, 4, 20));
    m_seite->BesamungLoeschen();
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM T_TU"_s), QStringList{u"0"_s});

    boxes.press(MsgDlgBtn::Yes);
    gehe(m_seite->Kalbungen(), u"DATUM"_s, QDate(2021, 5, 1));
    m_seite->KalbungLoeschen();
    // The remaining calving keeps its number 2 although it is now the single record.
    EXPECT_EQ(rows(u"SELECT DATUM, NR FROM T_KALBUNGEN WHERE TIER = 1"_s),
        QStringList{u"01.02.2023|2"_s});
    // The list keeps a row for the first lactation, now without a record.
    EXPECT_EQ(m_seite->Kalbungen().rowCount(), 2);

    EXPECT_EQ(boxes.texts(),
        (QStringList{u"Wollen Sie die Besamung wirklich löschen?"_s,
            u"Wollen Sie die Besamung wirklich löschen?"_s,
            u"Wollen Sie die TU wirklich löschen?"_s,
            u"Wollen Sie die Kalbung wirklich löschen?"_s}));
    // The question opens with No focused, so a careless Return deletes nothing.
    EXPECT_EQ(boxes.shown().value(0).focusedButton(), MsgDlgBtn::No);
}

// The calf is found by its birth date and its dam. No animal was born on 2021-05-01, so that
// calving gives the message, while the one of 2023-02-01 leads to animal 5. The single entry in
// m_geheZu shows that the first attempt went nowhere.
TEST_F(FrameStammTierTest, GoToTheCalfOfACalving)
{
    laden(1);
    ScriptedResponder boxes;
    gehe(m_seite->Kalbungen(), u"DATUM"_s, QDate(2021, 5, 1));
    m_seite->ZumKalbWechseln();
    EXPECT_EQ(boxes.texts(), QStringList{u"Kein Kalb gefunden!"_s});
    gehe(m_seite->Kalbungen(), u"DATUM"_s, QDate(2023, 2, 1));
    m_seite->ZumKalbWechseln();
    EXPECT_EQ(m_geheZu, QList<int>{5});
}

TEST_F(FrameStammTierTest, DryOffDateIsTheDatabasesProposal)
{
    // Written straight to the database before loading, so the page starts from a pregnant cow,
    // whose dry-off date is open.
    exec({u"UPDATE T_STAMMDATEN SET STATUS = 'T' WHERE ID = 1"_s});
    laden(1);
    m_seite->TrockenClick();
    // The expected date is read from the procedure itself, so the test holds no date of its own
    // and follows any change of the procedure's calculation.
    db::Query vorschlag(m_dm.TAStammdaten(), u"SELECT TROCKEN FROM P_GET_TROCKENSTELLEN(1)"_s);
    EXPECT_EQ(m_tier->field(u"TROCKEN"_s).value(), vorschlag.scalar());
    // Without this check the comparison above would also pass if both sides were null.
    EXPECT_TRUE(m_tier->field(u"TROCKEN"_s).asDate().has_value());
    // The proposal is put into the record but not saved; the user can still change or cancel it.
    EXPECT_EQ(m_tier->state(), db::DataSetState::Edit);
}

// Starting from animal 2, the first step goes to 3 and the next finds the end of the selection and
// asks for nothing. With the second argument true the direction turns round: 2, then 1. The three
// recorded targets prove that the step at the end left no entry.
TEST_F(FrameStammTierTest, QuickNextStepsThroughTheSelection)
{
    m_seite->SetSchnellWeiterQuery(
        u"SELECT ID, NAME, NUMMER FROM T_STAMMDATEN WHERE ID IN (1, 2, 3) ORDER BY ID"_s);
    laden(2);
    m_seite->RestoreSchnellWeiter();
    m_seite->SchnellWeiterSchalten(true, false);
    m_seite->SchnellWeiterSchalten(true, false); // at the end: nothing more
    m_seite->SchnellWeiterSchalten(true, true);
    m_seite->SchnellWeiterSchalten(true, true);
    EXPECT_EQ(m_geheZu, (QList<int>{3, 2, 1}));
}

TEST_F(FrameStammTierTest, FarmSiteMoveThroughTheDialogAndTheDataModule)
{
    // The move needs a stay without an end date, which it closes before opening the new one.
    exec({u"INSERT INTO T_STAELLE (TIER, STALL, VON) VALUES (1, 1, '2019-01-10')"_s});
    // Oeffner() is shared by the whole test program, so the function is kept here and put back
    // after the click; otherwise later tests would get the scripted answer.
    const auto vorher = Oeffner().WaehleNeueBetriebsstaette;
    // Stands in for the dialog: it fills date and farm site through the references, and true means
    // confirmed.
    Oeffner().WaehleNeueBetriebsstaette = [](QWidget *, QDate &datum, int &stall) {
        datum = QDate(2023, 1, 1);
        stall = 2;
        return true;
    };
    laden(1);
    m_seite->BetriebwechselnClick();
    Oeffner().WaehleNeueBetriebsstaette = vorher;
    // The old stay ends on the very day the new one begins, and the new one has no end date yet.
    EXPECT_EQ(rows(u"SELECT STALL, VON, BIS FROM T_STAELLE WHERE TIER = 1 ORDER BY VON"_s),
        (QStringList{u"1|10.01.2019|01.01.2023"_s, u"2|01.01.2023|"_s}));
    EXPECT_EQ(m_neuLaden, QList<bool>{true});
}

// StatusGewaehlt(true) is the typed way: the value stays in the record until StatusVerlassen()
// stores it. StatusGewaehlt(false) is the click and stores at once.
TEST_F(FrameStammTierTest, StatusClickedIsSavedAtOnceTypedWhenLeaving)
{
    laden(1);
    m_tier->setValue(u"STATUS"_s, u"T"_s);
    m_seite->StatusGewaehlt(true);
    EXPECT_EQ(rows(u"SELECT STATUS FROM T_STAMMDATEN WHERE ID = 1"_s), QStringList{u"B"_s});
    m_seite->StatusVerlassen();
    EXPECT_EQ(rows(u"SELECT STATUS FROM T_STAMMDATEN WHERE ID = 1"_s), QStringList{u"T"_s});
    m_tier->setValue(u"STATUS"_s, u"N"_s);
    m_seite->StatusGewaehlt(false);
    EXPECT_EQ(rows(u"SELECT STATUS FROM T_STAMMDATEN WHERE ID = 1"_s), QStringList{u"N"_s});

    // A click in the list: the entry's value is written and stored once the list is done.
    TDBAuswahlBox *box = m_seite->StatusBox();
    const int besamt = box->findText(u"besamt"_s);
    // findText() returns -1 for a missing text, and the signal below would then carry no valid
    // entry.
    ASSERT_GE(besamt, 0);
    // Emitted directly, as a choice in the opened list would do; setting the index from code does
    // not send this signal.
    Q_EMIT box->activated(besamt);
    EXPECT_EQ(m_tier->field(u"STATUS"_s).asString(), u"B"_s);
    // The field already holds the new value, but the save is posted to the event loop, so the
    // database is not checked before the loop has run.
    QCoreApplication::processEvents();
    EXPECT_EQ(rows(u"SELECT STATUS FROM T_STAMMDATEN WHERE ID = 1"_s), QStringList{u"B"_s});
    EXPECT_EQ(box->currentText(), u"besamt"_s);
}

TEST_F(FrameStammTierTest, SireIsChosenFromTheBullsOfTheInseminations)
{
    laden(5);
    // Cancel comes first because it must find VATER still empty; after an Ok the field would
    // already be filled.
    for (const bool bestaetigt : {false, true}) {
        SCOPED_TRACE(bestaetigt ? "Ok" : "Abbrechen");
        // Set up before VaterClick(), which blocks while its modal dialog is open. The timer fires
        // inside the dialog's event loop and operates it from there.
        QTimer::singleShot(0, [bestaetigt] {
            auto *wahl = qobject_cast<TfrmStierWahl *>(QApplication::activeModalWidget());
            ASSERT_NE(wahl, nullptr);
            // Searched in lower case, but the field later receives "Zweiter" as the insemination
            // spells it.
            ASSERT_TRUE(wahl->GeheZuStier(u"zweiter"_s, QString()));
            if (bestaetigt)
                wahl->accept();
            else
                wahl->reject();
        });
        m_seite->VaterClick();
        EXPECT_EQ(m_tier->field(u"VATER"_s).asString(), bestaetigt ? u"Zweiter"_s : QString());
    }
    // The inseminations were entered with a bull's name and no number, so the number stays empty,
    // and as with the dry-off date nothing is saved yet.
    EXPECT_EQ(m_tier->field(u"VATERNR"_s).asString(), QString());
    EXPECT_EQ(m_tier->state(), db::DataSetState::Edit);
}

// Follows the enabling rules through to the real controls. The dry-off date needs a calving
// besides the status: cow 1 with T may enter it, while animal 3 with R and no calving may not,
// though her expected calving is shown.
TEST_F(FrameStammTierTest, DryOffAndExpectedCalvingFollowStatusAndCalvings)
{
    struct Case
    {
        const char *name;
        int tier;
        const char *status;
        bool sollKalben;
        bool trocken;
        bool rindern;
    };
    const Case cases[] = {
        {"pregnant cow", 1, "T", true, true, false},
        {"dry heifer without a calving", 3, "R", true, false, false},
        {"inseminated cow", 1, "B", false, false, true},
    };
    // Clara has one calving from SetUp(); without it she counts as a heifer.
    exec({u"DELETE FROM T_KALBUNGEN WHERE TIER = 3"_s});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The status is changed behind the page's back, so laden() has to follow for the controls
        // to be set anew.
        exec({u"UPDATE T_STAMMDATEN SET STATUS = '%1' WHERE ID = %2"_s.arg(QLatin1String(c.status))
                  .arg(c.tier)});
        laden(c.tier);
        EXPECT_EQ(m_seite->SollKalbenLabel()->isEnabled(), c.sollKalben);
        EXPECT_EQ(m_seite->TrockenEdit()->isEnabled(), c.trocken);
        EXPECT_EQ(m_seite->RindernEdit()->isEnabled(), c.rindern);
    }
}

// A typed text that is no date never reaches the record: the save says so, whatever date
// field holds it, and stores nothing.
TEST_F(FrameStammTierTest, ATextThatIsNoDateIsReportedAsSuch)
{
    struct Case
    {
        const char *feld;
        const char *status; // the dry-off date is open to a pregnant cow only
    };
    const Case cases[] = {
        {"GEBDAT", "B"}, {"GEKAUFT", "B"}, {"VERKAUFT", "B"}, {"RINDERN", "B"}, {"TROCKEN", "T"}};
    for (const Case &c : cases) {
        const QString feld = QString::fromLatin1(c.feld);
        SCOPED_TRACE(c.feld);
        exec({u"UPDATE T_STAMMDATEN SET STATUS = '%1', GEKAUFT = '2019-02-01' WHERE ID = 1"_s.arg(
            QLatin1String(c.status))});
        laden(1);
        TDBHVDateEdit *edit = nullptr;
        // The editor is found by the field it is linked to, so the test depends neither on object
        // names nor on the layout.
        for (auto *e : m_seite->findChildren<TDBHVDateEdit *>()) {
            if (e->link().fieldName() == feld)
                edit = e;
        }
        ASSERT_NE(edit, nullptr);
        ASSERT_TRUE(edit->isEnabled());
        // The whole row is kept, which also reveals a save that changed some other column.
        const QStringList vorher = rows(u"SELECT * FROM T_STAMMDATEN WHERE ID = 1"_s);
        // Selecting everything makes the typed text replace a date already shown instead of being
        // added to it.
        edit->selectAll();
        // Complete in form, but February has no 31st day, so a check of the pattern alone would
        // let it through.
        QTest::keyClicks(edit, u"31.02.2022"_s);
        ScriptedResponder boxes;
        EXPECT_FALSE(gelingt([&] { m_seite->TestDaten(); }));
        EXPECT_EQ(boxes.texts(), QStringList{u"Datum ist falsch!"_s});
        EXPECT_EQ(edit->text(), u"31.02.2022"_s) << "kept for the correction";
        EXPECT_EQ(rows(u"SELECT * FROM T_STAMMDATEN WHERE ID = 1"_s), vorher);
        // The refused text must not stay pending when the next case loads the animal again.
        m_tier->cancel();
    }
}

// The trailing blank of "Hof Maier " is dropped, two animals with the same remark give one entry,
// and the entries come sorted. No animal is loaded: the lists are drawn from the whole herd.
TEST_F(FrameStammTierTest, RemarkListsOfferEachRemarkOnce)
{
    exec({u"UPDATE T_STAMMDATEN SET GEKAUFTBEM = 'Hof Maier ' WHERE ID IN (1, 2)"_s,
        u"UPDATE T_STAMMDATEN SET GEKAUFTBEM = 'Auktion' WHERE ID = 3"_s,
        u"UPDATE T_STAMMDATEN SET VERKAUFTBEM = 'Schlachthof' WHERE ID = 5"_s});
    m_seite->UpdatePopup();
    EXPECT_EQ(m_seite->GekauftBemerkungen(), (QStringList{u"Auktion"_s, u"Hof Maier"_s}));
    EXPECT_EQ(m_seite->VerkauftBemerkungen(), QStringList{u"Schlachthof"_s});
}

TEST_F(FrameStammTierTest, NumbersAreKeptInCapitalsAsTyped)
{
    laden(5);
    for (const QString feld : {u"NUMMER"_s, u"MUTTERNR"_s, u"VATERNR"_s}) {
        SCOPED_TRACE(feld.toStdString());
        TDBHVBaseEdit *edit = nullptr;
        for (auto *e : m_seite->findChildren<TDBHVBaseEdit *>()) {
            if (e->link().fieldName() == feld)
                edit = e;
        }
        ASSERT_NE(edit, nullptr);
        // Emptied first, since the calf already has a number.
        edit->clear();
        QTest::keyClicks(edit, u"de 0a1"_s);
        // The record holds the capitals while the cursor is still in the field, so nothing depends
        // on leaving it.
        EXPECT_EQ(m_tier->field(feld).asString(), u"DE 0A1"_s);
        EXPECT_EQ(edit->text(), u"DE 0A1"_s);
    }
}

// The lists and buttons of the page follow the same rules as the plain functions: a bull gets four
// states and two kinds, a female one with status B may get a new insemination or check but no
// calving.
TEST_F(FrameStammTierTest, PageOffersWhatTheAnimalAllows)
{
    tier(8, u"Stier"_s, u"DE 08"_s, u"2022-01-01"_s, u"M"_s, u"Z"_s);
    laden(8);
    QStringList status;
    for (const TDBAuswahlBox::Eintrag &e : m_seite->StatusBox()->eintraege())
        status.append(e.text);
    EXPECT_EQ(status, (QStringList{u"Jungrind"_s, u"Zuchtstier"_s, u"Ochse"_s, u"Masttier"_s}));
    EXPECT_EQ(m_seite->ArtBox()->eintraege().size(), 2);
    EXPECT_EQ(m_seite->StatusBox()->currentText(), u"Zuchtstier"_s);
    // A bull is offered none of the entry dialogs; an inseminated cow inseminations and checks.
    EXPECT_FALSE(m_seite->NeueBesamungButton()->isEnabled());
    EXPECT_FALSE(m_seite->NeueKalbungButton()->isEnabled());
    EXPECT_FALSE(m_seite->NeueTUButton()->isEnabled());
    // Animal 9 has no insemination record; its status B alone opens the two buttons.
    tier(9, u"Kuh"_s, u"DE 09"_s, u"2020-01-01"_s, u"W"_s, u"B"_s);
    laden(9);
    EXPECT_TRUE(m_seite->NeueBesamungButton()->isEnabled());
    EXPECT_FALSE(m_seite->NeueKalbungButton()->isEnabled());
    EXPECT_TRUE(m_seite->NeueTUButton()->isEnabled());
}

} // namespace
