// The appointment windows on a real database: the administration with its two dialogs, marking
// an appointment done, the appointment list offering it, and the completed list. Today is
// 2024-03-15; the cow is id 10 ("Berta").
#include "herd/HerdEreignisFixture.h"

#include <controls/HVDateEdit.h>
#include <controls/TextList.h>
#include <core/lists/FListeNormal.h>
#include <core/lists/ListenGrid.h>
#include <core/mainwindow/Openers.h>
#include <db/Field.h>
#include <db/Query.h>
#include <db/Transaction.h>
#include <herd/appointments/FErledigteTermine.h>
#include <herd/appointments/FFesterTermin.h>
#include <herd/appointments/FTerminErledigen.h>
#include <herd/appointments/FTerminVerwaltung.h>
#include <herd/appointments/FTierTermin.h>
#include <herd/HerdOeffner.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Drives the appointment dialogs and lists on the fixture's database and compares what they show
// with what the tables hold afterwards. The class gives the cow a number and has helpers that
// create a due rule, open the administration with scripted edit dialogs, and open the completed
// list. A test inserts its rows with exec(), works a window through its widgets and methods, and
// reads back with rows(), which joins the columns of a row with '|'. Answers to message boxes are
// queued with boxes.press() before the call that asks, and the texts shown collect in
// boxes.texts().
class TermineTest : public HerdEreignisFixture
{
protected:
    void SetUp() override
    {
        // The base has to set up first, because the UPDATE below needs the database and the cow
        // with id 10. The number 7 shows up as "007" in the dialog labels.
        HerdEreignisFixture::SetUp();
        exec({u"UPDATE T_STAMMDATEN SET KNR = 7 WHERE ID = 10"_s});
    }

    // A rule due today for the cow (an insemination today, 0 days after), to be confirmed.
    int faelligeRegel()
    {
        // The rule counts from this insemination; without it the rule yields no occurrence.
        besamung(u"2024-03-15"_s, 1);
        // With TERMIN, VOR and NACH all 0 the only day the rule is due is 2024-03-15 itself, so
        // the 16th already finds nothing. ERLEDIGEN 'T' makes it one that has to be confirmed.
        exec({u"INSERT INTO T_TERMINE_EINSTELLUNG (ID, ANKERPUNKT, TERMIN, VOR, NACH, "
              "TIERKLASSE, TEXT, ERLEDIGEN, AB) VALUES (5, 'BE', 0, 0, 0, 'AL', 'Rindern "
              "prüfen', 'T', '2024-01-01')"_s});
        return 5;
    }

    // The administration window with the edit dialogs answered by fuellen.
    std::unique_ptr<TfrmTerminVerwaltung> verwaltung(
        std::function<void(QDialog &)> fuellen = nullptr)
    {
        auto v = std::make_unique<TfrmTerminVerwaltung>();
        // Takes the place of showing the dialog: fuellen works the widgets and usually ends with
        // OkClick(), whose result is handed back. Without fuellen the result stays at QDialog's
        // initial Rejected. fuellen is captured by value because the window calls it after this
        // function has returned.
        v->DialogZeigen = [fuellen](QDialog &dialog) {
            if (fuellen)
                fuellen(dialog);
            return dialog.result();
        };
        return v;
    }

    // The completed list of the built-in design over the entries done from 1 March up to bis
    // (exclusive).
    TfrmListeErledigteTermine *erledigteListe(QMdiArea &bereich, const QString &bis)
    {
        // The id is looked up by the design's condition instead of being written down here. A
        // missing design gives 0 through value(0), so the check for a negative id below catches
        // that too.
        const int design = rows(u"SELECT ID FROM T_LISTEN WHERE BEDINGUNGEN = 'ERLEDIGTETERMINE'"_s)
                               .value(0)
                               .toInt();
        EXPECT_LT(design, 0);
        // bis is the first day left out: with '2024-03-04' an entry done on 3 March is still
        // listed. Sorting by ERLEDIGT puts the entry done first in row 0, which the deletion test
        // relies on.
        const QString sql = u"SELECT ID, TIER TIERID, KNR, NAME, NUMMER, DATUM, TEXT, ERLEDIGT, "
                            "BEMERKUNG FROM P_GET_ERLEDIGTE_TERMINE('2024-03-01','%1','T',"
                            "'T') ORDER BY ERLEDIGT NULLS LAST, NUMMER NULLS LAST, TEXT NULLS "
                            "LAST"_s.arg(bis);
        // The cast holds because the factory passed here creates exactly this class; change both
        // together.
        return static_cast<TfrmListeErledigteTermine *>(ZeigeListe(
            &bereich, design, 0, {}, sql, {}, true, false,
            [](QWidget *owner) { return new TfrmListeErledigteTermine(owner); }, true, [] {}));
    }

    static QStringList texte(const QTableWidget &liste, int spalte)
    {
        // The texts come in row order, so an index found in this list can be passed to
        // selectRow(). Each cell of the column has to hold an item.
        QStringList t;
        for (int r = 0; r < liste.rowCount(); ++r)
            t << liste.item(r, spalte)->text();
        return t;
    }
};

} // namespace

