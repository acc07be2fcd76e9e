// The designer's windows driven as a farmer would: the wizard, the chooser with its exchange
// file and the menu order, the layout dialogs, the search masks and the entry form.
#include "ListenFixture.h"

#include <core/lists/FInternListeWahl.h>
#include <lists/FListenAuswahl.h>
#include <lists/FListenDesign.h>
#include <lists/FListenDesignBildschirm.h>
#include <lists/FListenDesignDruck.h>
#include <lists/FSortierung.h>
#include <lists/FSuchmasken.h>
#include <lists/ListenDesignDienste.h>
#include <lists/NeuerWert.h>
#include <support/ScriptedResponder.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>

namespace {

// Plays the user of the list windows by calling their methods and setting their widgets, then
// checks what the window shows and, for most dialogs, what ends up in tables such as T_LISTEN,
// T_LISTEN_DRUCK and T_MASKEN. A ScriptedResponder stands in for the person at the message boxes:
// answers are queued before the step that opens the box, and the texts it recorded are compared
// afterwards. Tests that store something read it back with SQL, so a window that merely looks
// right does not pass. The tests of the small entry form use plain TEST, without this fixture.
class ListenFensterTest : public ListenFixture
{
protected:
    void SetUp() override
    {
        ListenFixture::SetUp();
        RegistriereListenDesignOeffner();
        // Kept so that TearDown can put it back: a test may replace this shared hook with a lambda
        // that captures its own local variables by reference.
        m_dateiWaehlen = InternListeDienste().DateiWaehlen;
    }
    void TearDown() override
    {
        // Without this, a later test could call a lambda whose captured path no longer exists.
        InternListeDienste().DateiWaehlen = m_dateiWaehlen;
        ListenFixture::TearDown();
    }
    decltype(TInternListeDienste::DateiWaehlen) m_dateiWaehlen;

