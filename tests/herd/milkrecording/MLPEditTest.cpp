// The milk-recording window and its dialogs on a real database: what the procedure lists, a
// farmer's test day, herd average and cow results entered, edited and deleted, the urea unit,
// quick next, and the reload on CHANGE_MLP.
#include "herd/HerdEreignisFixture.h"

#include <controls/DbFloat.h>
#include <controls/HVcxGrid.h>
#include <herd/milkrecording/FMLPEdit.h>
#include <herd/milkrecording/FMLPEinzelEdit.h>
#include <herd/milkrecording/FMLPHerdeEdit.h>
#include <herd/milkrecording/FMLPPMEdit.h>
#include <herd/animal/FrameStammTierAuswahlBox.h>
#include <herd/milkrecording/MLPDaten.h>
#include <support/SpaltenRegel.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Drives the milk-recording window and its three dialogs as a farmer would, then checks the
// tables, the window's data sets and the grid. Rows are seeded with exec, and the window comes
// from fenster(), which builds it on the first call, so what it should show on opening has to be
// inserted before that. The window hands its dialogs to DialogAusfuehren; a test puts a lambda
// there that fills in the fields, presses OK or rejects, and returns the dialog's result. Message
// boxes are answered and read through boxes.
class MLPEditTest : public HerdEreignisFixture
{
protected:
    // The base fixture runs first because the statements need its database. Cow 10 already exists
    // by then, so she is updated while the others are inserted.
    void SetUp() override
    {
        HerdEreignisFixture::SetUp();
        // Cow 10 (Berta, no cow number) calved in 2023; cow 11 (KNR 7) calved in 2022 and 2024;
        // 12 is a heifer; 13 calved but was sold before the test days.
        exec({u"UPDATE T_STAMMDATEN SET KNR = NULL WHERE ID = 10"_s,
            u"INSERT INTO T_STAMMDATEN (ID, NUMMER, KNR, NAME, GEBDAT, GESCHLECHT, STATUS, "
            "STATUSEXT, RASSE) VALUES (11, 'DE 09 000 00011', 7, 'Alma', '2019-05-01', 'W', "
            "'L', 'N', 2)"_s,
            u"INSERT INTO T_STAMMDATEN (ID, NUMMER, KNR, NAME, GEBDAT, GESCHLECHT, STATUS, "
            "STATUSEXT, RASSE) VALUES (12, 'DE 09 000 00012', 3, 'Cilly', '2023-01-01', 'W', "
            "'J', 'N', 2)"_s,
            u"INSERT INTO T_STAMMDATEN (ID, NUMMER, KNR, NAME, GEBDAT, GESCHLECHT, STATUS, "
            "STATUSEXT, RASSE, VERKAUFT) VALUES (13, 'DE 09 000 00013', 5, 'Dora', "
            "'2018-01-01', 'W', 'A', 'N', 2, '2023-12-01')"_s,
            u"INSERT INTO T_KALBUNGEN (TIER, DATUM, NR, GESCHLECHT) VALUES "
            "(10, '2023-06-01', 2, 'W')"_s,
            u"INSERT INTO T_KALBUNGEN (TIER, DATUM, NR, GESCHLECHT) VALUES "
            "(11, '2022-02-01', 1, 'W')"_s,
            u"INSERT INTO T_KALBUNGEN (TIER, DATUM, NR, GESCHLECHT) VALUES "
            "(11, '2024-01-20', 2, 'M')"_s,
            u"INSERT INTO T_KALBUNGEN (TIER, DATUM, NR, GESCHLECHT) VALUES "
            "(13, '2022-01-01', 1, 'W')"_s});
    }

    void TearDown() override
    {
        // The window goes before the base fixture is torn down. Left to the member's destructor,
        // it would outlive TearDown and whatever the base takes down there.
        m_fenster.reset();
        HerdEreignisFixture::TearDown();
    }

