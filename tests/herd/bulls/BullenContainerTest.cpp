// Bulls and semen containers: the bull dialog's checks and deletion, the bull selection, the
// stock per portion and per bull, the edit dialogs of the containers and their deletions.
#include "herd/HerdEreignisFixture.h"
#include "support/Bildschirmfoto.h"

#include <controls/DBHVBaseEdit.h>
#include <controls/DBHVDateEdit.h>
#include <controls/FloatEdit.h>
#include <controls/HVFilterEdit.h>
#include <controls/HVcxGrid.h>
#include <db/Query.h>
#include <herd/bulls/FBullenStammdaten.h>
#include <herd/selection/FBullenWahl.h>
#include <herd/bulls/FContainer.h>
#include <herd/bulls/FContainerLieferung.h>
#include <herd/bulls/FContainerPortion.h>
#include <herd/bulls/FContainerVerwendung.h>
#include <herd/animal/FrameStammTierAuswahlBox.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Works the bull and container windows on the fixture's database and checks both the display and
// the stored rows. bestand() creates the stock, verwendung() books uses directly in the table, and
// vorrat() and anzahl() read totals back. TfrmContainer opens its edit dialogs through
// ZeigeEditDialog, which a test replaces with a function that fills the dialog and returns its
// result. Portions follow the focused delivery and uses the focused portion, so a test moves the
// current row before it books or deletes. Answers to questions are queued with boxes.press()
// beforehand.
class BullenContainerTest : public HerdEreignisFixture
{
protected:
    // Sends real key presses instead of setting the text, so the edit reacts as it does to a user.
    // Selecting everything first makes the typed text replace the old one.
    static void tippe(QLineEdit &edit, const QString &text)
    {
        edit.setFocus();
        edit.selectAll();
        QTest::keyClicks(&edit, text);
    }

    // Two deliveries; ROMEO (1) in both, BALDUR (2) in the second, ZORRO (3) hidden and
    // without portions.
    void bestand()
    {
        // ROMEO starts with 10 and 5 portions, 15 in total, and BALDUR with 20. ZORRO has none and
        // therefore does not appear in vorrat().
        exec({u"INSERT INTO T_BULLEN_STAMM (ID, NAME, HBNR, RASSE, SICHTBAR) VALUES "
              "(1, 'ROMEO', 'DE 0001', 2, 'T')"_s,
            u"INSERT INTO T_BULLEN_STAMM (ID, NAME, HBNR, RASSE, SICHTBAR) VALUES "
            "(2, 'BALDUR', 'DE 0002', 2, 'T')"_s,
            u"INSERT INTO T_BULLEN_STAMM (ID, NAME, HBNR, RASSE, SICHTBAR) VALUES "
            "(3, 'ZORRO', 'DE 0003', 2, 'F')"_s,
            u"INSERT INTO T_CONTAINER_LIEFERUNG (ID, DATUM) VALUES (1, '2023-11-02')"_s,
            u"INSERT INTO T_CONTAINER_LIEFERUNG (ID, DATUM) VALUES (2, '2024-02-20')"_s,
            u"INSERT INTO T_CONTAINER_PORTION (ID, LIEFERUNG, BULLE, ANZAHL_GESAMT, STATION) "
            "VALUES (1, 1, 1, 10, 'CRVDEU')"_s,
            u"INSERT INTO T_CONTAINER_PORTION (ID, LIEFERUNG, BULLE, ANZAHL_GESAMT, STATION) "
            "VALUES (2, 2, 1, 5, 'GRUB')"_s,
            u"INSERT INTO T_CONTAINER_PORTION (ID, LIEFERUNG, BULLE, ANZAHL_GESAMT, STATION) "
            "VALUES (3, 2, 2, 20, 'GRUB')"_s,
            // New rows take their ids from the generators, past the fixture's.
            u"ALTER SEQUENCE GEN_T_CONTAINER_LIEFERUNG_ID RESTART WITH 100"_s,
            u"ALTER SEQUENCE GEN_T_CONTAINER_PORTION_ID RESTART WITH 100"_s,
            u"ALTER SEQUENCE G_BULLEN_STAMM RESTART WITH 100"_s});
    }
    // teilung 'F' uses up a whole portion, '1' and '2' one half each.
    void verwendung(int portion, const char *art, const char *teilung, int anzahl = 1)
    {
        // Each use is a row of its own; there is no count column to raise.
        for (int i = 0; i < anzahl; ++i)
            exec({u"INSERT INTO T_CONTAINER_VERWENDUNG (PORTION, ART, DATUM, PORTIONSTEILUNG) "
                  "VALUES (%1, '%2', '2024-03-01', '%3')"_s.arg(portion)
                      .arg(QLatin1StringView(art), QLatin1StringView(teilung))});
    }
    QStringList vorrat()
    {
        // Adds up the portions of a bull over the deliveries and gives one text per bull, such as
        // "ROMEO|15,0".
        return rows(u"SELECT NAME, SUM(ANZAHL_VORHANDEN) FROM V_CONTAINER_INHALT GROUP BY NAME "
                    "ORDER BY NAME"_s);
    }
    QStringList anzahl(const char *tabelle)
    {
        return rows(u"SELECT COUNT(*) FROM "_s + QLatin1StringView(tabelle));
    }
};

