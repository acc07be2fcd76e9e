// The main window on a real database: what depends on the connection and the settings.
#include "core/FHauptFixture.h"

#include <core/data/DatenbankVerbindung.h>
#include <core/data/Datenmodul.h>
#include <core/data/Grundeinstellungen.h>
#include <db/Error.h>

#include <support/ScriptedResponder.h>
#include <support/Testumgebung.h>

#include <QAction>
#include <QDialog>
#include <QMdiArea>
#include <QMenu>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Every window the main menu can open, so that only the connection decides.
void alleFensterVorhanden(int &geoeffnet)
{
    for (int i = int(Dialog::MLPEdit); i <= int(Dialog::WahlBetriebListen); ++i)
        Oeffner().dialoge[Dialog(i)] = [&geoeffnet](QWidget *owner) {
            ++geoeffnet;
            auto dialog = std::make_unique<QDialog>(owner);
            // The timer fires as soon as the dialog's event loop runs, so a modal dialog closes
            // itself and the test does not hang. With the dialog as context, the timer lapses if
            // the dialog is destroyed first.
            QTimer::singleShot(0, dialog.get(), &QDialog::accept);
            return dialog;
        };
    // The remaining openers do nothing. Those with a result report a cancelled choice, so the
    // action behind them ends without changing data.
    TOeffner &o = Oeffner();
    o.ZeigeStammdaten = [](QWidget *, int, TStammdatenArt, const QString &) {};
    o.TierAuswahl = [](QWidget *, TTierWahlArt, int) { return std::nullopt; };
    o.ZeigeGruppenbehandlung = [](QWidget *, const TLongWordList &) {};
    o.WaehleNeueBetriebsstaette = [](QWidget *, QDate &, int &) { return false; };
    o.ZeigeStammbaum = [](QWidget *, int) {};
    const auto mdi = [](QWidget *, const AnzahlChanged &) {};
    o.ZeigeMelken = o.ZeigeFutter = o.ZeigeMelkenMilchanlieferung = o.ZeigeMelkarbeit = mdi;
    o.ZeigeTierbestandStatistik = o.ZeigeMilchanlieferungStatistik = mdi;
    o.ZeigeBesamungsindexStatistik = o.ZeigeZwischenkalbezeitStatistik = mdi;
    o.ZeigeListeNormal = [](QWidget *, int, int, const AnzahlChanged &) {};
    o.HotsyncEinstellen = [](QWidget *, int &) { return false; };
    o.AufAktualisierungPruefen = [](QWidget *) {};
}

// The main window as the start sequence leaves it: the data module connected as the program's
// user, the settings object on its connection.
class FHauptDaten : public Testumgebung
{
protected:
    // Asks the environment for settings that work on the data module's connection.
    FHauptDaten()
        : Testumgebung({.einstellungen = Einstellungsart::MitDatenmodul})
    {
    }

    void SetUp() override
    {
        // The base class must come first: the window reads the farm site and the user's lists from
        // the connected database.
        Testumgebung::SetUp();
        m_haupt = std::make_unique<TfrmHaupt>();
        m_haupt->AktBetriebListeChange();
        m_haupt->InitButtonleiste();
    }

    void TearDown() override
    {
        m_haupt.reset(); // the window and its children go before the data module
        // The handlers hold references to locals of the test that has just ended, so the global
        // table is emptied before another test can call them.
        Oeffner() = TOeffner{};
        Testumgebung::TearDown();
    }

    // exec() goes through the second seat; the settings hear of it as from another seat.
    void einstellung(const QString &name, const QString &wert)
    {
        // MATCHING (NAME) makes this an insert or an update as needed, so a test can set the same
        // name repeatedly. Name and value are pasted into the SQL text and must not contain a
        // single quote.
        exec({u"UPDATE OR INSERT INTO T_EINSTELLUNGEN (NAME, WERT) VALUES ('%1', '%2') "
              "MATCHING (NAME)"_s.arg(name, wert)});
        Einstellungen->EinstellungenChange();
    }
    QStringList rows(const QString &sql)
    {
        // Reads over the admin connection, not the program's own. It sees committed work alone, so
        // a result here also proves that the window committed its change.
        db::Transaction ta(m_database.admin(), {.isolation = db::Isolation::ReadCommitted});
        db::Query q(ta, sql);
        q.execute();
        QStringList result;
        // Trimming removes the padding of fixed-length CHAR columns, so the values compare with
        // plain texts.
        while (q.next())
            result.append(q.field(0).asString().trimmed());
        return result;
    }