    // Stores the urea setting as 1 for tenths or 0 for whole units. Call it before fenster(), or
    // reset m_fenster afterwards, so that the window is built with the new value.
    void harnstoffInZehnteln(bool zehntel)
    {
        m_einstellungen->StartUpdate();
        m_einstellungen->SetValueInt(sHarnstoffAnzeige, zehntel ? 1 : 0);
        m_einstellungen->EndeUpdate();
    }

    // Berta (10) has results on both days. Alma (11) has only a kind without values on the first
    // day and no row at all on the second, so on day 2 her dialog starts a new row while Berta's
    // edits an existing one.
    void zweiProbemelken()
    {
        exec({u"INSERT INTO T_PROBEMELKEN (ID, NUMMER, DATUM) VALUES (1, 1, '2024-01-10')"_s,
            u"INSERT INTO T_PROBEMELKEN (ID, NUMMER, DATUM) VALUES (2, 2, '2024-02-12')"_s,
            u"INSERT INTO T_PROBEMELKEN_WERTE (TIER, PROBEMELKEN, TYP, MILCH, FETT, EIWEIS, "
            "ZELLZAHL, HARNSTOFF) VALUES (10, 1, '1N', 31.5, 4.12, 3.45, 120, 255)"_s,
            u"INSERT INTO T_PROBEMELKEN_WERTE (TIER, PROBEMELKEN, TYP) VALUES (11, 1, '2T')"_s,
            u"INSERT INTO T_PROBEMELKEN_WERTE (TIER, PROBEMELKEN, TYP, MILCH, HARNSTOFF, LTAGE) "
            "VALUES (10, 2, '1N', 29.0, 210, 256)"_s});
    }

    // Builds the window on first use and returns the same one from then on. After
    // m_fenster.reset() the next call builds a fresh one, and references to the old window are no
    // longer valid.
    TfrmMLPEdit &fenster()
    {
        if (!m_fenster)
            m_fenster = std::make_unique<TfrmMLPEdit>();
        return *m_fenster;
    }

    // The shown texts of the single results' grid: column per row, in grid order.
    QStringList spalte(const QString &name)
    {
        THVDBcxGrid &g = *fenster().EinzelGrid();
        const int c = g.gridColumnIndex(name);
        QStringList texte;
        for (int r = 0; r < g.rowCount(); ++r) {
            // r counts rows as the grid shows them, while cellText wants the row of the data.
            // Without this mapping the texts would come in data order and the sorting checks would
            // prove nothing.
            const int quelle = g.sourceRow(g.model()->index(r, c));
            texte.append(g.cellText(quelle, c));
        }
        return texte;
    }

    // Goes through fenster(), so asking for a button also opens the window if there is none yet.
    bool enabled(const char *knopf)
    {
        return fenster().Knopf(QString::fromLatin1(knopf))->isEnabled();
    }

    std::unique_ptr<TfrmMLPEdit> m_fenster;
};

} // namespace

// Reads the procedure directly, without a window. The A columns carry the result of the preceding
// test day: for Berta 31,5 and 120 from 10 January beside her own 29,0 from 12 February. Her LTAGE
// of 256 equals the days from 1 June 2023 to 12 February 2024.
TEST_F(MLPEditTest, TheProcedureListsTheCowsOfTheTestDayWithTheirLastResultAndCalving)
{
    zweiProbemelken();
    // Tier 12 has not calved and 13 was gone; a result makes an animal show all the same.
    exec({u"INSERT INTO T_PROBEMELKEN_WERTE (TIER, PROBEMELKEN, TYP) VALUES (12, 2, '2A')"_s});
    EXPECT_EQ(rows(u"SELECT TIER, KNRDISPLAY, LKALBUNG, KALBSORT, TYP, MILCH, HARNSTOFF, ATYP, "
                   "AMILCH, AZELLZAHL, LTAGE FROM P_GET_MLP_EINZELWERTE(2) ORDER BY TIER"_s),
        (QStringList{u"10||2 01.06.2023|01.06.2023|1N|29,0|210|1N|31,5|120|256"_s,
            u"11|7|2 20.01.2024|20.01.2024||||2T|||"_s, u"12|3|||2A||||||"_s}));
    // On the first day cow 11 stood in her first lactation; there is no earlier result.
    EXPECT_EQ(rows(u"SELECT TIER, LKALBUNG, ATYP FROM P_GET_MLP_EINZELWERTE(1) ORDER BY TIER"_s),
        (QStringList{u"10|2 01.06.2023|"_s, u"11|1 01.02.2022|"_s}));
    // An unknown test day gives an empty list, not an error.
    EXPECT_TRUE(rows(u"SELECT TIER FROM P_GET_MLP_EINZELWERTE(99)"_s).isEmpty());
}

