// The animal selection on a real database: masks, farm sites, search, single and multiple choice.
#include <herd/animal/FStammdaten.h>
#include <herd/selection/FTierWahl.h>
#include <herd/animal/TierBetriebsstaette.h>
#include <herd/animal/TierDatensatz.h>

#include <controls/HVFilterEdit.h>
#include <controls/HVcxGrid.h>
#include <core/data/DatenbankVerbindung.h>
#include <core/data/Datenmodul.h>
#include <core/data/Grundeinstellungen.h>
#include <core/mainwindow/Openers.h>
#include <db/Database.h>
#include <db/Query.h>
#include <db/Transaction.h>
#include <support/ScriptedResponder.h>
#include <support/Testumgebung.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "support/QtPrinters.h"

using namespace Qt::StringLiterals;

namespace {

// Checks the animal selection on a small herd of six animals on four farm sites. Most tests create
// the dialog, call Init with the purpose it is opened for, choose a mask and a site through
// waehle() and compare the names read with the expected order. Others tick animals, confirm, and
// read the chosen IDs from Liste(), or run the modal call EinzelTierAuswahl with a timer acting as
// the user. The last mask and site are kept in the settings, which the dialog reads on Init and
// writes back when it closes.
const QString orMaske = u"Jung oder laktierend"_s;

class TierWahlDialogTest : public Testumgebung
{
protected:
    // The dialog reads and stores its last choices through Einstellungen, so the environment has
    // to load the settings.
    TierWahlDialogTest()
        : Testumgebung({.einstellungen = Einstellungsart::Geladen})
    {
    }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Testumgebung::SetUp());
        db::Transaction ta(m_database.admin());
        const auto exec = [&](const QString &sql) {
            db::Query q(ta, sql);
            q.execute();
        };
        exec(u"INSERT INTO T_BETRIEBSSTAETTEN (ID, BEZEICHNUNG) VALUES (1, 'Stall Süd')"_s);
        // Doubled quotes are SQL's way of writing one, so the site is called O'Brien's Weide. A
        // name put into a statement without such doubling would break it.
        exec(u"INSERT INTO T_BETRIEBSSTAETTEN (ID, BEZEICHNUNG) VALUES (2, 'O''Brien''s Weide')"_s);
        exec(u"INSERT INTO T_BETRIEBSSTAETTEN (ID, BEZEICHNUNG) VALUES (3, 'Nord')"_s);
        // Site names need not be unique: a second "Nord" is another site.
        exec(u"INSERT INTO T_BETRIEBSSTAETTEN (ID, BEZEICHNUNG) VALUES (4, 'Nord')"_s);
        struct Tier
        {
            int id;
            const char *knr, *name, *status, *geschlecht;
            int stall;
        };
        // The cow numbers give another order than the IDs and the names: Carla 3, Emma 5, Berta 7,
        // Greta 9, Dora 12, then Fritz, who has none. Fritz is also the one male, and Greta stands
        // on the second "Nord", site 4. Changing a row changes the expected lists of several
        // tests.
        const Tier tiere[] = {
            {1, "7", "Berta", "J", "W", 2},
            {2, "3", "Carla", "L", "W", 2},
            {3, "12", "Dora", "T", "W", 2},
            {4, "5", "Emma", "J", "W", 1},
            {5, "NULL", "Fritz", "L", "M", 2},
            {6, "9", "Greta", "T", "W", 4},
        };
        for (const Tier &t : tiere) {
            // The ID also forms the ear tag and the day of birth, so it must stay a single digit
            // from 1 to 9. The cow number goes in without quotes, which lets "NULL" become a real
            // null. %5 stands before %4 because the column list has the sex before the status.
            exec(u"INSERT INTO T_STAMMDATEN (ID, NUMMER, KNR, NAME, GEBDAT, GESCHLECHT, STATUS, "
                 "STATUSEXT, RASSE) VALUES (%1, 'DE 01 000 0000%1', %2, '%3', '2021-01-0%1', "
                 "'%5', '%4', 'N', 1)"_s.arg(t.id)
                     .arg(QString::fromLatin1(t.knr), QString::fromLatin1(t.name),
                         QString::fromLatin1(t.status), QString::fromLatin1(t.geschlecht)));
            exec(u"INSERT INTO T_STAELLE (TIER, STALL, VON) VALUES (%1, %2, '2022-01-01')"_s
                     .arg(t.id)
                     .arg(t.stall));
        }
        // A mask as older versions stored it: a top-level OR without parentheses.
        exec(u"INSERT INTO T_MASKEN (NAME, QUERY, BASIS, BEDINGUNGEN) VALUES ('%1', "
             "' FROM V_TIERWAHL_BASIS T WHERE T.STATUS = ''J'' OR T.STATUS = ''L''', "
             "'V_TIERWAHL_BASIS', 'STATUS;=;''J'';OR;STATUS;=;''L'';')"_s.arg(orMaske));
        ta.commit();
    }

    void TearDown() override
    {
        // The openers are global. Without the reset, the function one test registers would stay in
        // place for the tests after it.
        Oeffner() = TOeffner{};
        Testumgebung::TearDown();
    }

    // Gives -1 for an unknown or empty name. Passed to setCurrentRow, that clears the selection,
    // which is how a test chooses no mask.
    static int maskenIndex(const TfrmTierWahl &f, const QString &name)
    {
        for (int i = 0; i < f.Maskenliste()->count(); ++i) {
            if (f.Maskenliste()->item(i)->text() == name)
                return i;
        }
        return -1;
    }
    // The names of the list in the order read.
    static QStringList namen(const TfrmTierWahl &f)
    {
        QStringList out;
        const int spalte = f.Grid()->gridColumnIndex(u"NAME"_s);
        for (int r = 0; r < f.Grid()->rowCount(); ++r)
            out << f.Grid()->value(r, spalte).toString();
        return out;
    }
    // Row in the order read, not in a sorted view, and -1 if the animal is not listed.
    static int zeileVon(const TfrmTierWahl &f, const QString &name)
    {
        return int(namen(f).indexOf(name));
    }
    static QList<quint32> ids(const TLongWordList &liste)
    {
        return QList<quint32>(liste.begin(), liste.end());
    }
    // Runs the statement on the program's own connection and keeps the order of its rows, so a
    // list statement handed out by the dialog can be checked for both content and order.
    QList<int> idsAusSql(const QString &sql)
    {
        db::Transaction ta(m_dm.Datenbank());
        db::Query q(ta, sql);
        q.execute();
        QList<int> out;
        while (q.next())
            out << q.field(0).asInt(0);
        return out;
    }
    // One statement of another seat, committed.
    void exec(const QString &sql)
    {
        db::Transaction ta(m_database.admin());
        db::Query q(ta, sql);
        q.execute();
        ta.commit();
    }
    // Both choices are set before the list is read. findText returns the first match, so "Nord"
    // means the first of the two sites with that name, and the tests expect that to be the one
    // without animals.
    void waehle(TfrmTierWahl &f, const QString &maske, const QString &betrieb)
    {
        f.Maskenliste()->setCurrentRow(maskenIndex(f, maske));
        f.Betriebsmaske()->setCurrentIndex(f.Betriebsmaske()->findText(betrieb));
        f.TiereEinlesen();
    }
};

} // namespace