TEST_F(TermineTest, FesterTerminErledigenSpeichertDatumUndBemerkung)
{
    // 'Tierarzt da' is stored in both tables and must be offered once. With the three-line remark
    // that makes two choices; the NULL remark of appointment 1 adds none.
    exec({u"INSERT INTO T_TERMINE (ID, DATUM, VOR, NACH, TEXT, ERLEDIGEN, BEMERKUNG) VALUES "
          "(1, '2024-03-15', 7, 0, 'Klauenpflege', 'T', NULL)"_s,
        u"INSERT INTO T_TERMINE (ID, DATUM, VOR, NACH, TEXT, ERLEDIGEN, BEMERKUNG) VALUES "
        "(2, '2023-03-15', 0, 0, 'alt', 'T', 'Tierarzt da')"_s,
        u"INSERT INTO T_TERMINE_ERLEDIGEN (TERMIN_ID, TERMIN, TIER, ERLEDIGT, BEMERKUNG) "
        "VALUES (9, '2024-01-01', 10, '2024-01-01', 'Tierarzt da')"_s,
        u"INSERT INTO T_TERMINE_ERLEDIGEN (TERMIN_ID, TERMIN, TIER, ERLEDIGT, BEMERKUNG) "
        "VALUES (9, '2024-01-02', 10, '2024-01-02', 'drei\nZeilen\nText')"_s});
    TfrmTerminErledigen d;
    // The arguments are date, appointment id and animal. Animal 0 stands for a fixed appointment,
    // which is why the animal label stays empty.
    d.Init(QDate(2024, 3, 15), 1, 0);
    EXPECT_EQ(d.TerminLabel->text(), u"Heute: Klauenpflege"_s);
    EXPECT_TRUE(d.TierLabel->text().isEmpty());
    EXPECT_EQ(d.Erledigt->date(), QDate(2024, 3, 15));
    // Each remark once, a remark of several lines as its first line.
    EXPECT_EQ(d.Bemerkungen().Count(), 2);
    // The box shows only a shortened first line, so the choices are compared here and the full
    // text after picking one.
    QStringList angeboten;
    for (int i = 0; i < d.BemerkungWahl->count(); ++i)
        angeboten << d.BemerkungWahl->itemText(i);
    EXPECT_EQ(angeboten, (QStringList{u"Tierarzt da"_s, u"drei ..."_s}));
    // activated is emitted by hand because Qt sends it only for a choice by the user, not for
    // setCurrentIndex(). Entry 1 is "drei ...", and the memo must receive all three lines.
    Q_EMIT d.BemerkungWahl->activated(1);
    EXPECT_EQ(d.Bemerkung->toPlainText(), u"drei\nZeilen\nText"_s);

    // The line breaks and blanks around the text must be gone in the stored remark.
    d.Bemerkung->setPlainText(u"\n  erledigt mit Hilfe  \n"_s);
    // A day other than the appointment's own shows that the typed date is stored: the 14th, not
    // the 15th.
    d.Erledigt->setDate(QDate(2024, 3, 14));
    d.OkClick();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(rows(u"SELECT ERLEDIGT, BEMERKUNG FROM T_TERMINE WHERE ID = 1"_s),
        QStringList{u"14.03.2024|erledigt mit Hilfe"_s});

    // A date other than today is written out in the label instead of "Heute".
    TfrmTerminErledigen frueher;
    frueher.Init(QDate(2024, 3, 1), 2, 0);
    EXPECT_EQ(frueher.TerminLabel->text(), u"01.03.2024: alt"_s);
}

TEST_F(TermineTest, TierTerminErledigenLegtDieZeileAnUndMarktSie)
{
    // Unlike a fixed appointment, the occurrence of a rule has no row of its own before it is
    // marked; OkClick() has to insert one in T_TERMINE_ERLEDIGEN.
    const int regel = faelligeRegel();
    TfrmTerminErledigen d;
    // The same dialog now gets an animal, so the id is taken as that of a rule and the cow appears
    // in the label.
    d.Init(QDate(2024, 3, 15), regel, kuh);
    EXPECT_EQ(d.TierLabel->text(), u"007, Berta, DE 09 000 00010"_s);
    EXPECT_EQ(d.TerminLabel->text(), u"Heute: Rindern prüfen"_s);
    d.OkClick();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // An empty memo stores an empty remark.
    EXPECT_EQ(rows(u"SELECT TERMIN_ID, TERMIN, TIER, ERLEDIGT, TEXT, BEMERKUNG FROM "
                   "T_TERMINE_ERLEDIGEN"_s),
        QStringList{u"5|15.03.2024|10|15.03.2024|Rindern prüfen|"_s});
    EXPECT_TRUE(boxes.texts().isEmpty());
}

// Nothing matched (no such occurrence, or a fixed appointment that is gone): the farmer is
// told, nothing is stored and the list is not told it worked.
TEST_F(TermineTest, ErledigenOhneTrefferMeldetEsUndSpeichertNichts)
{
    const int regel = faelligeRegel();
    // Each case misses in its own way: the rule is due on the 15th only, so the 16th matches no
    // occurrence, and no fixed appointment has the id 77.
    struct Fall
    {
        const char *name;
        QDate termin;
        int id;
        int tier;
    };
    const Fall faelle[] = {
        {"nicht fällig", QDate(2024, 3, 16), regel, kuh},
        {"fester Termin gelöscht", QDate(2024, 3, 15), 77, 0},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        TfrmTerminErledigen d;
        d.Init(f.termin, f.id, f.tier);
        d.OkClick();
        // ASSERT ends the test here if no box came up, since last() must not be called on an empty
        // list.
        ASSERT_FALSE(boxes.texts().isEmpty());
        EXPECT_EQ(d.result(), QDialog::Rejected);
        // The texts pile up over the loop, so the newest one belongs to the current case.
        EXPECT_EQ(boxes.texts().last(),
            u"Der Termin konnte nicht als erledigt gespeichert "
            "werden:\nEs gibt ihn nicht mehr oder er ist heute "
            "nicht fällig."_s);
    }
    EXPECT_TRUE(rows(u"SELECT * FROM T_TERMINE_ERLEDIGEN"_s).isEmpty());
}

