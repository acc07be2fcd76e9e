// The report record, the property rows of a command, the transfer log, the four-button form
// and the login dialogs.
#include "HITFixture.h"

#include <controls/HVPropGrid.h>
#include <exchange/FHITAnmeld.h>
#include <exchange/FHITDialog.h>
#include <exchange/HITMeldung.h>
#include <exchange/HITProps.h>
#include <exchange/Protokoll.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Turns the field indices of a command into names, keeping their order, so a comparison with a
// literal list checks which fields are present and also the sequence they are sent in.
std::vector<std::string> feldNamen(const THITPBefehl &b)
{
    std::vector<std::string> namen;
    for (int f : b.Feld)
        namen.emplace_back(hit::feld(f).name);
    return namen;
}

// One flag drives all four birth switches, so a report built from these defaults has either none
// or all of the optional fields. The holding number and the breed are the values a report falls
// back on when its data lines name neither.
THITMeldungVorgaben vorgaben(bool alleGeburtsfelder)
{
    THITMeldungVorgaben v;
    v.betrieb = u"276090000000001"_s;
    v.rasse = u"FV"_s;
    v.geburtVerlauf = v.geburtVerbleib = v.geburtET = v.geburtTiername = alleGeburtsfelder;
    return v;
}

} // namespace

TEST(HITMeldung, BirthCarriesTheOptionalFieldsTheSettingsAskFor)
{
    struct Fall
    {
        bool alle;
        std::vector<std::string> felder;
    };
    const Fall faelle[] = {
        {false, {"LOM", "BNR15", "GEB_DATR", "RASSE", "GESCHL_R", "MEHRLADR", "LOM_MUT"}},
        {true,
            {"LOM", "BNR15", "GEB_DATR", "RASSE", "GESCHL_R", "MEHRLADR", "LOM_MUT", "GEB_VERL",
                "VERBLEIB", "ET_KALB", "TIERNAME"}},
    };
    for (const Fall &f : faelle) {
        THITMeldung m(vorgaben(f.alle));
        // Neither BETRIEB nor RASSE is among these lines, so the holding number and breed checked
        // below can only come from the defaults.
        m.SetDatenNeu({u"MELDUNG=8"_s, u"LOM=DE 09 123 45678"_s, u"DATUM=01.03.2024"_s});
        const THITPBefehl b = m.Meldung();
        EXPECT_EQ(feldNamen(b), f.felder);
        EXPECT_EQ(b.AktionsCode, 1);
        EXPECT_EQ(b.Stueckelung, 1);
        // Daten runs parallel to Feld: index 1 belongs to BNR15 and index 3 to RASSE in both
        // expected lists, because the optional fields are appended after LOM_MUT and shift nothing
        // before it.
        EXPECT_EQ(b.Daten[1], "276090000000001");
        EXPECT_EQ(b.Daten[3], "FV");
    }
}

