// The farmer's path through the animal window with the program's own pages: a new animal typed
// in and stored, opened again by its id, a status that a check forbids, and the database
// holding what the screen shows.
#include "herd/TierFensterFixture.h"

#include <herd/animal/FrameStammTierAuswahlBox.h>
#include <herd/animal/TierBetriebsstaette.h>

#include <controls/DBHVBaseEdit.h>
#include <controls/DBHVDateEdit.h>
#include <controls/DBPanel.h>
#include <controls/DBVoRadioButton.h>

#include <support/Eingabe.h>

#include <QAbstractButton>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

class FStammdatenAblaufTest : public TierFensterFixture
{
protected:
    template <class T> T *feld(const QString &name, const QString &wert = {})
    {
        return DatenFeld<T>(*m_fenster, name, wert);
    }

    void tippe(QLineEdit *edit, const QString &text) { Tippe(edit, text); }

    void waehle(TDBAuswahlBox *box, const QString &text)
    {
        const int i = box->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        box->setCurrentIndex(i);
        Q_EMIT box->activated(i);
        // The page stores the choice once the list has finished reporting it; what that
        // save throws is what the program's handler would get.
        try {
            QApplication::processEvents();
        } catch (const SilentAbort &) {
            abgebrochen = true;
        }
    }

    bool abgebrochen = false;

    // The window with the program's own pages, initialised and shown as the active window.
    TfrmStammdaten &oeffne(int tier, TStammdatenArt art, const QString &query = {})
    {
        m_fenster = std::make_unique<TfrmStammdaten>(nullptr);
        m_fenster->Init(tier, art, query);
        m_fenster->show();
        QApplication::setActiveWindow(m_fenster.get());
        return *m_fenster;
    }

    // What the main page shows: ear tag, birth date, sex, breed, status.
    QString bildschirm()
    {
        return QStringList{feld<TDBHVBaseEdit>(u"NUMMER"_s)->text(),
            feld<TDBHVDateEdit>(u"GEBDAT"_s)->text(),
            feld<TDBVoRadioButton>(u"GESCHLECHT"_s, u"W"_s)->isChecked() ? u"W"_s : u"M"_s,
            feld<TDBAuswahlBox>(u"RASSE"_s)->currentText(),
            feld<TDBAuswahlBox>(u"STATUS"_s)->currentText()}
            .join(u'|');
    }

    QString datenbank(int id)
    {
        return rows(QStringLiteral("SELECT T.NUMMER, T.GEBDAT, T.GESCHLECHT, R.BEZEICHNUNG, "
                                   "S.BESCHREIBUNG FROM T_STAMMDATEN T JOIN T_RASSEN R ON "
                                   "R.ID = T.RASSE JOIN T_STATUS_IDX S ON S.STATUS = T.STATUS "
                                   "WHERE T.ID = %1")
                        .arg(id))
            .value(0);
    }
};