TEST_F(TierWahlDialogTest, ReadsTheAnimalsOfMaskAndFarmSite)
{
    struct Fall
    {
        const char *name;
        QString maske; // empty: no mask chosen
        QString betrieb;
        QStringList tiere;
    };
    // Rows come in the order of the cow number, with Fritz last as he has none. If the site were
    // joined to the last term of the OR alone, Emma would appear under O'Brien's Weide: her status
    // J would satisfy the first term although she stands in Stall Süd.
    const Fall faelle[] = {
        // The site restricts the whole OR, not only its last term.
        {"OR mask on a site whose name has quotes", orMaske, u"O'Brien's Weide"_s,
            {"Carla", "Berta", "Fritz"}},
        {"OR mask on every site", orMaske, u"Alle Betriebsstätten"_s,
            {"Carla", "Emma", "Berta", "Fritz"}},
        {"every animal of one site", u"Alle Tiere"_s, u"Stall Süd"_s, {"Emma"}},
        {"shipped filter mask on a site", u"Weibliche Tiere"_s, u"O'Brien's Weide"_s,
            {"Carla", "Berta", "Dora"}},
        {"shipped filter mask on every site", u"Männliche Tiere"_s, u"Alle Betriebsstätten"_s,
            {"Fritz"}},
        {"a site without animals, though another of its name has one", u"Alle Tiere"_s, u"Nord"_s,
            {}},
        {"no mask: an empty list, no message", {}, u"Alle Betriebsstätten"_s, {}},
    };
    TfrmTierWahl f;
    f.Init(twTierLoschen, 1);
    EXPECT_EQ(f.Betriebsmaske()->itemText(0), u"Alle Betriebsstätten");
    for (const Fall &fall : faelle) {
        SCOPED_TRACE(fall.name);
        waehle(f, fall.maske, fall.betrieb);
        EXPECT_EQ(namen(f), fall.tiere);
        EXPECT_EQ(f.TierGruppe()->title(), u"%1 Tier(e)"_s.arg(fall.tiere.size()));
    }
}

