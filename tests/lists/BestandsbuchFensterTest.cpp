// The stock book's windows driven as the farmer would: the list with its struck-out cancelled
// entries and its export, the period dialog and booking one entry or all.
#include "BestandsbuchFixture.h"

#include <controls/GridColumn.h>
#include <controls/HVDateEdit.h>
#include <core/lists/ListenExport.h>
#include <core/mainwindow/Openers.h>
#include <db/DataSet.h>
#include <lists/BestandsbuchOeffner.h>
#include <lists/FBestandsbuch.h>
#include <lists/FListeBestandsbuch.h>

#include <QAction>
#include <QFile>
#include <QMdiArea>
#include <QPushButton>

namespace {

// Drives the windows directly against the database of the base fixture. Window services and the
// export target chooser are shared by the whole program, so each test may replace them and the
// fixture puts them back. Columns are looked up by caption and rows by LID, which keeps the tests
// independent of column and row order.
class BestandsbuchFensterTest : public BestandsbuchFixture
{
protected:
    void SetUp() override
    {
        BestandsbuchFixture::SetUp();
        // Copied before the test body runs, because tests overwrite single entries such as Drucken
        // and Anzeigen in the shared object.
        m_dienste = BestandsbuchDienste();
    }
    void TearDown() override
    {
        // The replaced entries are lambdas that hold references to locals of the test body. Those
        // locals are gone by now, so the lambdas must not stay in the shared object for the next
        // test.
        BestandsbuchDienste() = m_dienste;
        // The chooser set by the export test refers to a local path in the same way, so it is
        // cleared too.
        SetExportZielWahl(nullptr);
        BestandsbuchFixture::TearDown();
    }

    // Compares the whole caption, including its line break, and returns the first match. The
    // result -1 also serves as proof that a column is not shown.
    static int spalte(const THVDBcxGrid &grid, const QString &titel)
    {
        for (int c = 0; c < grid.gridColumnCount(); ++c) {
            if (grid.gridColumn(c).caption == titel)
                return c;
        }
        return -1;
    }
    // Returns the row index in the window's data, or -1 if the entry is not listed. The index is
    // only good until the next reload: booking removes rows, so look it up again after each
    // change.
    static int zeileMit(const TfrmListeBestandsbuch &w, int lid)
    {
        const db::DataSet &ds = w.QDaten();
        for (int r = 0; r < ds.rowCount(); ++r) {
            if (db::toVariant(ds.value(r, ds.fieldIndex("LID"))).toInt() == lid)
                return r;
        }
        return -1;
    }

    TBestandsbuchDienste m_dienste;
};

TEST_F(BestandsbuchFensterTest, ListeZeigtZeitraumMitStatusUndDurchgestrichenenStornos)
{
    QMdiArea bereich;
    TfrmListeBestandsbuch *w = ZeigeListeBestandsbuch(&bereich, {}, kVon, kBis);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "Bestandsbuch (von 01.03.2024 bis 31.03.2024)");
    // Three unbooked entries, one booked and one cancelled. The January entry and the one in state
    // N are left out.
    EXPECT_EQ(w->GetAnzahlZeilen(), 5);
    TBestandsbuchGrid &grid = *w->Liste();

    // Columns as designed: stacked animal text over identities, medicine over document.
    const int tier = spalte(grid, "Anzahl/KNR, Art, Name\nIdentität");
    const int mittel = spalte(grid, "Arzneimittel\nBelegnummer");
    const int datum = spalte(grid, "Datum der\nAnwendung");
    const int wartezeit = spalte(grid, "Wartezeit\nin Tagen");
    ASSERT_GE(tier, 0);
    ASSERT_GE(mittel, 0);
    ASSERT_GE(datum, 0);
    ASSERT_GE(wartezeit, 0);
    // LID is still a field of the data, since zeileMit reads it there; it just must not appear as
    // a column.
    EXPECT_EQ(spalte(grid, "KNR"), -1);
    EXPECT_EQ(spalte(grid, "LID"), -1);
    const int berta = zeileMit(*w, kEinzelJ);
    EXPECT_EQ(grid.cellText(berta, tier), "11, Rind, Berta\nDE 09 000 00001");
    EXPECT_EQ(grid.cellText(berta, mittel), "Penicillin\nR-1");
    EXPECT_EQ(grid.cellText(berta, datum), "01.03.2024\n02.03.2024\n03.03.2024");
    // The two blanks that end each line are part of the cell text.
    EXPECT_EQ(grid.cellText(berta, wartezeit), "M: 5  \nF: 21  ");
    EXPECT_EQ(grid.gridColumn(datum).lines, 5); // the herd has five administrations shown
    EXPECT_EQ(grid.gridColumn(wartezeit).alignment, Qt::AlignRight);

