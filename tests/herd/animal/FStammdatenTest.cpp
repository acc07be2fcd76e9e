// The animal window as the pages' host: the order of the page protocol, saving before every
// change, the key map, the pages enabled by sex and calvings, the caption, new animals and the
// save that a failed check must not let through.
#include "herd/TierFensterFixture.h"

#include <herd/animal/FStammdatenListe.h>

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Tests in this class drive one window and compare the calls its pages receive. Reading
// protokoll() also empties the log, so each comparison covers just the calls since the previous
// read or log.clear(). Both helpers work on m_fenster, so call them after protokollFenster().
class FStammdatenTest : public TierFensterFixture
{
protected:
    // The pages of the twelve that can be chosen, as a text of indexes ("0 1 4").
    QString waehlbar() const
    {
        // Joining the indexes into one string lets a single comparison check the allowed and the
        // barred pages together: a heifer gives "0 1 4 6 7", so page 5 must be barred as well.
        QStringList l;
        for (int i = 0; i < SeitenAnzahl; ++i) {
            if (m_fenster->SeiteWaehlbar(TSeite(i)))
                l.append(QString::number(i));
        }
        return l.join(u' ');
    }

    void taste(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // The key goes to the focused widget, as when a user types. Without focus, or with focus
        // in another window, it goes to the animal window itself, so the test does not depend on
        // who holds the focus.
        QWidget *ziel = QApplication::focusWidget();
        if (!ziel || ziel->window() != m_fenster.get())
            ziel = m_fenster.get();
        QTest::keyClick(ziel, Qt::Key(key), mods);
    }
};

// The lists are compared exactly, so an added, dropped or moved call fails the test. When the
// order of loading changes on purpose, these lists have to change with it.
TEST_F(FStammdatenTest, LoadingAnAnimalRunsThePageProtocolInItsOrder)
{
    tier(1, u"W"_s, u"L"_s);
    tier(2, u"W"_s, u"L"_s);
    zaehler = {{1, {1, 0}}, {2, {1, 0}}};
    TfrmStammdaten &f = protokollFenster();
    // Dropping what was logged while the window was built makes the first list start with Init.
    log.clear();

    f.Init(1, saEdit, QString());
    QStringList erwartet{u"Haupt.StammbaumAktivieren(1)"_s,
        u"Haupt.SetSchnellWeiterQuery(SELECT ID, NAME, NUMMER FROM T_STAMMDATEN "
        "WHERE ID = 1)"_s};
    // The DisableDB calls come before the first OpenDB, and EnableDB follows only after the main
    // page has restored its state. UpdatePage reaches just the page shown; the others wait until
    // they are chosen.
    erwartet << alle(u"DisableDB"_s) << alle(u"OpenDB"_s) << u"Haupt.RestoreSchnellWeiter"_s
             << u"Haupt.UpdatePopup"_s << alle(u"EnableDB"_s) << u"S0.UpdatePage"_s;
    EXPECT_EQ(protokoll(), erwartet) << "the first page shown saves nothing";
    EXPECT_EQ(f.GetAktSeite(), TSeite::ssStammdaten);
    EXPECT_EQ(f.AktTierInfo().TierID, 1);

    // The page being left is checked first, and only then is the new page filled.
    f.SetAktSeite(TSeite::ssTierarzt);
    EXPECT_EQ(protokoll(), (QStringList{u"S0.TestDaten"_s, u"S4.UpdatePage"_s}));
    f.SetAktSeite(TSeite::ssStammdaten);
    EXPECT_EQ(protokoll(), QStringList{u"S4.TestDaten"_s}) << "page 0 is still loaded";
    f.SetAktSeite(TSeite::ssStammdaten);
    EXPECT_EQ(protokoll(), QStringList()) << "the page shown is not shown again";

    // Another animal: a complete save (with the farm-site page), no commit, no remark lists.
    f.GeheZuTier(2);
    // StammbaumAktivieren and SetSchnellWeiterQuery from the Init list do not recur when the
    // window merely moves to another animal.
    erwartet = QStringList{u"S0.TestDaten"_s, u"S1.TestDaten"_s};
    erwartet << alle(u"DisableDB"_s) << alle(u"OpenDB"_s) << u"Haupt.RestoreSchnellWeiter"_s
             << alle(u"EnableDB"_s) << u"S0.UpdatePage"_s;
    EXPECT_EQ(protokoll(), erwartet);
    f.GeheZuTier(2);
    EXPECT_EQ(protokoll(), QStringList()) << "the animal shown is not loaded again";

    // Hidden pages load lazily, once.
    f.SetAktSeite(TSeite::ssTierarzt);
    f.SetAktSeite(TSeite::ssStammdaten);
    f.SetAktSeite(TSeite::ssTierarzt);
    // Three switches give four entries: leave 0, fill 4, leave 4, leave 0. The second visit to
    // page 4 adds no UpdatePage because animal 2 is already loaded there.
    EXPECT_EQ(protokoll(),
        (QStringList{u"S0.TestDaten"_s, u"S4.UpdatePage"_s, u"S4.TestDaten"_s, u"S0.TestDaten"_s}));

    // A change reported by the database: the next load commits and reloads the remark lists.
    Q_EMIT m_dm.StammdatenChange(); // as the data module reports CHANGE_STAMMDATEN
    f.UpdateTier(false, -1);
    // The first UpdateTier uses up the reported change, so the second one, checked on a freshly
    // emptied log, no longer rebuilds the popup.
    EXPECT_TRUE(protokoll().contains(u"Haupt.UpdatePopup"_s));
    f.UpdateTier(false, -1);
    EXPECT_FALSE(protokoll().contains(u"Haupt.UpdatePopup"_s));
}

