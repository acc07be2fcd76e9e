/*
 * Tests the list window from opening to closing: as an MDI child or modally, with its captions,
 * refreshes, jumps to an animal, error messages and links to the main window. FListeNormalTest
 * replaces the opener of the animal window with a recorder and counts row-count notices, so
 * outside effects show up in aufrufe and anzahl. TerminlisteTest works with a real main window and
 * loaded settings. Oeffner() is global, so both fixtures save it in SetUp() and restore it in
 * TearDown(). Closed windows are deleted later, so tests deliver the pending deletion before
 * checking that one is gone.
 */
#include "core/FListeFixture.h"

#include <core/mainwindow/FHaupt.h>
#include <core/lists/FListeNormal.h>
#include <core/lists/ListenGrid.h>
#include <core/mainwindow/ListenOeffner.h>
#include <core/mainwindow/Openers.h>
#include <db/DataSet.h>
#include <support/ScriptedResponder.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// Arguments of one call to Oeffner().ZeigeStammdaten, recorded instead of opening an animal
// window.
struct StammdatenAufruf
{
    int tier = 0;
    TStammdatenArt art = saNeu;
    QString sql;
};

class FListeNormalTest : public FListeFixture
{
protected:
    void SetUp() override
    {
        FListeFixture::SetUp();
        // Copied before the first change. The recorder below captures this, so it must not stay in
        // the global opener once the test object is gone.
        m_alteOeffner = Oeffner();
        Oeffner().ZeigeStammdaten
            = [this](QWidget *, int tier, TStammdatenArt art, const QString &sql) {
                  aufrufe.append({tier, art, sql});
              };
        bereich = std::make_unique<QMdiArea>();
    }
    void TearDown() override
    {
        // The windows hold transactions: they go before the connection.
        bereich.reset();
        Oeffner() = m_alteOeffner;
        FListeFixture::TearDown();
    }

    // Opens the test list as an MDI child and returns its window, or null if opening failed. With
    // betriebsstaette 0 no farm site is filtered out.
    TfrmListeNormal *oeffne(int betriebsstaette = 0, const QString &titelExt = {})
    {
        return ZeigeListeNormal(
            bereich.get(), kListe, betriebsstaette, [this] { ++anzahl; }, false, titelExt);
    }

    // Captions of the visible columns in grid order, so the hidden animal id does not appear.
    static QStringList spalten(const THVDBcxGridBovaro &grid)
    {
        QStringList titel;
        for (int c = 0; c < grid.gridColumnCount(); ++c) {
            if (grid.gridColumn(c).visible)
                titel << grid.gridColumn(c).caption;
        }
        return titel;
    }
    // Texts of one column from top to bottom. Here c counts hidden columns too, unlike a position
    // in the result of spalten().
    static QStringList spalte(const THVDBcxGridBovaro &grid, int c)
    {
        QStringList werte;
        for (int r = 0; r < grid.rowCount(); ++r)
            werte << grid.cellText(r, c);
        return werte;
    }

    std::unique_ptr<QMdiArea> bereich;
    QList<StammdatenAufruf> aufrufe;
    int anzahl = 0;

private:
    TOeffner m_alteOeffner;
};

// A farm site and title addition with the window they should produce; nummern are the KNR values
// in row order.
struct StallFall
{
    const char *name;
    int betriebsstaette;
    QString titelExt;
    QString caption;
    QStringList nummern;
};