// Every column sorts empty values after the filled ones, as the cow number does.
TEST_F(TierWahlDialogTest, EmptyValuesSortLast)
{
    // No name, no cow number and no farm site.
    exec(u"INSERT INTO T_STAMMDATEN (ID, NUMMER, GEBDAT, GESCHLECHT, STATUS, STATUSEXT, RASSE) "
         "VALUES (7, 'DE 01 000 00007', '2021-01-07', 'W', 'J', 'N', 1)"_s);
    TfrmTierWahl f;
    f.Init(twTierLoschen, 1);
    waehle(f, u"Alle Tiere"_s, u"Alle Betriebsstätten"_s);
    THVDBcxGrid &g = *f.Grid();
    // The names (the number for the nameless animal) in the order shown.
    const auto gezeigt = [&g] {
        QStringList out;
        for (int r = 0; r < g.model()->rowCount(); ++r) {
            const int zeile = g.sourceRow(g.model()->index(r, 0));
            const QString name = g.value(zeile, g.gridColumnIndex(u"NAME"_s)).toString();
            out << (name.isEmpty() ? g.value(zeile, g.gridColumnIndex(u"NUMMER"_s)).toString()
                                   : name);
        }
        return out;
    };
    g.sortByColumn(g.gridColumnIndex(u"NAME"_s), Qt::AscendingOrder);
    EXPECT_EQ(gezeigt(),
        (QStringList{"Berta", "Carla", "Dora", "Emma", "Fritz", "Greta", "DE 01 000 00007"}));
    g.sortByColumn(g.gridColumnIndex(u"BETRIEB"_s), Qt::AscendingOrder);
    EXPECT_EQ(gezeigt().last(), u"DE 01 000 00007"_s);
    EXPECT_EQ(gezeigt().first(), u"Greta"_s); // "Nord"
    g.sortByColumn(g.gridColumnIndex(u"KNRDISPLAY"_s), Qt::AscendingOrder);
    // mid(4) skips cow numbers 3, 5, 7 and 9. Dora with 12 follows them, so the column sorts by
    // number and not by text, where "12" would come first. The two animals without a number close
    // the list.
    EXPECT_EQ(gezeigt().mid(4), (QStringList{"Dora", "Fritz", "DE 01 000 00007"}));
}