// Each way out of a page saves first, so a failing page must leave the page, the list row and the
// animal as they were.
TEST_F(FStammdatenTest, AFailedSaveKeepsThePageAndTheAnimal)
{
    tier(1, u"W"_s, u"L"_s);
    tier(2, u"W"_s, u"L"_s);
    TfrmStammdaten &f = protokollFenster();
    f.Init(1, saEdit, QString());
    auto *liste = f.findChild<QListWidget *>(u"Seiten"_s);
    ASSERT_NE(liste, nullptr);
    // The error is switched on after Init, so loading animal 1 succeeds and only the following
    // saves fail.
    seite(TSeite::ssStammdaten).fehler = true;

    EXPECT_THROW(f.SetAktSeite(TSeite::ssTierarzt), SilentAbort);
    EXPECT_EQ(f.GetAktSeite(), TSeite::ssStammdaten);
    EXPECT_TRUE(seite(TSeite::ssStammdaten).isVisible() || !f.isVisible());
    EXPECT_FALSE(seite(TSeite::ssTierarzt).isEnabled());

    // A click in the list: the row goes back to the page shown.
    liste->setCurrentRow(liste->count() - 1);
    // Unlike SetAktSeite, the row change above is expected to throw nothing at the caller. The
    // refusal shows only in the row jumping back to 0.
    EXPECT_EQ(f.GetAktSeite(), TSeite::ssStammdaten);
    EXPECT_EQ(liste->currentRow(), 0);

    // The save comes before the load, so the window's animal data and the record must both still
    // name animal 1 after the abort.
    EXPECT_THROW(f.GeheZuTier(2), SilentAbort);
    EXPECT_EQ(f.AktTierInfo().TierID, 1);
    EXPECT_EQ(f.Tier().tierId(), 1);
}

// One row of the key table. The defaults let a row name only what differs: the F2 row stops after
// the page, which means no main page operation, no key passed on and both buttons enabled.
struct TastenFall
{
    const char *name;
    int key;
    Qt::KeyboardModifiers mods = Qt::NoModifier;
    TSeite seite = TSeite::ssStammdaten; // the page shown afterwards
    const char *haupt = nullptr; // the main page's operation, when one is called
    bool anSeite = false; // the key went to the page shown
    bool knoepfeAus = false; // the new-insemination and new-calving buttons
};