// The appointment list over the database's source: an appointment to confirm offers
// "Termin erledigen" with its own date, id and animal, in the dialog's order.
TEST_F(TermineTest, TerminlisteBietetErledigenAn)
{
    const int regel = faelligeRegel();
    // Appointment 1 on 20 March is listed today because VOR is 7, which shows it from 13 March on.
    // The field order of the design fixes the grid columns: 0 is ERLEDIGEN and 2 is TEXT.
    exec({u"INSERT INTO T_TERMINE (ID, DATUM, VOR, NACH, TEXT, ERLEDIGEN) VALUES "
          "(1, '2024-03-20', 7, 0, 'Tierarzt', 'F')"_s,
        u"INSERT INTO T_LISTEN (ID, BEZEICHNUNG, TITEL, QUELLE1, FELDER, SORTIERUNG) VALUES "
        "(50, 'Termine', 'Termine', 840, 'Q1.ERLEDIGEN;Q1.TERMIN;Q1.TEXT;Q1.NAME;"
        "Q1.TERMIN_ID;Q1.TIERID', 'Q1.TERMIN;ASC;Q1.TEXT;ASC')"_s});
    // The openers are shared by the whole program, so the copy is put back at the end for the
    // tests that follow.
    const TOeffner alt = Oeffner();
    struct Aufruf
    {
        int terminId;
        int tier;
        QDate termin;
    };
    QList<Aufruf> aufrufe;
    // Records the call instead of opening a dialog. The order here is id, animal, date, whereas
    // the dialog's Init() takes the date first.
    Oeffner().TerminErledigen = [&](QWidget *, int terminId, int tier, const QDate &termin) {
        aufrufe.append({terminId, tier, termin});
        return false;
    };
    {
        // The inner block destroys the list window before the opener that refers to the local
        // aufrufe is replaced again.
        QMdiArea bereich;
        TfrmListeNormal *liste = ZeigeListeNormal(&bereich, 50, 0, [] {});
        ASSERT_TRUE(liste);
        THVDBcxGridBovaro &grid = *liste->Liste();
        EXPECT_TRUE(grid.IsTerminliste());
        ASSERT_EQ(grid.rowCount(), 2);
        QStringList texte;
        for (int r = 0; r < grid.rowCount(); ++r)
            texte << grid.cellText(r, 2);
        // Sorted by date, the rule's occurrence on the 15th comes before the fixed appointment on
        // the 20th, so row 0 is the one to confirm and row 1 is not.
        EXPECT_EQ(texte, (QStringList{u"Rindern prüfen"_s, u"Tierarzt"_s}));
        grid.setCurrentIndex(grid.model()->index(1, 0));
        EXPECT_FALSE(grid.IsEintragZuErledigen()) << "a fixed one without confirmation";
        grid.setCurrentIndex(grid.model()->index(0, 0));
        ASSERT_TRUE(grid.IsEintragZuErledigen());
        // The three values come from the focused row, so row 0 has to be current at this point.
        grid.DoTerminErledigen();
        ASSERT_EQ(aufrufe.size(), 1);
        EXPECT_EQ(aufrufe[0].terminId, regel);
        EXPECT_EQ(aufrufe[0].tier, kuh);
        EXPECT_EQ(aufrufe[0].termin, QDate(2024, 3, 15));
    }
    Oeffner() = alt;
}

// An open appointment list follows what another seat commits (a connection of its own): a new
// fixed appointment, one removed, and an insemination that makes a rule due, each shown without
// reopening the list.
TEST_F(TermineTest, DieOffeneTerminlisteFolgtEinemAnderenSitz)
{
    // The rule exists from the start but has no insemination to count from, so the list opens with
    // "Tierarzt" alone.
    exec({u"INSERT INTO T_TERMINE (ID, DATUM, VOR, NACH, TEXT, ERLEDIGEN) VALUES "
          "(1, '2024-03-20', 7, 0, 'Tierarzt', 'F')"_s,
        u"INSERT INTO T_TERMINE_EINSTELLUNG (ID, ANKERPUNKT, TERMIN, VOR, NACH, TIERKLASSE, "
        "TEXT, ERLEDIGEN, AB) VALUES (5, 'BE', 0, 0, 0, 'AL', 'Rindern prüfen', 'F', "
        "'2024-01-01')"_s,
        u"INSERT INTO T_LISTEN (ID, BEZEICHNUNG, TITEL, QUELLE1, FELDER, SORTIERUNG) VALUES "
        "(50, 'Termine', 'Termine', 840, 'Q1.ERLEDIGEN;Q1.TERMIN;Q1.TEXT;Q1.NAME;"
        "Q1.TERMIN_ID;Q1.TIERID', 'Q1.TERMIN;ASC;Q1.TEXT;ASC')"_s});
    QMdiArea bereich;
    TfrmListeNormal *liste = ZeigeListeNormal(&bereich, 50, 0, [] {});
    ASSERT_TRUE(liste);
    const THVDBcxGridBovaro &grid = *liste->Liste();
    // Holds the grid by reference and reads it afresh on each call, so it shows what the open list
    // contains at that moment.
    const auto texte = [&grid] {
        QStringList t;
        for (int r = 0; r < grid.rowCount(); ++r)
            t << grid.cellText(r, 2);
        return t;
    };
    ASSERT_EQ(texte(), QStringList{u"Tierarzt"_s});
    struct Fall
    {
        const char *was;
        QStringList sql; // committed at the other seat
        QStringList danach;
    };
    // The cases build on one another and must keep their order. "Klauenpflege" from the first is
    // the only entry left after the second, and in the third the rule due on the 15th sorts before
    // it.
    const Fall faelle[] = {
        {"new fixed appointment",
            {u"INSERT INTO T_TERMINE (ID, DATUM, VOR, NACH, TEXT, ERLEDIGEN) VALUES "
             "(2, '2024-03-16', 7, 0, 'Klauenpflege', 'F')"_s},
            {u"Klauenpflege"_s, u"Tierarzt"_s}},
        {"fixed appointment removed", {u"DELETE FROM T_TERMINE WHERE ID = 1"_s},
            {u"Klauenpflege"_s}},
        {"insemination makes a rule due",
            {u"INSERT INTO T_BESAMUNGEN (TIER, DATUM, NR, STIER) VALUES "
             "(10, '2024-03-15', 1, 'ROMEO')"_s},
            {u"Rindern prüfen"_s, u"Klauenpflege"_s}},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.was);
        exec(f.sql);
        QElapsedTimer uhr;
        uhr.start();
        // Waits up to 20 seconds but stops as soon as the list matches. qWait() keeps the event
        // loop running, without which the open window could not react to the change.
        while (texte() != f.danach && uhr.elapsed() < 20000)
            QTest::qWait(20);
        // Compared once more after the loop, so that running out of time fails the test with both
        // lists in the message.
        EXPECT_EQ(texte(), f.danach);
    }
}

