// The import window on a real database: a small generated ADIS delivery
// imported through the engine, the warning before master data, the log's
// layout, the messages, and the post-processing dialog with its parameters.
#include "MLPLieferung.h"
#include <support/Testumgebung.h>

#include <controls/HVDateEdit.h>
#include <core/data/Grundeinstellungen.h>
#include <exchange/ADISImportAnzeige.h>
#include <exchange/FADISImport.h>
#include <exchange/FImportNachbearbeitung.h>
#include <exchange/MLPImport.h>
#include <support/ScriptedResponder.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextEdit>

using namespace Qt::StringLiterals;

namespace {

// Gives the tests two cows, a generated delivery that refers to them, and boxes, which answers the
// window's messages in place of a user and keeps their texts. An answer has to be set with press
// before the click that opens the box.
class ADISImportFensterTest : public Testumgebung
{
protected:
    // The breed has the id 2 that the animals inserted in SetUp refer to.
    ADISImportFensterTest()
        : Testumgebung({.einstellungen = Einstellungsart::Geladen,
            .rassen = {Rasse{.id = 2, .trockenstellen = 225}}})
    {
    }

    void SetUp() override
    {
        Testumgebung::SetUp();
        exec({u"INSERT INTO T_STAMMDATEN (ID, NUMMER, NAME, GEBDAT, GESCHLECHT, "
              u"STATUS, "
              "STATUSEXT, RASSE) VALUES (10, 'DE 09 000 00010', 'Berta', "
              "'2019-01-01', 'W', "
              "'L', 'N', 2)"_s,
            u"INSERT INTO T_STAMMDATEN (ID, NUMMER, NAME, GEBDAT, GESCHLECHT, "
            u"STATUS, "
            "STATUSEXT, RASSE) VALUES (11, 'DE 09 000 00011', 'Alma', "
            "'2019-02-01', 'W', "
            "'L', 'N', 2)"_s});
    }

    // The inserts do not set NUMMER_NUM, so the number is read from the database and not worked
    // out here. The delivery uses it as ear tag, which ties its rows to these animals. An ID that
    // does not exist gives 0.
    qint64 nummerNum(int tier)
    {
        return rows(u"SELECT NUMMER_NUM FROM T_STAMMDATEN WHERE ID = %1"_s.arg(tier))
            .value(0)
            .toLongLong();
    }

    // A delivery: one test day (12.03.2024) with Berta's and Alma's results, one row with an
    // ear tag no codec reads, and the herd average of farm 091234567.
    QString lieferung()
    {
        using mlptest::definition;
        using mlptest::werte;
        using mlptest::zahl;
        // Builds a result row in which ear tag, milk and urea vary. The values stand in the order
        // of the definition of 880006 and fill its widths exactly.
        const auto zeile
            = [](const std::string &ohrmarke, const char *milch, const char *harnstoff) {
                  return werte(
                      880006, {ohrmarke, "20240312", "03", milch, "412", "345", "0120", harnstoff});
              };
        // Each triple is an item's number, its width and its decimal places, and a definition
        // comes before the rows that use it. So "0284" with one place is read as 28.4, "412" with
        // two as 4.12. The fields have no separators: a value of another width would shift
        // everything after it.
        const std::string adis
            = definition(880006,
                  {{900080, 15, 0}, {900032, 8, 0}, {800017, 2, 0}, {800044, 4, 1}, {900077, 3, 2},
                      {800046, 3, 2}, {900047, 4, 0}, {900026, 3, 0}})
            + zeile(zahl(nummerNum(10), 15), "0284", "025")
            + zeile(zahl(nummerNum(11), 15), "0312", "031")
            + zeile(mlptest::text("DE 09'12 X", 15), "0100", "020")
            + definition(880002, {{800151, 8, 0}, {800004, 15, 0}, {800020, 5, 0}, {800021, 3, 2}})
            + werte(880002, {"20240312", mlptest::text("091234567", 15), "09150", "415"})
            + "ZN\r\n";
        const QString pfad = m_home.filePath(u"lieferung.ads"_s);
        QFile datei(pfad);
        // An ASSERT cannot be used in a function that returns a value. The file is closed, and so
        // written out, when datei goes out of scope at the return.
        EXPECT_TRUE(datei.open(QIODevice::WriteOnly));
        datei.write(QByteArray::fromStdString(adis));
        return pfad;
    }