TEST_F(BullenContainerTest, VorratProPortionUndBulle)
{
    bestand();
    EXPECT_EQ(vorrat(), QStringList({u"BALDUR|20,0"_s, u"ROMEO|15,0"_s}));
    // 10 less three whole uses and one half: 6.5; the second half: 6.
    verwendung(1, "B", "F");
    verwendung(1, "L", "F");
    verwendung(1, "N", "F");
    // A half is taken off as 0.5, so 10 less 3.5 leaves 6.5.
    verwendung(1, "R", "1");
    EXPECT_EQ(rows(u"SELECT ANZAHL_VORHANDEN FROM V_CONTAINER_INHALT WHERE ID = 1"_s),
        QStringList{u"6,5"_s});
    verwendung(1, "B", "2");
    verwendung(3, "L", "F", 4);
    // ROMEO has 6 left in portion 1 and 5 in portion 2, so 11; BALDUR has 20 less 4.
    EXPECT_EQ(vorrat(), QStringList({u"BALDUR|16,0"_s, u"ROMEO|11,0"_s}));

    // The window shows the stock of the focused delivery's portions.
    TfrmContainer fenster;
    ASSERT_EQ(fenster.QLieferungen().field(u"ID"_s).asInt(0), 2); // the newest delivery
    // The window opens on delivery 2, and row 0 is the older delivery 1. Moving there must reload
    // the portions and uses.
    fenster.QLieferungen().setCurrentRow(0);
    ASSERT_EQ(fenster.QPortionen().rowCount(), 1);
    EXPECT_EQ(fenster.GridPortionen().cellText(0, 4), "6,0");
    EXPECT_EQ(fenster.GridPortionen().cellText(0, 8), "CRV");
    // Five rows for four portions used, because the two halves were booked separately.
    EXPECT_EQ(fenster.QVerwendungen().rowCount(), 5);
    EXPECT_EQ(fenster.GridVerwendungen().cellText(0, 0), "Besamung");
    bildschirmfoto(fenster, QString::fromLatin1("container"));
}