// One continuous walk in which each step needs the rows left by the one before: test day, herd
// average, cow results, then the deletions back to an empty window.
TEST_F(MLPEditTest, AFarmerEntersEditsAndDeletesATestDayAHerdAverageAndACowsResults)
{
    TfrmMLPEdit &f = fenster();
    EXPECT_TRUE(f.QProbemelken().isEmpty());
    // Without a test day there is nothing to attach a herd average or a result to, so these
    // buttons start disabled.
    EXPECT_FALSE(enabled("HerdeNeu"));
    EXPECT_FALSE(enabled("PMEntfernen"));
    EXPECT_FALSE(enabled("EinzelBearbeiten"));

    // A test day.
    f.DialogAusfuehren = [](QDialog &dialog) {
        // The cast to a reference throws if the window opens some other dialog, so a mix-up ends
        // the test instead of filling in the wrong form.
        auto &pm = dynamic_cast<TfrmMLPPMEdit &>(dialog);
        pm.Daten().setValue(u"NUMMER"_s, 3);
        pm.Daten().setValue(u"DATUM"_s, QDate(2024, 3, 4));
        pm.OkClick();
        return dialog.result();
    };
    f.PMNeu();
    EXPECT_EQ(rows(u"SELECT NUMMER, DATUM FROM T_PROBEMELKEN"_s), QStringList{u"3|04.03.2024"_s});
    EXPECT_EQ(f.QProbemelken().field(u"DATUM"_s).asDate(), QDate(2024, 3, 4));
    EXPECT_TRUE(enabled("HerdeNeu"));
    // Both calved cows stand in the list, without results yet; Alma (KNR 7) first.
    EXPECT_EQ(spalte(u"NAME"_s), (QStringList{u"Alma"_s, u"Berta"_s}));
    // The number 7 is shown padded to three digits, and Berta's NULL stays an empty text instead
    // of becoming 000.
    EXPECT_EQ(spalte(u"KNR"_s), (QStringList{u"007"_s, QString()}));

    // A herd average for a farm number typed in.
    f.DialogAusfuehren = [](QDialog &dialog) {
        auto &h = dynamic_cast<TfrmMLPHerdeEdit &>(dialog);
        EXPECT_EQ(dialog.windowTitle(), u"Neuer Herdendurchschnitt"_s);
        h.BetriebBox()->setEditText(u"091234567"_s);
        h.Daten().setValue(u"MILCH"_s, 9150);
        h.Daten().setValue(u"FETTPRO"_s, 4.15);
        h.OkClick();
        return dialog.result();
    };
    f.HerdeNeu();
    // EIWEISPRO was left untouched in the dialog and has to arrive as NULL, hence nothing after
    // the last bar.
    EXPECT_EQ(rows(u"SELECT BETRIEB, MILCH, FETTPRO, EIWEISPRO FROM T_PROBEMELKEN_HERDE"_s),
        QStringList{u"091234567|9150|4,15|"_s});
    EXPECT_TRUE(enabled("HerdeLoeschen"));

    // Berta's results: a new row of kind 1N, then edited.
    ASSERT_TRUE(f.QEinzelwerte().locate(u"TIER"_s, 10));
    f.DialogAusfuehren = [](QDialog &dialog) {
        auto &e = dynamic_cast<TfrmMLPEinzelEdit &>(dialog);
        EXPECT_EQ(dialog.windowTitle(), u"Berta - DE 09 000 00010 - Einzelwerte bearbeiten"_s);
        // Berta is listed because she has calved, but she has no stored result for this day. The
        // dialog therefore inserts, with the kind already set to 1N.
        EXPECT_EQ(e.Daten().state(), db::DataSetState::Insert);
        EXPECT_EQ(e.Daten().field(u"TYP"_s).asString(), u"1N"_s);
        e.Daten().setValue(u"MILCH"_s, 28.4);
        e.Daten().setValue(u"ZELLZAHL"_s, 95);
        e.OkClick();
        return dialog.result();
    };
    f.EinzelBearbeiten();
    EXPECT_EQ(rows(u"SELECT TIER, TYP, MILCH, ZELLZAHL FROM T_PROBEMELKEN_WERTE"_s),
        QStringList{u"10|1N|28,4|95"_s});
    // The next EinzelBearbeiten works on the current row without a new locate, so saving must not
    // move the list back to Alma in the first row.
    EXPECT_EQ(f.QEinzelwerte().field(u"TIER"_s).asInt(0), 10); // still on Berta
    f.DialogAusfuehren = [](QDialog &dialog) {
        auto &e = dynamic_cast<TfrmMLPEinzelEdit &>(dialog);
        // The same call now finds the stored row and edits it; a second insert would show up as an
        // extra line in the check below.
        EXPECT_EQ(e.Daten().state(), db::DataSetState::Edit);
        e.Daten().setValue(u"TYP"_s, u"2T"_s);
        e.Daten().setNull(u"MILCH"_s);
        e.OkClick();
        return dialog.result();
    };
    f.EinzelBearbeiten();
    EXPECT_EQ(
        rows(u"SELECT TIER, TYP, MILCH FROM T_PROBEMELKEN_WERTE"_s), QStringList{u"10|2T|"_s});

    // Deleting: the herd average, then (after a No) the test day with everything in it.
    f.HerdeLoeschen();
    // No Yes was prepared for this first box, so the question is asked and the row stays. Each
    // deletion that should go through gets its own press beforehand.
    EXPECT_EQ(boxes.texts().last(), u"Wollen Sie wirklich diesen Herdendurchschnitt löschen?"_s);
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM T_PROBEMELKEN_HERDE"_s), QStringList{u"1"_s});
    boxes.press(MsgDlgBtn::Yes);
    f.HerdeLoeschen();
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM T_PROBEMELKEN_HERDE"_s), QStringList{u"0"_s});
    boxes.press(MsgDlgBtn::Yes);
    f.PMEntfernen();
    EXPECT_EQ(boxes.texts().last(),
        u"Wollen Sie wirklich dieses Probemelken mit allen Werten löschen?"_s);
    // RDB$DATABASE is Firebird's table with exactly one row, so the query returns a single sum. It
    // is 0 only if both tables are empty, which shows that Berta's result went with its test day.
    EXPECT_EQ(rows(u"SELECT (SELECT COUNT(*) FROM T_PROBEMELKEN) + "
                   "(SELECT COUNT(*) FROM T_PROBEMELKEN_WERTE) FROM RDB$DATABASE"_s),
        QStringList{u"0"_s});
    EXPECT_TRUE(f.QProbemelken().isEmpty());
    EXPECT_TRUE(f.QEinzelwerte().isEmpty());
    EXPECT_FALSE(enabled("HerdeNeu"));
}