TEST_F(FListeNormalTest, OeffnetAlsMdiFensterUeberDenTierenDesStalls)
{
    // The caption is the title, then " - " and the site name, then the addition in brackets; a
    // part that is not given leaves no trace. Animals 7 and 12 belong to site A and 3 to site B.
    const StallFall faelle[] = {
        {"alle", 0, {}, "Kühe im Stall", {"3", "7", "12"}},
        {"Stall A", kStallA, {}, "Kühe im Stall - Stall Süd", {"7", "12"}},
        {"Stall B mit Zusatz", kStallB, "Test", "Kühe im Stall - Nord (Test)", {"3"}},
    };
    for (const StallFall &f : faelle) {
        SCOPED_TRACE(f.name);
        anzahl = 0;
        TfrmListeNormal *fenster = oeffne(f.betriebsstaette, f.titelExt);
        ASSERT_TRUE(fenster);
        ASSERT_EQ(bereich->subWindowList().size(), 1);
        EXPECT_EQ(bereich->subWindowList().first()->widget(), fenster);
        EXPECT_TRUE(fenster->IstMdiKind());
        EXPECT_EQ(fenster->windowTitle(), f.caption);
        const THVDBcxGridBovaro &grid = *fenster->Liste();
        EXPECT_EQ(spalten(grid), QStringList({"Nr.", "Name", "Geb.-Datum"}));
        EXPECT_EQ(spalte(grid, 0), f.nummern);
        EXPECT_EQ(fenster->GetAnzahlZeilen(), f.nummern.size());
        EXPECT_GE(anzahl, 1);
        EXPECT_TRUE(fenster->TAListe().isActive());
        EXPECT_TRUE(fenster->TAListe().options().readOnly);

        // Closing commits the window's transaction and tells the main window.
        const int vorher = anzahl;
        QPointer<TfrmListeNormal> zu(fenster);
        bereich->subWindowList().first()->close();
        // Closing posts a deferred deletion, which processEvents() does not carry out when no
        // event loop is running, so it is sent by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(zu.isNull());
        QCoreApplication::processEvents();
        EXPECT_GT(anzahl, vorher);
        EXPECT_TRUE(bereich->subWindowList().isEmpty());
    }
}

TEST_F(FListeNormalTest, ZeilenUndDatumImDeutschenFormat)
{
    TfrmListeNormal *fenster = oeffne();
    ASSERT_TRUE(fenster);
    const THVDBcxGridBovaro &grid = *fenster->Liste();
    EXPECT_EQ(spalte(grid, 1), QStringList({"Zeile\nZwei", "Bärbel;\"Q\"", "Öhrchen"}));
    EXPECT_EQ(spalte(grid, 2), QStringList({"02.01.2020", "01.05.2019", "31.12.2021"}));
    EXPECT_EQ(grid.TierID(), "TIERID");
    EXPECT_EQ(fenster->SymbolIndex(), -1);
    EXPECT_TRUE(fenster->windowIcon().isNull());

    // A window opened after this update takes the symbol from the list's record. Without one, as
    // above, the index is -1 and the icon is null.
    exec({"UPDATE T_LISTEN SET SYMBOL = 2 WHERE ID = 5"});
    TfrmListeNormal *mitSymbol = oeffne();
    ASSERT_TRUE(mitSymbol);
    EXPECT_EQ(mitSymbol->SymbolIndex(), 2);
    EXPECT_FALSE(mitSymbol->windowIcon().isNull());
}

TEST_F(FListeNormalTest, AktualisierenBehaeltDasFokussierteTier)
{
    TfrmListeNormal *fenster = oeffne();
    ASSERT_TRUE(fenster);
    THVDBcxGridBovaro &grid = *fenster->Liste();
    grid.setCurrentSourceRow(1); // KNR 7, animal 1
    ASSERT_EQ(grid.AktTierID(), 1);

    // Another seat adds an animal that sorts before it.
    exec({"INSERT INTO T_STAMMDATEN (ID, NUMMER, KNR, NAME, GEBDAT, GESCHLECHT, STATUS, "
          "STATUSEXT, RASSE) VALUES (4, 'DE 4', 5, 'Neu', DATE '2022-02-02', 'W', 'J', 'N', 1)"});
    const int vorher = anzahl;
    // The rows become KNR 3, 5, 7, 12, so animal 1 moves from row 1 to row 2. The refresh has to
    // find it again by its id; keeping the row number would select KNR 5.
    fenster->Aktion("actListeAktualisieren")->trigger();
    EXPECT_EQ(fenster->GetAnzahlZeilen(), 4);
    EXPECT_EQ(grid.currentSourceRow(), 2);
    EXPECT_EQ(grid.AktTierID(), 1);
    EXPECT_EQ(anzahl, vorher + 1);
    EXPECT_TRUE(fenster->TAListe().isActive());

    // The focused animal is gone: the same row number stays focused.
    exec({"DELETE FROM T_STAMMDATEN WHERE ID = 1"});
    // KNR 3, 5 and 12 are left. The focus stays on row 2, which now holds KNR 12, animal 3.
    fenster->UpdateListe();
    EXPECT_EQ(fenster->GetAnzahlZeilen(), 3);
    EXPECT_EQ(grid.currentSourceRow(), 2);
    EXPECT_EQ(grid.AktTierID(), 3);
}