    // Moves one field from the available list into the chosen ones by its id, as the user would by
    // picking it. The call order decides the column order of the list. An unknown id is reported
    // as a failure but does not stop the test.
    static void feld(TfrmListenDesign &w, const QString &id)
    {
        const QList<TFeldEintrag> &v = w.Felder().verfuegbar;
        for (int i = 0; i < v.size(); ++i) {
            if (v.at(i).feld == id) {
                // Takes the position in the available list, not the id. The loop ends right after
                // the call, so it never goes on over a list that the call may have changed.
                FeldHinzufuegen(w.Felder(), i);
                // The call above works on the field data only; this brings the widgets in line
                // with it.
                w.FelderAnzeigen();
                return;
            }
        }
        ADD_FAILURE() << "kein Feld " << id.toStdString();
    }
};

// Goes through the whole wizard: sources, fields, conditions and sorting, trial run, naming,
// saving. Then it opens the stored list again in a second wizard.
TEST_F(ListenFensterTest, AssistentErstelltKueheTrocken)
{
    ScriptedResponder antworten;
    TfrmListenDesign w;
    w.Vorbereiten(0);
    // Queued before Weiter, because the message box opens inside that call. Without a source the
    // wizard stays on page 0.
    antworten.press(MsgDlgBtn::OK);
    w.Weiter(); // no source
    EXPECT_EQ(w.Seite(), 0);
    EXPECT_EQ(antworten.texts(), QStringList({"Sie müssen mindestens eine Quelle angeben"}));

    // Removing source 2 clears source 3 and disables it.
    w.SetQuelle(1, 1);
    // Source 3 can be chosen only while source 2 is set, which the next checks show in both
    // directions.
    w.SetQuelle(2, 2);
    EXPECT_TRUE(w.QuelleAktiv(3));
    w.SetQuelle(2, 0);
    EXPECT_FALSE(w.QuelleAktiv(3));

    w.Weiter();
    ASSERT_EQ(w.Seite(), 1);
    // These four become columns 0 to 3 and S.N column 4, so the trial run below finds the name in
    // column 2 and the running number in column 4.
    for (const char *f : {"Q1.STATUSIDX", "Q1.KNRDISPLAY", "Q1.NAME", "Q1.TROCKENSTELLEN"})
        feld(w, f);
    feld(w, "S.N");
    w.Weiter();
    ASSERT_EQ(w.Seite(), 2);
    // Conditions are entered with the labels the user sees; the checks below show them turned into
    // field ids and SQL operators.
    w.BedingungHinzufuegen("Status (Tiere)", "gleich", "T");
    w.BedingungHinzufuegen("Tage bis Trockenstellen (Tiere)", "kleiner o. gleich", "14");
    w.SortierungHinzufuegen("Trockenstellen am (Tiere)");
    // Each condition is field, operator and value, each closed by a semicolon, with AND between
    // two conditions. The sorting text has no closing semicolon.
    EXPECT_EQ(w.BedingungenText(), "Q1.STATUS;=;T;AND;Q1.TAGE_BIS_TROCKEN;<=;14;");
    EXPECT_EQ(w.SortierungText(), "Q1.TROCKENSTELLEN;ASC");
    w.Weiter();
    ASSERT_EQ(w.Seite(), 3);
    // Must stop the test on failure, since the cells of row 0 are dereferenced below.
    ASSERT_EQ(w.Test().rowCount(), 1);
    EXPECT_EQ(w.Test().columnCount(), 5);
    EXPECT_EQ(w.Test().item(0, 2)->text(), "Berta");
    EXPECT_EQ(w.Test().item(0, 4)->text(), "1"); // running number
    w.Weiter();
    w.SetBezeichnung("Kühe trocken");
    w.SetTitel("Kühe trockenstellen");
    w.SetMenue(true);
    w.SetSymbolleiste(true);
    w.SymbolZurueck(); // from 0 round to the last picture
    // The number of pictures is left open; anything above 0 proves that stepping back from the
    // first one wrapped round.
    EXPECT_GT(*w.Symbol(), 0);
    w.Speichern();
    const int id = w.ListeID();
    ASSERT_GT(id, 0);
    EXPECT_EQ(namenDerListe(id), QStringList({"Berta"}));
    // S.N was chosen, but S.N1 is stored: the field gets a number when it is added. The T after
    // the bar is the menu mark set by SetMenue.
    EXPECT_EQ(rows("SELECT FELDER, MENUE FROM T_LISTEN WHERE ID = :L", {{"L", id}}),
        QStringList({"Q1.STATUSIDX;Q1.KNRDISPLAY;Q1.NAME;Q1.TROCKENSTELLEN;S.N1|T"}));

    // Editing brings the stored conditions back into the grid.
    exec("UPDATE T_LISTEN SET BEDINGUNGEN = 'Q1.NAME;=;Berta;' WHERE ID = :L", {{"L", id}});
    // A fresh window, opened after the update, has to read the conditions from the table; the
    // first one still holds those entered by hand.
    TfrmListenDesign b;
    b.Vorbereiten(id);
    b.Weiter();
    b.Weiter();
    EXPECT_EQ(b.BedingungenText(), "Q1.NAME;=;Berta;");
    ASSERT_EQ(b.Bedingungen().rowCount(), 1);
}

// Cancelling a new list must leave no row behind and no id in the window.
TEST_F(ListenFensterTest, NeueListeOhneSpeichernHinterlaesstNichts)
{
    // Compares the ids before and after, so the test does not depend on which lists already exist.
    const QStringList vorher = rows("SELECT ID FROM T_LISTEN");
    {
        TfrmListenDesign w;
        w.Vorbereiten(0);
        w.SetQuelle(1, 1);
        w.reject();
        EXPECT_EQ(w.ListeID(), 0);
    }
    EXPECT_EQ(rows("SELECT ID FROM T_LISTEN"), vorher);
}

// Exports a list, deletes it and reads it back from the file, so the import cannot lean on the old
// row.
TEST_F(ListenFensterTest, AuswahlLoeschenUndAusDateiLaden)
{
    const int id = neueListe(
        "Kühe trocken", "Q1.NAME", "Q1.STATUS;=;T;AND;Q1.TAGE_BIS_TROCKEN;<=;14;", "Q1.NAME;ASC");
    QTemporaryDir dir;
    const QString datei = dir.filePath("kuehe.xml");
    // Ignores whether a file is to be saved or opened and gives the same path for both, so the
    // import reads just what the export wrote.
    InternListeDienste().DateiWaehlen = [&](QWidget *, bool, const QString &) { return datei; };
    ScriptedResponder antworten;
    TfrmListenAuswahl a;
    a.SetAktuell(id);
    a.Bearbeiten();
    antworten.press(MsgDlgBtn::OK);
    a.DateiSpeichern();
    a.Zurueck();
    antworten.press(MsgDlgBtn::Yes);
    a.Loeschen();
    EXPECT_FALSE(a.Listen().contains(id));
    antworten.press(MsgDlgBtn::OK);
    a.DateiLaden();
    const int neu = a.Aktuell();
    EXPECT_NE(neu, id);
    EXPECT_EQ(antworten.texts().last(),
        QString("Die Liste \"Kühe trocken\" wurde aus der Datei\n\"%1\"\n"
                "eingelesen.")
            .arg(datei));
    // Finding only Berta again shows that the conditions, not just the name and the fields,
    // survived the way through the file.
    EXPECT_EQ(namenDerListe(neu), QStringList({"Berta"}));

    // "Anzeigen" with several lists and none ticked asks for one and stays open.
    a.MehrereListen().setChecked(true);
    antworten.press(MsgDlgBtn::OK);
    a.Anzeigen();
    EXPECT_EQ(antworten.texts().last(), "Wählen Sie eine Liste aus");
    // No answer may be left over: one would mean that an expected message box never appeared.
    EXPECT_EQ(antworten.pending(), 0);
}

TEST_F(ListenFensterTest, MenueReihenfolgeAuchOhnePositionen)
{
    const int a = neueListe("A", "Q1.NAME");
    const int b = neueListe("B", "Q1.NAME");
    // Puts both lists into the menu without giving them a position, the case this test is about.
    exec("UPDATE T_LISTEN SET MENUE = 'T' WHERE ID IN (:A, :B)", {{"A", a}, {"B", b}});
    {
        TfrmSortierung s(nullptr, true);
        ASSERT_EQ(s.Liste().count(), 2);
        // Without positions either list may come first, so the test remembers which one did and
        // follows it by its text.
        const QString erster = s.Liste().item(0)->text();
        s.Liste().setCurrentRow(0);
        // The selection moves along with the entry, so pressing the button again would move the
        // same list further.
        s.Runter();
        EXPECT_EQ(s.Liste().item(1)->text(), erster);
        EXPECT_EQ(s.Liste().currentRow(), 1);
        s.Ok();
        // Only Ok writes the positions. If A was first, moving it down gives B, A; if B was first,
        // A, B.
        EXPECT_EQ(rows("SELECT BEZEICHNUNG FROM T_LISTEN WHERE MENUE = 'T' "
                       "ORDER BY MENUE_REIHUNG"),
            QStringList({erster == "A" ? "B" : "A", erster}));
    }
    {
        // Cancel leaves the positions.
        const QStringList vorher = rows("SELECT ID, MENUE_REIHUNG FROM T_LISTEN ORDER BY ID");
        TfrmSortierung s(nullptr, true);
        s.Liste().setCurrentRow(0);
        s.Runter();
        s.reject();
        EXPECT_EQ(rows("SELECT ID, MENUE_REIHUNG FROM T_LISTEN ORDER BY ID"), vorher);
    }
}

TEST_F(ListenFensterTest, Layoutdialoge)
{
    const int id = neueListe("Layout", "Q1.STATUSIDX;Q1.NAME;S.F1");
    {
        TfrmListenDesignBildschirm b;
        b.Init(id, {});
        // The rows follow the field order of the list: 0 is Q1.STATUSIDX, 1 is Q1.NAME and 2 is
        // S.F1.
        b.Felder().setCurrentRow(0);
        EXPECT_EQ(b.Seiten().currentIndex(), 1); // the status column is not edited
        b.Felder().setCurrentRow(2);
        EXPECT_EQ(b.FormatLabel().text(), "Wert:");
        b.FormatWert().setText("fest");
        // QLineEdit sends textEdited only for typing, not for setText, so the signal is sent by
        // hand to make the dialog take the text over.
        emit b.FormatWert().textEdited("fest");
        b.accept();
    }
    // For S.F1 the entry is the fixed text itself and goes to WERT; the dash shows that
    // DISPLAY_FORMAT stayed NULL.
    EXPECT_EQ(rows("SELECT WERT, COALESCE(DISPLAY_FORMAT, '-') FROM T_LISTEN_BILDSCHIRM "
                   "WHERE LISTE = :L AND FELD = 'S.F1'",
                  {{"L", id}}),
        QStringList({"fest|-"}));

    {
        // No date field: only "Deaktiviert"; the font for all fields, narrow too.
        TfrmListenDesignDruck d;
        // Replaces the font dialog, which would otherwise wait for a user. Returning a value
        // counts as a chosen font.
        d.SchriftWaehlen = [](QWidget *, const QFont &) {
            QFont f("Arial");
            f.setPointSize(12);
            f.setBold(true);
            f.setUnderline(true);
            return std::optional<QFont>(f);
        };
        d.Init(id, nullptr);
        EXPECT_EQ(d.DatumFett().count(), 1);
        d.Felder().setCurrentRow(1);
        d.FeldSchriftAendern();
        EXPECT_EQ(d.FeldSchrift().text(), "Arial, Größe 12, fett, unterstrichen");
        // Until here only the field in row 1 has the new font. The DISTINCT query below yields a
        // single row only if this reached all fields.
        d.SchriftFuerAlle();
        d.LinieHinzufuegen();
        // A new line starts at position 0 and is stored that way.
        EXPECT_EQ(d.Linien().item(0)->text(), "0 mm");
        d.accept();
    }
    EXPECT_EQ(rows("SELECT DISTINCT SCHRIFT FROM T_LISTEN_DRUCK WHERE LISTE = :L", {{"L", id}}),
        QStringList({"Arial;12;BU"}));
    EXPECT_EQ(rows("SELECT L_POSITION, ART FROM T_LISTEN_LINIEN WHERE LISTE = :L", {{"L", id}}),
        QStringList({"0|S"}));

    // A list with a date field offers it; a list whose SQL fails can still be edited.
    const int datum = neueListe("Datum", "Q1.NAME;Q1.GEBDAT");
    {
        TfrmListenDesignDruck d;
        d.Init(datum, nullptr);
        EXPECT_EQ(d.DatumFett().count(), 2);
        // The entry's data is the field id without its dot, Q1GEBDAT for Q1.GEBDAT.
        EXPECT_EQ(d.DatumFett().itemData(1).toString(), "Q1GEBDAT");
    }
    // Written straight into the table with SQL over a table that does not exist, so that running
    // the list must fail.
    exec(
        "INSERT INTO T_LISTEN (ID, BEZEICHNUNG, SQL) VALUES (99, 'Alt', 'SELECT X FROM NIRGENDS')");
    ScriptedResponder antworten;
    antworten.press(MsgDlgBtn::OK);
    TfrmListenDesignDruck kaputt;
    kaputt.Init(99, nullptr);
    // After the message the dialog is still usable and offers just the entry that needs no date
    // field.
    EXPECT_EQ(kaputt.DatumFett().count(), 1);
    ASSERT_EQ(antworten.texts().size(), 1);
    EXPECT_TRUE(antworten.texts().at(0).startsWith("Die Liste kann nicht ausgeführt werden"));
}

// Turning the paper tells which printed columns end past the printable width; margins that
// leave too little of the sheet are refused and nothing is stored.
TEST_F(ListenFensterTest, PapierDrehenUndRaender)
{
    const int id = neueListe("Breit", "Q1.NAME;Q1.NUMMER");
    exec(QStringLiteral("UPDATE T_LISTEN SET PAPIER_AUSRICHTUNG = 'Q', RAND_LINKS = 15, "
                        "RAND_RECHTS = 10 WHERE ID = %1").arg(id));
    // The column runs from 170 to 210 mm. Landscape leaves 297 - 15 - 10 = 272 mm, so it fits;
    // portrait leaves 210 - 15 - 10 = 185 mm, so it ends outside.
    exec(QStringLiteral("UPDATE T_LISTEN_DRUCK SET L_POSITION = 170, BREITE = 40, TITEL = "
                        "'Ohrmarke' WHERE LISTE = %1 AND FELD = 'Q1.NUMMER'").arg(id));
    {
        ScriptedResponder antworten;
        TfrmListenDesignDruck d;
        d.Init(id, nullptr);
        EXPECT_TRUE(antworten.texts().isEmpty());
        d.Papier().setCurrentIndex(d.Papier().findData("H"));
        ASSERT_EQ(antworten.texts().size(), 1);
        EXPECT_TRUE(antworten.texts().at(0).contains("Hochformat ist die bedruckbare Breite 185 mm"))
            << antworten.texts().at(0).toStdString();
        EXPECT_TRUE(antworten.texts().at(0).contains("Ohrmarke"));
        EXPECT_FALSE(antworten.texts().at(0).contains("Name"));
        EXPECT_EQ(d.SpaltenAusserhalb(), QStringList{"Ohrmarke"});
        // Back to landscape: everything fits, nothing to say.
        d.Papier().setCurrentIndex(d.Papier().findData("Q"));
        // Still the one message from before: turning back added none.
        EXPECT_EQ(antworten.texts().size(), 1);
        EXPECT_TRUE(d.SpaltenAusserhalb().isEmpty());
        d.reject();
    }

    // One set of margins in millimetres and whether saving must accept it.
    struct Fall
    {
        const char *papier;
        int links, rechts, oben, unten;
        bool gespeichert;
    };
    // At least 50 mm must remain both across and down the sheet as it is turned: 210 - 80 - 80 =
    // 50 passes, 210 - 81 - 80 = 49 does not.
    const Fall faelle[] = {
        {"H", 80, 80, 10, 10, true}, // 50 mm left of 210
        {"H", 81, 80, 10, 10, false},
        {"Q", 120, 120, 10, 10, true}, // 57 mm of 297
        {"Q", 10, 10, 80, 80, true}, // 50 mm of the landscape sheet's 210
        {"Q", 10, 10, 81, 80, false},
        {"H", 10, 10, 124, 124, false}, // 49 mm of 297
        {"H", 999, 10, 10, 10, false},
        {"H", 0, 0, 0, 0, true},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3 %4 %5").arg(f.papier).arg(f.links).arg(f.rechts)
                         .arg(f.oben).arg(f.unten).toStdString());
        // Resets the margins for each case, because an accepted case stores its own. The 15
        // expected after a refusal comes from here.
        exec(QStringLiteral("UPDATE T_LISTEN SET PAPIER_AUSRICHTUNG = '%1', RAND_LINKS = 15, "
                            "RAND_RECHTS = 10, RAND_OBEN = 10, RAND_UNTEN = 10 WHERE ID = %2")
                 .arg(f.papier)
                 .arg(id));
        ScriptedResponder antworten;
        TfrmListenDesignDruck d;
        d.Init(id, nullptr);
        // Same order as the edits behind Rand(0) to Rand(3): left, right, top, bottom.
        const int werte[4] = {f.links, f.rechts, f.oben, f.unten};
        for (int i = 0; i < 4; ++i) {
            d.Rand(i).setText(QString::number(werte[i]));
            emit d.Rand(i).textEdited(d.Rand(i).text());
        }
        EXPECT_EQ(d.Speichern(), f.gespeichert);
        EXPECT_EQ(antworten.texts().isEmpty(), f.gespeichert) << antworten.texts().join('\n').toStdString();
        if (!f.gespeichert) {
            EXPECT_TRUE(antworten.texts().value(0).startsWith("Die Ränder lassen vom Blatt"));
            // A refusal also brings the tab at index 2 to the front.
            EXPECT_EQ(d.Tabs().currentIndex(), 2);
        }
        d.reject();
        // Read after reject: margins that were accepted stay stored although the dialog is then
        // cancelled, and refused ones leave the old 15.
        EXPECT_EQ(rows("SELECT RAND_LINKS FROM T_LISTEN WHERE ID = :L", {{"L", id}}),
            QStringList{QString::number(f.gespeichert ? f.links : 15)});
    }
}

