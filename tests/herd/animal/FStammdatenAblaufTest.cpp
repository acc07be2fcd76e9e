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
#include <controls/HVcxGrid.h>

#include <support/Eingabe.h>
#include <support/SpaltenRegel.h>

#include <QAbstractButton>
#include <QDir>
#include <QFontMetrics>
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

// Escape puts back what the animal on screen has stored, never what the field held for the
// animal shown before Page Down: the focus stays in the field while the record changes under it.
TEST_F(FStammdatenAblaufTest, EscapeAfterQuickNextKeepsTheAnimalOnScreen)
{
    struct Fall
    {
        const char *name;
        const char *feld;
        const char *getippt; // typed into the next animal before Escape; "" nothing
        int tabsZurueck; // Shift+Tab from the cow number to the field
    };
    const Fall faelle[] = {
        {"CowNumberUntouched", "KNR", "", 0},
        {"CowNumberTyped", "KNR", "7", 0},
        {"NameUntouched", "NAME", "", 1},
        {"NameTyped", "NAME", "x", 1},
    };
    for (const Fall &fall : faelle) {
        SCOPED_TRACE(fall.name);
        exec({u"DELETE FROM T_STAMMDATEN"_s});
        tier(1, u"W"_s, u"J"_s, 1);
        tier(2, u"W"_s, u"J"_s, 2);
        exec({u"UPDATE T_STAMMDATEN SET NAME = 'Annie' WHERE ID = 1"_s,
            u"UPDATE T_STAMMDATEN SET NAME = 'Berta' WHERE ID = 2"_s});
        TfrmStammdaten &f
            = oeffne(1, saEdit, u"SELECT ID, NAME, NUMMER FROM T_STAMMDATEN ORDER BY ID"_s);
        auto *knr = feld<TDBHVBaseEdit>(u"KNR"_s);
        ASSERT_EQ(QApplication::focusWidget(), knr) << "a stored animal opens in its cow number";
        for (int i = 0; i < fall.tabsZurueck; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        ASSERT_TRUE(edit);
        ASSERT_EQ(edit, feld<TDBHVBaseEdit>(QString::fromLatin1(fall.feld)));

        QTest::keyClick(edit, Qt::Key_PageDown);
        ASSERT_EQ(f.Tier().tierId(), 2);
        ASSERT_EQ(QApplication::focusWidget(), edit) << "the focus stays in the field";
        const QString berta = edit->text();
        if (*fall.getippt) {
            QTest::keyClick(edit, Qt::Key_End);
            QTest::keyClicks(edit, QString::fromLatin1(fall.getippt));
            ASSERT_NE(edit->text(), berta);
        }
        QTest::keyClick(edit, Qt::Key_Escape);
        EXPECT_EQ(edit->text(), berta);
        EXPECT_EQ(f.Tier().field(QString::fromLatin1(fall.feld)).asString(),
            fall.feld == std::string_view("KNR") ? u"2"_s : u"Berta"_s);
        // Closing stores nothing the farmer did not type.
        if (f.isVisible())
            qobject_cast<QAbstractButton *>(f.Knopf(u"Schliessen"_s))->click();
        EXPECT_FALSE(f.isVisible());
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u" / "_s).toStdString();
        EXPECT_EQ(rows(u"SELECT ID, KNR, NAME FROM T_STAMMDATEN ORDER BY ID"_s),
            (QStringList{u"1|1|Annie"_s, u"2|2|Berta"_s}));
        m_fenster.reset();
    }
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

// Ctrl+S right after typing takes the focused field's text as moving to another field does:
// the date typed last is stored with the animal, never reported missing.
TEST_F(FStammdatenAblaufTest, CtrlSStoresTheFieldStillBeingTyped)
{
    struct Fall
    {
        const char *name;
        bool neu;
        const char *feld;
        const char *getippt;
        const char *sql;
        const char *erwartet;
    };
    const Fall faelle[] = {
        {"new animal, birth date", true, "GEBDAT", "2.5.23",
            "SELECT NUMMER, GEBDAT FROM T_STAMMDATEN", "DE 09 123 45678|02.05.2023"},
        {"stored animal, birth date", false, "GEBDAT", "3.5.21",
            "SELECT NUMMER, GEBDAT FROM T_STAMMDATEN", "DE 09 000 00001|03.05.2021"},
        {"stored animal, cow number", false, "KNR", "12", "SELECT NUMMER, KNR FROM T_STAMMDATEN",
            "DE 09 000 00001|12"},
    };
    for (const Fall &fall : faelle) {
        SCOPED_TRACE(fall.name);
        exec({u"DELETE FROM T_STAELLE"_s, u"DELETE FROM T_STAMMDATEN"_s});
        if (!fall.neu)
            tier(1, u"W"_s, u"J"_s, 1);
        TfrmStammdaten &f = oeffne(fall.neu ? 0 : 1, fall.neu ? saNeu : saEdit);
        if (fall.neu)
            QTest::keyClicks(QApplication::focusWidget(), u"DE 09 123 45678"_s);
        QLineEdit *ziel = nullptr;
        for (TDBHVBaseEdit *e : f.findChildren<TDBHVBaseEdit *>()) {
            if (e->link().fieldName() == QLatin1StringView(fall.feld))
                ziel = e;
        }
        for (TDBHVDateEdit *e : f.findChildren<TDBHVDateEdit *>()) {
            if (e->link().fieldName() == QLatin1StringView(fall.feld))
                ziel = e;
        }
        ASSERT_TRUE(ziel && ziel->isEnabled());
        ziel->setFocus(Qt::MouseFocusReason);
        ziel->selectAll();
        QTest::keyClicks(ziel, QString::fromLatin1(fall.getippt));
        QTest::keyClick(ziel, Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u" / "_s).toStdString();
        EXPECT_EQ(
            rows(QString::fromLatin1(fall.sql)), QStringList{QString::fromLatin1(fall.erwartet)});
        EXPECT_EQ(QApplication::focusWidget(), ziel) << "the focus stays where it was";
        if (f.Tier().state() != db::DataSetState::Browse)
            f.Tier().cancel();
        m_fenster.reset();
        if (m_dm.TAStammdaten().isActive())
            m_dm.TAStammdaten().rollback();
    }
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

// "Neue Tiere" opened and left without typing anything closes without a question, by Escape or
// by "Schließen"; as soon as something was typed the missing number is asked for as before.
TEST_F(FStammdatenAblaufTest, AnUntouchedNewAnimalClosesWithoutAQuestion)
{
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "Schließen");
        TfrmStammdaten &f = oeffne(0, saNeu);
        if (escape)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else
            qobject_cast<QAbstractButton *>(f.Knopf(u"Schliessen"_s))->click();
        EXPECT_FALSE(f.isVisible());
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u" / "_s).toStdString();
        EXPECT_EQ(rows(u"SELECT COUNT(*) FROM T_STAMMDATEN"_s), QStringList{u"0"_s});
        m_fenster.reset();
    }

    TfrmStammdaten &f = oeffne(0, saNeu);
    tippe(feld<TDBHVDateEdit>(u"GEBDAT"_s), u"2.5.23"_s);
    boxes.press(MsgDlgBtn::Yes); // given up
    qobject_cast<QAbstractButton *>(f.Knopf(u"Schliessen"_s))->click();
    ASSERT_FALSE(boxes.texts().isEmpty());
    EXPECT_TRUE(boxes.texts().front().startsWith(u"Sie müssen eine"_s))
        << boxes.texts().join(u" / "_s).toStdString();
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM T_STAMMDATEN"_s), QStringList{u"0"_s});
}