    ScriptedResponder boxes;
};

} // namespace

TEST_F(ADISImportFensterTest, ImportsAGeneratedDeliveryThroughTheEngineAndShowsItsLog)
{
    TfrmADISImport f;
    EXPECT_FALSE(f.Option(u"ONeueTiere"_s)->isEnabled()); // only with master data
    EXPECT_TRUE(f.Option(u"ONeuePM"_s)->isEnabled());
    int nachbearbeitung = 0;
    // Replaces the step that would open the post-processing dialog, so that the test can count the
    // calls and does not stop at a window.
    f.NachbearbeitungZeigen = [&](QWidget *, const std::vector<int> &) { ++nachbearbeitung; };
    f.ADISDatei()->setText(lieferung());
    EXPECT_EQ(f.ImportClick(), exchange::kImportFertig);

    // The sample number "03" is stored as 3.
    EXPECT_EQ(rows(u"SELECT NUMMER, DATUM FROM T_PROBEMELKEN"_s), QStringList{u"3|12.03.2024"_s});
    // Two rows for three in the file, as the one with the unreadable ear tag is left out. The urea
    // values "025" and "031" are stored as 250 and 310, ten times the number delivered.
    EXPECT_EQ(rows(u"SELECT TIER, TYP, MILCH, FETT, EIWEIS, ZELLZAHL, HARNSTOFF "
                   "FROM T_PROBEMELKEN_WERTE ORDER BY TIER"_s),
        (QStringList{u"10|1N|28,4|4,12|3,45|120|250"_s, u"11|1N|31,2|4,12|3,45|120|310"_s}));
    EXPECT_EQ(rows(u"SELECT BETRIEB, MILCH, FETTPRO FROM T_PROBEMELKEN_HERDE"_s),
        QStringList{u"091234567|9150|4,15"_s});
    ASSERT_FALSE(boxes.texts().isEmpty());
    EXPECT_TRUE(boxes.texts().last().startsWith(u"Fertig\nEs wurden "_s));
    EXPECT_FALSE(boxes.texts().last().contains(u"Nachbearbeitung"_s));
    EXPECT_EQ(nachbearbeitung, 0); // no master data
    EXPECT_EQ(f.Seiten()->currentIndex(), 1);
    EXPECT_TRUE(f.Knopf(u"Schliessen"_s)->isEnabled());
    // The row that was left out must show up in the log, with the ear tag as it stood in the file.
    EXPECT_TRUE(f.Protokoll()->toPlainText().startsWith(
        u"Folgende Tiere wurden nicht eingelesen,\nda die Ohrmarken nicht gültig waren\n\t"
        "DE 09'12 X"_s));

    // The same delivery again changes nothing.
    const QStringList vorher = rows(u"SELECT * FROM T_PROBEMELKEN_WERTE ORDER BY ID"_s);
    // Whole rows are compared, IDs included, so rows that were deleted and written again under new
    // IDs would be noticed as well as doubled ones.
    EXPECT_EQ(f.ImportClick(), exchange::kImportFertig);
    EXPECT_EQ(rows(u"SELECT * FROM T_PROBEMELKEN_WERTE ORDER BY ID"_s), vorher);
}