TEST_F(BullenContainerTest, VerwendungMitAnzahlBuchtMehrereZeilen)
{
    bestand();
    TfrmContainer fenster;
    fenster.QLieferungen().setCurrentRow(0); // delivery 1, portion 1
    struct Fall
    {
        const char *art;
        double anzahl;
        int zeilen; // of the kind afterwards
    };
    // zeilen is the total of that kind so far, so the order matters. A count of 0 still books one
    // use (4 + 1 = 5), and an insemination books one although 5 is entered.
    const Fall faelle[] = {{"L", 4, 4}, {"L", 0, 5}, {"N", 1, 1}, {"B", 5, 1}};
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.art);
        fenster.ZeigeEditDialog = [&](QDialog &dialog) {
            // The cast to a reference throws if the window opened a different dialog, so a wrong
            // one cannot go unnoticed.
            auto &v = dynamic_cast<TfrmContainerVerwendung &>(dialog);
            // The kind is set first because it decides which of the two controls checked next is
            // enabled.
            v.Datensatz().setValue(u"ART"_s, QString::fromLatin1(f.art));
            // "Anzahl" only for a new use of another kind than insemination.
            EXPECT_EQ(v.Anzahl().isEnabled(), QByteArray(f.art) != "B");
            EXPECT_EQ(v.BesamungWahl().isEnabled(), QByteArray(f.art) == "B");
            // Setting the value also works on a disabled control. For "B" this shows that the 5 is
            // ignored when saving.
            v.Anzahl().setValue(f.anzahl);
            v.OkClick();
            return v.result();
        };
        fenster.VerwendungNeu();
        // A use of kind "Besamung" may stay without an insemination.
        EXPECT_EQ(rows(u"SELECT COUNT(*) FROM T_CONTAINER_VERWENDUNG WHERE ART = '%1' AND "
                       "PORTION = 1 AND BESAMUNG IS NULL AND DATUM = '2024-03-15' AND "
                       "PORTIONSTEILUNG = 'F'"_s.arg(QLatin1StringView(f.art))),
            QStringList{QString::number(f.zeilen)});
    }
    // 4 and 1 for "L", 1 for "N" and 1 for "B": 7 rows.
    const int gebucht = 4 + 1 + 1 + 1;
    EXPECT_EQ(anzahl("T_CONTAINER_VERWENDUNG"), QStringList{QString::number(gebucht)});
    EXPECT_EQ(fenster.QVerwendungen().rowCount(), gebucht);
}

// Booking more than a portion still holds is asked for, default No; No books nothing. Its
// total cannot drop below the uses unasked either.
TEST_F(BullenContainerTest, MehrAlsVorhandenWirdGefragt)
{
    bestand();
    verwendung(1, "L", "F", 4); // portion 1: 10 less 4, 6,0 left
    TfrmContainer fenster;
    fenster.QLieferungen().setCurrentRow(0); // delivery 1, portion 1
    struct Fall
    {
        double anzahl;
        MsgDlgBtn antwort;
        QString frage; // empty: none
        int zeilen; // uses afterwards
    };
    // Each case continues with the stock the last one left. 20 against 6 is asked for and refused;
    // exactly 6 passes without a question and empties the portion; 1 more is asked for and
    // accepted, which makes 11 uses.
    const Fall faelle[] = {
        {20, MsgDlgBtn::No,
            u"Es sind nur noch 6,0 Portionen vorhanden, gebucht werden 20,0.\nWollen Sie "
            "trotzdem speichern?"_s,
            4},
        {6, MsgDlgBtn::No, {}, 10},
        {1, MsgDlgBtn::Yes,
            u"Es sind nur noch 0,0 Portionen vorhanden, gebucht werden 1,0.\nWollen Sie "
            "trotzdem speichern?"_s,
            11},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.anzahl);
        const qsizetype vorher = boxes.texts().size();
        fenster.ZeigeEditDialog = [&](QDialog &dialog) {
            auto &v = dynamic_cast<TfrmContainerVerwendung &>(dialog);
            v.Datensatz().setValue(u"ART"_s, u"L"_s);
            v.Anzahl().setValue(f.anzahl);
            // The answer is queued only where a question is expected; otherwise it would be left
            // over for a later one.
            if (!f.frage.isEmpty())
                boxes.press(f.antwort);
            v.OkClick();
            return v.result();
        };
        fenster.VerwendungNeu();
        if (f.frage.isEmpty()) {
            EXPECT_EQ(boxes.texts().size(), vorher);
        } else {
            ASSERT_EQ(boxes.texts().size(), vorher + 1);
            EXPECT_EQ(boxes.texts().last(), f.frage);
        }
        EXPECT_EQ(anzahl("T_CONTAINER_VERWENDUNG"), QStringList{QString::number(f.zeilen)});
    }

    // 11 uses booked: a total of 10 is asked for; No keeps the 10.
    fenster.ZeigeEditDialog = [&](QDialog &dialog) {
        auto &p = dynamic_cast<TfrmContainerPortion &>(dialog);
        // With 11 used, a total of 3 gives 3 - 11 = -8, the figure in the question. After No the
        // stored total is still 10.
        p.Datensatz().setValue(u"ANZAHL_GESAMT"_s, 3);
        boxes.press(MsgDlgBtn::No);
        p.OkClick();
        return p.result();
    };
    fenster.PortionBearbeiten();
    EXPECT_EQ(boxes.texts().last(),
        u"Von dieser Portion sind schon 11,0 verwendet; mit 3 insgesamt wären es -8,0 "
        "vorhanden.\nWollen Sie trotzdem speichern?"_s);
    EXPECT_EQ(rows(u"SELECT ANZAHL_GESAMT FROM T_CONTAINER_PORTION WHERE ID = 1"_s),
        QStringList{u"10"_s});
}