    TfrmHaupt &haupt() { return *m_haupt; }
    QAction *aktion(const char *name) { return m_haupt->aktion(QLatin1String(name)); }

    // Held by pointer so that a test can destroy the window early; TearDown's reset() then has
    // nothing left to do.
    std::unique_ptr<TfrmHaupt> m_haupt;
};

// Actions that must be enabled exactly while the database is connected. A new action that needs
// data belongs here, or its state stays unchecked.
const char *const dbAktionen[] = {"actStammdatenNeu", "actStammdatenBearbeiten",
    "actBetriebWechsel", "actGruppenbehandlung", "actMLPBearbeiten", "actMLPImport",
    "actMilchanlieferung", "actHITMeldung", "actBesamungscontainer", "actBesamungsmeldung",
    "actAlproSync", "actMelken", "actMelkenMilchanlieferung", "actMelkarbeit", "actFuettern",
    "actListenAuswahl", "actBetriebsstaetteAuswahl", "actListenTermine", "actKraftfutterliste",
    "actEreignisliste", "actKalbeJournal", "actBestandslisteParameter", "actViehverzeichnis",
    "actBestandsbuch", "actGesendeteHITMeldungen", "actGesendeteBesamungsmeldungen",
    "actErledigteTermine", "actMilchanlieferungStatistik", "actTierbestandStatistik",
    "actBesamungsindexStatistik", "actZwischenkalbezeitStatistik", "actStammbaum",
    "actTerminVerwaltung", "actBullenStammdaten", "actMedikamente", "actSuchmasken",
    "actTierLoeschen", "actDatensicherung", "actDatenruecksicherung", "actHITImport"};

// Actions that must stay enabled without a database, since the user may need settings, help or the
// exit just then.
const char *const immerAktionen[] = {"actBeenden", "actGrundeinstellungen", "actAndroidInstall",
    "actPalmInstall", "actSetupHotsyncEinstellung", "actFensterCascade", "actFensterUntereinander",
    "actFensterNebeneinander", "actFensterAnordnen", "actHilfeHilfe", "actHilfeInhalt",
    "actHilfeSchnell", "actHilfeSupport", "actHilfeSystemInfo", "actUpdateTest", "actHilfeInfo"};

} // namespace

TEST_F(FHauptDaten, DatabaseActionsFollowTheConnection)
{
    int geoeffnet = 0;
    alleFensterVorhanden(geoeffnet);
    // Passes one user list directly instead of reading it from the database. The menu holds 15
    // fixed entries before the user lists, so mid(15) leaves exactly this one.
    haupt().InitButtonleiste({u"5;1;Kühe"_s}, {u"5;1;Kühe"_s});
    const QList<QAction *> listen = haupt().MenueListen()->actions().mid(15);
    ASSERT_EQ(listen.size(), 1);

    // The third round shows that the actions come back after a reconnect, not just that they can
    // be switched off.
    for (const bool verbunden : {true, false, true}) {
        SCOPED_TRACE(verbunden ? "connected" : "disconnected");
        // In the first round the fixture has already connected, so InitDB runs in the last round
        // alone.
        if (verbunden && !m_dm.IsDBAktiv())
            ASSERT_TRUE(m_dm.InitDB(verbindung()));
        else if (!verbunden)
            m_dm.DeInitDB();
        // The states are refreshed by this call, so it has to follow each change of the
        // connection.
        haupt().AktionenAktualisieren();
        for (const char *name : dbAktionen) {
            SCOPED_TRACE(name);
            EXPECT_EQ(aktion(name)->isEnabled(), verbunden);
        }
        for (const char *name : immerAktionen) {
            SCOPED_TRACE(name);
            EXPECT_TRUE(aktion(name)->isEnabled());
        }
        EXPECT_EQ(listen[0]->isEnabled(), verbunden);
        // Print and export need an active window that offers them.
        EXPECT_FALSE(aktion("actDrucken")->isEnabled());
        EXPECT_FALSE(aktion("actListenExportieren")->isEnabled());
    }
}