TEST_F(ADISImportFensterTest, MasterDataAsksFirstAndThenOffersThePostProcessing)
{
    TfrmADISImport f;
    int nachbearbeitung = 0;
    f.NachbearbeitungZeigen = [&](QWidget *, const std::vector<int> &) { ++nachbearbeitung; };
    f.ADISDatei()->setText(lieferung());
    // Choosing master data makes the option for new animals available, which was disabled in the
    // test before.
    f.Option(u"OStammdaten"_s)->click();
    EXPECT_TRUE(f.Option(u"ONeueTiere"_s)->isEnabled());

    // With No the import has to stop before it writes anything: the warning is the only box, no
    // test day is stored, and the window stays on its first page with the button ready for another
    // try.
    boxes.press(MsgDlgBtn::No);
    EXPECT_EQ(f.ImportClick(), 1);
    EXPECT_EQ(boxes.texts(), QStringList{ADISStammdatenWarnung()});
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM T_PROBEMELKEN"_s), QStringList{u"0"_s});
    EXPECT_TRUE(f.Knopf(u"Import"_s)->isEnabled());
    EXPECT_EQ(f.Seiten()->currentIndex(), 0);

    // The same window is used again, so the refusal must not have left it in a state that blocks
    // the import.
    boxes.press(MsgDlgBtn::Yes);
    EXPECT_EQ(f.ImportClick(), exchange::kImportFertig);
    EXPECT_TRUE(boxes.texts().last().endsWith(u"\nEine Nachbearbeitung ist notwendig."_s));
    EXPECT_EQ(nachbearbeitung, 1);
}

// As the farmer meets them: a delivery with a DOS end byte after its end line, one without an
// end line, and one whose last step fails, each with master data.
TEST_F(ADISImportFensterTest, DeliveriesAsTheyComeAndAFailedOneThroughTheWindow)
{
    QFile datei(lieferung());
    ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
    const QByteArray gut = datei.readAll();
    datei.close();
    QByteArray ohneEnde = gut;
    // Removes the end line, two letters and the line break. The result serves as a case of its own
    // and as the base of the failing delivery, which gets its end line back after the added rows.
    ohneEnde.chop(4); // "ZN\r\n"
    QByteArray letzterSchrittScheitert = ohneEnde;
    // The row for Berta comes after all the good ones, so when it fails the test day before it has
    // already been read. The case expects no test day in the table, so a serious error must leave
    // nothing of the delivery behind.
    letzterSchrittScheitert
        += QByteArray::fromStdString(mlptest::definition(880010, {{900080, 15, 0}, {800086, 5, 0}})
            + mlptest::werte(880010, {mlptest::zahl(nummerNum(10), 15), "99999"}) + "ZN\r\n");
    // Berta's name with a TAB in it, Alma's with a curly apostrophe (the delivery's animals).
    const auto mitTieren = [&](const QByteArray &berta, const QByteArray &alma) -> QByteArray {
        // The rows for the animals go ahead of the good delivery and have three fields: ear tag, a
        // name 12 wide, and the birth date. They are put together by hand, so the names can hold
        // bytes a normal row would not.
        QByteArray tiere = QByteArray::fromStdString(
            mlptest::definition(880005, {{900080, 15, 0}, {800029, 12, 0}, {900053, 8, 0}}));
        tiere += "VN880005" + QByteArray::fromStdString(mlptest::zahl(nummerNum(10), 15)) + berta
            + "20190101\r\n";
        tiere += "VN880005" + QByteArray::fromStdString(mlptest::zahl(nummerNum(11), 15)) + alma
            + "20190201\r\n";
        return tiere + gut;
    };
    // The number in nachbearbeitung is used twice: as the count of calls to the dialog, and above
    // 0 as the sign that the box must mention it.
    struct Fall
    {
        const char *name;
        QByteArray inhalt;
        int ergebnis;
        QString anfang;
        int nachbearbeitung;
        int probemelken;
        QStringList zusatz; // further sentences of the box
    };
    // The cases share one database, so their order counts. The failing one comes first and expects
    // 0 test days; the first good one stores the day, and those after it deliver the same day
    // again and must leave it at 1.
    const Fall faelle[] = {
        {"failing last step", letzterSchrittScheitert, exchange::kImportSchwererFehler,
            u"Es ist mindestens ein schwerer Fehler"_s, 0, 0, {}},
        {"end byte after the end line", gut + "\x1a", exchange::kImportFertig, u"Fertig\n"_s, 1, 1,
            {u"Das Protokoll enthält 1 weitere Einträge."_s}},
        {"no end line", ohneEnde, exchange::kImportFertig, u"Fertig\n"_s, 1, 1,
            {u"Die Endezeile fehlt: ob die Datei vollständig ist, kann nicht geprüft werden."_s}},
        {"TAB and curly apostrophe in names",
            mitTieren("Ber\tta       ", "O\xe2\x80\x99Hara      "), exchange::kImportFertig,
            u"Fertig\n"_s, 1, 1,
            {u"1 Zeilen wurden nicht eingelesen, da sie nicht zu ihrer Definition passen."_s,
                u"1 Werte enthielten Zeichen, die nicht gespeichert werden können, und wurden "
                "geändert gelesen."_s}},
    };
    for (const Fall &fall : faelle) {
        SCOPED_TRACE(fall.name);
        // A new window for each case, so that options and pages start from their defaults and the
        // click below switches master data on and not off again.
        TfrmADISImport f;
        int nachbearbeitung = 0;
        f.NachbearbeitungZeigen = [&](QWidget *, const std::vector<int> &) { ++nachbearbeitung; };
        const QString pfad = m_home.filePath(u"fall.ads"_s);
        QFile aus(pfad);
        ASSERT_TRUE(aus.open(QIODevice::WriteOnly));
        aus.write(fall.inhalt);
        // Closes the file before the import opens it by its name; until then part of it could
        // still be in the buffer.
        aus.close();
        f.ADISDatei()->setText(pfad);
        f.Option(u"OStammdaten"_s)->click();
        // Master data is chosen, so the warning comes first in every case and needs its Yes.
        boxes.press(MsgDlgBtn::Yes);
        EXPECT_EQ(f.ImportClick(), fall.ergebnis);
        ASSERT_FALSE(boxes.texts().isEmpty());
        // Looks at the last box, since the warning stands before it in the list.
        EXPECT_TRUE(boxes.texts().last().startsWith(fall.anfang))
            << boxes.texts().last().toStdString();
        for (const QString &satz : fall.zusatz)
            EXPECT_TRUE(boxes.texts().last().contains(satz)) << boxes.texts().last().toStdString();
        EXPECT_EQ(boxes.texts().last().contains(u"Nachbearbeitung"_s), fall.nachbearbeitung > 0);
        EXPECT_EQ(nachbearbeitung, fall.nachbearbeitung);
        EXPECT_EQ(rows(u"SELECT COUNT(*) FROM T_PROBEMELKEN"_s),
            QStringList{QString::number(fall.probemelken)});
        // Master data rows for known animals must not create new ones, and a failed delivery must
        // not remove any.
        EXPECT_EQ(rows(u"SELECT COUNT(*) FROM T_STAMMDATEN"_s), QStringList{u"2"_s});
    }
}