TEST_F(BullenContainerTest, BesamungWirdMitDerVerwendungVerknuepft)
{
    bestand();
    besamung(u"2024-03-01"_s, 1);
    // The bull's number and the slip number 4711 are what the dialog's text and the grid are
    // expected to show below.
    exec({u"UPDATE T_STAMMDATEN SET KNR = 7 WHERE ID = 10"_s,
        u"UPDATE T_BESAMUNGEN SET NUMMER = 'DE 0001', BESAMUNGSSCHEIN_NR = 4711"_s});
    TfrmContainer fenster;
    fenster.QLieferungen().setCurrentRow(0);
    fenster.ZeigeEditDialog = [&](QDialog &dialog) {
        auto &v = dynamic_cast<TfrmContainerVerwendung &>(dialog);
        v.Datensatz().setValue(u"ART"_s, u"B"_s);
        // The table holds only this insemination, so its id is read back instead of assumed.
        v.SetzeBesamung(rows(u"SELECT ID FROM T_BESAMUNGEN"_s).value(0).toInt());
        bildschirmfoto(v, QString::fromLatin1("verwendung"));
        // Three lines: date and bull, slip number, then the cow with her number padded to three
        // digits.
        EXPECT_EQ(
            v.Besamung().text(), "01.03.2024,  ROMEO  DE 0001\n4711\n007  Berta  DE 09 000 00010");
        v.OkClick();
        return v.result();
    };
    fenster.VerwendungNeu();
    ASSERT_EQ(fenster.QVerwendungen().rowCount(), 1);
    EXPECT_EQ(fenster.GridVerwendungen().cellText(0, 3), "4711");
    EXPECT_EQ(fenster.GridVerwendungen().cellText(0, 4), "007");
    // The button leads to the cow, so it needs a focused use that is linked to one.
    EXPECT_TRUE(fenster.Knopf(u"ZumTier"_s).isEnabled());
}

TEST_F(BullenContainerTest, PortionBehaeltIhreStationBeimBearbeiten)
{
    // Set before the windows are created. GRUB is left out on purpose, although portions 2 and 3
    // carry it.
    stationen(u"BAUER;CRVDEU"_s);
    bestand();
    TfrmContainer fenster; // delivery 2: portions 2 and 3 of GRUB, not an own station now
    ASSERT_EQ(fenster.QPortionen().field(u"ID"_s).asInt(0), 2);
    fenster.ZeigeEditDialog = [&](QDialog &dialog) {
        auto &p = dynamic_cast<TfrmContainerPortion &>(dialog);
        // The box has to offer GRUB for this portion all the same, or saving a new total would
        // also change the station.
        EXPECT_EQ(p.Station().currentText(), "Grub");
        EXPECT_EQ(p.Bulle().text(), "ROMEO    DE 0001");
        bildschirmfoto(p, QString::fromLatin1("portion"));
        p.Datensatz().setValue(u"ANZAHL_GESAMT"_s, 7);
        p.OkClick();
        return p.result();
    };
    fenster.PortionBearbeiten();
    EXPECT_EQ(rows(u"SELECT ANZAHL_GESAMT, STATION FROM T_CONTAINER_PORTION WHERE ID = 2"_s),
        QStringList{u"7|GRUB"_s});

    // A new portion takes the first own station; without a bull it is not saved.
    fenster.ZeigeEditDialog = [&](QDialog &dialog) {
        auto &p = dynamic_cast<TfrmContainerPortion &>(dialog);
        EXPECT_EQ(p.Station().currentText(), "Bauer, Wasserburg");
        // A new portion has no old station to keep, so just the two own ones are offered.
        EXPECT_EQ(p.Station().count(), 2);
        // The first attempt has no bull and must be refused with the dialog still usable; the same
        // dialog is then completed and saved.
        p.OkClick();
        EXPECT_EQ(boxes.texts().value(0), "Wählen Sie einen Bullen vor dem abspeichern aus.");
        EXPECT_FALSE(p.result() == QDialog::Accepted);
        p.SetzeBulle(2);
        p.Behaelter().setCurrentText(u"K3"_s);
        p.OkClick();
        return p.result();
    };
    fenster.PortionNeu();
    // bestand() uses the ids up to 3 and the generator goes on from 100, so this finds only the
    // new row. It belongs to the focused delivery 2 and has the default total of 1.
    EXPECT_EQ(rows(u"SELECT LIEFERUNG, BULLE, ANZAHL_GESAMT, STATION, BEHAELTER FROM "
                   "T_CONTAINER_PORTION WHERE ID > 3"_s),
        QStringList{u"2|2|1|BAUER|K3"_s});
    EXPECT_EQ(fenster.QPortionen().field(u"NAME"_s).asString(), "BALDUR");
}