// Uses the dialogs directly, without the window, so DialogAusfuehren plays no part. The seeded
// average for 0911 on test day 2 is what the second case collides with.
TEST_F(MLPEditTest, RefusedPostsShowTheDatabaseTextAndKeepTheDialogOpen)
{
    zweiProbemelken();
    exec({u"INSERT INTO T_PROBEMELKEN_HERDE (PROBEMELKEN, BETRIEB) VALUES (2, '0911')"_s});
    struct Fall
    {
        const char *name;
        QString betrieb;
        QString text;
    };
    for (const Fall &fall :
        {Fall{"ohne Betriebsnummer", {}, u"Sie müssen die Betriebsnummer angeben."_s},
            Fall{"zweimal derselbe Betrieb", u"0911"_s,
                u"Für diese Betriebsnummer gibt es an diesem Probemelken schon einen "
                "Herdendurchschnitt."_s}}) {
        SCOPED_TRACE(fall.name);
        TfrmMLPHerdeEdit dialog;
        dialog.Init();
        // One entry in both rounds: 0911 from the seeded row. The refused post of the first round
        // must not add another.
        EXPECT_EQ(dialog.BetriebBox()->count(), 1); // the numbers used so far
        dialog.Neu(2);
        dialog.BetriebBox()->setEditText(fall.betrieb);
        dialog.Daten().setValue(u"MILCH"_s, 100);
        EXPECT_FALSE(gelingt([&] { dialog.OkClick(); }));
        EXPECT_EQ(boxes.texts().last(), fall.text);
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        // Still in Insert after the refusal, so the entered values are kept and OK can be pressed
        // again once the number is corrected.
        EXPECT_EQ(dialog.Daten().state(), db::DataSetState::Insert);
    }
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM T_PROBEMELKEN_HERDE"_s), QStringList{u"1"_s});

    // Neither a number nor a date is filled in here; the missing date is what gets reported.
    TfrmMLPPMEdit pm;
    pm.Neu();
    EXPECT_FALSE(gelingt([&] { pm.OkClick(); }));
    EXPECT_EQ(boxes.texts().last(), u"Datum muß eingegeben werden!"_s);
}