TEST_F(FStammdatenAblaufTest, NewAnimalStoredReopenedAndAForbiddenStatusRefused)
{
    exec({u"INSERT INTO T_RASSEN (ID, BEZEICHNUNG, VERWENDET, RASSE_KURZ, "
          "KALB_BESAMEN_ANZEIGEN, NAECHSTES_RINDERN, KUH_BESAMEN_ANZEIGEN, "
          "TRAECHTIG_UNTERSUCHUNG, TROCKENSTELLEN, SOLL_KALBEN) VALUES "
          "(3, 'Holstein', 'T', 'HF', 450, 21, 60, 42, 225, 280)"_s});
    TfrmStammdaten &f = oeffne(0, saNeu);
    EXPECT_EQ(f.windowTitle(), u"Stammdaten"_s);

    tippe(feld<TDBHVBaseEdit>(u"NUMMER"_s), u"DE 09 123 45678"_s);
    tippe(feld<TDBHVDateEdit>(u"GEBDAT"_s), u"2.5.23"_s);
    feld<TDBVoRadioButton>(u"GESCHLECHT"_s, u"W"_s)->click();
    waehle(feld<TDBAuswahlBox>(u"RASSE"_s), u"Holstein"_s);
    if (const QString ordner = qEnvironmentVariable("HV_BOVARO_BILDSCHIRMFOTO");
        !ordner.isEmpty()) {
        f.grab().save(QDir(ordner).filePath(u"Tieransicht-Neu.png"_s));
    }
    f.OkClick();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u" / "_s).toStdString();
    const int id = f.Tier().tierId();
    ASSERT_GT(id, 0);
    EXPECT_EQ(bildschirm(), u"DE 09 123 45678|02.05.2023|W|Holstein|Jungrind"_s);
    EXPECT_EQ(datenbank(id), bildschirm());
    EXPECT_EQ(f.windowTitle(), u"DE 09 123 45678 - Stammdaten"_s);

    // Opened again by her id: a heifer, so the milking page cannot be chosen yet.
    f.close();
    EXPECT_FALSE(f.isVisible());
    m_fenster.reset();
    TfrmStammdaten &g = oeffne(id, saEdit);
    EXPECT_EQ(g.windowTitle(), u"DE 09 123 45678 - Stammdaten"_s);
    EXPECT_FALSE(g.IstKuh());
    EXPECT_TRUE(g.SeiteWaehlbar(TSeite::ssBetriebsstaetten));
    EXPECT_FALSE(g.SeiteWaehlbar(TSeite::ssMelken));
    EXPECT_TRUE(g.SeiteWaehlbar(TSeite::ssTierarzt));
    EXPECT_EQ(g.findChild<QListWidget *>(u"Seiten"_s)->count(), 12);
    EXPECT_EQ(g.StatusText(), u"Jungrind"_s);

    // A click on a status stores it at once.
    waehle(feld<TDBAuswahlBox>(u"STATUS"_s), u"deckfähig"_s);
    EXPECT_EQ(datenbank(id), u"DE 09 123 45678|02.05.2023|W|Holstein|deckfähig"_s);
    EXPECT_EQ(datenbank(id), bildschirm());

    // Meanwhile her calving is entered at another seat; "Jungrind" makes no sense any more
    // (check 15). The user undoes the edit.
    exec({QStringLiteral("INSERT INTO T_KALBUNGEN (TIER, DATUM, NR, GESCHLECHT) VALUES "
                         "(%1, '2024-02-20', 1, 'W')")
              .arg(id)});
    boxes.press(MsgDlgBtn::Abort); // "Rückgängig"
    boxes.press(MsgDlgBtn::Yes);
    waehle(feld<TDBAuswahlBox>(u"STATUS"_s), u"Jungrind"_s);
    EXPECT_TRUE(abgebrochen);
    QApplication::processEvents(); // the reload after the undo
    EXPECT_EQ(boxes.texts().value(0),
        u"Der Status \"Jungrind\" macht wegen vorhandener\nBesamungen bzw. Kalbungen keinen "
        "Sinn.\n\nDrücken Sie auf Rückgängig, um die gesamte \nBearbeitung rückgängig zu "
        "machen."_s);
    EXPECT_EQ(g.GetAktSeite(), TSeite::ssStammdaten);
    EXPECT_EQ(g.Tier().state(), db::DataSetState::Browse);
    EXPECT_EQ(datenbank(id), u"DE 09 123 45678|02.05.2023|W|Holstein|deckfähig"_s);
    EXPECT_EQ(datenbank(id), bildschirm());
    // The reload after the undo sees the calving: she is a cow now.
    EXPECT_TRUE(g.IstKuh());
    EXPECT_TRUE(g.SeiteWaehlbar(TSeite::ssMelken));

    if (const QString ordner = qEnvironmentVariable("HV_BOVARO_BILDSCHIRMFOTO");
        !ordner.isEmpty()) {
        g.grab().save(QDir(ordner).filePath(u"Tieransicht.png"_s));
        g.SetAktSeite(TSeite::ssBetriebsstaetten);
        g.grab().save(QDir(ordner).filePath(u"Tieransicht-Betriebsstaetten.png"_s));
        g.SetAktSeite(TSeite::ssMelken);
        g.grab().save(QDir(ordner).filePath(u"Tieransicht-Melken.png"_s));
    }
    g.hide();
}

