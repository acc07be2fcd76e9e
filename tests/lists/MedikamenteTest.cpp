// The medicine dialog's edit cycle: new, save, show again, the undo questions, search, delete.
#include "BestandsbuchFixture.h"

#include <controls/DBHVBaseEdit.h>
#include <controls/DBVoCheckbox.h>
#include <controls/DbFloat.h>
#include <controls/HVFilterEdit.h>
#include <controls/HVcxGrid.h>
#include <controls/SilentAbort.h>
#include <db/DataSet.h>
#include <lists/FMedikamente.h>
#include <support/SpaltenRegel.h>

#include <QApplication>
#include <QGroupBox>
#include <QTest>

namespace {

// Drives the medicine dialog as a user would, with key presses, clicks and scripted answers to its
// message boxes, and then compares three things: the edits, the state of the data set and the rows
// in T_MEDIKAMENTE. Answers must be queued before the action that asks, because the dialog's
// questions come up inside the call. A save that ends in a question leaves by SilentAbort, which
// lauf() catches; a conflict with another seat arrives as db::Error and is caught by the test
// itself.
class MedikamenteTest : public BestandsbuchFixture
{
protected:
    // Types into an edit as the farmer does (the field follows the text).
    static void tippe(QLineEdit &edit, const QString &text)
    {
        // Selecting everything first makes the typed text replace the old value instead of adding
        // to it.
        edit.setFocus();
        edit.selectAll();
        QTest::keyClicks(&edit, text);
    }
    static void zeige(QWidget &w)
    {
        w.show();
        w.activateWindow();
        // Needed by tests that look at the focus widget, which exists only in an active window. A
        // failed ASSERT leaves this helper but not the calling test.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    // SilentAbort means the dialog has already told the user and just ends the action, so it is
    // swallowed. Other exceptions pass through and fail the test.
    static void lauf(const std::function<void()> &aktion)
    {
        try {
            aktion();
        } catch (const SilentAbort &) {
        }
    }
    // Reads in a transaction of its own, so it shows what has been committed and not what is
    // merely typed. Sorting by name keeps the expected lists stable.
    QStringList medikamente()
    {
        return rows("SELECT BEZEICHNUNG, WMILCH, WMILCHKALB, WFLEISCH, ANZEIGEN FROM T_MEDIKAMENTE "
                    "ORDER BY BEZEICHNUNG");
    }
};

TEST_F(MedikamenteTest, NeuesMedikamentWirdGespeichertUndWiederGezeigt)
{
    {
        // The inner block destroys this dialog before the second one opens, so that one has to
        // load its data from the database.
        TfrmMedikamente dialog;
        zeige(dialog);
        EXPECT_EQ(dialog.GListe().title(), "0 Medikament(e)");
        EXPECT_EQ(dialog.Liste().rowCount(), 0);
        dialog.NeuesMedikament();
        // A new record puts the cursor into the name and starts as visible.
        EXPECT_EQ(dialog.QMedikamente().state(), db::DataSetState::Insert);
        EXPECT_EQ(QApplication::focusWidget(), &dialog.Bezeichnung());
        EXPECT_EQ(dialog.Anzeigen().isChecked(), true);
        tippe(dialog.Bezeichnung(), "Penicillin G");
        tippe(dialog.WMilch(), "5");
        tippe(dialog.WMilchKalb(), "7");
        tippe(dialog.WFleisch(), "21");
        dialog.SpeichereDatensatz();
        // Committed at once: another connection sees it.
        EXPECT_EQ(medikamente(), QStringList{"Penicillin G|5|7|21|T"});
        EXPECT_EQ(dialog.GListe().title(), "1 Medikament(e)");

        dialog.NeuesMedikament();
        tippe(dialog.Bezeichnung(), "Metacam");
        // The box starts checked, so one click makes the medicine hidden: F in the row below. The
        // two waiting times left untouched are stored as 0.
        dialog.Anzeigen().click();
        tippe(dialog.WFleisch(), "15");
        // Saves a picture of the dialog if the environment variable names a file; otherwise
        // nothing happens.
        if (!qgetenv("MEDIKAMENTE_PNG").isEmpty())
            dialog.grab().save(QString::fromLocal8Bit(qgetenv("MEDIKAMENTE_PNG")));
        dialog.accept(); // closing saves
    }
    EXPECT_EQ(medikamente(), QStringList({"Metacam|0|0|15|F", "Penicillin G|5|7|21|T"}));
    // Only visible medicines are offered to the treatment entry.
    EXPECT_EQ(rows("SELECT BEZEICHNUNG FROM V_MEDIKAMENTE"), QStringList{"Penicillin G"});

    TfrmMedikamente wieder;
    EXPECT_EQ(wieder.GListe().title(), "2 Medikament(e)");
    // The list's first row is shown: Metacam; then Penicillin chosen in the list.
    EXPECT_EQ(wieder.Bezeichnung().text(), "Metacam");
    // Rows count from 0, so this is the second by name. Moving the list's row does not fill the
    // edits by itself here; ZeigeListenZeile() does that.
    wieder.QListe().setCurrentRow(1);
    wieder.ZeigeListenZeile();
    EXPECT_EQ(wieder.Bezeichnung().text(), "Penicillin G");
    EXPECT_EQ(wieder.WMilchKalb().text(), "7");
}

TEST_F(MedikamenteTest, NeuesOhneNameFragtNachVerwerfen)
{
    TfrmMedikamente dialog;
    zeige(dialog);
    dialog.NeuesMedikament();
    tippe(dialog.WMilch(), "3");
    ScriptedResponder antworten;
    // "No" declines to discard: the record stays in Insert with the cursor back in the empty name,
    // and nothing is stored.
    antworten.press(MsgDlgBtn::No);
    lauf([&] { dialog.SpeichereDatensatz(); });
    ASSERT_EQ(antworten.shown().size(), 1);
    EXPECT_EQ(antworten.texts().value(0),
        "Sie müssen eine Bezeichnung für das Medikament eingeben.\n\nWollen Sie die Bearbeitung "
        "des neuen Medikaments rückgängig machen?\nDie eingegebenen Daten werden dann nicht "
        "gespeichert!");
    EXPECT_EQ(dialog.QMedikamente().state(), db::DataSetState::Insert);
    EXPECT_EQ(QApplication::focusWidget(), &dialog.Bezeichnung());
    EXPECT_TRUE(medikamente().isEmpty());

    // "Ja" discards it; closing then works without a further question.
    antworten.press(MsgDlgBtn::Yes);
    lauf([&] { dialog.SpeichereDatensatz(); });
    EXPECT_NE(dialog.QMedikamente().state(), db::DataSetState::Insert);
    // After the discard there is no open edit, so closing asks nothing and the count of shown
    // boxes stays at 2.
    dialog.reject();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(antworten.shown().size(), 2);
    EXPECT_TRUE(medikamente().isEmpty());
}

TEST_F(MedikamenteTest, LeererNameBeimBearbeitenBietetRueckgaengig)
{
    exec("INSERT INTO T_MEDIKAMENTE (BEZEICHNUNG, WMILCH, WFLEISCH) VALUES ('Oxytocin', 0, 0)");
    TfrmMedikamente dialog;
    dialog.show();
    ASSERT_EQ(dialog.Bezeichnung().text(), "Oxytocin");
    dialog.Bezeichnung().setFocus();
    dialog.Bezeichnung().selectAll();
    // Backspace on the selected text empties the name and puts the record into Edit.
    QTest::keyClick(&dialog.Bezeichnung(), Qt::Key_Backspace);
    ScriptedResponder antworten;
    antworten.press(MsgDlgBtn::OK); // keep editing
    lauf([&] { dialog.SpeichereDatensatz(); });
    ASSERT_EQ(antworten.shown().size(), 1);
    EXPECT_TRUE(antworten.texts().value(0).startsWith(
        "Sie müssen eine Bezeichnung für das Medikament eingeben.\n\nDrücken Sie auf Rückgängig"));
    EXPECT_EQ(dialog.QMedikamente().state(), db::DataSetState::Edit);

    // Two boxes follow each other in one save: the message, answered with undo, and then the
    // confirmation. With the earlier box that makes three, and the confirmation has index 2.
    antworten.press(MsgDlgBtn::Abort); // "Rückgängig"
    antworten.press(MsgDlgBtn::Yes);
    lauf([&] { dialog.SpeichereDatensatz(); });
    EXPECT_EQ(antworten.shown().size(), 3);
    EXPECT_TRUE(antworten.texts().value(2).startsWith(
        "Wollen Sie wirklich die Bearbeitung des Medikaments rückgängig machen?"));
    EXPECT_EQ(dialog.QMedikamente().state(), db::DataSetState::Browse);
    EXPECT_EQ(dialog.Bezeichnung().text(), "Oxytocin");
    // The stored row never changed. WMILCHKALB 0 and ANZEIGEN T were not given in the INSERT, so
    // they are filled in as defaults.
    EXPECT_EQ(medikamente(), QStringList{"Oxytocin|0|0|0|T"});
}

TEST_F(MedikamenteTest, SucheOhneGrossKleinUndLeerzeichen)
{
    for (const char *name : {"PENICILLIN G", "Metacam", "Oxy tocin"})
        exec("INSERT INTO T_MEDIKAMENTE (BEZEICHNUNG, WMILCH, WFLEISCH) VALUES (:N, 0, 0)",
            {{"N", QString::fromUtf8(name)}});
    TfrmMedikamente dialog;
    dialog.show();
    dialog.Suche().setFocus();
    // Blanks and case are ignored on both sides: "peni cil" finds PENICILLIN G, and further down
    // "XYTOC" finds "Oxy tocin", in the middle of the name and across its blank.
    QTest::keyClicks(&dialog.Suche(), "peni cil");
    ASSERT_EQ(dialog.QListe().rowCount(), 1);
    EXPECT_EQ(dialog.QListe().field("BEZEICHNUNG").asString(), "PENICILLIN G");
    // Typing narrows the list; Return takes the hit into the edits.
    QTest::keyClick(&dialog.Suche(), Qt::Key_Return);
    EXPECT_EQ(dialog.Bezeichnung().text(), "PENICILLIN G");
    dialog.Suche().selectAll();
    QTest::keyClicks(&dialog.Suche(), "XYTOC");
    ASSERT_EQ(dialog.QListe().rowCount(), 1);
    EXPECT_EQ(dialog.QListe().field("BEZEICHNUNG").asString(), "Oxy tocin");
}

TEST_F(MedikamenteTest, LoeschenDesEinzigenLeertDieListe)
{
    exec("INSERT INTO T_MEDIKAMENTE (BEZEICHNUNG, WMILCH, WFLEISCH) VALUES ('Oxytocin', 0, 0)");
    TfrmMedikamente dialog;
    dialog.show();
    ScriptedResponder antworten;
    antworten.press(MsgDlgBtn::Yes);
    dialog.MedikamentLoeschen();
    EXPECT_EQ(antworten.texts(), QStringList{"Wollen Sie das Medikament wirklich löschen?"});
    // With the last record gone, the count in the title and the grid must both fall to zero.
    EXPECT_EQ(dialog.GListe().title(), "0 Medikament(e)");
    EXPECT_EQ(dialog.Liste().rowCount(), 0);
    EXPECT_TRUE(medikamente().isEmpty());
    // A new one can be entered right away.
    dialog.NeuesMedikament();
    tippe(dialog.Bezeichnung(), "Calcium");
    dialog.SpeichereDatensatz();
    EXPECT_EQ(medikamente(), QStringList{"Calcium|0|0|0|T"});
}

// Another seat changes the medicine while it is shown here: the farmer's save keeps that
// seat's values; where both changed the same value he is told once, sees the stored row with
// his entry kept, and his second save stores it.
TEST_F(MedikamenteTest, EinAndererArbeitsplatzBehaeltSeineAenderung)
{
    exec("INSERT INTO T_MEDIKAMENTE (BEZEICHNUNG, WMILCH, WFLEISCH) VALUES ('Oxytocin', 0, 0)");
    TfrmMedikamente dialog;
    zeige(dialog);
    ASSERT_EQ(dialog.Bezeichnung().text(), "Oxytocin");
    // No WHERE is needed, as the table holds a single row.
    exec("UPDATE T_MEDIKAMENTE SET WFLEISCH = 28, WMILCHKALB = 2"); // the other seat, committed
    tippe(dialog.WMilch(), "3");
    dialog.SpeichereDatensatz();
    // The two seats changed different fields, so the save merges them: 3 from here, 2 and 28 from
    // there.
    EXPECT_EQ(medikamente(), QStringList{"Oxytocin|3|2|28|T"});
    // After saving, the edit shows the other seat's value and not the one loaded at the start.
    EXPECT_EQ(dialog.WFleisch().text(), "28");

    // Now both change WMILCH, to 4 there and to 5 here, while the new name is changed there alone.
    exec("UPDATE T_MEDIKAMENTE SET WMILCH = 4, BEZEICHNUNG = 'Oxytocin 10'");
    tippe(dialog.WMilch(), "5");
    try {
        dialog.SpeichereDatensatz();
        // Reached only when the save raises no error, which would mean the other seat's 4 was
        // overwritten without a word.
        FAIL() << "both seats changed the waiting time";
    } catch (const db::Error &e) {
        EXPECT_TRUE(e.message().startsWith(
            "Der Datensatz wurde inzwischen an einem anderen Arbeitsplatz geändert."))
            << e.message().toStdString();
    }
    // The refused save wrote nothing. The record stays in Edit with the typed 5, and the untouched
    // name is refreshed from the stored row.
    EXPECT_EQ(medikamente(), QStringList{"Oxytocin 10|4|2|28|T"});
    EXPECT_EQ(dialog.QMedikamente().state(), db::DataSetState::Edit);
    EXPECT_EQ(dialog.WMilch().text(), "5");
    EXPECT_EQ(dialog.Bezeichnung().text(), "Oxytocin 10");
    // The stored 4 is now known here, so the same entry no longer counts as a conflict. The other
    // seat's name survives this save as well.
    dialog.SpeichereDatensatz();
    EXPECT_EQ(medikamente(), QStringList{"Oxytocin 10|5|2|28|T"});
}

} // namespace

// The medicines' grid holds its titles in its own column widths.
TEST_F(MedikamenteTest, DasGridHaeltSeineTitel)
{
    TfrmMedikamente dialog;
    const QList<THVDBcxGrid *> grids = dialog.findChildren<THVDBcxGrid *>();
    // Checked before first(), which must not be called on an empty list. A second grid in the
    // dialog would need a check of its own.
    ASSERT_EQ(grids.size(), 1);
    // The helper returns the titles that do not fit their columns, so an empty list is the good
    // result and a failure names the cut ones.
    EXPECT_EQ(spaltenregel::geschnitten(*grids.first()), QStringList());
}