// Enter walks the main page's fields in the page's order down to the status and the dry-off
// date; it stops at no button (" Vater:", " Mutter:", "Wechseln", "trocken:"), which the next
// Enter could not leave. A new animal has its farm-site choice on the way.
TEST_F(FStammdatenAblaufTest, EnterWalksTheFieldsInTheirOrderPastTheButtons)
{
    const QStringList bis{u"NAME"_s, u"KNR"_s, u"TRANSPONDER"_s, u"GEBDAT"_s,
        u"GESCHLECHT"_s, u"RASSE"_s, u"STATUSEXT"_s, u"VATER"_s, u"VATERNR"_s, u"MUTTER"_s,
        u"MUTTERNR"_s, u"GEKAUFT"_s, u"GEKAUFTBEM"_s, u"VERKAUFT"_s, u"VERKAUFTBEM"_s,
        u"ABGANGSGRUND"_s};
    tier(1, u"W"_s, u"B"_s, 1);
    for (const bool neu : {false, true}) {
        SCOPED_TRACE(neu ? "new animal" : "stored animal");
        TfrmStammdaten &f = oeffne(neu ? 0 : 1, neu ? saNeu : saEdit);
        auto *nummer = feld<TDBHVBaseEdit>(u"NUMMER"_s);
        nummer->setFocus(Qt::MouseFocusReason);
        if (neu)
            QTest::keyClicks(nummer, u"DE 09 123 45678"_s);
        // A new animal is a heifer: no next heat to type.
        const QStringList soll = bis
            + (neu ? QStringList{u"TBetriebsstaettenWahl:"_s, u"STATUS"_s}
                   : QStringList{u"RINDERN"_s, u"STATUS"_s});
        const auto feldname = [](QWidget *w) -> QString {
            if (auto *e = qobject_cast<TDBHVBaseEdit *>(w))
                return e->link().fieldName();
            if (auto *e = qobject_cast<TDBHVDateEdit *>(w))
                return e->link().fieldName();
            if (auto *e = qobject_cast<TDBVoRadioButton *>(w))
                return e->link().fieldName();
            if (auto *e = qobject_cast<TDBAuswahlBox *>(w))
                return e->link().fieldName();
            return w ? QString::fromLatin1(w->metaObject()->className()) + u':' + w->objectName()
                     : u"(nichts)"_s;
        };
        QStringList weg;
        for (int i = 0; i < soll.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QApplication::processEvents();
            QWidget *fokus = QApplication::focusWidget();
            EXPECT_FALSE(qobject_cast<QPushButton *>(fokus)) << fokus->objectName().toStdString();
            weg << feldname(fokus);
        }
        EXPECT_EQ(weg, soll);
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u" / "_s).toStdString();
        if (neu)
            f.Tier().cancel();
        else
            EXPECT_EQ(f.Tier().tierId(), 1);
        m_fenster.reset();
    }
}

