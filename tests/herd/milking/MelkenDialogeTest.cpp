// The milking dialogs on a real database: the gap filler on days with gaps at the start, in
// the middle and at the end of the range, the milk amount and the milking status of a day or
// animal without a row, and the milking page's buttons that open them.
#include "herd/HerdSeitenFixture.h"

#include <herd/milking/FMelkenEdit.h>
#include <herd/milking/FMelkenFuellen.h>
#include <herd/milking/FMelkenStatus.h>
#include <herd/animal/FrameStammMelken.h>
#include <herd/milking/MelkenFuellen.h>

#include <controls/DbFloat.h>
#include <controls/FloatEdit.h>
#include <controls/HVDateEdit.h>
#include <controls/HVcxGrid.h>
#include <controls/SilentAbort.h>
#include <db/DataSet.h>
#include <db/Error.h>
#include <support/FremdeSperre.h>

#include <QCheckBox>
#include <QElapsedTimer>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Operates the dialogs through their controls and then reads the tables back as text, so the
// expectations cover what was stored and not only what a dialog shows. SetUp gives one cow an
// irregular week of milkings, fuelle enters one request into the gap filler, and tage returns the
// cow's days in date order. Where a test calls OkClick directly, an exception reaches the test;
// where it clicks the "Ok" button, the dialog itself has to turn a failure into a message. Dialogs
// are loaded before another seat's change is made, because the tests depend on the dialog holding
// the older values.
class MelkenDialogeTest : public HerdSeitenFixture
{
protected:
    void SetUp() override
    {
        HerdSeitenFixture::SetUp();
        // Gaps: the 1st (no row), the 3rd (no morning), the 4th (no row), the 5th (no
        // evening, a bucket milking in the morning), the 7th (no row).
        melkung("2024-03-02", "10", "10");
        // NULL leaves a row that exists but is only half filled, so the filler has to update it
        // instead of inserting one.
        melkung("2024-03-03", "NULL", "9");
        // MENGE2 and ART2 are left out of the column list: the evening amount stays null, and its
        // kind reads back as N.
        exec({u"INSERT INTO T_MELKEN (TIER, DATUM, MENGE1, ART1) VALUES (1, '2024-03-05', 11, "
              "'E')"_s});
        melkung("2024-03-06", "12", "12");
    }

    // Date|morning|flag|kind|evening|flag|kind per day of the cow.
    QStringList tage()
    {
        // Each row becomes one text joined by "|", with amounts in two decimals and a null as
        // nothing between the bars: an untouched evening of the 5th ends in "||F|N".
        return rows(u"SELECT DATUM, MENGE1, MENGE1_MOD, ART1, MENGE2, MENGE2_MOD, ART2 "
                    "FROM T_MELKEN WHERE TIER = 1 ORDER BY DATUM"_s);
    }

    // Index 1 is the morning and 2 the evening. An amount of nullopt unticks that milking; the 0
    // then put into its field must not be stored.
    static void fuelle(TfrmMelkenFuellen &f, QDate von, QDate bis, std::optional<double> morgen,
        bool eimerMorgen, std::optional<double> abend, bool eimerAbend)
    {
        f.Von()->setDate(von);
        f.Bis()->setDate(bis);
        f.Fuellen(1)->setChecked(bool(morgen));
        f.Menge(1)->setValue(morgen.value_or(0));
        f.Eimer(1)->setChecked(eimerMorgen);
        f.Fuellen(2)->setChecked(bool(abend));
        f.Menge(2)->setValue(abend.value_or(0));
        f.Eimer(2)->setChecked(eimerAbend);
    }
};