TEST_F(ADISImportFensterTest, TheResultsOfTheEngineBecomeTheirMessages)
{
    struct Fall
    {
        int ergebnis;
        bool nach;
        MsgDlgType art;
        QString text;
    };
    // The inputs are crossed on purpose: the missing file comes with the post-processing flag set,
    // yet its text does not mention it. The 12 lines appear for 0 and -2 but not for -1 or the
    // unknown -100.
    const Fall faelle[] = {
        {0, true, MsgDlgType::Information,
            u"Fertig\nEs wurden 12 Zeilen eingelesen.\nEine Nachbearbeitung ist notwendig."_s},
        {-2, false, MsgDlgType::Error,
            u"Es ist mindestens ein Fehler beim einlesen der ADIS-Datei "
            u"aufgetreten.\n"
            "Die genauen Fehler können Sie im Protokoll einsehen.\nEs wurden 12 "
            "Zeilen "
            "eingelesen."_s},
        {-1, true, MsgDlgType::Error, u"Die Datei\n\n> x.ads <\n\nexistiert nicht."_s},
        {-100, false, MsgDlgType::Information, u"Unbekannter Fehler"_s},
    };
    for (const Fall &fall : faelle) {
        SCOPED_TRACE(fall.ergebnis);
        const TImportMeldung m = ADISImportMeldung(fall.ergebnis, 12, fall.nach, u"x.ads"_s);
        EXPECT_EQ(m.art, fall.art);
        EXPECT_EQ(m.text, fall.text);
    }
}