TEST_F(TermineTest, NeuerFesterTerminUndAbbrechenLaesstDieDatenbankUnveraendert)
{
    // Checks the values a new appointment starts with, then fills in date and text. The function
    // runs for both additions below.
    auto v = verwaltung([](QDialog &dialog) {
        auto &f = static_cast<TfrmFesterTermin &>(dialog);
        EXPECT_EQ(f.Vor->value(), 7);
        EXPECT_EQ(f.Nach->value(), 0);
        EXPECT_FALSE(f.Erledigen->isChecked());
        f.Datum->setDate(QDate(2024, 3, 15));
        f.Text->setCurrentText(u"Klauenpflege"_s);
        f.OkClick();
    });
    v->FestHinzufuegen();
    // Up to and including its date it stays in the list without the past.
    EXPECT_EQ(texte(*v->FesteTermine, 5), QStringList{u"Klauenpflege"_s});
    // This answer is meant for the question FestEntfernen() asks; it is queued early and waits
    // while the second appointment is added.
    boxes.press(MsgDlgBtn::Yes);
    v->FestHinzufuegen();
    v->FestEntfernen();
    // Both dialogs were accepted and one entry was removed, yet reject() must undo it all. The
    // dialogs therefore may not commit anything themselves.
    v->reject();
    EXPECT_TRUE(rows(u"SELECT * FROM T_TERMINE"_s).isEmpty());
}

TEST_F(TermineTest, VergangeneTermineUndEntfernenMitWiederholung)
{
    // Seen from 15 March: 1 ended on the 14th (13 plus one day after), 2 runs to the 15th, 3 waits
    // for confirmation however old it is, 4 is done, and 5 repeats monthly without an end. Without
    // the past only 3, 5 and 2 are listed, in the order of their dates.
    exec({u"INSERT INTO T_TERMINE (ID, DATUM, VOR, NACH, TEXT, ERLEDIGEN, ERLEDIGT) VALUES "
          "(1, '2024-03-13', 0, 1, 'gestern vorbei', 'F', NULL)"_s,
        u"INSERT INTO T_TERMINE (ID, DATUM, VOR, NACH, TEXT, ERLEDIGEN, ERLEDIGT) VALUES "
        "(2, '2024-03-14', 0, 1, 'heute noch', 'F', NULL)"_s,
        u"INSERT INTO T_TERMINE (ID, DATUM, VOR, NACH, TEXT, ERLEDIGEN, ERLEDIGT) VALUES "
        "(3, '2023-01-01', 0, 0, 'offen', 'T', NULL)"_s,
        u"INSERT INTO T_TERMINE (ID, DATUM, VOR, NACH, TEXT, ERLEDIGEN, ERLEDIGT) VALUES "
        "(4, '2023-01-01', 0, 0, 'erledigt', 'T', '2023-01-01')"_s,
        u"INSERT INTO T_TERMINE (ID, DATUM, VOR, NACH, TEXT, ERLEDIGEN, ERLEDIGT) VALUES "
        "(5, '2024-01-01', 0, 0, 'monatlich', 'F', NULL)"_s,
        u"INSERT INTO T_TERMINE_WIEDERHOLEN (TERMIN_ID, INTERVALL, INTERVALL_ART) "
        "VALUES (5, 1, 'M')"_s});
    auto v = verwaltung();
    EXPECT_EQ(
        texte(*v->FesteTermine, 5), (QStringList{u"offen"_s, u"monatlich"_s, u"heute noch"_s}));
    // With the past switched on, 1 and 4 join the other three.
    v->Vergangene->setChecked(true);
    EXPECT_EQ(texte(*v->FesteTermine, 5).size(), 5);

    // "No" keeps it; "Yes" removes the appointment with its repetition.
    v->FesteTermine->selectRow(texte(*v->FesteTermine, 5).indexOf(u"monatlich"_s));
    // The row was found by its text, so the test does not depend on where the sorting puts it.
    // Each question takes its own answer, which is why No and Yes are queued separately.
    boxes.press(MsgDlgBtn::No);
    v->FestEntfernen();
    EXPECT_EQ(texte(*v->FesteTermine, 5).size(), 5);
    boxes.press(MsgDlgBtn::Yes);
    v->FestEntfernen();
    EXPECT_EQ(boxes.texts().last(), u"Wollen Sie diesen Termin wirklich löschen?"_s);
    // OkClick() stores the removal. The appointment and its repetition must go together, leaving
    // four appointments and no repetition.
    v->OkClick();
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM T_TERMINE"_s), QStringList{u"4"_s});
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM T_TERMINE_WIEDERHOLEN"_s), QStringList{u"0"_s});
}