TEST_F(BullenContainerTest, AbbrechenHinterlaesstNichts)
{
    bestand();
    TfrmContainer fenster;
    fenster.ZeigeEditDialog = [](QDialog &dialog) {
        auto &l = dynamic_cast<TfrmContainerLieferung &>(dialog);
        EXPECT_EQ(l.Datensatz().field(u"DATUM"_s).asDate(), QDate(2024, 3, 15));
        l.Datensatz().setValue(u"BEMERKUNG"_s, u"Stier-Sperma"_s);
        // Returns Rejected without OkClick(), as a cancel does. The remark already entered must
        // not reach the table.
        return int(QDialog::Rejected);
    };
    fenster.LieferungNeu();
    EXPECT_EQ(anzahl("T_CONTAINER_LIEFERUNG"), QStringList{u"2"_s});
    fenster.ZeigeEditDialog = [](QDialog &dialog) {
        auto &l = dynamic_cast<TfrmContainerLieferung &>(dialog);
        l.Datensatz().setValue(u"BEMERKUNG"_s, u"Frühjahr"_s);
        l.OkClick();
        return l.result();
    };
    fenster.LieferungNeu();
    EXPECT_EQ(rows(u"SELECT DATUM, BEMERKUNG FROM T_CONTAINER_LIEFERUNG WHERE ID > 2"_s),
        QStringList{u"15.03.2024|Frühjahr"_s});
    // After saving, the new delivery is focused, which the two button checks below depend on.
    EXPECT_EQ(fenster.QLieferungen().field(u"BEMERKUNG"_s).asString(), "Frühjahr");
    EXPECT_FALSE(fenster.Knopf(u"PortionBearbeiten"_s).isEnabled()); // no portions yet
    // A use needs a portion to belong to, and the new delivery has none.
    EXPECT_FALSE(fenster.Knopf(u"VerwendungNeu"_s).isEnabled());
}

TEST_F(BullenContainerTest, LoeschenNimmtAllesDarunterMit)
{
    bestand();
    // Uses in both deliveries, so the test can show that deleting one leaves the other's alone.
    verwendung(1, "B", "F", 2);
    verwendung(2, "L", "F");
    verwendung(3, "N", "1");
    TfrmContainer fenster;

    // "Nein" keeps the delivery.
    boxes.press(MsgDlgBtn::No);
    fenster.LieferungLoeschen();
    EXPECT_EQ(anzahl("T_CONTAINER_LIEFERUNG"), QStringList{u"2"_s});

    // Delivery 2 with portions 2 and 3 and their uses.
    boxes.press(MsgDlgBtn::Yes);
    fenster.LieferungLoeschen();
    // Text 0 is the same question from the attempt answered with No, so the second one is at index
    // 1.
    EXPECT_EQ(boxes.texts().value(1),
        "Wollen Sie wirklich diese Lieferung mit\nallen Portionen und Verwendungen löschen?");
    EXPECT_EQ(rows(u"SELECT ID FROM T_CONTAINER_PORTION"_s), QStringList{u"1"_s});
    EXPECT_EQ(rows(u"SELECT PORTION FROM T_CONTAINER_VERWENDUNG"_s), QStringList({u"1"_s, u"1"_s}));
    // The remaining delivery is focused with its portion and uses.
    EXPECT_EQ(fenster.QLieferungen().field(u"ID"_s).asInt(0), 1);
    EXPECT_EQ(fenster.QVerwendungen().rowCount(), 2);

    boxes.press(MsgDlgBtn::Yes);
    // Delivery 1 had two uses of its portion; one is deleted here, and the other goes with the
    // portion below.
    fenster.VerwendungLoeschen();
    EXPECT_EQ(anzahl("T_CONTAINER_VERWENDUNG"), QStringList{u"1"_s});
    boxes.press(MsgDlgBtn::Yes);
    fenster.PortionLoeschen();
    EXPECT_EQ(anzahl("T_CONTAINER_PORTION"), QStringList{u"0"_s});
    EXPECT_EQ(anzahl("T_CONTAINER_VERWENDUNG"), QStringList{u"0"_s});
    EXPECT_FALSE(fenster.Knopf(u"PortionLoeschen"_s).isEnabled());
    // The delivery is still there, so a new portion can be added even though nothing is left to
    // delete.
    EXPECT_TRUE(fenster.Knopf(u"PortionNeu"_s).isEnabled());
}