TEST_F(ADISImportFensterTest, TheLogShowsAHeadingPerKindAndOneLinePerEntry)
{
    using exchange::ProtokollArt;
    // The first two entries belong to no animal, with ID 0 and an empty ear tag, so the line shows
    // just their text. The third has an ear tag, which goes in front of its values with a tab
    // between them.
    const std::vector<exchange::ProtokollEintrag> protokoll{
        {ProtokollArt::Allgemein, 0, {}, {u"Abbruch"_s}},
        {ProtokollArt::LOMUngueltig, 0, {}, {u"0007"_s}},
        {ProtokollArt::ProbemelkenDatenFehler, 10, u"DE 09 000 00010"_s,
            {u"10"_s, u"2024-13-01"_s}}};
    // The kinds follow one another with a blank line between them, and there is no line break
    // after the last entry.
    EXPECT_EQ(ADISProtokollText(protokoll),
        u"Folgende Fehler sind während des Imports aufgetreten\n\tAbbruch\n\n"
        "Folgende Tiere wurden nicht eingelesen,\nda die Ohrmarken nicht gültig "
        "waren\n\t0007\n\n"
        "Folgende Probemelken konnten nicht eingelesen werden,\nda die Daten "
        "fehlerhaft waren\n"
        "\tDE 09 000 00010\t10\t2024-13-01"_s);
}

TEST_F(ADISImportFensterTest, ThePostProcessingPassesOnlyTheDatesInUse)
{
    TfrmImportNachbearbeitung n;
    // A new dialog has all its rules switched on, with both dates filled in.
    auto p = n.Parameterwerte();
    EXPECT_EQ(p.alterDatum, QDate(1980, 1, 1));
    EXPECT_EQ(p.abgangDatum, QDate(1990, 1, 1));
    EXPECT_EQ(p.lomFalsch, u"T"_s);
    // Unticking the box disables its date, and a disabled date is passed on as no value, although
    // the field still holds one.
    n.AbgegangenVor()->click();
    EXPECT_FALSE(n.AbgangDatum()->isEnabled());
    EXPECT_EQ(n.Parameterwerte().abgangDatum, std::nullopt);
    n.AbgegangenVor()->click();
    // Switches off the group that both date rules belong to. A rule therefore counts only if its
    // box is ticked and also enabled; looking at the tick alone would still pass both dates and
    // delete animals.
    n.AlteTiere()->click(); // both boxes stay checked but are disabled
    EXPECT_TRUE(n.GeborenVor()->isChecked());
    EXPECT_FALSE(n.GeborenVor()->isEnabled());
    p = n.Parameterwerte();
    EXPECT_EQ(p.alterDatum, std::nullopt);
    EXPECT_EQ(p.abgangDatum, std::nullopt);
    n.UngueltigeLOM()->click();
    // The ear tag rule stands outside that group: it changes by its own click, from "T" to "F".
    EXPECT_EQ(n.Parameterwerte().lomFalsch, u"F"_s);
}

TEST_F(ADISImportFensterTest, ThePostProcessingRemovesAnimalsBornBeforeTheDate)
{
    // Both new animals are born before the default limit of 1980, one of them on the placeholder
    // date.
    exec({u"INSERT INTO T_STAMMDATEN (ID, NUMMER, NAME, GEBDAT, GESCHLECHT, "
          u"STATUS, STATUSEXT, "
          "RASSE) VALUES (12, 'DE 09 000 00012', 'Uralt', '1978-05-01', 'W', 'L', 'N', 2)"_s,
        // The import's placeholder for a birth date it did not get: not an old animal.
        u"INSERT INTO T_STAMMDATEN (ID, NUMMER, NAME, GEBDAT, GESCHLECHT, STATUS, STATUSEXT, "
        "RASSE) VALUES (13, 'DE 09 000 00013', 'Ohne', '1900-01-01', 'W', 'L', 'N', 2)"_s});
    TfrmImportNachbearbeitung n;
    // Turns the ear tag rule off, so that an animal can be removed here by its birth date alone.
    n.UngueltigeLOM()->click();
    n.AusfuehrenClick();
    EXPECT_EQ(boxes.texts(), QStringList{u"Die Nachbearbeitung ist abgeschlossen"_s});
    EXPECT_EQ(n.result(), QDialog::Accepted);
    // Animal 12 is gone. Animal 13 stays although 1900 is before the limit, and the cows from
    // SetUp stay because they were born in 2019.
    EXPECT_EQ(rows(u"SELECT ID FROM T_STAMMDATEN ORDER BY ID"_s),
        (QStringList{u"10"_s, u"11"_s, u"13"_s}));
}