TEST_F(FStammdatenTest, KeyMap)
{
    // Shift+F2 is the only combination with a modifier that the window handles itself. Ctrl+F5,
    // for example, must not open the page of F5 but reach the page shown, as F10 does.
    const TastenFall faelle[] = {
        {"PageUp", Qt::Key_PageUp, {}, TSeite::ssStammdaten, "SchnellWeiterSchalten(1,1)"},
        {"PageDown", Qt::Key_PageDown, {}, TSeite::ssStammdaten, "SchnellWeiterSchalten(1,0)"},
        {"F2", Qt::Key_F2, {}, TSeite::ssStammdaten},
        {"ShiftF2", Qt::Key_F2, Qt::ShiftModifier, TSeite::ssBetriebsstaetten},
        {"F3", Qt::Key_F3, {}, TSeite::ssStammdaten, "BesamungBearbeiten(1)"},
        {"F3Disabled", Qt::Key_F3, {}, TSeite::ssStammdaten, nullptr, true, true},
        {"F4", Qt::Key_F4, {}, TSeite::ssStammdaten, "KalbungNeu(1)"},
        {"F4Disabled", Qt::Key_F4, {}, TSeite::ssStammdaten, nullptr, true, true},
        {"F5", Qt::Key_F5, {}, TSeite::ssTierarzt},
        {"F6", Qt::Key_F6, {}, TSeite::ssMLP},
        {"F7", Qt::Key_F7, {}, TSeite::ssBemerkung},
        {"F8", Qt::Key_F8, {}, TSeite::ssLaktGrafik},
        {"F9", Qt::Key_F9, {}, TSeite::ssBesamungsindex},
        {"F11", Qt::Key_F11, {}, TSeite::ssZwischenkalbezeit},
        {"CtrlF5", Qt::Key_F5, Qt::ControlModifier, TSeite::ssStammdaten, nullptr, true},
        {"ShiftPageDown", Qt::Key_PageDown, Qt::ShiftModifier, TSeite::ssStammdaten, nullptr, true},
        {"CtrlShiftF2", Qt::Key_F2, Qt::ControlModifier | Qt::ShiftModifier, TSeite::ssStammdaten,
            nullptr, true},
        {"F10", Qt::Key_F10, {}, TSeite::ssStammdaten, nullptr, true},
    };
    tier(1, u"W"_s, u"T"_s);
    zaehler = {{1, {2, 1}}}; // a cow: every page can be chosen
    TfrmStammdaten &f = protokollFenster();
    f.Init(1, saEdit, QString());
    f.show();
    for (const TastenFall &fall : faelle) {
        SCOPED_TRACE(fall.name);
        // Going back to page 0 logs calls of its own, so it has to happen before the log is
        // cleared. It also makes S0 the page that receives unhandled keys.
        f.SetAktSeite(TSeite::ssStammdaten);
        // With the buttons off, F3 and F4 must call no main page operation and go on to the page
        // instead.
        besamungNeuAktiv = kalbungNeuAktiv = !fall.knoepfeAus;
        log.clear();
        taste(fall.key, fall.mods);
        EXPECT_EQ(f.GetAktSeite(), fall.seite);
        const QStringList l = protokoll();
        // Page switches also log TestDaten and UpdatePage entries; the filter keeps them out of
        // the comparison with the expected main page call.
        const QStringList haupt = l.filter(u"Haupt."_s);
        EXPECT_EQ(haupt,
            fall.haupt ? QStringList{u"Haupt."_s + QLatin1String(fall.haupt)} : QStringList());
        // (a click with modifiers also presses the modifier keys, which go to the page)
        const QString anSeite = QStringLiteral("S0.ShortCut(%1)").arg(fall.key, 0, 16);
        // The key is logged in hexadecimal, so Ctrl+F5 is looked up as S0.ShortCut(1000034).
        // Counting, rather than just searching, also catches a key delivered twice.
        EXPECT_EQ(l.count(anSeite), fall.anSeite ? 1 : 0);
    }
    f.hide();
}

// The two counts are put into zaehler as the animal's data, calvings first, and waehlbar is the
// text that the helper of the same name must return.
struct SeitenFall
{
    const char *name;
    const char *geschlecht;
    int kalbungen;
    int besamungen;
    const char *waehlbar;
};

TEST_F(FStammdatenTest, PagesEnabledBySexAndCalvings)
{
    // Calvings of a female open all twelve pages. One insemination without a calving gives the
    // same five pages as none, and a male keeps those five even with 2 calvings in the data.
    const SeitenFall faelle[] = {
        {"Cow", "W", 1, 0, "0 1 2 3 4 5 6 7 8 9 10 11"},
        {"HeiferInseminated", "W", 0, 1, "0 1 4 6 7"},
        {"Heifer", "W", 0, 0, "0 1 4 6 7"},
        {"BullWithCalvingsInTheData", "M", 2, 1, "0 1 4 6 7"},
    };
    TfrmStammdaten &f = protokollFenster();
    int id = 0;
    for (const SeitenFall &fall : faelle) {
        SCOPED_TRACE(fall.name);
        // The ids follow the table order from 1, so id 3 is the Heifer row. GeheZuTier(3) further
        // down relies on that; keep it in mind when reordering rows.
        ++id;
        tier(id, QString::fromLatin1(fall.geschlecht), u"J"_s);
        zaehler[id] = {fall.kalbungen, fall.besamungen};
        f.Init(id, saEdit, QString());
        EXPECT_EQ(waehlbar(), QLatin1String(fall.waehlbar));
        // The sex must count as well as the number: the bull has 2 calvings and 1 insemination,
        // yet both answers must be false.
        EXPECT_EQ(f.IstKuh(), fall.geschlecht[0] == 'W' && fall.kalbungen > 0);
        EXPECT_EQ(f.HatBesamungen(), fall.geschlecht[0] == 'W' && fall.besamungen > 0);
    }

    // From a cow's milk-recording page to a heifer: back on the main page; F6 then does nothing.
    tier(10, u"W"_s, u"L"_s);
    zaehler[10] = {1, 0};
    f.Init(10, saEdit, QString());
    f.SetAktSeite(TSeite::ssMLP);
    // Heifer 3 does not offer the page currently shown, so loading her has to move the window to
    // page 0.
    f.GeheZuTier(3);
    EXPECT_EQ(f.GetAktSeite(), TSeite::ssStammdaten);
    // Asking for a barred page is ignored without an exception.
    f.SetAktSeite(TSeite::ssMLP);
    EXPECT_EQ(f.GetAktSeite(), TSeite::ssStammdaten);

    // A new animal: only the main page.
    f.Init(0, saNeu, QString());
    EXPECT_EQ(waehlbar(), u"0"_s);
}