TEST_F(FStammdatenAblaufTest, ANewAnimalStandsAtTheChosenFarmSite)
{
    exec({u"INSERT INTO T_BETRIEBSGRUPPEN (ID, BEZEICHNUNG, GV) VALUES (1, 'Hof', 'T')"_s,
        u"INSERT INTO T_BETRIEBSSTAETTEN (ID, BEZEICHNUNG, GRUPPE, STANDARD) "
        "VALUES (1, 'Alm', 1, 'F')"_s,
        u"INSERT INTO T_BETRIEBSSTAETTEN (ID, BEZEICHNUNG, GRUPPE, STANDARD) "
        "VALUES (2, 'Stall', 1, 'T')"_s,
        u"INSERT INTO T_BETRIEBSSTAETTEN (ID, BEZEICHNUNG, GRUPPE, STANDARD) "
        "VALUES (3, 'Weide', 1, 'F')"_s});
    TfrmStammdaten &f = oeffne(0, saNeu);
    auto *wahl = f.findChild<TBetriebsstaettenWahl *>();
    ASSERT_NE(wahl, nullptr);
    EXPECT_TRUE(wahl->isVisible());
    EXPECT_EQ(wahl->currentText(), u"Stall"_s) << "the standard site";
    EXPECT_FALSE(feld<TDBPanel>(u"AKT_BETRIEB"_s)->isVisible());

    // Bought: the period starts on the bought date.
    tippe(feld<TDBHVBaseEdit>(u"NUMMER"_s), u"DE 09 123 45678"_s);
    tippe(feld<TDBHVDateEdit>(u"GEBDAT"_s), u"2.5.23"_s);
    tippe(feld<TDBHVDateEdit>(u"GEKAUFT"_s), u"1.3.24"_s);
    wahl->setCurrentIndex(wahl->findText(u"Weide"_s));
    if (const QString ordner = qEnvironmentVariable("HV_BOVARO_BILDSCHIRMFOTO");
        !ordner.isEmpty()) {
        f.grab().save(QDir(ordner).filePath(u"Tieransicht-Neu-Betriebsstaette.png"_s));
    }
    boxes.press(MsgDlgBtn::No); // no arrival report
    f.OkClick();
    const int erstes = f.Tier().tierId();
    ASSERT_GT(erstes, 0);
    EXPECT_EQ(rows(u"SELECT STALL, VON, BIS FROM T_STAELLE WHERE TIER = %1"_s.arg(erstes)),
        QStringList{u"3|01.03.2024|"_s});
    EXPECT_FALSE(wahl->isVisible());
    EXPECT_EQ(feld<TDBPanel>(u"AKT_BETRIEB"_s)->text(), u"Weide"_s);

    // The next new animal keeps the choice; born here, it stands there from its birth.
    f.NeuClick();
    EXPECT_EQ(wahl->currentText(), u"Weide"_s);
    wahl->setCurrentIndex(wahl->findText(u"Stall"_s));
    tippe(feld<TDBHVBaseEdit>(u"NUMMER"_s), u"DE 09 123 45679"_s);
    tippe(feld<TDBHVDateEdit>(u"GEBDAT"_s), u"10.2.24"_s);
    f.OkClick();
    const int zweites = f.Tier().tierId();
    EXPECT_EQ(rows(u"SELECT STALL, VON, BIS FROM T_STAELLE WHERE TIER = %1"_s.arg(zweites)),
        QStringList{u"2|10.02.2024|"_s});

    EXPECT_EQ(boxes.texts().size(), 1) << boxes.texts().join(u" / "_s).toStdString();
    f.hide();
}

// A fault of the farm-site periods is reported once: the save stops on the farm-site page for
// the correction, and the next save (closing too) stores the animal as it is.
TEST_F(FStammdatenAblaufTest, AFarmSiteFaultIsReportedOnceAndTheAnimalStored)
{
    exec({u"INSERT INTO T_BETRIEBSGRUPPEN (ID, BEZEICHNUNG, GV) VALUES (1, 'Hof', 'T')"_s,
        u"INSERT INTO T_BETRIEBSSTAETTEN (ID, BEZEICHNUNG, GRUPPE, STANDARD) "
        "VALUES (1, 'Stall', 1, 'T')"_s});
    tier(1, u"W"_s, u"J"_s);
    exec({u"INSERT INTO T_STAELLE (TIER, STALL, VON) VALUES (1, 1, '2020-04-01')"_s});
    TfrmStammdaten &f = oeffne(1, saEdit);
    boxes.press(MsgDlgBtn::OK); // the fault
    boxes.press(MsgDlgBtn::No); // no departure report
    tippe(feld<TDBHVDateEdit>(u"VERKAUFT"_s), u"1.3.24"_s);
    f.close();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.GetAktSeite(), TSeite::ssBetriebsstaetten);
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts().first().startsWith(
        u"Das Zeitraum-Ende beim letzten Eintrag muss\nmit dem \"Verkauft\"-Datum"_s));
    EXPECT_EQ(rows(u"SELECT VERKAUFT FROM T_STAMMDATEN WHERE ID = 1"_s), QStringList{QString()});

    f.close();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(
        rows(u"SELECT VERKAUFT FROM T_STAMMDATEN WHERE ID = 1"_s), QStringList{u"01.03.2024"_s});
    EXPECT_EQ(boxes.texts().size(), 2) << "the departure report offered";
}