TEST_F(TermineTest, WiederholenAbwaehlenLoeschtUndWiederAnwaehlenLegtNeuAn)
{
    // The repetition gets the fixed id 3 so that the last check can tell a new row from a reused
    // one.
    exec({u"INSERT INTO T_TERMINE (ID, DATUM, VOR, NACH, TEXT, ERLEDIGEN) VALUES "
          "(1, '2024-04-01', 7, 0, 'Impfen', 'F')"_s,
        u"INSERT INTO T_TERMINE_WIEDERHOLEN (ID, TERMIN_ID, INTERVALL, INTERVALL_ART, BIS) "
        "VALUES (3, 1, 2, 'W', '2024-12-31')"_s});
    // Both dialogs work in this one transaction, so the second sees the first one's deletion
    // before anything is committed.
    db::Transaction ta(m_dm.Datenbank());
    {
        TfrmFesterTermin f;
        f.Init(ta, 1);
        EXPECT_TRUE(f.Wiederholen->isChecked());
        EXPECT_EQ(f.Intervall->value(), 2);
        EXPECT_EQ(f.IntervallArt->currentText(), u"Wochen"_s);
        EXPECT_EQ(f.Bis->date(), QDate(2024, 12, 31));
        // Clearing the box makes OkClick() delete the repetition row; the appointment itself
        // stays.
        f.Wiederholen->setChecked(false);
        EXPECT_FALSE(f.Intervall->isEnabled());
        f.OkClick();
    }
    {
        TfrmFesterTermin f;
        f.Init(ta, 1);
        EXPECT_FALSE(f.Wiederholen->isChecked());
        // The repetition is gone by now, so this has to create a new row instead of updating the
        // old one.
        f.Wiederholen->setChecked(true);
        f.Intervall->setValue(1);
        // Entry 2 of the box is stored as 'M', as the result below shows.
        f.IntervallArt->setCurrentIndex(2);
        // No value means a series without an end; BIS then reads back as an empty field.
        f.Bis->setDate(std::nullopt);
        f.OkClick();
    }
    // rows() reads outside this transaction, so the commit has to come before the checks.
    ta.commit();
    EXPECT_EQ(rows(u"SELECT INTERVALL, INTERVALL_ART, BIS FROM T_TERMINE_WIEDERHOLEN"_s),
        QStringList{u"1|M|"_s});
    // Id 3 must not come back: clearing the box really deleted the old row.
    EXPECT_EQ(
        rows(u"SELECT COUNT(*) FROM T_TERMINE_WIEDERHOLEN WHERE ID = 3"_s), QStringList{u"0"_s});
}

TEST_F(TermineTest, TierTerminOhneWochentageGiltFuerAlleTage)
{
    auto v = verwaltung([](QDialog &dialog) {
        auto &t = static_cast<TfrmTierTermin &>(dialog);
        // A new rule starts with each weekday ticked. All ticks are removed here to see how an
        // empty choice is stored and read back.
        for (QCheckBox *box : t.Wochentage) {
            EXPECT_TRUE(box->isChecked());
            box->setChecked(false);
        }
        // Found by its code, not by position or by the displayed text "Kalbung".
        t.Ankerpunkt->setCurrentIndex(t.Ankerpunkt->findData(u"KA"_s));
        // A negative number counts back from the anchor, so -14 is shown as "14 Tage davor".
        t.Termin->setValue(-14);
        t.Betriebsstaette->setCurrentIndex(t.Betriebsstaette->findText(u"Weide"_s));
        t.OkClick();
    });
    v->TierHinzufuegen();
    EXPECT_EQ(texte(*v->TierTermine, 1), QStringList{u"Kalbung\n14 Tage davor"_s});
    EXPECT_EQ(texte(*v->TierTermine, 4), QStringList{u"Weide\nAlle Tiere"_s});
    v->OkClick();
    // The fifth field, WOCHENTAGE, is empty. 7, 0, AL, "Text" and F are the values the dialog had
    // without being touched.
    EXPECT_EQ(rows(u"SELECT ANKERPUNKT, TERMIN, VOR, NACH, WOCHENTAGE, BETRIEBSSTAETTE, "
                   "TIERKLASSE, TEXT, ERLEDIGEN FROM T_TERMINE_EINSTELLUNG"_s),
        QStringList{u"KA|-14|7|0||2|AL|Text|F"_s});

    db::Transaction ta(m_dm.Datenbank());
    TfrmTierTermin t;
    // Read back, an empty WOCHENTAGE ticks each box again: no choice and the full choice mean the
    // same.
    t.Init(ta, rows(u"SELECT ID FROM T_TERMINE_EINSTELLUNG"_s).value(0).toInt());
    for (QCheckBox *box : t.Wochentage)
        EXPECT_TRUE(box->isChecked());
    t.Wochentage[0]->setChecked(false);
    t.Wochentage[6]->setChecked(false);
    // Box 0 is Monday and box 6 Sunday; with both cleared, the five days from DI to SA remain,
    // separated by semicolons.
    EXPECT_EQ(t.WochentageText(), u"DI;MI;DO;FR;SA"_s);
}

TEST_F(TermineTest, ErledigteTermineLoeschenFragtBeiFestenTerminen)
{
    // One entry of each kind: a weekly fixed appointment done on the 2nd and a cow's entry done on
    // the 3rd. The limit of 4 March, itself left out, takes in both.
    exec({u"INSERT INTO T_TERMINE (ID, DATUM, VOR, NACH, TEXT, ERLEDIGEN, ERLEDIGT) VALUES "
          "(1, '2024-03-01', 0, 0, 'fest', 'T', '2024-03-02')"_s,
        u"INSERT INTO T_TERMINE_WIEDERHOLEN (TERMIN_ID, INTERVALL, INTERVALL_ART) "
        "VALUES (1, 1, 'W')"_s,
        u"INSERT INTO T_TERMINE_ERLEDIGEN (ID, TERMIN_ID, TERMIN, TIER, ERLEDIGT, TEXT) VALUES "
        "(4, 9, '2024-03-01', 10, '2024-03-03', 'tierisch')"_s});
    QMdiArea bereich;
    auto *liste = erledigteListe(bereich, u"2024-03-04"_s);
    ASSERT_TRUE(liste);
    ASSERT_EQ(liste->QDaten().rowCount(), 2);
    // The actions are refreshed by hand before their state is read.
    liste->UpdateAktionen();
    EXPECT_TRUE(liste->Aktion(u"actEintragLoeschen"_s)->isEnabled());

    liste->QDaten().setCurrentRow(0); // the fixed one, done first
    // No leaves the appointment in its table; only the Yes further down deletes it.
    boxes.press(MsgDlgBtn::No);
    liste->EintragLoeschen();
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM T_TERMINE"_s), QStringList{u"1"_s});
    boxes.press(MsgDlgBtn::Yes);
    // Deleting this single entry removes the fixed appointment itself with its weekly repetition.
    // AlleLoeschen() is more careful with a running series, as the next test shows.
    liste->EintragLoeschen();
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM T_TERMINE"_s), QStringList{u"0"_s});
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM T_TERMINE_WIEDERHOLEN"_s), QStringList{u"0"_s});
    ASSERT_EQ(liste->QDaten().rowCount(), 1);

    boxes.press(MsgDlgBtn::Yes);
    liste->AlleLoeschen();
    EXPECT_EQ(boxes.texts().last(), u"Sollen wirklich alle Einträge gelöscht werden?"_s);
    // The per-animal entry leaves the list and stays done.
    EXPECT_EQ(rows(u"SELECT ERLEDIGT, AUSGEBLENDET FROM T_TERMINE_ERLEDIGEN"_s),
        QStringList{u"03.03.2024|T"_s});
    EXPECT_EQ(liste->QDaten().rowCount(), 0);
}