TEST_F(FListeNormalTest, ZuTierGehenOeffnetDasTierfensterUndLaedtNeu)
{
    TfrmListeNormal *fenster = oeffne(kStallA);
    ASSERT_TRUE(fenster);
    THVDBcxGridBovaro &grid = *fenster->Liste();
    fenster->UpdateAktionen();
    EXPECT_FALSE(fenster->Aktion("actZuTierGehen")->isEnabled()); // no row focused
    EXPECT_FALSE(fenster->Aktion("actTerminErledigen")->isVisible());

    grid.setCurrentSourceRow(1); // KNR 12, animal 3
    // Action states are brought up to date by UpdateAktionen(), so it is called again after the
    // focus has moved.
    fenster->UpdateAktionen();
    ASSERT_TRUE(fenster->Aktion("actZuTierGehen")->isEnabled());
    const int vorher = anzahl;
    fenster->Aktion("actZuTierGehen")->trigger();
    ASSERT_EQ(aufrufe.size(), 1);
    EXPECT_EQ(aufrufe[0].tier, 3);
    EXPECT_EQ(aufrufe[0].art, saEdit);
    // The animals of this list, farm-site filter applied, to step through.
    EXPECT_TRUE(
        aufrufe[0].sql.startsWith("SELECT S.ID FROM T_STAMMDATEN S WHERE ((S.ID IS NULL) OR "))
        << aufrufe[0].sql.toStdString();
    EXPECT_FALSE(aufrufe[0].sql.contains('#'));
    EXPECT_EQ(anzahl, vorher + 1); // reloaded afterwards

    // Enter on a row does the same.
    grid.setCurrentSourceRow(0);
    QTest::keyClick(&grid, Qt::Key_Return);
    ASSERT_EQ(aufrufe.size(), 2);
    // Site A lists KNR 7 first, so row 0 is animal 1.
    EXPECT_EQ(aufrufe[1].tier, 1);
}

TEST_F(FListeNormalTest, ModalGezeigtOeffnetKeinTierUndWirdFreigegeben)
{
    bool gesehen = false;
    QPointer<TfrmListeNormal> modal;
    // Queued before the call below, which blocks until the modal window closes; the timer fires
    // inside that window's event loop and operates it. A failed ASSERT in here leaves just the
    // lambda, so gesehen tells the test whether the window was found.
    QTimer::singleShot(0, [&] {
        modal = qobject_cast<TfrmListeNormal *>(QApplication::activeModalWidget());
        ASSERT_TRUE(modal);
        gesehen = true;
        EXPECT_FALSE(modal->IstMdiKind());
        EXPECT_EQ(modal->GetAnzahlZeilen(), 3);
        modal->Liste()->setCurrentSourceRow(0);
        modal->Aktion("actZuTierGehen")->trigger();
        modal->close();
    });
    // Null even on success, because the modal window has already been closed when the call
    // returns.
    EXPECT_EQ(ZeigeListeNormal(
                  bereich.get(), kListe, 0, [this] { ++anzahl; }, true),
        nullptr);
    EXPECT_TRUE(gesehen);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(modal.isNull());
    EXPECT_TRUE(aufrufe.isEmpty());
    EXPECT_TRUE(bereich->subWindowList().isEmpty());
}

// Checks the lock beneath the action: with SetMdiKind(false) neither ZeigeTier() nor the grid's
// DoTierOpen() reaches the opener, although DoTierOpen() still returns true.
TEST_F(FListeNormalTest, ModalesFensterOeffnetKeinTier)
{
    TfrmListeNormal fenster;
    fenster.Init(kListe, 0, {});
    fenster.SetMdiKind(false);
    fenster.Liste()->setCurrentSourceRow(0);
    fenster.ZeigeTier(2);
    EXPECT_TRUE(fenster.Liste()->DoTierOpen());
    EXPECT_TRUE(aufrufe.isEmpty());

    EXPECT_TRUE(fenster.TAListe().isActive());
    // The window is on the stack and outlives close(), which shows that closing ends the
    // transaction, not the destructor.
    fenster.close();
    EXPECT_FALSE(fenster.TAListe().isActive());
}

// One way in which opening fails. An empty grund skips the check of how the message ends.
struct FehlerFall
{
    const char *name;
    int liste;
    QString sql; // written into the list first, when set
    QString grund;
};