// Animals the delivery has just created stay, whatever the post-processing's rules say.
TEST_F(ADISImportFensterTest, ThePostProcessingLeavesTheAnimalsOfTheDelivery)
{
    // Animal 12 breaks the date rule and 15 the ear tag rule, with a birth date that is fine.
    // Animal 14 breaks both, so it can stay only because it belongs to the delivery.
    exec({u"INSERT INTO T_STAMMDATEN (ID, NUMMER, NAME, GEBDAT, GESCHLECHT, STATUS, STATUSEXT, "
          "RASSE) VALUES (12, 'DE 09 000 00012', 'Uralt', '1978-05-01', 'W', 'L', 'N', 2)"_s,
        u"INSERT INTO T_STAMMDATEN (ID, NUMMER, NAME, GEBDAT, GESCHLECHT, STATUS, STATUSEXT, "
        "RASSE) VALUES (14, 'X 1', 'Neu', '1978-05-01', 'W', 'L', 'N', 2)"_s,
        u"INSERT INTO T_STAMMDATEN (ID, NUMMER, NAME, GEBDAT, GESCHLECHT, STATUS, STATUSEXT, "
        "RASSE) VALUES (15, 'X 2', 'Alt', '2019-05-01', 'W', 'L', 'N', 2)"_s});
    // The list names the animals the delivery created. The ear tag rule is left on this time, so
    // both rules are at work.
    TfrmImportNachbearbeitung n(nullptr, {14});
    n.AusfuehrenClick();
    EXPECT_EQ(n.result(), QDialog::Accepted);
    // Animals 12 and 15 are removed, each by a different rule, which shows that both ran while 14
    // was spared.
    EXPECT_EQ(rows(u"SELECT ID FROM T_STAMMDATEN ORDER BY ID"_s),
        (QStringList{u"10"_s, u"11"_s, u"14"_s}));
}

// Pictures of both wizard pages and the post-processing dialog for a look by eye: only when
// HV_BOVARO_BILDER names a folder (run under xvfb-run with QT_QPA_PLATFORM=xcb).
TEST_F(ADISImportFensterTest, Bildschirmfotos)
{
    const QString ordner = qEnvironmentVariable("HV_BOVARO_BILDER");
    if (ordner.isEmpty())
        GTEST_SKIP() << "HV_BOVARO_BILDER not set";
    TfrmADISImport f;
    f.ADISDatei()->setText(lieferung());
    f.Option(u"OStammdaten"_s)->click();
    f.show();
    // The window has to handle its pending events after show, so that it is laid out before the
    // picture is taken; the same goes for the dialog and the second page.
    QApplication::processEvents();
    f.grab().save(ordner + u"/import-seite1.png"_s);
    // Shows the real dialog without waiting for it to be closed, takes its picture and lets it go
    // at the end of the call, so the import carries on without a user.
    f.NachbearbeitungZeigen = [&ordner](QWidget *owner, const std::vector<int> &) {
        TfrmImportNachbearbeitung n(owner);
        n.show();
        QApplication::processEvents();
        n.grab().save(ordner + u"/import-nachbearbeitung.png"_s);
    };
    // Answers the master data warning; otherwise the import would not reach the dialog or the
    // second page.
    boxes.press(MsgDlgBtn::Yes);
    f.ImportClick();
    QApplication::processEvents();
    f.grab().save(ordner + u"/import-seite2.png"_s);
}