TEST_F(MelkenDialogeTest, GapFillerFillsOnlyEmptyAmountsAtStartMiddleAndEnd)
{
    TfrmMelkenFuellen f;
    EXPECT_EQ(f.windowTitle(), u"Lückenfüller");
    // Both ends start on the same day, so a test that wants a longer range has to set them itself.
    EXPECT_EQ(f.Von()->date(), QDate(2024, 3, 15));
    EXPECT_EQ(f.Bis()->date(), QDate(2024, 3, 15));
    f.FTierID = kKuh;
    fuelle(f, {2024, 3, 1}, {2024, 3, 7}, 12.5, false, 10, true);
    f.OkClick();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    // Filled halves carry the flag T and the kind chosen in the dialog, while halves that had an
    // amount keep amount, flag and kind. Seven days thus give three new rows, two completed ones
    // and two left as they were.
    EXPECT_EQ(tage(),
        (QStringList{
            u"01.03.2024|12,50|T|N|10,00|T|E"_s, // start: a new row
            u"02.03.2024|10,00|F|N|10,00|F|N"_s, // complete: untouched
            u"03.03.2024|12,50|T|N|9,00|F|N"_s, // only the missing morning
            u"04.03.2024|12,50|T|N|10,00|T|E"_s, // middle: a new row
            u"05.03.2024|11,00|F|E|10,00|T|E"_s, // the bucket morning stays
            u"06.03.2024|12,00|F|N|12,00|F|N"_s,
            u"07.03.2024|12,50|T|N|10,00|T|E"_s, // end: a new row
        }));
}

TEST_F(MelkenDialogeTest, GapFillerTakesTheRangeEitherWayAndLeavesTheOtherMilkingEmpty)
{
    TfrmMelkenFuellen f;
    f.FTierID = kKuh;
    // The range is entered backwards, from the 5th to the 3rd, and must cover the same three days.
    // The 1st and the 7th lie outside it and get no row; the 5th has its morning already, so
    // nothing changes there.
    fuelle(f, {2024, 3, 5}, {2024, 3, 3}, 7.25, true, std::nullopt, false);
    f.OkClick();
    EXPECT_EQ(tage(),
        (QStringList{u"02.03.2024|10,00|F|N|10,00|F|N"_s, u"03.03.2024|7,25|T|E|9,00|F|N"_s,
            u"04.03.2024|7,25|T|E||F|N"_s, u"05.03.2024|11,00|F|E||F|N"_s,
            u"06.03.2024|12,00|F|N|12,00|F|N"_s}));
}

TEST_F(MelkenDialogeTest, AFailureKeepsNoDayOfTheRange)
{
    // The trigger body names this exception, so it has to exist first.
    exec({u"CREATE EXCEPTION E_TEST_MELKEN 'Test'"_s});
    // The trigger refuses only the 4th, in the middle of the range. Days on either side of it can
    // be written without error, so any that were kept would show up in the comparison below.
    exec({u"CREATE TRIGGER TR_TEST_MELKEN FOR T_MELKEN BEFORE INSERT POSITION 20 AS "
          "BEGIN IF (NEW.DATUM = '2024-03-04') THEN EXCEPTION E_TEST_MELKEN; END"_s});
    const QStringList vorher = tage();
    TfrmMelkenFuellen f;
    f.FTierID = kKuh;
    fuelle(f, {2024, 3, 1}, {2024, 3, 7}, 12.5, false, std::nullopt, false);
    EXPECT_THROW(f.OkClick(), db::Error);
    EXPECT_NE(f.result(), QDialog::Accepted);
    // Storing day by day would leave traces here, such as a new row for the 1st or 12,50 in the
    // morning of the 3rd. The range has to be stored as a whole or not at all.
    EXPECT_EQ(tage(), vorher);
}

TEST_F(MelkenDialogeTest, AWrongDateIsReported)
{
    TfrmMelkenFuellen f;
    f.FTierID = kKuh;
    // Set as text, because a QDate could not carry a day that does not exist.
    f.Bis()->setText(u"31.02."_s);
    EXPECT_THROW(f.OkClick(), SilentAbort);
    // Exactly one message is expected: SilentAbort ends "Ok" without adding a second one.
    EXPECT_EQ(boxes.texts(), QStringList{u"Datum ist falsch!"_s});
}