TEST_F(FHauptDaten, PrintAndExportFollowTheActiveWindow)
{
    auto *statistik = new KindFenster;
    statistik->druckbar = true;
    // The child shown last becomes the active window, and its flags decide about print and export.
    haupt().ZeigeKind(statistik);
    EXPECT_TRUE(aktion("actDrucken")->isEnabled());
    EXPECT_FALSE(aktion("actListenExportieren")->isEnabled());
    // Goes through the action rather than the window, so the forwarding to the active child is
    // tested too.
    aktion("actDrucken")->trigger();
    EXPECT_EQ(statistik->gedruckt, 1);

    auto *liste = new KindFenster;
    liste->druckbar = liste->liste = true;
    haupt().ZeigeKind(liste);
    EXPECT_TRUE(aktion("actListenExportieren")->isEnabled());
    aktion("actListenExportieren")->trigger();
    aktion("actDrucken")->trigger();
    EXPECT_EQ(liste->exportiert, 1);
    EXPECT_EQ(liste->gedruckt, 1);
    // Still 1: the second print went to the active list and not to the statistics window as well.
    EXPECT_EQ(statistik->gedruckt, 1);

    haupt().ZeigeKind(new KindFenster); // neither printable nor a list
    EXPECT_FALSE(aktion("actDrucken")->isEnabled());
    EXPECT_FALSE(aktion("actListenExportieren")->isEnabled());

    // Index 1 is the list in creation order, a printable window. That way the disconnect, and not
    // the plain window shown last, is what disables printing.
    haupt().mdiArea()->setActiveSubWindow(haupt().mdiArea()->subWindowList().at(1));
    m_dm.DeInitDB();
    haupt().AktionenAktualisieren();
    EXPECT_FALSE(aktion("actDrucken")->isEnabled());
}

TEST_F(FHauptDaten, CloseQueryAsksOnlyWithQueuedReportsAndTheSettingOn)
{
    int berichtFenster = 0;
    // Replaces the report dialog with one that counts its openings and rejects itself once its
    // event loop runs.
    Oeffner().dialoge[Dialog::HITMeldung] = [&berichtFenster](QWidget *owner) {
        ++berichtFenster;
        auto dialog = std::make_unique<QDialog>(owner);
        QTimer::singleShot(0, dialog.get(), &QDialog::reject);
        return dialog;
    };
    const struct
    {
        const char *name;
        int meldungen;
        QString frage; // setting HIT-Frage-Programm-Ende
        // No value means that no question may appear.
        std::optional<MsgDlgBtn> antwort;
        bool schliesst;
    } faelle[] = {
        {"no reports", 0, u"T"_s, std::nullopt, true},
        {"setting off", 2, u"F"_s, std::nullopt, true},
        {"No sends nothing and closes", 2, u"T"_s, MsgDlgBtn::No, true},
        {"Yes opens the report window and stays", 2, u"T"_s, MsgDlgBtn::Yes, false},
    };
    // The cases share one window and one database, so each round first clears the queued reports
    // and sets the option again.
    for (const auto &fall : faelle) {
        SCOPED_TRACE(fall.name);
        exec({u"DELETE FROM T_HITMELDUNGEN"_s});
        for (int i = 0; i < fall.meldungen; ++i)
            exec({u"INSERT INTO T_HITMELDUNGEN (MELDUNG, DATUM, LOM) "
                  "VALUES (14, '2024-03-14', 'DE 01 234 56789')"_s});
        einstellung(u"HIT-Frage-Programm-Ende"_s, fall.frage);
        berichtFenster = 0;
        // Needed in each round, because a successful close() in the round before has hidden the
        // window.
        haupt().show();
        auto *kind = new KindFenster;
        haupt().ZeigeKind(kind);

        ScriptedResponder boxen;
        if (fall.antwort)
            boxen.press(*fall.antwort);
        // close() returns false if the window refuses the close event, which is how Yes keeps the
        // program open.
        EXPECT_EQ(haupt().close(), fall.schliesst);
        EXPECT_EQ(boxen.shown().size(), fall.antwort ? 1 : 0);
        if (fall.antwort) {
            EXPECT_EQ(boxen.shown()[0].text,
                u"Es sind noch Meldungen an HI - Tier vorbereitet,\ndie noch nicht "
                u"gesendet wurden. Sollen\ndiese Meldungen jetzt gesendet werden?"_s);
            EXPECT_EQ(boxen.shown()[0].focusedButton(), MsgDlgBtn::Yes);
        }
        EXPECT_EQ(berichtFenster, fall.schliesst ? 0 : 1);
        // Closing takes the MDI windows with it; staying keeps them.
        EXPECT_EQ(haupt().mdiArea()->subWindowList().size(), fall.schliesst ? 0 : 1);
        // After Yes the child window is still open. It is closed here so that the next case would
        // start with an empty MDI area.
        haupt().SchliesseFenster();
    }
}