// Enlarging is a state of the window, while the ability belongs to the page, so a page change has
// to settle both.
TEST_F(FStammdatenTest, OnlyAPageThatCanBeEnlargedIsEnlarged)
{
    tier(1, u"W"_s, u"L"_s);
    zaehler = {{1, {1, 0}}};
    TfrmStammdaten &f = protokollFenster();
    seite(TSeite::ssMLP).setGrossKlein(true);
    f.Init(1, saEdit, QString());
    f.show();
    auto *knopf = qobject_cast<QPushButton *>(f.Knopf(u"GrossKlein"_s));
    auto *liste = f.findChild<QListWidget *>(u"Seiten"_s);
    EXPECT_FALSE(knopf->isEnabled());

    f.SetAktSeite(TSeite::ssMLP);
    ASSERT_TRUE(knopf->isEnabled());
    log.clear();
    knopf->click();
    EXPECT_TRUE(log.contains(u"S5.DoGrossKlein(1)"_s));
    EXPECT_EQ(knopf->text(), u"Verkleinern"_s);
    EXPECT_FALSE(liste->isVisible());
    // The page is 801 wide with the list hidden and 617 with it visible, as checked below, a
    // difference of 184.
    EXPECT_EQ(seite(TSeite::ssMLP).width(), 801);

    // Another page cannot be enlarged: back to normal size, and it is never told "enlarged".
    log.clear();
    f.SetAktSeite(TSeite::ssTierarzt);
    EXPECT_FALSE(log.contains(u"S4.DoGrossKlein(1)"_s));
    // The page being left must be told to shrink, or it would still count itself enlarged on the
    // next visit.
    EXPECT_TRUE(log.contains(u"S5.DoGrossKlein(0)"_s));
    EXPECT_EQ(knopf->text(), u"Vergrößern"_s);
    EXPECT_FALSE(knopf->isEnabled());
    EXPECT_TRUE(liste->isVisible());
    EXPECT_EQ(seite(TSeite::ssTierarzt).width(), 617);
    f.hide();
}

// The window is built with three pages only. The animal is a cow, so her data bars nothing and the
// missing pages alone limit the choice.
TEST_F(FStammdatenTest, PagesOfLaterWorkHaveNoRow)
{
    tier(1, u"W"_s, u"L"_s);
    zaehler = {{1, {1, 0}}};
    TfrmStammdaten &f
        = protokollFenster({TSeite::ssStammdaten, TSeite::ssBetriebsstaetten, TSeite::ssMelken});
    f.Init(1, saEdit, QString());
    auto *liste = f.findChild<QListWidget *>(u"Seiten"_s);
    ASSERT_EQ(liste->count(), 3);
    EXPECT_EQ(liste->item(2)->text(), u"Melken"_s);
    EXPECT_EQ(waehlbar(), u"0 1 2"_s);
    // A page that was not built is refused just like a barred one: the window stays where it is
    // and nothing is thrown.
    f.SetAktSeite(TSeite::ssTierarzt);
    EXPECT_EQ(f.GetAktSeite(), TSeite::ssStammdaten);
}

TEST_F(FStammdatenTest, CaptionNamesTheAnimalAndThePage)
{
    struct Fall
    {
        const char *name;
        int knr;
        QString erwartet;
    };
    // Cow number 7 is padded to three digits, "007". With 0 the number is left out together with
    // its separator, so the caption starts with the name.
    const Fall faelle[] = {
        {"WithCowNumber", 7, u"007 - Tier1 - DE 09 000 00001 - S0"_s},
        {"WithoutCowNumber", 0, u"Tier2 - DE 09 000 00002 - S0"_s},
    };
    TfrmStammdaten &f = protokollFenster();
    int id = 0;
    for (const Fall &fall : faelle) {
        SCOPED_TRACE(fall.name);
        tier(++id, u"W"_s, u"J"_s, fall.knr);
        f.Init(id, saEdit, QString());
        EXPECT_EQ(f.windowTitle(), fall.erwartet);
    }
    // Only the last part of the caption follows the page: S0 becomes S1 and the animal's part
    // stays.
    f.SetAktSeite(TSeite::ssBetriebsstaetten);
    EXPECT_EQ(f.windowTitle(), u"Tier2 - DE 09 000 00002 - S1"_s);
    f.Init(0, saNeu, QString());
    EXPECT_EQ(f.windowTitle(), u"S0"_s) << "a new animal has no identity until it is stored";
}

} // namespace