// A new animal entered in the animal window stands at the farm site chosen for it, so the
// selection of that site finds it.
TEST_F(TierWahlDialogTest, ANewAnimalIsFoundUnderItsFarmSite)
{
    // Pictures are saved only when this variable names a folder; the checks are the same either
    // way.
    const QString ordner = qEnvironmentVariable("HV_BOVARO_BILDSCHIRMFOTO");
    // The herd was inserted with fixed IDs, so the sequence is moved well past them; otherwise the
    // new animal could get an ID already taken.
    exec(u"ALTER SEQUENCE G_STAMMDATEN RESTART WITH 100"_s);
    {
        TfrmStammdaten fenster(nullptr);
        fenster.Init(0, saNeu, QString());
        fenster.show();
        auto *wahl = fenster.findChild<TBetriebsstaettenWahl *>();
        ASSERT_NE(wahl, nullptr);
        wahl->setCurrentIndex(wahl->findText(u"Stall Süd"_s));
        QTier &t = fenster.Tier();
        t.setValue(u"NUMMER"_s, u"DE 01 000 00008"_s);
        t.setValue(u"NAME"_s, u"Hanna"_s);
        t.setValue(u"GEBDAT"_s, QDate(2023, 1, 8));
        t.setValue(u"RASSE"_s, 1);
        if (!ordner.isEmpty())
            fenster.grab().save(QDir(ordner).filePath(u"Neues-Tier-Betriebsstaette.png"_s));
        // Set up before the click so that a message box is recorded and reported as a failure.
        ScriptedResponder boxen;
        fenster.OkClick();
        EXPECT_TRUE(boxen.texts().isEmpty()) << boxen.texts().join(u" / "_s).toStdString();
        fenster.close();
    }
    TfrmTierWahl f;
    f.Init(twStammdaten, 2);
    waehle(f, u"Alle Tiere"_s, u"Stall Süd"_s);
    // Hanna was entered without a cow number and therefore follows Emma, who has 5.
    EXPECT_EQ(namen(f), (QStringList{"Emma", "Hanna"}));
    if (!ordner.isEmpty()) {
        f.show();
        f.grab().save(QDir(ordner).filePath(u"Auswahl-Betriebsstaette.png"_s));
    }
}

TEST_F(TierWahlDialogTest, SingleChoiceHandsBackTheFocusedAnimalAndTheListSql)
{
    int maske = -1;
    int betrieb = -1;
    {
        // The settings keep positions in the two lists, not names. This first dialog serves to
        // look the positions up.
        TfrmTierWahl vorbereitung;
        vorbereitung.Init(twStammdaten, 2);
        maske = maskenIndex(vorbereitung, orMaske);
        betrieb = vorbereitung.Betriebsmaske()->findText(u"O'Brien's Weide"_s);
    }
    Einstellungen->SetValueInt(sLetzteMaske, maske);
    Einstellungen->SetValueInt(sAktBetriebEinzeltier, betrieb);

    Oeffner().TierAuswahl = &TierAuswahl;
    // The timer has to be started before the modal call, which does not return until the dialog
    // closes. The function then runs inside the dialog's event loop and plays the user.
    QTimer::singleShot(0, [] {
        TfrmTierWahl *f = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *t = qobject_cast<TfrmTierWahl *>(w); t && t->isVisible())
                f = t;
        }
        ASSERT_NE(f, nullptr);
        // Whatever fails below, the modal loop must end.
        const auto zu = qScopeGuard([f] {
            if (f->isVisible())
                f->reject();
        });
        EXPECT_EQ(f->windowTitle(), u"Einzeltier-Auswahl");
        EXPECT_EQ(f->OkButton()->text(), u"Auswählen");
        EXPECT_FALSE(f->UmschaltenButton()->isVisible());
        // Nothing is chosen here: the mask and site from the settings must have filled the list
        // already.
        EXPECT_EQ(namen(*f), (QStringList{"Carla", "Berta", "Fritz"}));
        // Berta is the second row, so handing back the first row by default would fail the test.
        f->Grid()->setCurrentSourceRow(zeileVon(*f, u"Berta"_s));
        f->Bestaetigen();
    });
    const auto tier = EinzelTierAuswahl(nullptr, twStammdaten);
    ASSERT_TRUE(tier.has_value());
    EXPECT_EQ(tier->tierId, 1);
    // The animal window steps through the same animals in the same order.
    EXPECT_EQ(idsAusSql(tier->sql), (QList<int>{2, 1, 5}));
}