TEST(HITMeldung, ValuesAreSetRemovedAndReadBack)
{
    THITMeldung m(vorgaben(false));
    m.SetDatenVorgaben();
    // The list is split at ";" and each entry at "=". OHNEGLEICH has no "=" and must not disturb
    // its neighbours, while an empty value as in TOD_ART= deletes the entry instead of storing an
    // empty one.
    m.SetDaten(u"MEHRLING=2;VERLAUF=1;OHNEGLEICH;TOD_ART=;BETRIEB=276 09 000 0001   "_s);
    EXPECT_EQ(m.GetDatenWert(u"MEHRLING"_s), u"2"_s);
    // Names are looked up without regard to case.
    EXPECT_EQ(m.GetDatenWert(u"verlauf"_s), u"1"_s);
    EXPECT_EQ(m.GetDatenWert(u"TOD_ART"_s), QString()); // removed with its default
    EXPECT_EQ(m.GetDatenWert(u"BETRIEB"_s), u"276 09 000 0001"_s); // no trailing blanks
    // The result follows the order of the names asked for. TOD_ART was removed and is skipped, and
    // ET comes out as 0 although the list above did not set it.
    EXPECT_EQ(m.GetOptDaten(u"TOD_ART;MEHRLING;ET"_s), u"MEHRLING=2;ET=0"_s);

    // A death read back: the date from TOD_DAT, no birth date.
    THITMeldung tod(vorgaben(false));
    // The DATEN line carries a pair of its own, so only its first "=" separates name from value:
    // DATEN=TOD_ART=2 ends up as TOD_ART with the value 2.
    tod.SetDatenNeu({u"MELDUNG=13"_s, u"LOM=DE 1"_s, u"DATUM=02.02.2024"_s, u"DATEN=TOD_ART=2"_s});
    THITMeldung zurueck(vorgaben(false));
    zurueck.SetMeldung(tod.Meldung());
    EXPECT_EQ(zurueck.GetDatenWert(u"DATUM"_s), u"02.02.2024"_s);
    EXPECT_EQ(zurueck.GetDatenWert(u"TOD_ART"_s), u"2"_s);
    EXPECT_EQ(zurueck.GetDatenWert(u"GEBDAT"_s), QString());
    EXPECT_EQ(zurueck.GetDatenWert(u"MELDUNG"_s), u"13"_s);

    // Other kinds give the reset command with no fields.
    THITMeldung logon(vorgaben(false));
    logon.SetDatenNeu({u"MELDUNG=2"_s});
    EXPECT_TRUE(logon.Meldung().Feld.empty());
    EXPECT_EQ(logon.Meldung().Meldung, 2);
}

TEST(HITMeldung, NamesTheValuesTheLineWouldChange)
{
    THITMeldung m(vorgaben(true));
    // The defaults with all birth fields are needed here: TIERNAME is part of the command only
    // when its switch is on, and only values in the command are examined. The result pairs the
    // field's caption with the value.
    m.SetDatenNeu({u"MELDUNG=8"_s, u"LOM=DE 1"_s, u"DATEN=TIERNAME=Blüte"_s});
    EXPECT_EQ(HITNichtAsciiWerte(m.Meldung()), QStringList{u"Tiername: Blüte"_s});
    m.SetDatenWert(u"TIERNAME"_s, u"Bluete"_s);
    EXPECT_TRUE(HITNichtAsciiWerte(m.Meldung()).isEmpty());
}

class HITProperties : public HITFixture
{
};

TEST_F(HITProperties, RowsEditorsPickListsAndTheMaskedPin)
{
    THVPropGrid grid;
    THITAuswahl auswahl;
    // SBT stands in both breed lists on purpose: one configured and two known breeds must merge
    // into two pick list entries, not three.
    auswahl.rassenEingestellt = {u"SBT=Holstein-Schwarzbunt"_s};
    auswahl.rassenAlle = {u"FV=Fleckvieh"_s, u"SBT=Holstein-Schwarzbunt"_s};
    auswahl.betriebsnummern = {u"276090000000001"_s};
    THITProps props(DM->Datenbank(), auswahl);
    // The grid is attached before a command is set, because the rows built from the command are
    // read from the grid's own properties.
    props.SetGrid(&grid);

    THITMeldung m(vorgaben(false));
    m.SetDatenNeu({u"MELDUNG=10"_s, u"LOM=DE 1"_s, u"DATUM=1.2.24"_s, u"DATEN=LOM_A=X 7"_s});
    props.SetMeldung(m.Meldung());
    // A reference, not a copy: after the login is set further down, the same p shows the login's
    // rows. Row n belongs to field n of the command, so the date in row 2 comes back as Daten[2].
    THVProperties &p = grid.properties();
    // Must stop the test on failure, since the rows up to index 7 are accessed below.
    ASSERT_EQ(p.count(), 9);
    EXPECT_EQ(p.item(0).name(), u"Ohrmarke"_s);
    EXPECT_EQ(p.item(2).valueType(), THVEditType::etDate);
    EXPECT_EQ(p.item(1).valueType(), THVEditType::etPick);
    EXPECT_EQ(p.item(5).valueType(), THVEditType::etPickReadOnly);
    // Configured breeds first, then the others once.
    ASSERT_EQ(p.item(5).pickList().count(), 2);
    EXPECT_EQ(p.item(5).pickList().item(0).value, u"SBT"_s);
    // Country lists come sorted.
    EXPECT_TRUE(p.item(7).pickList().sorted());
    EXPECT_GT(p.item(7).pickList().count(), 20);
    // A date typed short is stored completed.
    EXPECT_EQ(props.Meldung().Daten[2], "01.02.2024");

    // A login shown here never shows its PIN and sends it back unchanged.
    THITPBefehl logon;
    logon.Meldung = 2;
    logon.Feld = {hit::feldIndex("BNR15"), hit::feldIndex("PIN"), hit::feldIndex("MELD_WG")};
    // The middle value is the PIN. Its row holds something other than 4711 and cannot be edited,
    // so Meldung() has to take the real value from the command it was given and not from the grid.
    logon.Daten = {"276090000000001", "4711", "4"};
    props.SetMeldung(logon);
    EXPECT_NE(p.item(1).value(), u"4711"_s);
    EXPECT_EQ(p.item(1).valueType(), THVEditType::etReadOnly);
    EXPECT_EQ(props.Meldung().Daten[1], "4711");
}