    // Only the cancelled entry is struck out on light red, in every cell.
    const int storno = zeileMit(*w, kEinzelS);
    for (int c = 0; c < grid.gridColumnCount(); ++c) {
        EXPECT_TRUE(grid.cellStyle(storno, c).strikeOut) << c;
        EXPECT_EQ(grid.cellStyle(storno, c).background, QColor(255, 160, 160)) << c;
        EXPECT_FALSE(grid.cellStyle(berta, c).strikeOut) << c;
        EXPECT_FALSE(grid.cellStyle(zeileMit(*w, kEinzelB), c).strikeOut) << c;
    }
    // 1 stands for not booked, 2 for booked and 3 for cancelled.
    EXPECT_EQ(grid.Status(berta), 1);
    EXPECT_EQ(grid.Status(zeileMit(*w, kEinzelB)), 2);
    EXPECT_EQ(grid.Status(storno), 3);

    // The animal of a single-animal entry can be opened; a group's cannot.
    grid.setCurrentSourceRow(berta);
    w->UpdateAktionen();
    EXPECT_TRUE(w->Aktion("actZuTierGehen")->isEnabled());
    grid.setCurrentSourceRow(zeileMit(*w, kHerde));
    w->UpdateAktionen();
    EXPECT_FALSE(w->Aktion("actZuTierGehen")->isEnabled());
    // The browse list of the animal window names the dates as values, not in a local form.
    EXPECT_TRUE(w->TierQuery().contains("P_GET_BESTANDSBUCH(DATE '2024-03-01', DATE '2024-03-31')"))
        << w->TierQuery().toStdString();
    // Running the text proves that it is valid SQL. It yields three rows although the list shows
    // five entries.
    EXPECT_EQ(rows(w->TierQuery()).size(), 3);

    // A reload keeps the focused row by its index.
    grid.setCurrentSourceRow(3);
    w->UpdateListe();
    EXPECT_EQ(grid.currentSourceRow(), 3);

    // Optional picture for looking at by eye: the variable holds the target file, and without it
    // nothing is drawn or saved.
    if (!qgetenv("BESTANDSBUCH_PNG").isEmpty()) {
        bereich.resize(1400, 700);
        bereich.show();
        w->grab().save(QString::fromLocal8Bit(qgetenv("BESTANDSBUCH_PNG")));
    }
}

TEST_F(BestandsbuchFensterTest, LeererZeitraumUndExport)
{
    QMdiArea bereich;
    TfrmListeBestandsbuch *leer
        = ZeigeListeBestandsbuch(&bereich, {}, QDate(2025, 1, 1), QDate(2025, 1, 31));
    // A period without entries still opens a window, with an empty list.
    ASSERT_TRUE(leer);
    EXPECT_EQ(leer->GetAnzahlZeilen(), 0);

    TfrmListeBestandsbuch *w = ZeigeListeBestandsbuch(&bereich, {}, kVon, kBis);
    ASSERT_TRUE(w);
    QTemporaryDir dir;
    const QString datei = dir.filePath("bestandsbuch.csv");
    // Takes the place of asking the user: the target is handed back through the two references,
    // and true means go ahead.
    SetExportZielWahl([&](ExportFormat &format, QString &ziel) {
        format = ExportFormat::CSV;
        ziel = datei;
        return true;
    });
    w->Exportieren();
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString inhalt = QString::fromUtf8(f.readAll());
    // The export splits stacked columns into fields of their own, so "Arzneimittel\nBelegnummer"
    // becomes two. A line break inside one heading becomes a blank, as in "Datum der Anwendung".
    EXPECT_TRUE(inhalt.contains("Anzahl/KNR, Art, Name;Identität;Standort;Arzneimittel;"
                                "Belegnummer;Datum der Anwendung;Art der Verabreichung;"
                                "verabreichte Menge;Wartezeit in Tagen;Anwender;Status"))
        << inhalt.left(400).toStdString();
    EXPECT_TRUE(inhalt.contains("1, Rind;DE 09 000 00003;Stall Süd;Metacam;R-3;06.03.2024;s. c.;"
                                "15 ml;"))
        << inhalt.toStdString();
    // The state is written out in words here, one for each of the three kinds of entry in the
    // period.
    EXPECT_TRUE(inhalt.contains(";Dr. Huber;storniert"));
    EXPECT_TRUE(inhalt.contains(";Dr. Huber;gebucht"));
    EXPECT_TRUE(inhalt.contains(";Dr. Huber;nicht gebucht"));
}