TEST_F(FHauptDaten, UserListsComeFromTheDatabaseOnceEach)
{
    // A built-in design below those the new database ships with.
    const QString eingebaut
        = rows(u"SELECT GEN_ID(G_LISTEN_ID_INTERN, 0) - 1 FROM RDB$DATABASE"_s).value(0);
    // The rows are stored out of order on purpose. MENUE_REIHUNG gives the menu order 4, 3, 5, and
    // SYMBOL_REIHUNG gives the toolbar order 5, 4. List 3 has no symbol and gets no button. The
    // built-in design asks for both places, but shows up in neither.
    exec({u"INSERT INTO T_LISTEN (ID, BEZEICHNUNG, MENUE, SYMBOL, MENUE_REIHUNG, SYMBOL_REIHUNG) "
          "VALUES (3, 'Trockensteher', 'T', NULL, 2, NULL)"_s,
        u"INSERT INTO T_LISTEN (ID, BEZEICHNUNG, MENUE, SYMBOL, MENUE_REIHUNG, SYMBOL_REIHUNG) "
        "VALUES (4, 'Kühe in Milch', 'T', 2, 1, 2)"_s,
        u"INSERT INTO T_LISTEN (ID, BEZEICHNUNG, MENUE, SYMBOL, MENUE_REIHUNG, SYMBOL_REIHUNG) "
        "VALUES (5, 'Abkalbungen', 'T', 7, 3, 1)"_s,
        u"INSERT INTO T_LISTEN (ID, BEZEICHNUNG, MENUE, SYMBOL) "
        "VALUES (%1, 'Eingebaut', 'T', 1)"_s.arg(eingebaut)});
    QList<int> geoeffnet;
    Oeffner().ZeigeListeNormal
        = [&geoeffnet](QWidget *, int liste, int, const AnzahlChanged &) { geoeffnet << liste; };
    // Called twice because a rebuild must replace the earlier entries. If it appended them, each
    // list would appear twice below.
    haupt().InitButtonleiste();
    haupt().InitButtonleiste();

    QStringList menue;
    for (const QAction *a : haupt().MenueListen()->actions().mid(15))
        menue << a->text();
    EXPECT_EQ(menue, (QStringList{u"Kühe in Milch"_s, u"Trockensteher"_s, u"Abkalbungen"_s}));
    QStringList leiste;
    // Just the buttons of user lists carry a tag, which is the list's id; other toolbar entries
    // are skipped.
    for (const QWidget *w : haupt().ButtonleisteEintraege())
        if (w->property("tag").isValid())
            leiste << w->property("tag").toString();
    EXPECT_EQ(leiste, (QStringList{u"5"_s, u"4"_s}));

    // Index 16 is the second entry after the 15 fixed ones, Trockensteher, so list 3 has to open.
    haupt().MenueListen()->actions().at(16)->trigger();
    EXPECT_EQ(geoeffnet, QList<int>{3});
}

TEST_F(FHauptDaten, StatusBarShowsTheFarmSiteOfTheLists)
{
    EXPECT_EQ(haupt().StatusText(1), u"Alle Betriebsstätten"_s);
    exec({u"INSERT INTO T_BETRIEBSSTAETTEN (ID, BEZEICHNUNG) VALUES (8, 'Jungviehstall')"_s});
    // The window is not called here. The status text follows because the change of the setting
    // reaches it.
    Einstellungen->SetAktBetriebListen(8);
    EXPECT_EQ(haupt().StatusText(1), u"Jungviehstall"_s);
}