// Display and typing follow the setting while the stored unit stays the same: with tenths on, a
// stored 210 reads 21,0, and a typed 25,5 is stored as 255.
TEST_F(MLPEditTest, UreaIsShownInTenthsOrWholeUnitsAsTheSettingSays)
{
    zweiProbemelken();
    struct Fall
    {
        bool zehntel;
        QString grid; // Berta's stored 210 on the second day
        QString dialog;
        QString getippt;
        QString gespeichert;
    };
    for (const Fall &fall : {Fall{false, u"210"_s, u"210"_s, u"255"_s, u"255"_s},
             Fall{true, u"21,0"_s, u"21,0"_s, u"25,5"_s, u"255"_s}}) {
        SCOPED_TRACE(fall.zehntel ? "Zehntel" : "ganz");
        harnstoffInZehnteln(fall.zehntel);
        // The setting has just changed, so the window of the previous round is dropped and
        // fenster() builds one that reads the new value.
        m_fenster.reset();
        TfrmMLPEdit &f = fenster();
        ASSERT_EQ(f.QProbemelken().field(u"ID"_s).asInt(0), 2); // the newest is current
        ASSERT_TRUE(f.QEinzelwerte().locate(u"TIER"_s, 10));
        // cellText takes a data row, so the data set's current row can be passed as it is,
        // whatever order the grid shows.
        EXPECT_EQ(f.EinzelGrid()->cellText(f.QEinzelwerte().currentRow(),
                      f.EinzelGrid()->gridColumnIndex(u"HARNDISPLAY"_s)),
            fall.grid);
        f.DialogAusfuehren = [&fall](QDialog &dialog) {
            auto &e = dynamic_cast<TfrmMLPEinzelEdit &>(dialog);
            auto *harnstoff = qobject_cast<TDBFloatEdit *>(e.Feld(u"HARNSTOFF"_s));
            EXPECT_EQ(harnstoff->text(), fall.dialog);
            // As the user types it.
            harnstoff->setFocus();
            // Selecting the old text makes the typed number replace it; otherwise the keys would
            // be added to what is already there.
            harnstoff->selectAll();
            QTest::keyClicks(harnstoff, fall.getippt);
            e.OkClick();
            return dialog.result();
        };
        f.EinzelBearbeiten();
        EXPECT_EQ(rows(u"SELECT HARNSTOFF FROM T_PROBEMELKEN_WERTE WHERE TIER = 10 AND "
                       "PROBEMELKEN = 2"_s),
            QStringList{fall.gespeichert});
        // Puts 210 back for the next round, which would otherwise open on the 255 just saved and
        // show 25,5 instead of 21,0.
        exec({u"UPDATE T_PROBEMELKEN_WERTE SET HARNSTOFF = 210 WHERE TIER = 10 AND "
              "PROBEMELKEN = 2"_s});
    }
}

