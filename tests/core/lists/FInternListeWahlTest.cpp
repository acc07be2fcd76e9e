/*
 * Tests the frame in which a user picks list designs and shows, prints, exports, creates, renames,
 * deletes, loads or saves them. The fixture seeds designs in the database and replaces the global
 * services, such as the input dialog and the layout editors, with recorders, so a test reads from
 * lists and counters what the frame asked for. Each test builds its frame through frame(), which
 * sets the host's properties and then calls Init(). Database results are checked with rows(),
 * separately from what the frame shows. TearDown must put the saved services back, because they
 * are shared by the whole process.
 */
#include "core/FListeFixture.h"

#include <controls/HVcxGrid.h>
#include <core/lists/FInternListeWahl.h>
#include <core/lists/FListeNormal.h>
#include <core/lists/ListenExport.h>
#include <db/DataSet.h>
#include <db/Error.h>
#include <support/FremdeSperre.h>
#include <support/ScriptedResponder.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <stdexcept>

namespace {

// Stored in the BEDINGUNGEN column of T_LISTEN; the frame offers the designs whose value there
// matches its InternArt.
const QString kArt = QStringLiteral("TESTLISTE");

// Three designs of the kind (ids -10..-12, one without a name) and one of another kind; the
// generator of built-in designs is still at 0. The host's rows are the three animals.
class FInternListeWahlTest : public FListeFixture
{
protected:
    void SetUp() override
    {
        FListeFixture::SetUp();
        // Kept so that TearDown can restore the services, and so that a test can put a single real
        // one back.
        m_dienste = InternListeDienste();
        // Only design -11 gets screen columns, with titles that differ from the field names. The
        // export test recognises them in its header line.
        exec({"INSERT INTO T_LISTEN (ID, BEZEICHNUNG, TITEL, BEDINGUNGEN) "
              "VALUES (-10, 'Zuchtliste', 'Zucht', 'TESTLISTE')",
            "INSERT INTO T_LISTEN (ID, BEZEICHNUNG, TITEL, BEDINGUNGEN) "
            "VALUES (-11, 'Alle Kühe', 'Kühe', 'TESTLISTE')",
            "INSERT INTO T_LISTEN (ID, BEZEICHNUNG, TITEL, BEDINGUNGEN) "
            "VALUES (-12, NULL, 'Ohne Namen', 'TESTLISTE')",
            "INSERT INTO T_LISTEN (ID, BEZEICHNUNG, TITEL, BEDINGUNGEN) "
            "VALUES (-13, 'Fremd', 'Fremd', 'ANDERELISTE')",
            "INSERT INTO T_LISTEN_BILDSCHIRM (LISTE, FELD, ZEILE, TITEL, SICHTBAR) "
            "VALUES (-11, 'NAME', 1, 'Tiername', 'T')",
            "INSERT INTO T_LISTEN_BILDSCHIRM (LISTE, FELD, ZEILE, TITEL, SICHTBAR) "
            "VALUES (-11, 'KNR', 1, 'Nr.', 'T')"});
        // The data set works on this transaction and the frame on the data set, so they are
        // created in this order and released in reverse.
        m_ta = std::make_unique<db::Transaction>(DM->Datenbank());
        m_daten = std::make_unique<db::DataSet>(*m_ta);
        m_daten->setSql(
            {.select = QStringLiteral("SELECT KNR, NAME FROM T_STAMMDATEN ORDER BY KNR")});
        m_daten->open();

        InternListeDienste().ZeigeListe
            = [this](const TInternListeAufruf &a) { gezeigt.append(a); };
        // Stands in for the input dialog. It records caption, labels and preset values as
        // "caption:labels=values" and answers with the next entry of eingaben; an empty queue acts
        // as Cancel.
        InternListeDienste().NeuerWertEingeben = [this](QWidget *, const QStringList &labels,
                                                     QStringList &werte, const QString &caption) {
            fragen.append(caption + u':' + labels.join(u',') + u'=' + werte.join(u','));
            if (eingaben.isEmpty())
                return false;
            werte = eingaben.takeFirst();
            return true;
        };
        InternListeDienste().ZeigeListenDesignBildschirm
            = [this](QWidget *, int id, const QString &sql) {
                  bearbeitet.append(QStringLiteral("Bildschirm %1 %2").arg(id).arg(sql));
              };
        // The last part of the entry is 1 when the host's data set was passed along and 0 when it
        // was null.
        InternListeDienste().ZeigeListenDesignDruck
            = [this](QWidget *, int id, const db::DataSet *daten) {
                  bearbeitet.append(QStringLiteral("Druck %1 %2").arg(id).arg(daten != nullptr));
              };
    }