// The animal window's grids keep dates, ear tags and titles whole, as the shipped lists do: each
// column's own width holds its title, a full date in a date column and the longest ear tag in
// an ear-tag column, measured with the grid's fonts (every page that has a grid).
TEST_F(FStammdatenAblaufTest, TheGridsHoldDatesEarTagsAndTitlesWhole)
{
    tier(1, u"W"_s, u"J"_s, 1);
    TfrmStammdaten &f = oeffne(1, saEdit);
    int gesehen = 0;
    for (int i = 0; i < SeitenAnzahl; ++i) {
        const auto seite = TSeite(i);
        SCOPED_TRACE(i);
        f.SetAktSeite(seite);
        TframeStammBase *s = f.Seite(seite);
        if (!s)
            continue;
        for (const THVDBcxGrid *g : s->findChildren<THVDBcxGrid *>()) {
            ++gesehen;
            EXPECT_EQ(spaltenregel::geschnitten(*g), QStringList())
                << g->objectName().toStdString();
        }
    }
    EXPECT_GE(gesehen, 6);
}

namespace {

// The field a control edits, or a button's caption: how a person names where the focus is.
QString Ort(QWidget *w)
{
    if (!w)
        return u"(nichts)"_s;
    if (auto *e = qobject_cast<TDBHVBaseEdit *>(w))
        return e->link().fieldName();
    if (auto *e = qobject_cast<TDBHVDateEdit *>(w))
        return e->link().fieldName();
    if (auto *e = qobject_cast<TDBVoRadioButton *>(w))
        return e->link().fieldName() + u'=' + e->valueChecked();
    if (auto *e = qobject_cast<TDBAuswahlBox *>(w))
        return e->link().fieldName();
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        return u'[' + b->text().trimmed() + u']';
    return QString::fromLatin1(w->metaObject()->className());
}

} // namespace