TEST_F(HITProperties, ValidStopsAtTheFirstMissingValue)
{
    THVPropGrid grid;
    THITProps props(DM->Datenbank(), THITAuswahl{});
    props.SetGrid(&grid);
    THITMeldung m(vorgaben(false));
    m.SetDatenNeu({u"MELDUNG=11"_s, u"DATUM="_s}); // reorder without ear tag and date
    // Removes the date whatever SetDatenNeu made of the empty entry, so ear tag and date are both
    // missing.
    m.SetDatenWert(u"DATUM"_s, QString());
    props.SetMeldung(m.Meldung());
    // Has to exist before Valid() is called, as it answers the message box. One answer is queued
    // and exactly one text is expected, which shows that checking ends at the first missing value;
    // the grid's cursor is then on that row.
    ScriptedResponder antworten;
    antworten.press(MsgDlgBtn::OK);
    EXPECT_FALSE(props.Valid());
    EXPECT_EQ(antworten.texts(), QStringList{u"Die Ohrmarkennummer muß angegeben werden!"_s});
    EXPECT_EQ(grid.currentRow(), 0);
    grid.properties().item(0).setValue(u"DE 09 123 45678"_s);
    EXPECT_TRUE(props.Valid()); // an empty reorder date passes
}

TEST(HITProtokollDatei, EachTransferKeepsItsOwnFileAndNothingIsRewritten)
{
    QTemporaryDir ordner;
    const auto alt = TProtokoll::Ordner;
    TProtokoll::Ordner = [&] { return ordner.filePath(u"Protokolle"_s); };
    QListWidget liste;
    TProtokoll log(u"HIT Protokoll"_s, &liste);
    log.Add(u"vor dem Start"_s, paClient); // shown, no file
    EXPECT_EQ(liste.count(), 1);
    EXPECT_FALSE(QDir(ordner.filePath(u"Protokolle"_s)).exists());

    // Start empties the list and begins a new file; entries added before it appear in the list
    // only and do not even create the folder.
    log.Start();
    EXPECT_EQ(liste.count(), 0);
    log.Add(u"erste Übertragung"_s, paVerbindung);
    const QString erste = log.Datei();
    log.Start(); // the same second: a file of its own
    log.Add(u"zweite"_s, paFehler);
    EXPECT_NE(log.Datei(), erste);
    // The first file is read after the log has moved on to the second. Its last line must still be
    // the first entry, which would fail if "zweite" had been appended here. The blank before the
    // text separates it from what the log puts in front of it.
    QFile a(erste);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    const QString inhalt = QString::fromUtf8(a.readAll());
    EXPECT_TRUE(inhalt.endsWith(u" erste Übertragung\n"_s)) << inhalt.toStdString();
    EXPECT_TRUE(QFileInfo(log.Datei()).fileName().startsWith(u"HIT Protokoll "_s));
    // The second Start emptied the list again, so item 0 is "zweite", and its kind paFehler makes
    // it red.
    EXPECT_EQ(liste.item(0)->foreground().color(), QColor(255, 0, 0));
    TProtokoll::Ordner = alt;
}