// Clearing the whole list keeps what still runs: the weekly series stays with its done state,
// the cow's occurrence stays done and so is not due again; the finished one-off goes.
TEST_F(TermineTest, AlleLoeschenBehaeltLaufendeSerieUndErledigtes)
{
    const int regel = faelligeRegel();
    {
        // Marks the cow's occurrence of 15 March through the dialog, so the row looks just as the
        // program writes it.
        TfrmTerminErledigen d;
        d.Init(QDate(2024, 3, 15), regel, kuh);
        d.OkClick();
    }
    // ERLEDIGT_TERMIN records the occurrence up to which the series is closed, here that of 8
    // March. Appointment 2 has no repetition and is finished for good.
    exec({u"INSERT INTO T_TERMINE (ID, DATUM, VOR, NACH, TEXT, ERLEDIGEN, ERLEDIGT, "
          "ERLEDIGT_TERMIN) VALUES (1, '2024-03-01', 7, 0, 'Melkanlage', 'T', '2024-03-08', "
          "'2024-03-08')"_s,
        u"INSERT INTO T_TERMINE_WIEDERHOLEN (TERMIN_ID, INTERVALL, INTERVALL_ART) "
        "VALUES (1, 1, 'W')"_s,
        u"INSERT INTO T_TERMINE (ID, DATUM, VOR, NACH, TEXT, ERLEDIGEN, ERLEDIGT) VALUES "
        "(2, '2024-03-05', 0, 0, 'einmal', 'T', '2024-03-05')"_s});
    QMdiArea bereich;
    // The limit is the 16th so that the cow's entry, done today, is still included. That gives
    // three entries.
    auto *liste = erledigteListe(bereich, u"2024-03-16"_s);
    ASSERT_TRUE(liste);
    ASSERT_EQ(liste->QDaten().rowCount(), 3);
    boxes.press(MsgDlgBtn::Yes);
    liste->AlleLoeschen();
    EXPECT_EQ(liste->QDaten().rowCount(), 0);
    // The one-off has lost its row, while the series keeps its row and its done date even though
    // the list no longer shows it.
    EXPECT_EQ(rows(u"SELECT ID, ERLEDIGT FROM T_TERMINE"_s), QStringList{u"1|08.03.2024"_s});
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM T_TERMINE_WIEDERHOLEN"_s), QStringList{u"1"_s});
    // Weekly from 1 March gives 1, 8, 15 and 22. The first two stay closed; the 22nd is already
    // listed because VOR is 7. Had the clearing reset the done state, the 1st and 8th would be
    // back.
    EXPECT_EQ(rows(u"SELECT TERMIN FROM P_GET_TERMINE_FEST('2024-03-15')"_s),
        (QStringList{u"15.03.2024"_s, u"22.03.2024"_s}));
    // Had the cow's row been deleted instead of hidden, her occurrence would be due again here.
    EXPECT_TRUE(rows(u"SELECT * FROM P_GET_TERMINE_TIER('2024-03-15', NULL)"_s).isEmpty());

    // Marked done again, the series is listed again.
    TfrmTerminErledigen d;
    d.Init(QDate(2024, 3, 15), 1, 0);
    d.OkClick();
    // Only the series comes back; the cow's entry stays hidden although no date limits are given.
    EXPECT_EQ(rows(u"SELECT TEXT FROM P_GET_ERLEDIGTE_TERMINE(NULL, NULL, 'T', 'T')"_s),
        QStringList{u"Melkanlage"_s});
}

// Marking one occurrence of a weekly appointment done closes it and the earlier ones; the next
// week's comes up as usual.
TEST_F(TermineTest, WoechentlicherTerminKommtNachDemErledigenWieder)
{
    // The series starts two weeks back and nothing is marked yet, so occurrences have piled up by
    // 15 March.
    exec({u"INSERT INTO T_TERMINE (ID, DATUM, VOR, NACH, TEXT, ERLEDIGEN) VALUES "
          "(1, '2024-03-01', 7, 0, 'Wöchentlich Melkanlage', 'T')"_s,
        u"INSERT INTO T_TERMINE_WIEDERHOLEN (TERMIN_ID, INTERVALL, INTERVALL_ART) "
        "VALUES (1, 1, 'W')"_s});
    // The day is handed to the procedure, so a later week can be asked for without changing what
    // the program takes as today.
    const auto faellig = [&](const QString &heute) {
        return rows(u"SELECT TERMIN FROM P_GET_TERMINE_FEST('%1')"_s.arg(heute));
    };
    // Appointments to confirm stay listed until they are marked, even with NACH 0, so the 1st and
    // 8th are still there. The 22nd appears seven days ahead.
    EXPECT_EQ(faellig(u"2024-03-15"_s),
        (QStringList{u"01.03.2024"_s, u"08.03.2024"_s, u"15.03.2024"_s, u"22.03.2024"_s}));
    TfrmTerminErledigen d;
    d.Init(QDate(2024, 3, 15), 1, 0);
    d.OkClick();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // Marking the 15th closes the 1st, 8th and 15th at once and leaves the 22nd alone.
    EXPECT_EQ(faellig(u"2024-03-15"_s), QStringList{u"22.03.2024"_s});
    // A week later the 22nd is due and the 29th, seven days ahead, joins it.
    EXPECT_EQ(faellig(u"2024-03-22"_s), (QStringList{u"22.03.2024"_s, u"29.03.2024"_s}));
    // The three closed occurrences give a single entry, which carries the marked date and not the
    // start of the series.
    EXPECT_EQ(rows(u"SELECT DATUM, ERLEDIGT FROM P_GET_ERLEDIGTE_TERMINE(NULL, NULL, 'F', 'T')"_s),
        QStringList{u"15.03.2024|15.03.2024"_s});
}