struct SchnellFall
{
    const char *name;
    int key;
    int tier; // the animal shown afterwards
};

TEST_F(FStammdatenAblaufTest, QuickNextStepsThroughTheSelection)
{
    for (int id = 1; id <= 3; ++id)
        tier(id, u"W"_s, u"J"_s);
    TfrmStammdaten &f
        = oeffne(2, saEdit, u"SELECT ID, NAME, NUMMER FROM T_STAMMDATEN ORDER BY ID DESC"_s);
    const SchnellFall schritte[] = {
        {"ForwardInTheListsOrder", Qt::Key_PageDown, 1},
        {"StopsAtTheEnd", Qt::Key_PageDown, 1},
        {"Back", Qt::Key_PageUp, 2},
        {"BackAgain", Qt::Key_PageUp, 3},
        {"StopsAtTheStart", Qt::Key_PageUp, 3},
    };
    for (const SchnellFall &s : schritte) {
        SCOPED_TRACE(s.name);
        QWidget *ziel = QApplication::focusWidget() ? QApplication::focusWidget() : &f;
        QTest::keyClick(ziel, Qt::Key(s.key));
        EXPECT_EQ(f.Tier().tierId(), s.tier);
        EXPECT_EQ(
            f.windowTitle(), QStringLiteral("Tier%1 - DE 09 000 0000%1 - Stammdaten").arg(s.tier));
    }

    // The button: its top left corner goes back, the rest forward.
    QWidget *knopf = f.Knopf(u"SchnellW"_s);
    QTest::mouseClick(knopf, Qt::LeftButton, {}, QPoint(knopf->width() - 4, knopf->height() - 4));
    EXPECT_EQ(f.Tier().tierId(), 2);
    QTest::mouseClick(knopf, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_EQ(f.Tier().tierId(), 3);

    // A save that a check refuses keeps the animal.
    feld<TDBHVBaseEdit>(u"NUMMER"_s)->setFocus();
    f.Tier().setValue(u"NUMMER"_s, QString());
    boxes.press(MsgDlgBtn::OK);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
    EXPECT_EQ(boxes.texts().size(), 1);
    EXPECT_EQ(f.Tier().tierId(), 3);
    EXPECT_EQ(f.Tier().state(), db::DataSetState::Edit);
    f.Tier().cancel();

    // One animal only (no selection): nothing to step to.
    f.Init(1, saEdit, QString());
    QTest::keyClick(
        QApplication::focusWidget() ? QApplication::focusWidget() : &f, Qt::Key_PageDown);
    EXPECT_EQ(f.Tier().tierId(), 1);
    f.hide();
}

TEST_F(FStammdatenAblaufTest, SelectionTurnsTheWindowToTheChosenAnimalOrClosesIt)
{
    for (int id = 1; id <= 3; ++id)
        tier(id, u"W"_s, u"J"_s);
    std::optional<TTierAuswahlErgebnis> auswahl;
    int gefragt = 0;
    Oeffner().TierAuswahl = [&](QWidget *, TTierWahlArt art, int) {
        ++gefragt;
        EXPECT_EQ(art, twStammdaten);
        return auswahl;
    };
    TfrmStammdaten &f = oeffne(1, saEdit);
    EXPECT_TRUE(f.Knopf(u"Ok"_s)->isEnabled());

    TLongWordList tiere;
    tiere.Add(3);
    auswahl = TTierAuswahlErgebnis{tiere,
        u"SELECT ID, NAME, NUMMER FROM T_STAMMDATEN "
        "WHERE ID IN (3, 2) ORDER BY ID DESC"_s};
    f.OkClick();
    EXPECT_EQ(f.Tier().tierId(), 3);
    EXPECT_TRUE(f.isVisible());
    QTest::keyClick(
        QApplication::focusWidget() ? QApplication::focusWidget() : &f, Qt::Key_PageDown);
    EXPECT_EQ(f.Tier().tierId(), 2) << "the selection is the new quick-next list";

    auswahl.reset();
    f.OkClick();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(gefragt, 2);
    Oeffner() = TOeffner{};
}

} // namespace