TEST(HITDialog, FourButtonFormInDesignedOrderWithItsResults)
{
    // The buttons are passed in a mixed order on purpose: the form arranges them by its own fixed
    // order, not by that of the list.
    const std::unique_ptr<QDialog> form = ErzeugeHITDialog(
        u"Nachfrage"_s, htBestaetigung, {hkTrennen, hkAendern, hkVerwerfen, hkRichtig});
    // findChildren returns the buttons in the order they were added to the form, so the indices 0
    // and 3 below stand for "Richtig" and "Verbindung trennen".
    const QList<QPushButton *> knoepfe = form->findChildren<QPushButton *>();
    QStringList captions;
    for (QPushButton *k : knoepfe)
        captions << k->text();
    EXPECT_EQ(captions,
        (QStringList{u"Richtig"_s, u"Ändern"_s, u"Verwerfen"_s, u"Verbindung trennen"_s}));
    EXPECT_TRUE(knoepfe[0]->isDefault());
    EXPECT_EQ(form->windowTitle(), u"Bestätigung"_s);
    knoepfe[3]->click();
    EXPECT_EQ(form->result(), ModalResult::Abort);

    // The refusal form has no default button; Escape chooses "Ändern".
    const std::unique_ptr<QDialog> abgelehnt
        = ErzeugeHITDialog(u"Fehler"_s, htBestaetigung, {hkAendern, hkVerwerfen, hkTrennen});
    for (QPushButton *k : abgelehnt->findChildren<QPushButton *>())
        EXPECT_FALSE(k->isDefault());
    // QDialog calls reject() on Escape, so no key event is needed. The form has to turn the usual
    // Rejected into the result Ok.
    abgelehnt->reject();
    EXPECT_EQ(abgelehnt->result(), ModalResult::Ok);
}

TEST(HITAnmeldeDialog, FarmNumberFixedPinEmptyErrorShown)
{
    TfrmHITAnmeld form;
    form.Init(u"276090000000001"_s, u"alt"_s, u"PIN falsch\nzweite Zeile"_s, {}, true);
    EXPECT_FALSE(form.eName->isEnabled());
    EXPECT_EQ(form.eName->text(), u"276090000000001"_s);
    EXPECT_EQ(form.ePasswd->echoMode(), QLineEdit::Password);
    // isHidden is asked instead of isVisible because the form is never shown, and a child of an
    // unshown window is not visible even when it was not hidden itself.
    EXPECT_FALSE(form.lFehler->isHidden());
    EXPECT_EQ(form.lFehler->text(), u"Fehler:\nPIN falsch\nzweite Zeile"_s);
    EXPECT_EQ(form.lPasswd->text(), u"PIN:"_s);

    TfrmHITAnmeld andere;
    // With false as the last argument the name stays editable; the empty error text hides the
    // label, and the fourth argument goes into the window title.
    andere.Init(u"hans"_s, u"geheim"_s, {}, u"Mailserver"_s, false);
    EXPECT_TRUE(andere.eName->isEnabled());
    EXPECT_EQ(andere.windowTitle(), u"Anmelden bei Mailserver"_s);
    EXPECT_TRUE(andere.lFehler->isHidden());

    TfrmHITPinChange pin;
    EXPECT_EQ(pin.Pin1->echoMode(), QLineEdit::Password);
    EXPECT_EQ(pin.Pin2->echoMode(), QLineEdit::Password);
}