TEST_F(BullenContainerTest, GescheitertesLoeschenWirdGemeldet)
{
    bestand();
    TfrmContainer fenster;
    // Another seat holds the delivery in an open edit: the deletion waits, fails, is rolled
    // back, and the farmer is told why.
    boxes.press(MsgDlgBtn::Yes);
    db::Transaction nochmal(m_database.admin());
    db::Query sperre2(nochmal, u"UPDATE T_CONTAINER_LIEFERUNG SET BEMERKUNG = 'y' WHERE ID = 2"_s);
    // The update is not committed, so its transaction keeps the row of delivery 2 locked until the
    // rollback.
    sperre2.execute();
    // The button is clicked instead of calling the method, so the way from the click to the error
    // message is tested too.
    fenster.Knopf(u"LieferungLoeschen"_s).click();
    nochmal.rollback();
    // Two boxes: the question answered with Yes, then the message about the failure.
    ASSERT_EQ(boxes.texts().size(), 2);
    EXPECT_TRUE(boxes.texts().value(1).startsWith(
        "Die Daten werden gerade an einem anderen Arbeitsplatz bearbeitet."));
    EXPECT_EQ(anzahl("T_CONTAINER_LIEFERUNG"), QStringList{u"2"_s});
    // None of the three portions may be missing: a deletion that fails halfway has to be undone as
    // a whole.
    EXPECT_EQ(anzahl("T_CONTAINER_PORTION"), QStringList{u"3"_s});
}

TEST_F(BullenContainerTest, NeuerBulleBrauchtNameUndHerdbuchNummer)
{
    TfrmBullenStammdaten dialog;
    dialog.show();
    EXPECT_EQ(dialog.GListe().title(), "0 Bulle(n)");
    dialog.NeuerBulle();
    EXPECT_EQ(dialog.QBullenStammdaten().field(u"SICHTBAR"_s).asString(), "T");
    EXPECT_EQ(dialog.QBullenStammdaten().field(u"RASSE"_s).asInt(0), 2);
    // A new bull starts with this date already entered, like the visibility and the breed above.
    EXPECT_EQ(dialog.QBullenStammdaten().field(u"PRUEFBULLE_BIS"_s).asDate(), QDate(1900, 1, 1));
    tippe(dialog.Name(), u"Romeo"_s);
    // No means keep editing: the save is broken off, and the record stays a new one that can be
    // completed.
    boxes.press(MsgDlgBtn::No);
    EXPECT_FALSE(gelingt([&] { dialog.SpeichereDatensatz(); }));
    EXPECT_EQ(boxes.texts().value(0),
        "Sie müssen eine Herdbuch-Nummer für den Bullen eingeben.\n\nWollen Sie die Bearbeitung "
        "des neuen Bullen rückgängig machen?\nDie eingegebenen Daten werden dann nicht "
        "gespeichert!");
    EXPECT_EQ(dialog.QBullenStammdaten().state(), db::DataSetState::Insert);

    // Typed in small letters and stored as "DE 0815"; the name keeps its spelling.
    tippe(dialog.HBNr(), u"de 0815"_s);
    // One day after the fixture's today, so just inside the future.
    dialog.QBullenStammdaten().setValue(u"GEBDAT"_s, QDate(2024, 3, 16));
    boxes.press(MsgDlgBtn::No);
    EXPECT_FALSE(gelingt([&] { dialog.SpeichereDatensatz(); }));
    EXPECT_TRUE(boxes.texts().value(1).startsWith("Das Geburtsdatum darf nicht in der Zukunft"));
    dialog.QBullenStammdaten().setValue(u"GEBDAT"_s, QDate(2020, 5, 1));
    dialog.SpeichereDatensatz();
    EXPECT_EQ(rows(u"SELECT NAME, HBNR, RASSE, SICHTBAR, GEBDAT FROM T_BULLEN_STAMM"_s),
        QStringList{u"Romeo|DE 0815|2|T|01.05.2020"_s});
    EXPECT_EQ(dialog.GListe().title(), "1 Bulle(n)");

    // "Ja" discards a new bull; closing then asks nothing more.
    dialog.NeuerBulle();
    boxes.press(MsgDlgBtn::Yes);
    // Yes drops the new bull, so this call does not succeed either. Nothing remains to be saved,
    // and reject() needs no answer.
    EXPECT_FALSE(gelingt([&] { dialog.SpeichereDatensatz(); }));
    dialog.reject();
    EXPECT_EQ(anzahl("T_BULLEN_STAMM"), QStringList{u"1"_s});
}