TEST_F(TierWahlDialogTest, AnEmptyListCannotBeConfirmedForOneAnimal)
{
    TfrmTierWahl f;
    f.Init(twStammdaten, 2);
    waehle(f, orMaske, u"Nord"_s);
    // With no row there is no focused animal to hand back, so confirming must neither close the
    // dialog nor put anything in the list.
    f.Bestaetigen();
    EXPECT_NE(f.result(), QDialog::Accepted);
    EXPECT_EQ(f.Liste().Count(), 0);
}

TEST_F(TierWahlDialogTest, TicksSurviveTheSearchAndComeBackInListOrder)
{
    TfrmTierWahl f;
    f.Init(twTierLoschen, 1);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    EXPECT_EQ(f.windowTitle(), u"Tiere löschen");
    EXPECT_EQ(f.OkButton()->text(), u"Löschen");
    EXPECT_TRUE(f.UmschaltenButton()->isVisible());
    waehle(f, orMaske, u"Alle Betriebsstätten"_s);

    // A click on the tick cell ticks the row.
    THVDBcxGrid &g = *f.Grid();
    const int haken = g.gridColumnIndex(u"AUSWAHL"_s);
    // The row read can be used as the row shown because this test does not sort the grid.
    const QModelIndex zelle = g.model()->index(zeileVon(f, u"Berta"_s), haken);
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.visualRect(zelle).center());
    EXPECT_TRUE(f.Angehakt(1));
    // Takes the animal's ID, not a row: 4 is Emma.
    f.SetzeHaken(4, true);

    // Hides both ticked animals, so their ticks must be kept apart from the rows in view.
    QTest::keyClicks(f.Suche(), u"fri"_s);
    EXPECT_EQ(namen(f), QStringList{"Fritz"});
    EXPECT_EQ(f.TierGruppe()->title(), u"1 Tier(e)");
    // Selecting all and deleting empties the search, which brings the four animals of the mask
    // back.
    QTest::keyClick(f.Suche(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(f.Suche(), Qt::Key_Delete);
    EXPECT_EQ(namen(f).size(), 4);
    EXPECT_TRUE(f.Angehakt(1));
    EXPECT_TRUE(f.Angehakt(4));
    // Enter in the search does not confirm ticks; the button does.
    QTest::keyClick(f.Suche(), Qt::Key_Return);
    EXPECT_NE(f.result(), QDialog::Accepted);

    f.Bestaetigen();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    // Emma has cow number 5 and Berta 7, so the list gives 4 before 1 although Berta was ticked
    // first.
    EXPECT_EQ(ids(f.Liste()), (QList<quint32>{4, 1}));

    // Swaps ticked and unticked: of 2, 4, 1, 5 with 4 and 1 ticked, 2 and 5 remain.
    f.Umschalten();
    EXPECT_EQ(ids(f.Liste()), (QList<quint32>{2, 5}));
}

TEST_F(TierWahlDialogTest, GroupTreatmentNeedsTwoAnimals)
{
    TfrmTierWahl f;
    f.Init(twGruppenbehandlung, 2);
    waehle(f, orMaske, u"Alle Betriebsstätten"_s);
    f.SetzeHaken(2, true);
    ScriptedResponder boxen;
    f.Bestaetigen();
    // One tick is refused with a message. The same dialog stays usable, and the second tick added
    // below makes it pass.
    EXPECT_EQ(boxen.texts(), QStringList{u"Es müssen mindestens 2 Tiere ausgewählt werden."_s});
    EXPECT_NE(f.result(), QDialog::Accepted);
    f.SetzeHaken(5, true);
    f.Bestaetigen();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(ids(f.Liste()), (QList<quint32>{2, 5}));
}

TEST_F(TierWahlDialogTest, StoredChoicesAreClampedAndKept)
{
    struct Fall
    {
        const char *name;
        int maske, betrieb;
        bool letzteMaske; // else none chosen
        int betriebErwartet;
    };
    // The site box holds the entry for all sites and the four sites, so 99 is cut to index 4 and
    // -2 becomes 0, all sites. A negative mask is not raised to 0 but means that none is chosen.
    const Fall faelle[] = {
        {"mask beyond the list selects the last, site beyond the last", 99, 99, true, 4},
        {"no mask, negative site", -5, -2, false, 0},
    };
    for (const Fall &fall : faelle) {
        SCOPED_TRACE(fall.name);
        // Stored before Init, which is where the dialog takes them up.
        Einstellungen->SetValueInt(sLetzteMaske, fall.maske);
        Einstellungen->SetValueInt(sAktBetriebEinzeltier, fall.betrieb);
        TfrmTierWahl f;
        f.Init(twBetriebWechsel, 1);
        EXPECT_EQ(f.windowTitle(), u"Betriebsstätten - Wechsel");
        const int erwartet = fall.letzteMaske ? f.Maskenliste()->count() - 1 : -1;
        EXPECT_EQ(f.Maskenliste()->currentRow(), erwartet);
        EXPECT_EQ(f.Betriebsmaske()->currentIndex(), fall.betriebErwartet);
        // Even a cancelled dialog writes its choices back, and it writes the corrected positions,
        // not the 99 or -5 found in the settings.
        f.reject();
        EXPECT_EQ(Einstellungen->GetValueInt(sLetzteMaske), erwartet);
        EXPECT_EQ(Einstellungen->GetValueInt(sAktBetriebEinzeltier), fall.betriebErwartet);
    }
}

TEST_F(TierWahlDialogTest, AMaskTheDatabaseRefusesGivesTheMasksMessageAndAnEmptyList)
{
    // The database builds QUERY itself; a broken one stands for a mask whose view changed
    // since, so it is written with the building trigger switched off.
    exec(u"ALTER TRIGGER TR_MASKEN_QUERY INACTIVE"_s);
    // QUERY holds the statement from its FROM on. The view has no column GIBTS_NICHT, which is of
    // no concern to the insert and fails when the mask is applied.
    exec(u"INSERT INTO T_MASKEN (NAME, QUERY, BASIS) VALUES ('Kaputt', "
         "' FROM V_TIERWAHL_BASIS T WHERE (T.GIBTS_NICHT = 1)', 'V_TIERWAHL_BASIS')"_s);
    // Switched on again so that masks stored later get their QUERY built as usual.
    exec(u"ALTER TRIGGER TR_MASKEN_QUERY ACTIVE"_s);
    TfrmTierWahl f;
    f.Init(twStammdaten, 2);
    waehle(f, u"Alle Tiere"_s, u"Alle Betriebsstätten"_s);
    // The list is filled first. Only then does the empty list below show that a failed mask clears
    // the rows of the one before.
    ASSERT_EQ(namen(f).size(), 6);
    ScriptedResponder boxen;
    waehle(f, u"Kaputt"_s, u"Alle Betriebsstätten"_s);
    EXPECT_EQ(boxen.texts(),
        QStringList{u"Die Filtereinstellungen sind möglicherweise falsch.\n"
                    "Die Suchmaske kann nicht angewendet werden."_s});
    EXPECT_EQ(namen(f), QStringList{});
    EXPECT_EQ(f.TierGruppe()->title(), u"0 Tier(e)");
    // The statement is cleared as well, so it cannot describe animals that are no longer listed.
    EXPECT_EQ(f.SQL(), QString());
}