TEST_F(ListenFensterTest, SuchmaskeAnlegenUndVerschieben)
{
    ScriptedResponder antworten;
    TfrmSuchmasken m;
    const int anzahl = m.Liste().count();
    m.NeueMaske();
    m.Bezeichnung().setText("Trächtige Kühe");
    // Empties the grid first, so that the mask holds only the two filters added next.
    m.Filter().setRowCount(0);
    m.FilterHinzufuegen("Status", "in Liste", "T,R");
    m.FilterHinzufuegen("Geschlecht", "gleich", "W");
    EXPECT_TRUE(m.Speichern());
    EXPECT_EQ(m.Liste().count(), anzahl + 1);
    // The conditions keep the list as typed, T,R, while the query has each value quoted on its
    // own. The brackets make the leading space of the query visible.
    EXPECT_EQ(rows("SELECT BEDINGUNGEN, '[' || QUERY || ']' FROM T_MASKEN "
                   "WHERE NAME = 'Trächtige Kühe'"),
        QStringList({"STATUS;IN;T,R;AND;GESCHLECHT;=;W;|[ FROM V_TIERWAHL_BASIS T WHERE "
                     "(T.STATUS IN ('T', 'R') AND T.GESCHLECHT = 'W')]"}));
    // Up: it trades places with the mask before it.
    const int id = m.MaskeID();
    m.NachOben();
    // The new mask was last, at row anzahl, so one step up puts it at anzahl - 1 with the same
    // mask still selected.
    EXPECT_EQ(m.Liste().currentRow(), anzahl - 1);
    EXPECT_EQ(m.MaskeID(), id);
    // The first mask up changes nothing.
    m.Liste().setCurrentRow(0);
    // Selects by the mask's id, which the list entry carries as user data, not by its row.
    m.Waehlen(m.Liste().item(0)->data(Qt::UserRole).toInt());
    const QStringList vorher = rows("SELECT ID, REIHUNG FROM T_MASKEN ORDER BY ID");
    m.NachOben();
    EXPECT_EQ(rows("SELECT ID, REIHUNG FROM T_MASKEN ORDER BY ID"), vorher);
    m.accept();
    EXPECT_EQ(antworten.pending(), 0);
}