// Another seat holds the row: "Ok" waits at most the lock time-out, says so, and the dialog
// stays open with what was typed.
TEST_F(MelkenDialogeTest, ALockedRowIsReportedWithinTheLockTimeOut)
{
    const QString meldung = u"Die Daten werden gerade an einem anderen Arbeitsplatz bearbeitet.\n"
                            "Bitte versuchen Sie es in einem Augenblick noch einmal."_s;
    // The status row must exist beforehand, otherwise the other seat's UPDATE would match nothing
    // and lock nothing.
    exec({u"INSERT INTO T_MELKEN_INFO (ID, TIER) VALUES (1, 1)"_s});
    const auto okKnopf = [](QDialog &d) {
        for (QPushButton *b : d.findChildren<QPushButton *>()) {
            if (b->text() == u"Ok")
                return b;
        }
        // The cast keeps both return statements at the same type; a bare nullptr would make the
        // deduced return type of the lambda ambiguous.
        return static_cast<QPushButton *>(nullptr);
    };
    // Takes the foreign lock first and holds it in a local object during the click. The responder
    // is local too, so its texts are those of this one click. Callers load the dialog and enter
    // their values before calling this.
    const auto gesperrt = [&](QDialog &d, const QString &sperrSql) {
        FremdeSperre sperre(m_database.admin(), sperrSql);
        ScriptedResponder antworten;
        QElapsedTimer uhr;
        uhr.start();
        EXPECT_NO_THROW(okKnopf(d)->click());
        // An upper bound only: it fails when the wait for the lock goes on far longer than a user
        // should sit in front of a blocked dialog.
        EXPECT_LT(uhr.elapsed(), 6000);
        EXPECT_EQ(antworten.texts(), QStringList{meldung});
        EXPECT_NE(d.result(), QDialog::Accepted);
    };
    {
        SCOPED_TRACE("milk amount");
        TfrmMelkenEdit e;
        e.GeheZuEinzelwert(kKuh, {2024, 3, 2});
        e.Menge(1)->setValue(15.5);
        // The other seat changes the evening while the dialog changes the morning. They still
        // collide, because the database locks the row and not the single column.
        gesperrt(e, u"UPDATE T_MELKEN SET MENGE2 = 3 WHERE DATUM = '2024-03-02'"_s);
        EXPECT_DOUBLE_EQ(e.Menge(1)->value(), 15.5);
        e.reject();
    }
    {
        SCOPED_TRACE("milking status");
        TfrmMelkenStatus s;
        s.GeheZuTier(kKuh);
        s.Box(u"NICHT_MELKEN"_s)->click();
        gesperrt(s, u"UPDATE T_MELKEN_INFO SET NICHT_IN_TANK = 'T' WHERE TIER = 1"_s);
        EXPECT_TRUE(s.Box(u"NICHT_MELKEN"_s)->isChecked());
        s.reject();
    }
    {
        SCOPED_TRACE("gap filler");
        TfrmMelkenFuellen f;
        f.FTierID = kKuh;
        // One day is enough, but it has to be the 3rd: its row exists and lacks the morning, so
        // the filler must update the very row that is locked.
        fuelle(f, {2024, 3, 3}, {2024, 3, 3}, 12.5, false, std::nullopt, false);
        gesperrt(f, u"UPDATE T_MELKEN SET MENGE2 = 3 WHERE DATUM = '2024-03-03'"_s);
        EXPECT_DOUBLE_EQ(f.Menge(1)->value(), 12.5);
    }
    // Read after the locks have gone, to show that neither 15.5 nor 12.5 was stored late.
    EXPECT_EQ(rows(u"SELECT MENGE1 FROM T_MELKEN WHERE DATUM IN ('2024-03-02', '2024-03-03') "
                   "ORDER BY DATUM"_s),
        (QStringList{u"10,00"_s, u""_s}));
    EXPECT_EQ(rows(u"SELECT NICHT_MELKEN FROM T_MELKEN_INFO"_s), QStringList{u"F"_s});
}