// A new animal typed without the mouse: the focus waits in the ear tag on opening and after
// "next animal", Enter in a choice list moves on instead of pressing a page's button, Ctrl+S
// stores.
TEST_F(FStammdatenAblaufTest, ANewAnimalIsTypedAndStoredWithTheKeyboardOnly)
{
    TfrmStammdaten &f = oeffne(0, saNeu);
    auto *nummer = feld<TDBHVBaseEdit>(u"NUMMER"_s);
    EXPECT_EQ(QApplication::focusWidget(), nummer);
    QTest::keyClicks(QApplication::focusWidget(), u"DE 09 123 45678"_s);
    tippe(feld<TDBHVDateEdit>(u"GEBDAT"_s), u"2.5.23"_s);

    // Any dialog a key opened is closed at once and counted.
    int dialoge = 0;
    QTimer waechter;
    QObject::connect(&waechter, &QTimer::timeout, [&dialoge, &f] {
        if (QWidget *w = QApplication::activeModalWidget(); w && w != &f) {
            ++dialoge;
            static_cast<QDialog *>(w)->reject();
        }
    });
    waechter.start(10);
    auto *rasse = feld<TDBAuswahlBox>(u"RASSE"_s);
    rasse->setFocus();
    QTest::keyClick(rasse, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(dialoge, 0) << "Enter pressed a button";
    EXPECT_NE(QApplication::focusWidget(), rasse) << "Enter moves on";
    for (QPushButton *knopf : f.findChildren<QPushButton *>())
        EXPECT_FALSE(knopf->autoDefault() || knopf->isDefault()) << knopf->text().toStdString();

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u" / "_s).toStdString();
    EXPECT_EQ(rows(u"SELECT NUMMER, GEBDAT FROM T_STAMMDATEN"_s),
        QStringList{u"DE 09 123 45678|02.05.2023"_s});

    // The next animal: typed straight into its ear tag, not into the button.
    auto *neu = qobject_cast<QAbstractButton *>(f.Knopf(u"Neu"_s));
    ASSERT_TRUE(neu);
    neu->setFocus();
    QTest::keyClick(neu, Qt::Key_Space);
    EXPECT_EQ(f.Tier().state(), db::DataSetState::Insert);
    EXPECT_EQ(QApplication::focusWidget(), nummer);
    QTest::keyClicks(QApplication::focusWidget(), u"DE 09 123 45679"_s);
    EXPECT_EQ(f.Tier().field(u"NUMMER"_s).asString(), u"DE 09 123 45679"_s);
    waechter.stop();
    EXPECT_EQ(dialoge, 0);
    f.Tier().cancel();
}

// A new animal the database refuses (its ear tag exists) is kept for correction, and closing
// offers to give it up instead of refusing again and again.
TEST_F(FStammdatenAblaufTest, ARefusedNewAnimalCanBeGivenUpOnClosing)
{
    TfrmStammdaten &f = oeffne(0, saNeu);
    tippe(feld<TDBHVBaseEdit>(u"NUMMER"_s), u"DE 09 123 45678"_s);
    tippe(feld<TDBHVDateEdit>(u"GEBDAT"_s), u"2.5.23"_s);
    f.OkClick();
    f.NeuClick();
    tippe(feld<TDBHVBaseEdit>(u"NUMMER"_s), u"DE 09 123 45678"_s);
    tippe(feld<TDBHVDateEdit>(u"GEBDAT"_s), u"3.5.23"_s);
    ASSERT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u" / "_s).toStdString();

    boxes.press(MsgDlgBtn::OK);
    boxes.press(MsgDlgBtn::No); // keep it to correct
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.Tier().state(), db::DataSetState::Insert);
    ASSERT_EQ(boxes.texts().size(), 2) << boxes.texts().join(u" / "_s).toStdString();
    EXPECT_TRUE(boxes.texts().at(0).startsWith(u"Ein Tier mit dieser Ohrmarkennummer"_s));
    EXPECT_TRUE(boxes.texts().at(1).contains(u"rückgängig machen?"_s));

    boxes.press(MsgDlgBtn::OK);
    boxes.press(MsgDlgBtn::Yes); // given up
    qobject_cast<QAbstractButton *>(f.Knopf(u"Schliessen"_s))->click();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(boxes.texts().size(), 4);
    EXPECT_EQ(rows(u"SELECT NUMMER, GEBDAT FROM T_STAMMDATEN"_s),
        QStringList{u"DE 09 123 45678|02.05.2023"_s});
}