// Whatever the cause, opening must return null, leave no window behind and show exactly one
// message with the common first sentence. The third case stores an UPDATE as the list's SQL; it
// has to fail without touching the data, which the count after the loop confirms.
TEST_F(FListeNormalTest, FehlerBeimOeffnenZeigtEineMeldung)
{
    const FehlerFall faelle[] = {
        {"keine Liste", 99, {}, "Die Liste 99 gibt es nicht."},
        {"falsches SQL", kListe, "SELECT NICHTDA FROM T_STAMMDATEN", {}},
        {"SQL schreibt", kListe, "UPDATE T_STAMMDATEN SET NAME = 'weg' RETURNING ID", {}},
    };
    for (const FehlerFall &f : faelle) {
        SCOPED_TRACE(f.name);
        if (!f.sql.isEmpty()) {
            db::Transaction ta(DM->Datenbank());
            // The SQL text goes in as a parameter, so its own quotes need no doubling. The commit
            // makes it visible to the window's separate transaction.
            db::Query q(ta, "UPDATE T_LISTEN SET SQL = :SQL WHERE ID = :ID");
            q.setParam("SQL", f.sql);
            q.setParam("ID", f.liste);
            q.execute();
            ta.commit();
        }
        ScriptedResponder boxen;
        EXPECT_EQ(ZeigeListeNormal(bereich.get(), f.liste, 0, {}), nullptr);
        ASSERT_EQ(boxen.texts().size(), 1);
        const QString text = boxen.texts().last();
        EXPECT_TRUE(text.startsWith("Es ist ein Fehler bei der Anzeige der Liste aufgetreten\n\n"))
            << text.toStdString();
        if (!f.grund.isEmpty()) {
            EXPECT_TRUE(text.endsWith(f.grund)) << text.toStdString();
        }
        EXPECT_TRUE(bereich->subWindowList().isEmpty());
    }
    EXPECT_EQ(rows("SELECT COUNT(*) FROM T_STAMMDATEN WHERE NAME = 'weg'"), QStringList{"0"});
}

TEST_F(FListeNormalTest, OeffnerWirdBeimStartEingetragen)
{
    // Emptied first, so that a filled entry afterwards can come from the registration alone.
    Oeffner().ZeigeListeNormal = nullptr;
    RegistriereListenOeffner();
    ASSERT_TRUE(Oeffner().ZeigeListeNormal);
    Oeffner().ZeigeListeNormal(bereich.get(), kListe, kStallB, [this] { ++anzahl; });
    ASSERT_EQ(bereich->subWindowList().size(), 1);
    EXPECT_EQ(bereich->subWindowList().first()->widget()->windowTitle(), "Kühe im Stall - Nord");
    EXPECT_GE(anzahl, 1);
}

TEST_F(FListeNormalTest, ImHauptfensterMitZeilenzahlInDerStatuszeile)
{
    RegistriereListenOeffner();
    {
        TfrmHaupt haupt;
        haupt.OeffneListe(kListe);
        ASSERT_EQ(haupt.mdiArea()->subWindowList().size(), 1);
        auto *fenster
            = qobject_cast<TfrmListeNormal *>(haupt.mdiArea()->subWindowList().first()->widget());
        ASSERT_TRUE(fenster);
        EXPECT_EQ(haupt.StatusText(0), " 3 Einträge in der Liste");

        // The status text has to follow a refresh as well as the opening: three rows before, two
        // after animal 2 is deleted.
        exec({"DELETE FROM T_STAMMDATEN WHERE ID = 2"});
        fenster->UpdateListe();
        EXPECT_EQ(haupt.StatusText(0), " 2 Einträge in der Liste");
    }
}

} // namespace

// A list window closes with the keys of a window: Escape and Ctrl+F4 with the focus in its
// grid, as an MDI child of the main window's area.
TEST_F(FListeNormalTest, EscapeUndStrgF4SchliessenDasFenster)
{
    // Keyboard focus needs a visible, active window; without this and setActiveWindow() below,
    // setFocus() would not make the grid the focus widget.
    bereich->show();
    for (const QKeyCombination taste :
        {QKeyCombination(Qt::Key_Escape), QKeyCombination(Qt::ControlModifier, Qt::Key_F4)}) {
        SCOPED_TRACE(QKeySequence(taste).toString().toStdString());
        TfrmListeNormal *fenster = oeffne();
        ASSERT_TRUE(fenster);
        QApplication::setActiveWindow(bereich.get());
        fenster->Liste()->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(fenster->isAncestorOf(QApplication::focusWidget()));
        QPointer<TfrmListeNormal> zu(fenster);
        // Sent to the focus widget, where a real key press would arrive, so a grid that swallowed
        // the key would fail the test.
        QTest::keyClick(QApplication::focusWidget(), taste.key(), taste.keyboardModifiers());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(zu.isNull());
        EXPECT_TRUE(bereich->subWindowList().isEmpty());
    }
}