TEST_F(FHauptDaten, TierLoeschenAsksDeletesAllOrNothing)
{
    exec({u"INSERT INTO T_STAMMDATEN (ID, NUMMER, GEBDAT, GESCHLECHT, STATUS, STATUSEXT, RASSE) "
          "VALUES (1, 'DE 1', '2020-01-01', 'W', 'J', 'N', 1)"_s,
        u"INSERT INTO T_STAMMDATEN (ID, NUMMER, GEBDAT, GESCHLECHT, STATUS, STATUSEXT, RASSE) "
        "VALUES (2, 'DE 2', '2020-01-01', 'W', 'J', 'N', 1)"_s,
        u"INSERT INTO T_STAMMDATEN (ID, NUMMER, GEBDAT, GESCHLECHT, STATUS, STATUSEXT, RASSE) "
        "VALUES (3, 'DE 3', '2020-01-01', 'W', 'J', 'N', 1)"_s});
    TLongWordList gewaehlt;
    // Stands in for the selection window. It reads gewaehlt at call time, so the test changes the
    // selection by editing that list between triggers.
    Oeffner().TierAuswahl = [&gewaehlt](QWidget *, TTierWahlArt art, int minTiere) {
        EXPECT_EQ(art, twTierLoschen);
        EXPECT_EQ(minTiere, 1);
        TTierAuswahlErgebnis ergebnis;
        ergebnis.tiere.Assign(&gewaehlt);
        return std::optional(ergebnis);
    };
    // A disabled QAction ignores trigger(), so the states are refreshed before the first use.
    haupt().AktionenAktualisieren();
    const QString frage = u"Sollen die ausgewählten Tiere wirklich gelöscht werden?\n"
                          u"Diese können nicht mehr wiederhergestellt werden!"_s;
    gewaehlt.Add(1);
    gewaehlt.Add(3);
    {
        // No answer is scripted, so the focused button decides. As that is No, a careless Enter
        // deletes nothing.
        ScriptedResponder boxen; // Enter keeps them: No has the focus
        aktion("actTierLoeschen")->trigger();
        EXPECT_EQ(boxen.texts(), QStringList{frage});
        EXPECT_EQ(boxen.shown()[0].focusedButton(), MsgDlgBtn::No);
    }
    EXPECT_EQ(
        rows(u"SELECT ID FROM T_STAMMDATEN ORDER BY ID"_s), (QStringList{u"1"_s, u"2"_s, u"3"_s}));

    // A failure half way deletes nothing, now or with the next commit of the shared transaction.
    exec({u"CREATE EXCEPTION E_TEST 'gesperrt'"_s});
    // The delete fires the trigger as the program's user, who needs the right to use this
    // exception. Without it the failure would be a missing right and not the intended one.
    exec({u"GRANT USAGE ON EXCEPTION E_TEST TO PUBLIC"_s});
    // Fails for animal 3 alone. With 1 and 3 selected, the delete of 1 can already have succeeded
    // when 3 fails, which is the half-done state to be undone.
    exec({u"CREATE TRIGGER TR_TEST FOR T_STAMMDATEN BEFORE DELETE AS BEGIN "
          "IF (OLD.ID = 3) THEN EXCEPTION E_TEST; END"_s});
    {
        // The handler's exception stops at the action's boundary (never crosses
        // QAction::activate): the global handler logs it and shows one German sentence.
        ScriptedResponder boxen;
        boxen.press(MsgDlgBtn::Yes);
        EXPECT_NO_THROW(aktion("actTierLoeschen")->trigger());
        // The first box is the question, the second the error report; no success message may
        // follow.
        ASSERT_EQ(boxen.shown().size(), 2);
        EXPECT_EQ(boxen.shown()[1].type, MsgDlgType::Error);
        EXPECT_TRUE(boxen.texts()[1].startsWith(u"Die Datenbank hat einen Fehler gemeldet"_s))
            << boxen.texts()[1].toStdString();
    }
    // The failed delete must have ended the shared transaction. It is then started and committed
    // to show that no deletion was left pending in it: all three animals are still there.
    EXPECT_FALSE(m_dm.TAStammdaten().isActive());
    if (!m_dm.TAStammdaten().isActive())
        m_dm.TAStammdaten().start();
    m_dm.TAStammdaten().commit();
    EXPECT_EQ(
        rows(u"SELECT ID FROM T_STAMMDATEN ORDER BY ID"_s), (QStringList{u"1"_s, u"2"_s, u"3"_s}));

    // The trigger still exists but lets 1 and 2 go, so this run succeeds and leaves animal 3.
    gewaehlt.Clear();
    gewaehlt.Add(1);
    gewaehlt.Add(2);
    ScriptedResponder boxen;
    boxen.press(MsgDlgBtn::Yes);
    aktion("actTierLoeschen")->trigger();
    EXPECT_EQ(boxen.texts(), (QStringList{frage, u"Die Tiere wurden gelöscht"_s}));
    EXPECT_EQ(rows(u"SELECT ID FROM T_STAMMDATEN"_s), QStringList{u"3"_s});
}