TEST(NeuerWert, EingabeFormular)
{
    QStringList werte = {"a"};
    // Two labels but only one value: the call returns false without asking and leaves the values
    // as they were.
    EXPECT_FALSE(NeuerWertEingeben(nullptr, {"Bezeichnung", "Titel"}, werte, "Neues Design"));
    EXPECT_EQ(werte, QStringList({"a"}));

    TNeuerWert zwei({"Bezeichnung", "Titel"}, {"x", "y"}, "Neues Design", {});
    zwei.show();
    zwei.Edits().at(0)->setFocus();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Sent straight to the edit, so the test does not depend on the window having the keyboard
    // focus.
    QApplication::sendEvent(zwei.Edits().at(0), &enter);
    EXPECT_TRUE(zwei.isVisible()); // Enter moves on with two values
    EXPECT_FALSE(zwei.EnterSchliessen());

    TNeuerWert eins({"Bezeichnung"}, {"x"}, "Umbenennen", {});
    eins.show();
    QApplication::sendEvent(eins.Edits().at(0), &enter);
    // With a single value there is no next edit to go to, so Enter accepts the form.
    EXPECT_EQ(eins.result(), QDialog::Accepted);
}

// Every text of the form is shown whole: the prompt, each label beside (not under) its edit,
// all inside the dialog.
TEST(NeuerWert, TexteWerdenNichtAbgeschnitten)
{
    TNeuerWert form({"Bezeichnung", "Titel der Liste beim Ausdruck"}, {"x", "y"}, "Neues Design",
        "Bitte geben Sie die Bezeichnung und den Titel der neuen Liste ein:");
    form.show();
    // Lets the layout finish; sizes read before that would not be the final ones.
    QApplication::processEvents();
    const QRect innen = form.rect();
    for (QLabel *l : form.findChildren<QLabel *>()) {
        SCOPED_TRACE(l->text().toStdString());
        // Label and edit positions are converted to the form's coordinates, since only there can
        // they be compared with each other and with its edges.
        const QRect r(l->mapTo(&form, QPoint()), l->size());
        EXPECT_TRUE(innen.contains(r));
        // A wrapping label needs enough height for the width it got; one that does not wrap needs
        // its full width.
        if (l->wordWrap())
            EXPECT_GE(r.height(), l->heightForWidth(r.width()));
        else
            EXPECT_GE(r.width(), l->sizeHint().width());
        for (const QLineEdit *e : form.Edits()) {
            const QRect er(e->mapTo(&form, QPoint()), e->size());
            // Checks each label against all edits, not just its own, so a label reaching into
            // another row is caught too.
            EXPECT_FALSE(r.intersects(er));
            EXPECT_TRUE(innen.contains(er));
        }
    }
}

} // namespace

