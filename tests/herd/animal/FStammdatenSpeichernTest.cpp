// The animal window saving through the record: new animals, a new animal discarded after a
// failed check, and a failed check whose page switch must not save the refused row.
#include "herd/TierFensterFixture.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace {

// The tests compare message boxes as whole strings, so the line break and the quotes are part of
// the expected text. A refused edit is expected as kJungrind followed by kRueckgaengig, whose two
// leading newlines make the blank line between the two parts.
const QString kJungrind = u"Der Status \"Jungrind\" macht wegen vorhandener\nBesamungen bzw. "
                          "Kalbungen keinen Sinn."_s;
const QString kRueckgaengig = u"\n\nDrücken Sie auf Rückgängig, um die gesamte \nBearbeitung "
                              "rückgängig zu machen."_s;

using FStammdatenSpeichernTest = TierFensterFixture;

// Init with id 0 and saNeu puts the record in Insert. OkClick stores it and leaves it in Browse,
// and NeuClick starts the next insert in the same window.
TEST_F(FStammdatenSpeichernTest, NewAnimalsAreStoredOneAfterTheOther)
{
    TfrmStammdaten &f = protokollFenster();
    f.Init(0, saNeu, QString());
    EXPECT_EQ(f.Knopf(u"Ok"_s)->property("text").toString(), u"Speichern"_s);
    EXPECT_FALSE(f.Knopf(u"SchnellW"_s)->isEnabled());
    EXPECT_TRUE(f.Knopf(u"Neu"_s)->isEnabled());
    EXPECT_EQ(f.Tier().state(), db::DataSetState::Insert);
    EXPECT_EQ(f.Tier().field(u"RASSE"_s).asInt(0), 2) << "the breed in use";

    QTier &t = f.Tier();
    t.setValue(u"NUMMER"_s, u"DE 09 111 11111"_s);
    t.setValue(u"GEBDAT"_s, QDate(2023, 5, 2));
    t.setValue(u"GESCHLECHT"_s, u"M"_s);
    f.OkClick();

    // Only number, birth date and sex were entered, so J, N and breed 2 in the stored row come
    // from defaults that must survive the save.
    EXPECT_EQ(rows(u"SELECT NUMMER, GEBDAT, GESCHLECHT, STATUS, STATUSEXT, RASSE "
                   "FROM T_STAMMDATEN"_s),
        QStringList{u"DE 09 111 11111|02.05.2023|M|J|N|2"_s});
    const int id = t.tierId();
    EXPECT_GT(id, 0);
    EXPECT_EQ(t.state(), db::DataSetState::Browse);
    EXPECT_EQ(f.AktTierInfo().TierID, id);
    EXPECT_EQ(f.windowTitle(), u"DE 09 111 11111 - S0"_s);
    EXPECT_EQ(f.Art(), saNeu) << "the window stays for new animals";

    f.NeuClick();
    EXPECT_EQ(t.state(), db::DataSetState::Insert);
    // The stored number leaves the caption as soon as the next insert begins, so only the page
    // part S0 remains.
    EXPECT_EQ(f.windowTitle(), u"S0"_s);
    t.setValue(u"NUMMER"_s, u"DE 09 111 11112"_s);
    t.setValue(u"GEBDAT"_s, QDate(2023, 6, 1));
    f.OkClick();
    // The second animal was given no sex, yet it is stored without a message box.
    EXPECT_EQ(rows(u"SELECT NUMMER FROM T_STAMMDATEN ORDER BY ID"_s),
        (QStringList{u"DE 09 111 11111"_s, u"DE 09 111 11112"_s}));
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(FStammdatenSpeichernTest, ANewAnimalDiscardedAfterAFailedCheckClosesTheWindow)
{
    TfrmStammdaten &f = protokollFenster();
    f.Init(0, saNeu, QString());
    f.show();
    f.Tier().setValue(u"GEBDAT"_s, QDate(2023, 5, 2)); // no ear tag: check 1
    // The answer has to be set before OkClick, because the box opens and is answered inside that
    // call.
    boxes.press(MsgDlgBtn::No);
    EXPECT_THROW(f.OkClick(), SilentAbort) << "kept: the user wants to go on";
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.Tier().state(), db::DataSetState::Insert);

    boxes.press(MsgDlgBtn::Yes);
    // After Yes the call returns normally. A SilentAbort escaping here would fail the test, unlike
    // the No case above.
    f.OkClick();
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(f.ForceClose());
    EXPECT_EQ(boxes.texts().size(), 2);
    // Index 1 is the box of the second OkClick. If it were missing, value() would give an empty
    // string and the check would fail instead of crashing.
    EXPECT_TRUE(boxes.texts().value(1).startsWith(
        u"Sie müssen eine Nummer für das Tier eingeben.\n\nWollen Sie die Bearbeitung"_s));
    EXPECT_TRUE(rows(u"SELECT ID FROM T_STAMMDATEN"_s).isEmpty());
}

TEST_F(FStammdatenSpeichernTest, TheCheckPageSwitchNeverSavesTheRefusedRow)
{
    tier(1, u"W"_s, u"L"_s);
    // A stored calving, with the counter set to match, is what makes status J contradictory for
    // this animal.
    exec({u"INSERT INTO T_KALBUNGEN (TIER, DATUM, NR, GESCHLECHT) VALUES "
          "(1, '2022-06-01', 1, 'W')"_s});
    zaehler = {{1, {1, 0}}};
    TfrmStammdaten &f = protokollFenster();
    f.Init(1, saEdit, QString());
    // Leaving the main page first gives the later check something to prove: the refused save has
    // to bring the window back to it.
    f.SetAktSeite(TSeite::ssTierarzt);
    // A page other than the main page saves the record (the save that started the checks).
    seite(TSeite::ssTierarzt).tier = &f.Tier();
    f.Tier().setValue(u"STATUS"_s, u"J"_s);
    // The page switch above logs its own S0.TestDaten, which would spoil the check that the
    // refused save adds none.
    log.clear();

    boxes.press(MsgDlgBtn::OK); // keep the edit
    EXPECT_THROW(f.DatenSpeichern(true, false), SilentAbort);
    EXPECT_EQ(boxes.texts(), QStringList{kJungrind + kRueckgaengig});
    EXPECT_EQ(f.GetAktSeite(), TSeite::ssStammdaten) << "the check shows the main page";
    EXPECT_FALSE(protokoll().contains(u"S0.TestDaten"_s)) << "that switch saved nothing";
    EXPECT_EQ(f.Tier().state(), db::DataSetState::Edit);
    EXPECT_EQ(f.Tier().field(u"STATUS"_s).asString(), u"J"_s);
    // The record still holds the refused J while the table keeps L, so the edit is neither lost
    // nor stored.
    EXPECT_EQ(rows(u"SELECT STATUS FROM T_STAMMDATEN WHERE ID = 1"_s), QStringList{u"L"_s});

    // Closing saves again: refused again, the window stays, nothing stored.
    f.show();
    boxes.press(MsgDlgBtn::OK);
    f.close();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(rows(u"SELECT STATUS FROM T_STAMMDATEN WHERE ID = 1"_s), QStringList{u"L"_s});

    // The user corrects the status: the save goes through and closes.
    f.Tier().setValue(u"STATUS"_s, u"D"_s);
    f.close();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(rows(u"SELECT STATUS FROM T_STAMMDATEN WHERE ID = 1"_s), QStringList{u"D"_s});
    // One box came from DatenSpeichern and one from the first close. The close with status D asked
    // nothing.
    EXPECT_EQ(boxes.texts().size(), 2);
}

} // namespace