// What is typed in the marking dialog is checked before anything is stored.
TEST_F(TermineTest, ErledigenPrueftDatumUndBemerkung)
{
    const int regel = faelligeRegel();
    exec({u"INSERT INTO T_TERMINE (ID, DATUM, VOR, NACH, TEXT, ERLEDIGEN) VALUES "
          "(1, '2024-03-15', 7, 0, 'Klauenpflege', 'T')"_s});
    struct Fall
    {
        const char *name;
        int tier; // 0: the fixed appointment
        QDate erledigt;
        int bemerkung; // characters
        QString meldung; // empty: stored
    };
    // The last two cases sit on either side of the limit: 1001 characters are refused and 1000 are
    // stored. The case that stores has to stay last, because the refused ones check that nothing
    // is marked done yet.
    const Fall faelle[] = {
        {"in der Zukunft", 0, QDate(2030, 3, 15), 0,
            u"Das Datum \"Erledigt\" liegt in der Zukunft."_s},
        {"Jahr 1025", 0, QDate(1025, 3, 15), 0,
            u"Das Datum 15.03.1025 liegt vor 1900 oder mehr als 100 Jahre in der Zukunft."_s},
        {"Bemerkung zu lang", 10, QDate(2024, 3, 15), 1001,
            u"Die Bemerkung ist 1001 Zeichen lang; erlaubt sind höchstens 1000 Zeichen."_s},
        {"Bemerkung passt", 10, QDate(2024, 3, 15), 1000, {}},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        // The boxes of earlier cases are still in the list, so a new one can only be told by the
        // count.
        const qsizetype vorher = boxes.texts().size();
        TfrmTerminErledigen d;
        // With tier 0 the fixed appointment 1 is opened, otherwise the rule for the cow.
        d.Init(QDate(2024, 3, 15), f.tier ? regel : 1, f.tier);
        d.Erledigt->setDate(f.erledigt);
        // Gives exactly that many characters, and an empty memo for 0.
        d.Bemerkung->setPlainText(QString(f.bemerkung, u'x'));
        d.OkClick();
        if (f.meldung.isEmpty()) {
            EXPECT_EQ(d.result(), QDialog::Accepted);
            EXPECT_EQ(boxes.texts().size(), vorher);
            // The remaining checks expect a refusal and do not apply to the case that is stored.
            continue;
        }
        EXPECT_NE(d.result(), QDialog::Accepted);
        ASSERT_GT(boxes.texts().size(), vorher);
        EXPECT_EQ(boxes.texts().last(), f.meldung);
        // Both tables are checked, since a fixed appointment is marked in one and a cow's
        // occurrence in the other.
        EXPECT_EQ(rows(u"SELECT COUNT(*) FROM T_TERMINE WHERE ERLEDIGT IS NOT NULL"_s),
            QStringList{u"0"_s});
        EXPECT_EQ(rows(u"SELECT COUNT(*) FROM T_TERMINE_ERLEDIGEN WHERE ERLEDIGT IS NOT NULL"_s),
            QStringList{u"0"_s});
    }
}

// The fixed appointment's dates are checked where typed: an end before the start or a
// mistyped year is refused and nothing is stored.
TEST_F(TermineTest, FesterTerminPrueftDieDaten)
{
    struct Fall
    {
        const char *name;
        QDate datum;
        QDate bis; // invalid: no repetition
        QString meldung;
    };
    // With today at 2024-03-15 the hundred years end on 2124-03-15, so 2124-03-16 is the first day
    // refused. The end date of a series is held to the same range as the start.
    const Fall faelle[] = {
        {"bis vor Datum", QDate(2024, 4, 1), QDate(2024, 3, 1),
            u"Das Datum \"bis\" liegt vor dem Datum des Termins."_s},
        {"Jahr 1025", QDate(1025, 3, 15), {},
            u"Das Datum 15.03.1025 liegt vor 1900 oder mehr als 100 Jahre in der Zukunft."_s},
        {"mehr als 100 Jahre voraus", QDate(2124, 3, 16), {},
            u"Das Datum 16.03.2124 liegt vor 1900 oder mehr als 100 Jahre in der Zukunft."_s},
        {"bis im Jahr 3024", QDate(2024, 4, 1), QDate(3024, 4, 1),
            u"Das Datum 01.04.3024 liegt vor 1900 oder mehr als 100 Jahre in der Zukunft."_s},
    };
    db::Transaction ta(m_dm.Datenbank());
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        TfrmFesterTermin dialog;
        // Id -1 opens the dialog for a new appointment.
        dialog.Init(ta, -1);
        dialog.Datum->setDate(f.datum);
        // Only cases with a valid bis switch the repetition on; the others test the appointment's
        // own date.
        if (f.bis.isValid()) {
            dialog.Wiederholen->setChecked(true);
            dialog.Intervall->setValue(1);
            dialog.Bis->setDate(f.bis);
        }
        dialog.OkClick();
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        ASSERT_FALSE(boxes.texts().isEmpty());
        EXPECT_EQ(boxes.texts().last(), f.meldung);
    }
    // Counted inside the dialogs' own transaction, where even a row not yet committed would be
    // seen.
    db::Query zahl(ta, u"SELECT COUNT(*) FROM T_TERMINE"_s);
    // The fallback -1 keeps a missing value from passing as the expected 0.
    EXPECT_EQ(db::Field(QString(), zahl.scalar()).asInt(-1), 0);
}