    void TearDown() override
    {
        // The frame holds a plain pointer to m_daten, so it has to go first, then the data set,
        // then its transaction.
        m_frame.reset();
        m_daten.reset();
        m_ta.reset();
        // The recorders capture this test object; left in place they would be called after it is
        // gone.
        InternListeDienste() = m_dienste;
        // A chooser set by a test captures that test's local variables, so it must not survive the
        // test.
        SetExportZielWahl(nullptr);
        FListeFixture::TearDown();
    }

    // Replaces the previous frame, which destroys it: a reference from an earlier call is invalid
    // afterwards. The counters and lists of the fixture are not reset and go on adding up.
    TframeInternListeWahl &frame(bool bildschirm = true, const QString &standard = {})
    {
        m_frame = std::make_unique<TframeInternListeWahl>();
        m_frame->InternArt = kArt;
        m_frame->Felder = QStringLiteral("KNR;NAME");
        m_frame->SQL = QStringLiteral("SELECT KNR, NAME FROM T_STAMMDATEN");
        m_frame->SQL_SW = QStringLiteral("SELECT ID FROM T_STAMMDATEN");
        m_frame->Query = m_daten.get();
        m_frame->Betriebsstaette = kStallB;
        m_frame->IsTierListe = true;
        m_frame->TitelExt = QStringLiteral("Extra");
        m_frame->StandardDesigns = standard;
        // Closing is only counted. The frame stays alive, so a test can go on using it after an
        // action that would close the host.
        m_frame->OnClose = [this] { ++geschlossen; };
        m_frame->OnUpdateData = [this] { ++aktualisiert; };
        // Comes last, after the properties and callbacks it may depend on have been set.
        m_frame->Init(bildschirm);
        return *m_frame;
    }

    // False for a button that does not exist as well as for a disabled one. Where the difference
    // matters, the tests compare Button() with nullptr.
    static bool an(const TframeInternListeWahl &f, const QString &knopf)
    {
        const QPushButton *b = f.Button(knopf);
        return b && b->isEnabled();
    }