TEST_F(MLPEditTest, TheGridPaintsKindsWithoutValuesAndSortsCowsWithoutNumberLast)
{
    zweiProbemelken();
    TfrmMLPEdit &f = fenster();
    // Alma was dry on the first day: her old values are the text across the band.
    EXPECT_EQ(MLPArtUeberdeckung(u"2T"_s), u"--   --   trocken   --   --"_s);
    // A kind that comes with values has no covering text, so its figures stay visible.
    EXPECT_TRUE(MLPArtUeberdeckung(u"1N"_s).isEmpty());
    EXPECT_EQ(spalte(u"NAME"_s), (QStringList{u"Alma"_s, u"Berta"_s}));
    THVDBcxGrid &g = *f.EinzelGrid();
    // The list already starts as Alma, Berta. Sorting downwards first gives the upward sort
    // something to do, so the check cannot pass merely because nothing happened.
    g.sortByColumn(g.gridColumnIndex(u"KNR"_s), Qt::DescendingOrder);
    g.sortByColumn(g.gridColumnIndex(u"KNR"_s), Qt::AscendingOrder);
    EXPECT_EQ(spalte(u"NAME"_s), (QStringList{u"Alma"_s, u"Berta"_s}));
    // Both cows show calving number 2, so the date decides: Berta's 1 June 2023 comes before
    // Alma's 20 January 2024.
    g.sortByColumn(g.gridColumnIndex(u"LKALBUNG"_s), Qt::AscendingOrder);
    EXPECT_EQ(spalte(u"NAME"_s), (QStringList{u"Berta"_s, u"Alma"_s}));
    // The sort key is the Julian day of the date behind the calving number, here 2460330. Text
    // without a date gives 0, which lies below the key of any date that occurs here.
    EXPECT_EQ(LKalbungSortierung(u"2 20.01.2024"_s), QDate(2024, 1, 20).toJulianDay());
    EXPECT_EQ(LKalbungSortierung(u"kein Datum"_s), 0);
}

// All moves happen inside a single dialog call. Alma has no row on day 2 and Berta has one, so
// stepping from one to the other also takes the dialog from inserting to editing.
TEST_F(MLPEditTest, QuickNextSavesEachCowAndStopsAtTheEndOfTheList)
{
    zweiProbemelken();
    TfrmMLPEdit &f = fenster();
    ASSERT_TRUE(f.QEinzelwerte().locate(u"TIER"_s, 11)); // Alma, first row, no result yet
    f.DialogAusfuehren = [this](QDialog &dialog) {
        auto &e = dynamic_cast<TfrmMLPEinzelEdit &>(dialog);
        e.Daten().setValue(u"MILCH"_s, 40.0);
        e.SchnellWeiter(true);
        EXPECT_EQ(e.Tier, 10);
        EXPECT_EQ(e.Daten().state(), db::DataSetState::Edit); // Berta has a result
        e.Daten().setValue(u"MILCH"_s, 30.5);
        // There is no cow after Berta: the message appears and the dialog stays on her instead of
        // starting again at the top.
        e.SchnellWeiter(true);
        EXPECT_EQ(boxes.texts().last(), u"Sie sind am Ende der Liste"_s);
        EXPECT_EQ(e.Tier, 10);
        e.SchnellWeiter(false);
        EXPECT_EQ(e.Tier, 11);
        // The dialog is closed without OK, so the 40,0 and 30,5 found in the table afterwards can
        // only have been saved by the moves.
        dialog.reject();
        return dialog.result();
    };
    f.EinzelBearbeiten();
    EXPECT_EQ(rows(u"SELECT TIER, MILCH FROM T_PROBEMELKEN_WERTE WHERE PROBEMELKEN = 2 "
                   "ORDER BY TIER"_s),
        (QStringList{u"10|30,5"_s, u"11|40,0"_s}));
}