// Tab walks the main page in the page's order, each caption button beside its field: from
// field X, Tab (or Shift+Tab) lands in field Y. The sex pair is one stop, at the checked
// button as Enter goes; the arrow keys choose the other one, which is then the stop.
TEST_F(FStammdatenAblaufTest, TabFollowsThePagesOrder)
{
    struct Fall
    {
        const char *von;
        Qt::Key taste;
        const char *nach;
    };
    tier(1, u"W"_s, u"B"_s, 1);
    TfrmStammdaten &f = oeffne(1, saEdit);
    QMap<QString, QWidget *> orte;
    for (QWidget *w : f.findChildren<QWidget *>()) {
        if (w->isVisibleTo(&f) && w->isEnabled() && w->focusPolicy() != Qt::NoFocus)
            orte.insert(Ort(w), w);
    }
    const Fall faelle[] = {
        {"NUMMER", Qt::Key_Tab, "NAME"},
        {"NAME", Qt::Key_Tab, "KNR"},
        {"KNR", Qt::Key_Tab, "TRANSPONDER"},
        {"TRANSPONDER", Qt::Key_Tab, "GEBDAT"},
        {"GEBDAT", Qt::Key_Tab, "GESCHLECHT=W"},
        {"GESCHLECHT=W", Qt::Key_Tab, "RASSE"},
        {"RASSE", Qt::Key_Tab, "STATUSEXT"},
        {"STATUSEXT", Qt::Key_Tab, "[Vater:]"},
        {"[Vater:]", Qt::Key_Tab, "VATER"},
        {"VATER", Qt::Key_Tab, "VATERNR"},
        {"VATERNR", Qt::Key_Tab, "[Mutter:]"},
        {"MUTTERNR", Qt::Key_Tab, "GEKAUFT"},
        {"GEKAUFTBEM", Qt::Key_Tab, "VERKAUFT"},
        {"VERKAUFTBEM", Qt::Key_Tab, "ABGANGSGRUND"},
        {"ABGANGSGRUND", Qt::Key_Tab, "[Wechseln]"},
        {"[Wechseln]", Qt::Key_Tab, "RINDERN"},
        {"RINDERN", Qt::Key_Tab, "STATUS"},
        {"STATUS", Qt::Key_Backtab, "RINDERN"},
        {"KNR", Qt::Key_Backtab, "NAME"},
        {"RASSE", Qt::Key_Backtab, "GESCHLECHT=W"},
        {"GESCHLECHT=W", Qt::Key_Left, "GESCHLECHT=M"}, // now a male
        {"GEBDAT", Qt::Key_Tab, "GESCHLECHT=M"},
        {"GESCHLECHT=M", Qt::Key_Tab, "RASSE"},
        {"RASSE", Qt::Key_Backtab, "GESCHLECHT=M"},
        {"GESCHLECHT=M", Qt::Key_Right, "GESCHLECHT=W"}, // female again
    };
    for (const Fall &fall : faelle) {
        const QString von = QString::fromLatin1(fall.von);
        SCOPED_TRACE(von.toStdString() + ' ' + QKeySequence(fall.taste).toString().toStdString());
        QWidget *start = orte.value(von);
        ASSERT_TRUE(start) << "no control " << von.toStdString();
        start->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(start, fall.taste,
            fall.taste == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        QApplication::processEvents();
        EXPECT_EQ(Ort(QApplication::focusWidget()), QString::fromLatin1(fall.nach));
        if (fall.taste == Qt::Key_Left || fall.taste == Qt::Key_Right) {
            EXPECT_EQ(f.Tier().field(u"GESCHLECHT"_s).asString(),
                QString::fromLatin1(fall.nach).right(1));
        }
    }
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u" / "_s).toStdString();
    EXPECT_EQ(f.Tier().tierId(), 1);
    f.Tier().cancel();
}