TEST_F(FHauptDaten, ContainerNeedsABreedingStation)
{
    int geoeffnet = 0;
    alleFensterVorhanden(geoeffnet);
    haupt().AktionenAktualisieren();
    {
        ScriptedResponder boxen;
        // Without a station the action stops at the message, and the container dialog is not
        // opened.
        aktion("actBesamungscontainer")->trigger();
        ASSERT_EQ(boxen.shown().size(), 1);
        EXPECT_TRUE(boxen.shown()[0].text.startsWith(
            u"Sie haben bislang keine Besamungsstation eingestellt.\n"_s));
        EXPECT_EQ(geoeffnet, 0);
    }
    // The setter is called between StartUpdate and EndeUpdate, which bracket a change of the
    // settings.
    Einstellungen->StartUpdate();
    Einstellungen->SetEigenbesamungStationen(u"CRVDEU"_s);
    Einstellungen->EndeUpdate();
    aktion("actBesamungscontainer")->trigger();
    EXPECT_EQ(geoeffnet, 1);
}

TEST_F(FHauptDaten, RestoreClosesTheListsAfterAsking)
{
    int geoeffnet = 0;
    alleFensterVorhanden(geoeffnet);
    haupt().AktionenAktualisieren();
    haupt().ZeigeKind(new KindFenster);
    {
        ScriptedResponder boxen;
        // No leaves everything as it was: no restore dialog, and the list window stays open.
        boxen.press(MsgDlgBtn::No);
        aktion("actDatenruecksicherung")->trigger();
        EXPECT_EQ(boxen.shown().size(), 1);
        EXPECT_EQ(geoeffnet, 0);
        EXPECT_EQ(haupt().mdiArea()->subWindowList().size(), 1);
    }
    ScriptedResponder boxen;
    // After Yes the open windows are closed and the dialog appears once, so no list stays open on
    // data that a restore replaces.
    boxen.press(MsgDlgBtn::Yes);
    aktion("actDatenruecksicherung")->trigger();
    EXPECT_EQ(geoeffnet, 1);
    EXPECT_TRUE(haupt().mdiArea()->subWindowList().isEmpty());
}

TEST_F(FHauptDaten, TheWindowTakesItsChildrenWithItWhileTheDatabaseIsStillThere)
{
    QList<bool> verbundenBeimSchliessen;
    for (int i = 0; i < 2; ++i) {
        auto *kind = new KindFenster;
        // Records at the moment a child is destroyed whether the connection is still up, since a
        // child may need the database while it goes. The data module is the context object because
        // it outlives the window.
        QObject::connect(kind, &QObject::destroyed, &m_dm,
            [&verbundenBeimSchliessen] { verbundenBeimSchliessen << (DM && DM->IsDBAktiv()); });
        haupt().ZeigeKind(kind);
    }
    // Destroyed here and not in TearDown, so that the result can be checked while the data module
    // still exists.
    m_haupt.reset();
    EXPECT_EQ(verbundenBeimSchliessen, (QList<bool>{true, true}));
    // The global pointer must be cleared with the window, so that later code can test it against
    // null.
    EXPECT_EQ(frmHaupt, nullptr);
}