    TInternListeDienste m_dienste;
    std::unique_ptr<db::Transaction> m_ta;
    std::unique_ptr<db::DataSet> m_daten;
    std::unique_ptr<TframeInternListeWahl> m_frame;
    QList<TInternListeAufruf> gezeigt;
    QStringList fragen;
    // Answers for the input dialog, used from the front, one for each time it is opened.
    QList<QStringList> eingaben;
    QStringList bearbeitet;
    int geschlossen = 0;
    int aktualisiert = 0;
};

TEST_F(FInternListeWahlTest, ZeigtDieDesignsDerListenartUndHaktDieStandardsAn)
{
    struct Fall
    {
        const char *name;
        QString standard;
        QList<int> ausgewaehlt;
    };
    // With no default given the first row is ticked. A default that matches no design ticks
    // nothing and does not fall back to the first row. Parts that are not numbers are skipped, so
    // "x;-12" still ticks -12.
    const Fall faelle[] = {
        {"leer: das erste", {}, {-11}},
        {"zwei Standards in Gitterreihenfolge", "-10;-11", {-11, -10}},
        {"gelöschte Nummer hakt nichts an", "-99", {}},
        {"keine Zahl hakt nichts an", "x;-12", {-12}},
    };
    for (const Fall &fall : faelle) {
        SCOPED_TRACE(fall.name);
        TframeInternListeWahl &f = frame(true, fall.standard);
        // Ordered by name, the unnamed last; the other kind is not offered.
        EXPECT_EQ(f.Designs(), QList<int>({-11, -10, -12}));
        EXPECT_EQ(f.Bezeichnungen(), QStringList({"Alle Kühe", "Zuchtliste", ""}));
        // The current row does not depend on the ticks: it is the first one even when nothing is
        // ticked.
        EXPECT_EQ(f.AktuellesDesign(), -11);
        EXPECT_EQ(f.Ausgewaehlt(), fall.ausgewaehlt);
    }
}

TEST_F(FInternListeWahlTest, KnoepfeNachAusgabeArtUndOhneDesigns)
{
    TframeInternListeWahl &bildschirm = frame(true);
    EXPECT_EQ(bildschirm.Button("Exportieren"), nullptr);
    EXPECT_TRUE(an(bildschirm, "Anzeigen"));
    // isHidden() tells whether the button itself was hidden, so it works although the frame is not
    // shown.
    EXPECT_TRUE(bildschirm.Button("Löschen")->isHidden());
    bildschirm.Mehr();
    EXPECT_FALSE(bildschirm.Button("Löschen")->isHidden());
    for (const char *k :
        {"Neu", "B. Bildschirm", "B. Druck", "Umbenennen", "Löschen", "Als Standard"})
        EXPECT_TRUE(an(bildschirm, k)) << k;
    EXPECT_FALSE(an(bildschirm, "Mehr >>"));
    // No exchange-file service in this build: loading and saving are not offered.
    EXPECT_FALSE(an(bildschirm, "Laden"));

    // From here on the reference bildschirm is invalid, because this call replaces its frame.
    TframeInternListeWahl &papier = frame(false);
    EXPECT_EQ(papier.Button("Anzeigen"), nullptr);
    EXPECT_EQ(papier.Button("B. Bildschirm"), nullptr);
    EXPECT_TRUE(an(papier, "Exportieren"));

    // Removes the built-in designs, so that the next frame starts with an empty list.
    exec({"DELETE FROM T_LISTEN WHERE ID < 0"});
    TframeInternListeWahl &leer = frame(true);
    leer.Mehr();
    EXPECT_TRUE(leer.Designs().isEmpty());
    EXPECT_EQ(leer.Liste().emptyText(), "< Keine Listen-Designs vorhanden >");
    for (const char *k :
        {"Anzeigen", "Vorschau", "Drucken", "Löschen", "Umbenennen", "Als Standard", "B. Druck"})
        EXPECT_FALSE(an(leer, k)) << k;
    // Creating a design needs no existing one, so this button stays usable.
    EXPECT_TRUE(an(leer, "Neu"));
}

TEST_F(FInternListeWahlTest, AnzeigenOeffnetJedesAngehakteDesignUndSchliesstDenHost)
{
    // Row -11 is current but not ticked and must not be opened: the ticks decide, not the current
    // row.
    TframeInternListeWahl &f = frame(true, "-10;-12");
    f.OnGetFormClass = [](TInternListeKlasse &klasse) {
        klasse = [](QWidget *owner) { return new TfrmListeNormal(owner); };
    };
    f.Anzeigen();
    ASSERT_EQ(gezeigt.size(), 2);
    EXPECT_TRUE(gezeigt.at(1).klasse); // the host's class reaches the list window
    EXPECT_EQ(gezeigt.at(0).listeId, -10);
    EXPECT_EQ(gezeigt.at(1).listeId, -12);
    const TInternListeAufruf &a = gezeigt.at(0);
    EXPECT_EQ(a.sql, f.SQL);
    EXPECT_EQ(a.sqlSw, f.SQL_SW);
    EXPECT_EQ(a.titelExt, "Extra");
    EXPECT_EQ(a.betriebsstaette, kStallB);
    EXPECT_TRUE(a.isTierListe);
    // Updating the data and closing the host happen once per call, not once per opened design.
    EXPECT_EQ(aktualisiert, 1);
    EXPECT_EQ(geschlossen, 1);

    // Nothing ticked: a hint, the host stays open.
    f.SetAusgewaehlt(-10, false);
    f.SetAusgewaehlt(-12, false);
    ScriptedResponder boxen;
    f.Anzeigen();
    EXPECT_EQ(boxen.texts(), QStringList{"Wählen Sie ein Design aus"});
    EXPECT_EQ(gezeigt.size(), 2);
    EXPECT_EQ(geschlossen, 1);
}

TEST_F(FInternListeWahlTest, AnzeigenOeffnetDasListenfensterMitDemSqlDesHosts)
{
    // Only this service is real again; the others remain recorders.
    InternListeDienste().ZeigeListe = m_dienste.ZeigeListe; // the real list window
    TframeInternListeWahl &f = frame(true);
    f.SQL = QStringLiteral("SELECT KNR, NAME FROM T_STAMMDATEN WHERE KNR > 5");
    f.Anzeigen();
    // The list window is a child of the frame, which is how it is found here and why it is
    // destroyed with it.
    const auto fenster = f.findChildren<TfrmListeNormal *>();
    ASSERT_EQ(fenster.size(), 1);
    const TfrmListeNormal &liste = *fenster.at(0);
    EXPECT_EQ(liste.ListeID(), -11);
    EXPECT_EQ(liste.GetAnzahlZeilen(), 2); // the host's SQL as given
    EXPECT_TRUE(liste.IsTierListe());
    // Combines the title of design -11, not its name "Alle Kühe", with TitelExt in brackets.
    EXPECT_EQ(liste.windowTitle(), "Kühe - Nord (Extra)");
    EXPECT_EQ(geschlossen, 1);
}

TEST_F(FInternListeWahlTest, VorschauBleibtOffenDruckenSchliesst)
{
    TframeInternListeWahl &f = frame(false);
    QStringList fenster;
    // A modal dialog blocks the caller until it closes, so the closing is queued beforehand. The
    // timer fires inside the dialog's own event loop, notes the class of the window and closes it.
    // Call this before each action that opens a dialog.
    const auto schliesseDialog = [&fenster] {
        QTimer::singleShot(0, [&fenster] {
            QWidget *w = QApplication::activeModalWidget();
            ASSERT_TRUE(w);
            fenster.append(w->metaObject()->className());
            w->close();
        });
    };
    schliesseDialog();
    f.Vorschau();
    EXPECT_EQ(fenster, QStringList{"TfmPreview"});
    EXPECT_EQ(geschlossen, 0);

    schliesseDialog(); // the print dialog, cancelled
    f.Drucken();
    EXPECT_EQ(fenster.size(), 2);
    // The host closes after printing even when the print dialog was cancelled.
    EXPECT_EQ(geschlossen, 1);
}

TEST_F(FInternListeWahlTest, ExportierenSchreibtDieZeilenDesHosts)
{
    QTemporaryDir dir;
    const QString datei = dir.filePath("kuehe.csv");
    // Replaces the question for format and target file; returning true means the user confirmed.
    SetExportZielWahl([&](ExportFormat &format, QString &ziel) {
        format = ExportFormat::CSV;
        ziel = datei;
        return true;
    });
    // The export button exists only in the paper variant.
    TframeInternListeWahl &f = frame(false);
    f.Exportieren();
    QFile file(datei);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // The titles come from the screen columns of design -11, although this is the paper variant.
    EXPECT_TRUE(text.contains("Nr.;Tiername")) << text.toStdString();
    // The name is Bärbel;"Q". It contains the separator and quotes, so the field is put in quotes
    // and each inner quote is doubled.
    EXPECT_TRUE(text.contains("\"Bärbel;\"\"Q\"\"\"")) << text.toStdString();
    EXPECT_TRUE(text.contains("Öhrchen"));
    EXPECT_EQ(geschlossen, 0);
}

TEST_F(FInternListeWahlTest, NeuLegtDasDesignMitDenSpaltenDesHostsAn)
{
    TframeInternListeWahl &f = frame(true);
    // The host adds its columns in these callbacks, which run while Neu() is creating the design
    // whose id they receive.
    f.OnInsertFelderBildschirm = [&f](int id) {
        f.InsertListeAddFeldBildschirm(id, "KNR", "Nr.", 40);
        f.InsertListeAddFeldBildschirm(id, "NAME", "Name", 120);
    };
    f.OnInsertFelderDruck = [&f](int id) { f.InsertListeAddFeldDruck(id, "KNR", "Nr.", 0, 15); };
    f.Mehr();
    // Built-in designs count down from 0; a new database ships some of them.
    const int erstes
        = rows("SELECT GEN_ID(G_LISTEN_ID_INTERN, 0) - 1 FROM RDB$DATABASE").first().toInt();
    const QString id = QString::number(erstes);
    // Two answers for three calls of Neu(): the last one finds the queue empty and counts as
    // cancelled.
    eingaben = {{"Neue Liste", "Neuer Titel"}, {"Zweite", ""}};
    f.Neu();
    // Both preset values are empty, which leaves only the comma between them.
    EXPECT_EQ(fragen, QStringList{"Neues Design:Bezeichnung,Titel=,"});
    // The next built-in id is the new design, current, and its screen layout opens at once.
    EXPECT_EQ(f.AktuellesDesign(), erstes);
    EXPECT_EQ(bearbeitet, QStringList{"Bildschirm " + id + " " + f.SQL});
    // FELDER takes over the host's field list and BEDINGUNGEN its kind, without which the frame
    // would not offer the new design. The line flags are stored as F.
    EXPECT_EQ(rows("SELECT BEZEICHNUNG, TITEL, FELDER, BEDINGUNGEN, LINIE_UEBER_TITEL, "
                   "LINIE_UNTER_TITEL, LINIE_ZWISCHEN, LINIE_UNTEN FROM T_LISTEN WHERE ID = "
                  + id),
        QStringList{"Neue Liste|Neuer Titel|KNR;NAME|TESTLISTE|F|F|F|F"});
    EXPECT_EQ(rows("SELECT FELD, ZEILE, BREITE, TITEL, SICHTBAR, AUTOBREITE, UEBERSCHRIFT "
                   "FROM T_LISTEN_BILDSCHIRM WHERE LISTE = "
                  + id + " ORDER BY ID"),
        QStringList({"KNR|1|40|Nr.|T|T|F", "NAME|1|120|Name|T|T|F"}));
    // The last two arguments of the call, 0 and 15, arrive as L_POSITION and BREITE.
    EXPECT_EQ(rows("SELECT FELD, L_POSITION, ZEILE, BREITE, TITEL, SICHTBAR, ZEILENUMBRUCH, "
                   "LEERZEILE, SCHRIFTSCHMAL FROM T_LISTEN_DRUCK WHERE LISTE = "
                  + id),
        QStringList{"KNR|0|1|15|Nr.|T|F|F|F"});

    f.Neu();
    // An empty title is accepted, and the id goes down by one more.
    EXPECT_EQ(f.AktuellesDesign(), erstes - 1);
    EXPECT_TRUE(f.Designs().contains(erstes - 1));

    // Cancelled: nothing happens.
    f.Neu();
    // Three seeded designs and the two created here.
    EXPECT_EQ(f.Designs().size(), 5);
}

TEST_F(FInternListeWahlTest, NeuOhneBildschirmOeffnetDasDruckDesignUndFehlerLassenNichtsZurueck)
{
    TframeInternListeWahl &f = frame(false);
    // Adds a column first and then fails, so that both the design and a layout row are already
    // written when the error occurs.
    f.OnInsertFelderBildschirm = [&f](int id) {
        f.InsertListeAddFeldBildschirm(id, "KNR", "Nr.", 40);
        throw std::runtime_error("Spalte abgelehnt");
    };
    eingaben = {{"Kaputt", ""}};
    // The shipped built-in designs may have such columns: none may be added.
    const QStringList vorher = rows("SELECT ID FROM T_LISTEN_BILDSCHIRM WHERE FELD = 'KNR'");
    // The host's exception reaches the caller of Neu(), and neither of the two rows may remain.
    EXPECT_THROW(f.Neu(), std::runtime_error);
    EXPECT_TRUE(rows("SELECT ID FROM T_LISTEN WHERE BEZEICHNUNG = 'Kaputt'").isEmpty());
    EXPECT_EQ(rows("SELECT ID FROM T_LISTEN_BILDSCHIRM WHERE FELD = 'KNR'"), vorher);
    // Outside "Neu" the column inserts have no design to belong to.
    EXPECT_THROW(f.InsertListeAddFeldDruck(-11, "KNR", "Nr.", 0, 10), std::logic_error);

    // Without this callback the screen columns are skipped and Neu() can succeed.
    f.OnInsertFelderBildschirm = nullptr;
    eingaben = {{"Papier", "P"}};
    f.Neu();
    ASSERT_EQ(bearbeitet.size(), 1);
    // Built-in ids are negative, hence the minus sign. The 1 at the end shows that the print
    // layout received the host's data set.
    EXPECT_TRUE(bearbeitet.at(0).startsWith("Druck -")) << bearbeitet.at(0).toStdString();
    EXPECT_TRUE(bearbeitet.at(0).endsWith(" 1"));
}

TEST_F(FInternListeWahlTest, LoeschenIstSofortFuerAndereVerbindungenSichtbar)
{
    TframeInternListeWahl &f = frame(true);
    f.Mehr();
    f.SetAktuellesDesign(-10);
    {
        ScriptedResponder boxen;
        boxen.press(MsgDlgBtn::No);
        f.Loeschen();
        EXPECT_EQ(boxen.texts(), QStringList{"Wollen Sie das Design wirklich löschen?"});
        ASSERT_EQ(boxen.shown().size(), 1);
    }
    // Answering "No" leaves the row in the database.
    EXPECT_EQ(rows("SELECT ID FROM T_LISTEN WHERE ID = -10"), QStringList{"-10"});

    f.SetAktuellesDesign(-11);
    {
        ScriptedResponder boxen;
        boxen.press(MsgDlgBtn::Yes);
        f.Loeschen();
    }
    // The frame is still open (no Finish): another connection no longer sees the design
    // nor its layout rows.
    EXPECT_TRUE(rows("SELECT ID FROM T_LISTEN WHERE ID = -11").isEmpty());
    EXPECT_TRUE(rows("SELECT ID FROM T_LISTEN_BILDSCHIRM WHERE LISTE = -11").isEmpty());
    EXPECT_EQ(f.Designs(), QList<int>({-10, -12}));
    // The deleted design was the first row, so the one that followed it becomes current.
    EXPECT_EQ(f.AktuellesDesign(), -10);
}

TEST_F(FInternListeWahlTest, UmbenennenUndAlsStandard)
{
    TframeInternListeWahl &f = frame(true);
    f.Mehr();
    f.SetAktuellesDesign(-10);
    // The first name is one character over the limit of 50. Umbenennen() reports this and asks
    // again within the same call, which takes the second answer.
    eingaben = {{QString(51, u'x'), "T"}, {"Aaa Zucht", "Neuer Titel"}};
    ScriptedResponder boxen;
    f.Umbenennen();
    EXPECT_EQ(
        boxen.texts(), QStringList{"Bezeichnung und Titel dürfen höchstens 50 Zeichen lang sein."});
    ASSERT_EQ(fragen.size(), 2);
    EXPECT_EQ(fragen.at(0), "Umbenennen:Bezeichnung,Titel=Zuchtliste,Zucht");
    EXPECT_EQ(rows("SELECT BEZEICHNUNG, TITEL FROM T_LISTEN WHERE ID = -10"),
        QStringList{"Aaa Zucht|Neuer Titel"});
    // "Aaa Zucht" sorts before "Alle Kühe", so the renamed design moves to the front and must
    // still be the current one.
    EXPECT_EQ(f.Designs(), QList<int>({-10, -11, -12}));
    EXPECT_EQ(f.AktuellesDesign(), -10);

    // A click on the tick box of the third row ticks it.
    f.resize(600, 400);
    f.show();
    // The click below needs real cell positions, which exist only once the window has been laid
    // out and shown.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    THVDBcxGrid &grid = f.Liste();
    ASSERT_EQ(grid.gridColumnCount(), 2);
    EXPECT_EQ(grid.gridColumn(1).caption, "Bezeichnung");
    const QRect zelle = grid.visualRect(grid.model()->index(2, 0));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, zelle.center());
    // The frame started with -11 ticked; by now the tick is on -10, and the click adds -12 from
    // the third row.
    EXPECT_EQ(f.Ausgewaehlt(), QList<int>({-10, -12}));
    f.AlsStandard();
    // Ids in grid order, joined by semicolons, the same form that the frame reads back as its
    // defaults.
    EXPECT_EQ(f.StandardDesigns, "-10;-12");
}