TEST_F(BestandsbuchFensterTest, DialogMerktSichDenZeitraumInRichtigerReihenfolge)
{
    {
        TfrmBestandsbuch dialog;
        EXPECT_FALSE(dialog.VonEdit().date().has_value()); // first use: empty
        // Entered the wrong way round on purpose: from 31.03. to 01.03. The service below must get
        // 01.03. to 31.03.
        dialog.VonEdit().setDate(kBis);
        dialog.BisEdit().setDate(kVon);
        // Both dates start out invalid, so the comparisons after Vorschau also fail if the service
        // is never called.
        QDate von, bis;
        BestandsbuchDienste().Drucken = [&](bool vorschau, const QDate &v, const QDate &b) {
            EXPECT_TRUE(vorschau);
            von = v;
            bis = b;
        };
        dialog.Vorschau();
        EXPECT_EQ(von, kVon);
        EXPECT_EQ(bis, kBis);
        // Closing by reject must not lose the period; the next dialog starts with it, already in
        // the right order.
        dialog.reject();
    }
    TfrmBestandsbuch wieder;
    EXPECT_EQ(wieder.VonEdit().date(), std::optional<QDate>(kVon));
    EXPECT_EQ(wieder.BisEdit().date(), std::optional<QDate>(kBis));
    BestandsbuchDienste().Anzeigen = [&](QWidget *, const QDate &v, const QDate &b) {
        EXPECT_EQ(v, kVon);
        EXPECT_EQ(b, kBis);
    };
    wieder.Anzeigen();
    EXPECT_EQ(wieder.result(), QDialog::Accepted);
}

TEST_F(BestandsbuchFensterTest, AlleBuchenBuchtJedesUngebuchteNachRueckfrage)
{
    TfrmBestandsbuch dialog;
    EXPECT_TRUE(dialog.AlleBuchenKnopf().isEnabled());
    ScriptedResponder antworten;
    // The answer has to be queued first, because the question is asked and answered inside
    // AlleBuchen.
    antworten.press(MsgDlgBtn::No);
    dialog.AlleBuchen();
    ASSERT_EQ(antworten.shown().size(), 1);
    EXPECT_TRUE(antworten.texts().value(0).contains("auch die außerhalb des gewählten Zeitraums"));
    EXPECT_EQ(zustand(kEinzelJ), "J");

    antworten.press(MsgDlgBtn::Yes);
    dialog.AlleBuchen();
    // kJanuar lies outside the March period and is booked as well, just as the question warns.
    // Entries in state N or S stay as they are.
    for (const int lid : {kEinzelJ, kHerde, kFuenf, kJanuar})
        EXPECT_EQ(zustand(lid), "B") << lid;
    EXPECT_EQ(zustand(kEinzelN), "N");
    EXPECT_EQ(zustand(kEinzelS), "S");
    // The open dialog has to notice by itself that nothing is left to book.
    EXPECT_FALSE(dialog.AlleBuchenKnopf().isEnabled());
    EXPECT_FALSE(dialog.EinzelnBuchenKnopf().isEnabled());

    // Opened again with nothing to book: both buttons disabled from the start.
    TfrmBestandsbuch wieder;
    EXPECT_FALSE(wieder.AlleBuchenKnopf().isEnabled());
    EXPECT_FALSE(wieder.EinzelnBuchenKnopf().isEnabled());
}