namespace {

// Asks the base fixture for loaded settings, because the tests store the id of the appointment
// list in m_einstellungen.
class TerminlisteTest : public FListeFixture
{
protected:
    TerminlisteTest()
        : FListeFixture({.einstellungen = Einstellungsart::Geladen})
    {
    }
    void SetUp() override
    {
        FListeFixture::SetUp();
        // The tests register openers, and one installs a dialog factory that captures this, so the
        // global state has to be put back.
        m_alteOeffner = Oeffner();
    }
    void TearDown() override
    {
        Oeffner() = m_alteOeffner;
        FListeFixture::TearDown();
    }

private:
    TOeffner m_alteOeffner;
};

} // namespace

// "Termine" shows the one appointment list: a second click brings the open window forward with
// what is due now instead of opening another copy.
TEST_F(TerminlisteTest, TermineZeigtDasOffeneFensterNeuGeladen)
{
    RegistriereListenOeffner();
    // Makes the ordinary test list serve as the appointment list; this happens before the main
    // window is created and its actions are updated.
    m_einstellungen->StartUpdate();
    m_einstellungen->SetValueInt(sTerminListe, kListe);
    m_einstellungen->EndeUpdate();
    TfrmHaupt haupt;
    auto *termine = haupt.findChild<QAction *>(QStringLiteral("actListenTermine"));
    ASSERT_TRUE(termine);
    haupt.AktionenAktualisieren();
    ASSERT_TRUE(termine->isEnabled());
    termine->trigger();
    ASSERT_EQ(haupt.mdiArea()->subWindowList().size(), 1);
    auto *fenster
        = qobject_cast<TfrmListeNormal *>(haupt.mdiArea()->subWindowList().first()->widget());
    ASSERT_TRUE(fenster);
    EXPECT_EQ(fenster->GetAnzahlZeilen(), 3);

    exec({"DELETE FROM T_STAMMDATEN WHERE ID = 2"});
    // The open window must be reused: fenster stays valid and drops from three rows to two,
    // although the test does not call UpdateListe().
    termine->trigger();
    EXPECT_EQ(haupt.mdiArea()->subWindowList().size(), 1) << "no second copy";
    EXPECT_EQ(haupt.mdiArea()->activeSubWindow(), haupt.mdiArea()->subWindowList().first());
    EXPECT_EQ(fenster->GetAnzahlZeilen(), 2) << "reloaded";
}

// What the appointment administration changed shows at once in the open appointment list.
TEST_F(TerminlisteTest, DieTerminverwaltungLaedtDieOffeneListeNeu)
{
    RegistriereListenOeffner();
    m_einstellungen->StartUpdate();
    m_einstellungen->SetValueInt(sTerminListe, kListe);
    m_einstellungen->EndeUpdate();
    // The administration as the farmer leaves it: something changed, then closed.
    Oeffner().dialoge[Dialog::TerminVerwaltung] = [this](QWidget *owner) {
        // The deletion happens while the dialog is being created. The zero timer accepts the
        // dialog as soon as its event loop runs, so no user input is needed; with the dialog as
        // its context, the timer has no effect once the dialog is destroyed.
        auto dialog = std::make_unique<QDialog>(owner);
        exec({"DELETE FROM T_STAMMDATEN WHERE ID = 2"});
        QTimer::singleShot(0, dialog.get(), &QDialog::accept);
        return dialog;
    };
    TfrmHaupt haupt;
    haupt.AktionenAktualisieren();
    haupt.findChild<QAction *>(QStringLiteral("actListenTermine"))->trigger();
    ASSERT_EQ(haupt.mdiArea()->subWindowList().size(), 1);
    auto *fenster
        = qobject_cast<TfrmListeNormal *>(haupt.mdiArea()->subWindowList().first()->widget());
    ASSERT_TRUE(fenster);
    EXPECT_EQ(fenster->GetAnzahlZeilen(), 3);

    auto *verwaltung = haupt.findChild<QAction *>(QStringLiteral("actTerminVerwaltung"));
    ASSERT_TRUE(verwaltung && verwaltung->isEnabled());
    verwaltung->trigger();
    // Nothing here refreshes the list by hand, so the drop from three rows to two must follow from
    // the administration having been closed.
    EXPECT_EQ(fenster->GetAnzahlZeilen(), 2);
}