// Another seat edits the design: the rename waits a few seconds for its lock, never without
// limit, and nothing is changed.
TEST_F(FInternListeWahlTest, UmbenennenWartetNurSekundenAufEinenAnderenArbeitsplatz)
{
    TframeInternListeWahl &f = frame(true);
    f.Mehr();
    f.SetAktuellesDesign(-10);
    eingaben = {{"Neu", "Neu"}};
    // Holds a change to the same row from another connection for as long as sperre exists, that
    // is, until the end of the test.
    FremdeSperre sperre(
        m_database.admin(), QStringLiteral("UPDATE T_LISTEN SET TITEL = 'Fremd' WHERE ID = -10"));
    QElapsedTimer uhr;
    uhr.start();
    // Caught by hand rather than with EXPECT_THROW, because the kind of error matters too: it must
    // be a lock conflict.
    try {
        f.Umbenennen();
        ADD_FAILURE() << "the rename went through another seat's lock";
    } catch (const db::Error &fehler) {
        EXPECT_TRUE(fehler.isLockConflict()) << fehler.what();
    }
    // A generous upper bound in milliseconds; an unlimited wait would hang the test instead of
    // failing here.
    EXPECT_LT(uhr.elapsed(), 20000);
    EXPECT_EQ(rows("SELECT BEZEICHNUNG FROM T_LISTEN WHERE ID = -10"), QStringList{"Zuchtliste"});
}