// Another seat stored a value of the same row while the dialog was open: "Ok" stores the
// farmer's change next to it, at once, without a word; the same value changed on both seats is
// named once, and the next "Ok" stores the farmer's value.
TEST_F(MelkenDialogeTest, OkAfterAnotherSeatsChangeKeepsBoth)
{
    exec({u"INSERT INTO T_MELKEN_INFO (ID, TIER) VALUES (1, 1)"_s});
    // Returns the messages shown during the click; an empty list means "Ok" went through silently.
    const auto ok = [](QDialog &d) {
        ScriptedResponder antworten;
        for (QPushButton *b : d.findChildren<QPushButton *>()) {
            if (b->text() == u"Ok")
                b->click();
        }
        return antworten.texts();
    };
    {
        SCOPED_TRACE("milking status");
        TfrmMelkenStatus s;
        s.GeheZuTier(kKuh);
        s.Box(u"NICHT_MELKEN"_s)->click();
        // The dialog still holds the old F for this column. Writing back all its columns would
        // undo the other seat's T, so only the changed one may be stored.
        exec({u"UPDATE T_MELKEN_INFO SET NICHT_IN_TANK = 'T' WHERE TIER = 1"_s});
        EXPECT_EQ(ok(s), QStringList{});
        EXPECT_EQ(s.result(), QDialog::Accepted);
        EXPECT_EQ(rows(u"SELECT NICHT_MELKEN, NICHT_IN_TANK FROM T_MELKEN_INFO"_s),
            QStringList{u"T|T"_s});
    }
    {
        SCOPED_TRACE("milk amount");
        TfrmMelkenEdit e;
        e.GeheZuEinzelwert(kKuh, {2024, 3, 2});
        e.Menge(1)->setValue(15.5);
        exec({u"UPDATE T_MELKEN SET MENGE2 = 3 WHERE DATUM = '2024-03-02'"_s});
        EXPECT_EQ(ok(e), QStringList{});
        EXPECT_EQ(e.result(), QDialog::Accepted);
    }
    {
        SCOPED_TRACE("the same amount on both seats");
        TfrmMelkenEdit e;
        // This dialog loads the evening as 3, left by the previous block. With 4 entered here and
        // 5 stored by the other seat, all three values differ, which makes it a real conflict.
        e.GeheZuEinzelwert(kKuh, {2024, 3, 2});
        e.Menge(2)->setValue(4);
        exec({u"UPDATE T_MELKEN SET MENGE2 = 5 WHERE DATUM = '2024-03-02'"_s});
        const QStringList erste = ok(e);
        ASSERT_EQ(erste.size(), 1);
        // The text is compared only up to »4, which leaves open how many decimals the entered
        // value shows.
        EXPECT_TRUE(erste.at(0).contains(u"Menge Abend: dort »5,00«, hier »4"_s))
            << erste.at(0).toStdString();
        EXPECT_NE(e.result(), QDialog::Accepted);
        EXPECT_EQ(ok(e), QStringList{});
        EXPECT_EQ(e.result(), QDialog::Accepted);
    }
    // 15,50 comes from the second block and 4,00 from the second "Ok" of the third. Both were
    // entered in the dialog, hence T on both.
    EXPECT_EQ(rows(u"SELECT MENGE1, MENGE1_MOD, MENGE2, MENGE2_MOD FROM T_MELKEN "
                   "WHERE DATUM = '2024-03-02'"_s),
        QStringList{u"15,50|T|4,00|T"_s});
}

TEST_F(MelkenDialogeTest, MilkAmountOfADayWithoutDataIsCreatedOnlyOnOk)
{
    {
        TfrmMelkenEdit e;
        EXPECT_EQ(e.windowTitle(), u"Milchmenge bearbeiten");
        e.GeheZuEinzelwert(kKuh, {2024, 3, 4});
        e.Menge(1)->setValue(15.5);
        e.reject();
    }
    // Opening a day without a row must not leave an empty one behind when the dialog is cancelled.
    EXPECT_EQ(
        rows(u"SELECT COUNT(*) FROM T_MELKEN WHERE DATUM = '2024-03-04'"_s), QStringList{u"0"_s});

    TfrmMelkenEdit e;
    e.GeheZuEinzelwert(kKuh, {2024, 3, 4});
    e.Menge(1)->setValue(15.5);
    e.Eimer(2)->click();
    e.OkClick();
    EXPECT_EQ(e.result(), QDialog::Accepted);
    // The evening's kind is stored although it has no amount, and its flag stays F: the flag
    // follows a changed amount, not a changed kind.
    EXPECT_EQ(rows(u"SELECT DATUM, MENGE1, MENGE1_MOD, ART1, MENGE2, MENGE2_MOD, ART2 "
                   "FROM T_MELKEN WHERE DATUM = '2024-03-04'"_s),
        QStringList{u"04.03.2024|15,50|T|N||F|E"_s});

    // An amount changed by hand is marked so that the parlour exchange keeps it; the amount
    // left alone keeps its flag.
    TfrmMelkenEdit g;
    g.GeheZuEinzelwert(kKuh, {2024, 3, 5});
    EXPECT_DOUBLE_EQ(g.Menge(1)->value(), 11);
    EXPECT_TRUE(g.Eimer(1)->isChecked());
    g.Menge(2)->setValue(9.25);
    g.OkClick();
    EXPECT_EQ(rows(u"SELECT MENGE1, MENGE1_MOD, ART1, MENGE2, MENGE2_MOD, ART2 FROM T_MELKEN "
                   "WHERE DATUM = '2024-03-05'"_s),
        QStringList{u"11,00|F|E|9,25|T|N"_s});
}

