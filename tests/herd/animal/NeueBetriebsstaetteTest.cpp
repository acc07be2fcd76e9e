/*
 * Drives the dialog that picks a date and a farm site, first on its own and then through the
 * registered opener. Three site rows are inserted before each test, and the ids the dialog returns
 * are compared with the ids of those rows. The expected dates rest on a program date of
 * 15.03.2024. Message boxes are answered and recorded by a ScriptedResponder, which must be in
 * place before OK is clicked.
 */
#include <support/Testumgebung.h>
#include <core/mainwindow/Openers.h>
#include <herd/animal/FNeueBetriebsstaette.h>
#include <herd/HerdOeffner.h>
#include <support/ScriptedResponder.h>

#include <controls/HVDateEdit.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

class NeueBetriebsstaetteTest : public Testumgebung
{
protected:
    void SetUp() override
    {
        Testumgebung::SetUp();
        // The standard site and two more, one with a quote in its name.
        exec({u"INSERT INTO T_BETRIEBSSTAETTEN (ID, BEZEICHNUNG, STANDARD) "
              "VALUES (19, 'Stall', 'T')"_s,
            u"INSERT INTO T_BETRIEBSSTAETTEN (ID, BEZEICHNUNG, STANDARD) "
            "VALUES (20, 'Weide O''Hara', 'F')"_s,
            u"INSERT INTO T_BETRIEBSSTAETTEN (ID, BEZEICHNUNG, STANDARD) "
            "VALUES (21, 'Außenstall', 'F')"_s});
    }
};

TEST_F(NeueBetriebsstaetteTest, StartsWithTodayAndTheStandardSite)
{
    TfrmNeueBetriebsstaette dialog;
    EXPECT_EQ(dialog.windowTitle(), u"Neue Betriebsstätte"_s);
    EXPECT_EQ(dialog.datum(), QDate(2024, 3, 15));
    QStringList namen;
    for (int i = 0; i < dialog.betriebsstaettenBox()->count(); ++i)
        namen.append(dialog.betriebsstaettenBox()->itemText(i));
    // The box is sorted by name, not by id: index 0 is Außenstall (21), 1 is Stall (19), 2 is
    // Weide O'Hara (20). The preselected 19 therefore comes from the STANDARD mark, not from the
    // position.
    EXPECT_EQ(namen, (QStringList{u"Außenstall"_s, u"Stall"_s, u"Weide O'Hara"_s}));
    EXPECT_EQ(dialog.betriebsstaette(), 19);
    dialog.betriebsstaettenBox()->setCurrentIndex(2);
    EXPECT_EQ(dialog.betriebsstaette(), 20);
}

TEST_F(NeueBetriebsstaetteTest, WithoutStandardSiteTheFirstIsChosen)
{
    exec({u"UPDATE T_BETRIEBSSTAETTEN SET STANDARD = 'F'"_s});
    TfrmNeueBetriebsstaette dialog;
    // With no row marked 'T' the first entry by name wins, so 21 (Außenstall) and not the lowest
    // id 19.
    EXPECT_EQ(dialog.betriebsstaette(), 21);
}

TEST_F(NeueBetriebsstaetteTest, OkRefusesEmptyFutureAndWrongDates)
{
    struct Case
    {
        const char *name;
        QString text;
        QString meldung; // empty: accepted
    };
    const Case cases[] = {
        {"tomorrow", u"16.03.2024"_s, u"Das Datum darf nicht in der Zukunft sein!"_s},
        {"empty", u""_s, u"Sie müssen ein Datum angeben!"_s},
        {"no date", u"31.02.2024"_s, u"Datum ist falsch!"_s},
        {"today", u"15.03.2024"_s, {}},
        {"last year", u"01.05.2023"_s, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TfrmNeueBetriebsstaette dialog;
        // Set as text, not as a date, so that an empty entry and the impossible 31.02. reach the
        // check behind OK.
        dialog.datumEdit()->setText(c.text);
        ScriptedResponder boxes;
        dialog.okButton()->click();
        if (c.meldung.isEmpty()) {
            EXPECT_TRUE(boxes.texts().isEmpty());
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
        } else {
            EXPECT_EQ(boxes.texts(), QStringList{c.meldung});
            // The dialog is never shown here; click() runs the check at once, and a refusal leaves
            // result() at its initial Rejected.
            EXPECT_NE(dialog.result(), QDialog::Accepted);
        }
    }
}

TEST_F(NeueBetriebsstaetteTest, OpenerReturnsTheChoiceOnlyWhenConfirmed)
{
    RegistriereHerdOeffner();
    ASSERT_TRUE(Oeffner().WaehleNeueBetriebsstaette);
    for (const bool bestaetigt : {true, false}) {
        SCOPED_TRACE(bestaetigt ? "Ok" : "Abbrechen");
        // Queued before the opener is called, because that call blocks until the dialog closes;
        // the timer fires inside the dialog's own event loop.
        QTimer::singleShot(0, [bestaetigt] {
            auto *dialog
                = qobject_cast<TfrmNeueBetriebsstaette *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->datumEdit()->setText(u"01.02.2024"_s);
            dialog->betriebsstaettenBox()->setCurrentIndex(0);
            if (bestaetigt)
                dialog->okButton()->click();
            else
                dialog->reject();
        });
        // Start values that no choice yields, so a cancelled dialog must leave both outputs
        // untouched: an invalid date and -1.
        QDate datum;
        int stall = -1;
        EXPECT_EQ(Oeffner().WaehleNeueBetriebsstaette(nullptr, datum, stall), bestaetigt);
        EXPECT_EQ(datum, bestaetigt ? QDate(2024, 2, 1) : QDate());
        EXPECT_EQ(stall, bestaetigt ? 21 : -1);
    }
}

} // namespace