namespace {

// Enter walks through the cells of the condition grid and, at its end, offers another row.
TEST_F(ListenFensterTest, EnterImBedingungsGitter)
{
    ScriptedResponder antworten;
    TfrmListenDesign w;
    w.Vorbereiten(0);
    w.SetQuelle(1, 1);
    w.Weiter();
    feld(w, "Q1.NAME");
    w.Weiter();
    ASSERT_EQ(w.Seite(), 2);
    w.BedingungHinzufuegen("Name (Tiere)", "gleich", "Berta");
    QTableWidget &g = w.Bedingungen();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // From the pick list of the first cell on to the next cell.
    QApplication::sendEvent(g.cellWidget(0, 0), &enter);
    // The key goes to the widget inside the cell, yet the grid's current cell has to move with it.
    EXPECT_EQ(g.currentColumn(), 1);
    // On the last cell of the last row: the question; Yes appends a row joined with "und".
    antworten.press(MsgDlgBtn::Yes);
    QApplication::sendEvent(g.cellWidget(0, 3), &enter);
    EXPECT_EQ(antworten.texts(), QStringList({"Weitere Einschränkung eingeben?"}));
    ASSERT_EQ(g.rowCount(), 2);
    // The joining word stands in the last column of the earlier row, so it is row 0 that changes
    // when row 1 is added.
    EXPECT_EQ(qobject_cast<QComboBox *>(g.cellWidget(0, 3))->currentText(), "und");
    antworten.press(MsgDlgBtn::No);
    QApplication::sendEvent(g.cellWidget(1, 3), &enter);
    // Answering No at the end of the new last row leaves the grid as it is.
    EXPECT_EQ(g.rowCount(), 2);
}

} // namespace