TEST_F(MelkenDialogeTest, MilkingStatusOfAnAnimalWithoutInstructionsIsCreatedOnlyOnOk)
{
    exec({u"INSERT INTO T_EINSTELLUNGEN (NAME, WERT) VALUES ('Melken-Erinnerung-1', 'Euter')"_s});
    // The setting was written straight to the table, so the settings must be told to take it up
    // before the dialog is built and reads its caption.
    Einstellungen->EinstellungenChange();
    {
        TfrmMelkenStatus s;
        s.GeheZuTier(kKuh);
        s.Box(u"NICHT_MELKEN"_s)->click();
        s.reject();
    }
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM T_MELKEN_INFO"_s), QStringList{u"0"_s});

    TfrmMelkenStatus s;
    EXPECT_EQ(s.windowTitle(), u"Melkstatus");
    // Captions are checked before an animal is chosen; they come from the settings, not from the
    // animal.
    EXPECT_EQ(s.Box(u"ERINNERUNG1"_s)->text(), u"Euter");
    EXPECT_EQ(s.Box(u"NICHT_IN_TANK"_s)->text(), u"Nicht in Tank melken");
    s.GeheZuTier(kKuh);
    s.Box(u"NICHT_MELKEN"_s)->click();
    s.Box(u"SEPARIEREN_ABEND"_s)->click();
    s.OkClick();
    // The two boxes clicked read T; the ones left alone are stored as F and not as null.
    EXPECT_EQ(rows(u"SELECT ERINNERUNG1, NICHT_MELKEN, NICHT_IN_TANK, SEPARIEREN_ABEND "
                   "FROM T_MELKEN_INFO WHERE TIER = 1"_s),
        QStringList{u"F|T|F|T"_s});
}

TEST_F(MelkenDialogeTest, MilkingPageButtonsOpenTheDialogsAndReload)
{
    kalbung("2024-02-20", 1);
    m_info.AnzahlKalbungen = 1;
    TframeStammMelken seite;
    seite.SetAktTierInfo(&m_info);
    seite.DoUpdatePage(false);
    for (QPushButton *b :
        {seite.BearbeitenButton(), seite.MelkstatusButton(), seite.LueckenfuellerButton()})
        EXPECT_TRUE(b->isEnabled()) << b->text().toStdString();
    ASSERT_EQ(seite.Liste()->rowCount(), 4);

    QStringList gezeigt;
    // Takes over the showing of each dialog, so the test can fill it in without a user. The
    // returned result tells the page how the dialog ended.
    seite.ZeigeDialog = [&](QDialog &dialog) {
        gezeigt << dialog.windowTitle();
        if (auto *f = qobject_cast<TfrmMelkenFuellen *>(&dialog)) {
            fuelle(*f, {2024, 3, 1}, {2024, 3, 7}, 12.5, false, std::nullopt, false);
            f->OkClick();
        } else if (auto *e = qobject_cast<TfrmMelkenEdit *>(&dialog)) {
            // the focused day: the 3rd
            EXPECT_EQ(e->QMelken().field(u"DATUM"_s).asDate(), QDate(2024, 3, 3));
            e->Menge(1)->setValue(8);
            e->OkClick();
        } else {
            dialog.reject();
        }
        return dialog.result();
    };
    // Rows count from 0 in date order: 2nd, 3rd, 5th, 6th. Row 1 is therefore the 3rd.
    seite.Liste()->setCurrentSourceRow(1);
    // The edit has to come before the gap filler: the 3rd then has its 8 kg, and the filler's 12.5
    // must leave it alone.
    seite.BearbeitenButton()->click();
    seite.MelkstatusButton()->click();
    seite.LueckenfuellerButton()->click();
    EXPECT_EQ(
        gezeigt, (QStringList{u"Milchmenge bearbeiten"_s, u"Melkstatus"_s, u"Lückenfüller"_s}));
    // The page read the filled days; the amount entered by hand is marked as such.
    EXPECT_EQ(seite.Liste()->rowCount(), 7);
    EXPECT_EQ(rows(u"SELECT MENGE1, MENGE1_MOD FROM T_MELKEN WHERE DATUM = '2024-03-03'"_s),
        QStringList{u"8,00|T"_s});
}

} // namespace