TEST_F(FInternListeWahlTest, LadenUndSpeichernUeberDenAustausch)
{
    QStringList austausch;
    // When saving, the path is built from the suggested name, so the result shows which name the
    // frame proposes.
    InternListeDienste().DateiWaehlen = [](QWidget *, bool speichern, const QString &vorschlag) {
        return speichern ? "/tmp/" + vorschlag + ".xml" : QStringLiteral("/tmp/liste.xml");
    };
    // Plays the part of an import: it adds a design of this kind while the frame is open and
    // returns its id. The frame must then read its list again to be able to make -20 current.
    InternListeDienste().ImportListe = [&](const QString &datei, const QString &intern) {
        austausch.append("import " + datei + " " + intern);
        exec({"INSERT INTO T_LISTEN (ID, BEZEICHNUNG, BEDINGUNGEN) "
              "VALUES (-20, 'Geladen', 'TESTLISTE')"});
        return -20;
    };
    InternListeDienste().ExportListe = [&](int id, const QString &datei) {
        austausch.append(QStringLiteral("export %1 %2").arg(id).arg(datei));
    };
    TframeInternListeWahl &f = frame(true);
    f.Mehr();
    ScriptedResponder boxen;
    f.Laden();
    EXPECT_EQ(f.AktuellesDesign(), -20);
    // Saves the current design, which is the one just loaded, and suggests its name as the file
    // name.
    f.Speichern();
    EXPECT_EQ(
        austausch, QStringList({"import /tmp/liste.xml TESTLISTE", "export -20 /tmp/Geladen.xml"}));
    EXPECT_EQ(boxen.texts(),
        QStringList({"Die Liste \"Geladen\" wurde aus der Datei\n\"/tmp/liste.xml\"\n"
                     "eingelesen.",
            "Die Liste \"Geladen\" wurde in die Datei\n\"/tmp/Geladen.xml\"\n"
            "gespeichert."}));
}

} // namespace