// The main window's actions open these windows from now on.
TEST_F(TermineTest, OeffnerSindEingetragen)
{
    // Registering changes the program-wide openers, so they are saved here and put back below.
    const TOeffner alt = Oeffner();
    RegistriereTermineOeffner();
    EXPECT_TRUE(DialogVorhanden(Dialog::TerminVerwaltung));
    EXPECT_TRUE(DialogVorhanden(Dialog::ErledigteTermine));
    // Only checks that a function has been entered; calling it would open a window.
    EXPECT_TRUE(bool(Oeffner().TerminErledigen));
    Oeffner() = alt;
}

// Pictures of the windows for a look by eye: only when HV_BOVARO_BILDER names a folder (run
// under xvfb-run with QT_QPA_PLATFORM=xcb).
TEST_F(TermineTest, Bildschirmfotos)
{
    const QString ordner = qEnvironmentVariable("HV_BOVARO_BILDER");
    // Skipped before any data is inserted when no folder is given, so normal runs create no
    // pictures.
    if (ordner.isEmpty())
        GTEST_SKIP() << "HV_BOVARO_BILDER not set";
    faelligeRegel();
    // The rows are chosen for variety in the pictures: open and done, with and without a
    // repetition, a remark of two lines, and a rule with weekdays and a medicine.
    exec({u"INSERT INTO T_TERMINE (ID, DATUM, VOR, NACH, TEXT, ERLEDIGEN, BEMERKUNG) VALUES "
          "(1, '2024-03-20', 7, 0, 'Tierarzt Bestandsbetreuung', 'T', NULL)"_s,
        u"INSERT INTO T_TERMINE (ID, DATUM, VOR, NACH, TEXT, ERLEDIGEN, ERLEDIGT, BEMERKUNG) "
        "VALUES (2, '2024-03-01', 3, 2, 'Klauenpflege', 'F', '2024-03-02', 'alle Kühe\ngut')"_s,
        u"INSERT INTO T_TERMINE_WIEDERHOLEN (TERMIN_ID, INTERVALL, INTERVALL_ART) "
        "VALUES (2, 3, 'M')"_s,
        u"INSERT INTO T_TERMINE_EINSTELLUNG (ANKERPUNKT, TERMIN, VOR, NACH, WOCHENTAGE, "
        "BETRIEBSSTAETTE, TIERKLASSE, TEXT, MEDIKAMENT, ERLEDIGEN) VALUES ('KA', 21, 3, 3, "
        "'MO;DO', 2, 'KU', 'Nachkontrolle', 'Calcium', 'F')"_s,
        u"INSERT INTO T_TERMINE_ERLEDIGEN (TERMIN_ID, TERMIN, TIER, ERLEDIGT, TEXT, BEMERKUNG) "
        "VALUES (5, '2024-03-01', 10, '2024-03-02', 'Rindern prüfen', 'ruhig')"_s,
        u"INSERT INTO T_LISTEN (ID, BEZEICHNUNG, TITEL, QUELLE1, FELDER, SORTIERUNG) VALUES "
        "(50, 'Termine', 'Termine', 840, 'Q1.ERLEDIGEN;Q1.TERMIN;Q1.TAGE;Q1.KNRDISPLAY;"
        "Q1.NUMMER;Q1.NAME;Q1.TEXT;Q1.MEDIKAMENT;Q1.ANKERPUNKT;Q1.TERMIN_ID;Q1.TIERID', "
        "'Q1.TERMIN;ASC')"_s,
        u"UPDATE T_LISTEN_BILDSCHIRM SET SICHTBAR = 'F' WHERE LISTE = 50 AND FELD IN "
        "('Q1.TERMIN_ID', 'Q1.TIERID')"_s});
    auto foto = [&ordner](QWidget &w, const QString &name) {
        w.show();
        // Lets the pending layout and paint events run before the window is grabbed.
        QApplication::processEvents();
        w.grab().save(ordner + u"/termine-"_s + name + u".png"_s);
    };
    // Each edit dialog is photographed under its class name and not confirmed, so its result stays
    // Rejected.
    auto v = verwaltung([&](QDialog &dialog) {
        foto(dialog, QString::fromLatin1(dialog.metaObject()->className()));
    });
    foto(*v, u"verwaltung-fest"_s);
    v->FesteTermine->selectRow(1);
    v->FestBearbeiten();
    // The rules are on the second page, which has to be in front before its picture is taken.
    v->Seiten->setCurrentIndex(1);
    foto(*v, u"verwaltung-tier"_s);
    v->TierTermine->selectRow(0);
    v->TierBearbeiten();
    v->reject();

    TfrmTerminErledigen erledigen;
    erledigen.Init(QDate(2024, 3, 15), 5, kuh);
    foto(erledigen, u"erledigen"_s);

    QMdiArea bereich;
    // The window inside is maximized, so this size determines how wide the picture is.
    bereich.resize(900, 300);
    TfrmListeNormal *liste = ZeigeListeNormal(&bereich, 50, 0, [] {});
    ASSERT_TRUE(liste);
    liste->showMaximized();
    foto(bereich, u"liste"_s);

    TfrmErledigteTermine erledigte;
    foto(erledigte, u"erledigte-dialog"_s);
    const int design = rows(u"SELECT ID FROM T_LISTEN WHERE BEDINGUNGEN = 'ERLEDIGTETERMINE'"_s)
                           .value(0)
                           .toInt();
    QMdiArea bereich2;
    bereich2.resize(900, 300);
    // The heading names 15 March as the last day, while the query gets the 16th because its upper
    // limit is left out.
    TfrmListeNormal *fertig = ZeigeListe(
        &bereich2, design, 0, u"von 01.03.2024 bis 15.03.2024"_s,
        u"SELECT ID, TIER TIERID, KNR, NAME, NUMMER, DATUM, TEXT, ERLEDIGT, BEMERKUNG FROM "
        "P_GET_ERLEDIGTE_TERMINE('2024-03-01','2024-03-16','T','T') ORDER BY ERLEDIGT"_s,
        {}, true, false, [](QWidget *owner) { return new TfrmListeErledigteTermine(owner); }, true,
        [] {});
    ASSERT_TRUE(fertig);
    fertig->showMaximized();
    foto(bereich2, u"erledigte-liste"_s);
}