// Test days, herd averages and the cows' results keep every title, date and ear tag whole in
// their own column widths, measured with the grid's fonts.
TEST_F(MLPEditTest, TheGridsHoldDatesEarTagsAndTitlesWhole)
{
    const QList<THVDBcxGrid *> grids = fenster().findChildren<THVDBcxGrid *>();
    // The fixed count keeps the loop from passing unnoticed over an empty list, and makes a newly
    // added grid stand out.
    ASSERT_EQ(grids.size(), 3);
    for (const THVDBcxGrid *g : grids) {
        SCOPED_TRACE(g->emptyText().toStdString());
        EXPECT_EQ(spaltenregel::geschnitten(*g), QStringList());
    }
}

TEST_F(MLPEditTest, TheWindowFollowsChangesOfAnotherSeat)
{
    TfrmMLPEdit &f = fenster();
    // The spy has to listen before the insert, or a signal that arrives early would be missed.
    QSignalSpy aenderung(&m_dm, &TDM::MLPChange);
    exec({u"INSERT INTO T_PROBEMELKEN (ID, NUMMER, DATUM) VALUES (5, 1, '2024-03-01')"_s});
    // The signal may already have come while exec ran. Waiting alone would then hold out for a
    // second one and fail after ten seconds.
    ASSERT_TRUE(aenderung.count() > 0 || aenderung.wait(10000));
    EXPECT_EQ(f.QProbemelken().rowCount(), 1);
    EXPECT_TRUE(enabled("HerdeNeu"));
    // Forgets the first signal, so that the next check waits for the change made by the new
    // result.
    aenderung.clear();
    exec({u"INSERT INTO T_PROBEMELKEN_WERTE (TIER, PROBEMELKEN, MILCH) VALUES (10, 5, 22.2)"_s});
    ASSERT_TRUE(aenderung.count() > 0 || aenderung.wait(10000));
    ASSERT_TRUE(f.QEinzelwerte().locate(u"TIER"_s, 10));
    EXPECT_EQ(f.QEinzelwerte().field(u"MILCH"_s).asString(), u"22,2"_s);
}

// Pictures of the window and its dialogs for a look by eye: only when HV_BOVARO_BILDER names a
// folder (run under xvfb-run with QT_QPA_PLATFORM=xcb).
TEST_F(MLPEditTest, Bildschirmfotos)
{
    const QString ordner = qEnvironmentVariable("HV_BOVARO_BILDER");
    // The skip leaves the test at once, before any rows are seeded or a window is opened.
    if (ordner.isEmpty())
        GTEST_SKIP() << "HV_BOVARO_BILDER not set";
    zweiProbemelken();
    harnstoffInZehnteln(true);
    // The herd average gives HerdeBearbeiten a row to open, and Alma's 2K row without figures
    // stands beside Berta's with figures in the picture.
    exec({u"INSERT INTO T_PROBEMELKEN_HERDE (PROBEMELKEN, BETRIEB, MILCH, FETTKG, FETTPRO, "
          "EIWEISKG, EIWEISPRO) VALUES (2, '091234567', 9150, 380, 4.15, 320, 3.50)"_s,
        u"INSERT INTO T_PROBEMELKEN_WERTE (TIER, PROBEMELKEN, TYP) VALUES (11, 2, '2K')"_s});
    TfrmMLPEdit &f = fenster();
    f.show();
    // Lets the pending layout and paint events run, so that the picture shows the finished window.
    QApplication::processEvents();
    f.grab().save(ordner + u"/mlp-fenster.png"_s);
    // One hook serves all three dialogs: the class name keeps their files apart, and reject leaves
    // the data as seeded.
    f.DialogAusfuehren = [&ordner](QDialog &dialog) {
        dialog.show();
        QApplication::processEvents();
        dialog.grab().save(ordner + u"/mlp-"_s + dialog.metaObject()->className() + u".png"_s);
        dialog.reject();
        return dialog.result();
    };
    f.PMBearbeiten();
    f.HerdeBearbeiten();
    ASSERT_TRUE(f.QEinzelwerte().locate(u"TIER"_s, 10));
    f.EinzelBearbeiten();
}