TEST_F(BullenContainerTest, BulleMitPortionenBleibt)
{
    bestand();
    TfrmBullenStammdaten dialog;
    // The dialog also counts ZORRO, who is hidden; the bull selection leaves him out by default.
    EXPECT_EQ(dialog.GListe().title(), "3 Bulle(n)");
    bildschirmfoto(dialog, QString::fromLatin1("bullen"));
    dialog.ZeigeBulle(1);
    // No answer is queued because a bull with portions is refused with a plain message and no
    // question.
    dialog.BulleLoeschen();
    EXPECT_EQ(boxes.texts().value(0),
        "Sie können den Bullen nicht löschen, da dieser in der\nContainer-Verwaltung benötigt "
        "wird.");
    // ZORRO has no portions, so here the question comes and Yes deletes him.
    dialog.ZeigeBulle(3);
    boxes.press(MsgDlgBtn::Yes);
    dialog.BulleLoeschen();
    EXPECT_EQ(boxes.texts().value(1), "Wollen Sie den Bullen wirklich löschen?");
    EXPECT_EQ(rows(u"SELECT NAME FROM T_BULLEN_STAMM ORDER BY NAME"_s),
        QStringList({u"BALDUR"_s, u"ROMEO"_s}));
    EXPECT_EQ(dialog.GListe().title(), "2 Bulle(n)");
}

TEST_F(BullenContainerTest, SucheIgnoriertGrossUndLeerzeichen)
{
    bestand();
    TfrmBullenStammdaten dialog;
    dialog.show();
    // Without blanks and in capitals both sides read DE0002, so "de00 02" finds "DE 0002".
    tippe(dialog.Suche(), u"de00 02"_s);
    ASSERT_EQ(dialog.QListe().rowCount(), 1);
    EXPECT_EQ(dialog.QListe().field(u"NAME"_s).asString(), "BALDUR");
}

TEST_F(BullenContainerTest, BullenWahlZeigtUnsichtbareAufWunsch)
{
    bestand();
    TfrmBullenWahl wahl;
    EXPECT_EQ(wahl.windowTitle(), "Bullen Wahl");
    EXPECT_EQ(wahl.QTiere().rowCount(), 2);
    ASSERT_TRUE(wahl.GeheZuBulle(1));
    // Showing the hidden bulls reloads the list, and the bull chosen before must still be the
    // current one.
    wahl.Unsichtbare().setChecked(true);
    EXPECT_EQ(wahl.QTiere().rowCount(), 3);
    EXPECT_EQ(wahl.BulleId(), 1); // still ROMEO
    bildschirmfoto(wahl, QString::fromLatin1("bullenwahl"));
    ASSERT_TRUE(wahl.GeheZuBulle(3));
    EXPECT_EQ(wahl.Stier(), "ZORRO");
    EXPECT_EQ(wahl.Nummer(), "DE 0003");
    // ZORRO is selected when his row disappears; the list has to cope with that and fall back to
    // two bulls.
    wahl.Unsichtbare().setChecked(false);
    EXPECT_EQ(wahl.QTiere().rowCount(), 2);
}

} // namespace