// A year of a large herd: more unbooked entries than the engine keeps context variables per
// transaction. One statement books them all, and they stay fixed afterwards.
TEST_F(BestandsbuchFensterTest, AlleBuchenBuchtAuchTausendEintraegeUndMehr)
{
    // RDB$TYPES joined with itself only supplies enough rows. Numbering starts at 1, so the new
    // IDs run from 1000 to 2099. An empty result from exec means no error.
    EXPECT_EQ(exec("INSERT INTO T_TIERARZTLEISTUNG (ID, BESTANDSBUCH, STANDORT, ANWENDER, "
                   "ARZNEIMITTEL, WMILCH, WFLEISCH) SELECT FIRST 1100 999 + ROW_NUMBER() OVER (), "
                   "'J', 'Stall', 'Dr. Huber', 'Penicillin', 5, 21 FROM RDB$TYPES A CROSS JOIN "
                   "RDB$TYPES B"),
        "");
    TfrmBestandsbuch dialog;
    ScriptedResponder antworten;
    antworten.press(MsgDlgBtn::Yes);
    dialog.AlleBuchen();
    // 1100 new entries, the four unbooked ones of the fixture and the one already booked make
    // 1105.
    EXPECT_EQ(rows("SELECT BESTANDSBUCH, COUNT(*) FROM T_TIERARZTLEISTUNG GROUP BY BESTANDSBUCH "
                   "ORDER BY BESTANDSBUCH"),
        QStringList({"B|1105", "N|1", "S|1"}));
    EXPECT_FALSE(dialog.AlleBuchenKnopf().isEnabled());
    // 2099 is the last inserted ID. The database itself refuses the change, and exec returns its
    // message.
    EXPECT_TRUE(exec("UPDATE T_TIERARZTLEISTUNG SET ARZNEIMITTEL = 'X' WHERE ID = 2099")
                    .startsWith("Die Behandlung ist im Bestandsbuch gebucht"));
}

TEST_F(BestandsbuchFensterTest, EinzelnBuchen)
{
    TfrmBestandsbuchBuchen w;
    w.LadeZeitraum(kVon, kBis);
    EXPECT_EQ(w.windowTitle(), "Bestandsbuch, buchen");
    ASSERT_EQ(w.GetAnzahlZeilen(), 3); // the J entries of the period
    ASSERT_TRUE(w.BuchenKnopf().isEnabled());

    w.Liste()->setCurrentSourceRow(zeileMit(w, kFuenf));
    // Booking reloads the list, so the entry drops out and three rows become two.
    w.Buchen();
    EXPECT_EQ(zustand(kFuenf), "B");
    EXPECT_EQ(w.GetAnzahlZeilen(), 2);
    EXPECT_EQ(zeileMit(w, kFuenf), -1);

    // Booked elsewhere meanwhile: nothing changes, the farmer is told, the row goes.
    ASSERT_EQ(exec("UPDATE T_TIERARZTLEISTUNG SET BESTANDSBUCH = 'B' WHERE ID = 5"), "");
    // ID 5 is kHerde, taken from J over B to S behind the window's back. The list is not reloaded,
    // so its row can still be chosen.
    ASSERT_EQ(exec("UPDATE T_TIERARZTLEISTUNG SET BESTANDSBUCH = 'S' WHERE ID = 5"), "");
    w.Liste()->setCurrentSourceRow(zeileMit(w, kHerde));
    {
        // Lives only in this block, so it counts just the one message of this attempt.
        ScriptedResponder antworten;
        w.Buchen();
        ASSERT_EQ(antworten.shown().size(), 1);
        EXPECT_TRUE(antworten.texts().value(0).contains("nicht mehr ungebucht"));
    }
    // The cancelled state must survive; booking may change an entry only while it is still
    // unbooked in the database.
    EXPECT_EQ(zustand(kHerde), "S");
    EXPECT_EQ(w.GetAnzahlZeilen(), 1);

    // After one booking and one dropped row only kEinzelJ is left, at index 0.
    w.Liste()->setCurrentSourceRow(0);
    w.Buchen();
    EXPECT_EQ(zustand(kEinzelJ), "B");
    EXPECT_EQ(w.GetAnzahlZeilen(), 0);
    EXPECT_FALSE(w.BuchenKnopf().isEnabled());
    EXPECT_EQ(zustand(kJanuar), "J"); // outside the period
}

TEST_F(BestandsbuchFensterTest, EinzelnBuchenAusserhalbDesZeitraumsIstLeer)
{
    TfrmBestandsbuchBuchen w;
    w.LadeZeitraum(QDate(2024, 2, 1), QDate(2024, 2, 28));
    // Unbooked entries do exist in March, but only those of the loaded period count, for the list
    // and for the button.
    EXPECT_EQ(w.GetAnzahlZeilen(), 0);
    EXPECT_FALSE(w.BuchenKnopf().isEnabled());
}

TEST_F(BestandsbuchFensterTest, HauptfensterOeffnetBeide)
{
    RegistriereBestandsbuchOeffner();
    // Asks only whether an opener is registered for each dialog; no window is opened here.
    EXPECT_TRUE(DialogVorhanden(Dialog::Medikamente));
    EXPECT_TRUE(DialogVorhanden(Dialog::Bestandsbuch));
}

} // namespace
