/*
 * Drives the settings page for own insemination stations and checks what ends up in Einstellungen
 * and in T_EINSTELLUNGEN. A test gets the page with seite, calls its click and select handlers
 * directly, and closes the dialog with ok() or abbrechen(). The page asks for a station and for a
 * password through two static function hooks, so the fixture saves them in SetUp and puts them
 * back in TearDown. Message boxes are answered by a ScriptedResponder, whose answer must be set
 * before calling the handler that shows the box. The last test uses the station dialog on its own,
 * without the page.
 */
#include "GrundeinstellungenDialogFixture.h"

#include <controls/HVPropGrid.h>
#include <core/settings/FSettingEigenbesamung.h>

#include <support/ScriptedResponder.h>

#include <QComboBox>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

class FSettingEigenbesamungTest : public GrundeinstellungenDialogFixture
{
protected:
    // The hooks are static members and outlive a single test, so their old values are saved before
    // one is replaced.
    void SetUp() override
    {
        GrundeinstellungenDialogFixture::SetUp();
        m_alteWahl = TframeSettingEigenbesamung::StationWaehlen;
        m_altesPasswort = TframeSettingEigenbesamung::PasswortEingabe;
        // Reads m_naechsteStation when the page calls it, so a test sets that member just before
        // BesamungsstationHinzuClick. The lambda captures this and must not stay installed after
        // the fixture is gone.
        TframeSettingEigenbesamung::StationWaehlen
            = [this](QWidget *, const QString &) { return m_naechsteStation; };
    }
    // Restores both hooks, including PasswortEingabe, which a test may have replaced without
    // cleaning up itself.
    void TearDown() override
    {
        TframeSettingEigenbesamung::StationWaehlen = m_alteWahl;
        TframeSettingEigenbesamung::PasswortEingabe = m_altesPasswort;
        GrundeinstellungenDialogFixture::TearDown();
    }
    // Gives the grid as "name=text" lines in row order. It uses displayText(), so a yes/no row
    // reads "Ja" here although "1" is stored for it.
    QStringList zeilen(TframeSettingEigenbesamung &s)
    {
        QStringList z;
        for (int i = 0; i < s.EigenbesamungWerte->properties().count(); ++i)
            z << s.EigenbesamungWerte->properties().item(i).name() + u'='
                    + s.EigenbesamungWerte->properties().item(i).displayText();
        return z;
    }
    // Looks a row up by its caption, because the rows and their positions differ from station to
    // station. Returns -1 if the caption is not there.
    int zeile(TframeSettingEigenbesamung &s, const QString &name)
    {
        for (int i = 0; i < s.EigenbesamungWerte->properties().count(); ++i)
            if (s.EigenbesamungWerte->properties().item(i).name() == name)
                return i;
        return -1;
    }
    // Column 1 holds the value. The name must exist for the current station, as the -1 of zeile
    // would be passed on as a row.
    void setze(TframeSettingEigenbesamung &s, const QString &name, const QString &wert)
    {
        s.EigenbesamungWerte->setCellText(zeile(s, name), 1, wert);
    }

    QString m_naechsteStation;
    std::function<QString(QWidget *, const QString &)> m_alteWahl;
    std::function<std::optional<QString>(QWidget *)> m_altesPasswort;
};

// With no station chosen the page has nothing to edit, yet Ok must still go through.
TEST_F(FSettingEigenbesamungTest, OhneStationIstAllesGesperrt)
{
    auto &s = seite<TframeSettingEigenbesamung>(gkEigenbesamung);
    dialog().ZeigeKategorie(gkEigenbesamung);
    EXPECT_FALSE(s.EigenbesamungStation->isEnabled());
    EXPECT_FALSE(s.EigenbesamungWerte->isEnabled());
    EXPECT_FALSE(s.BesamungsstationEntf->isEnabled());
    EXPECT_EQ(s.EigenbesamungWerte->properties().count(), 0);
    EXPECT_TRUE(ok());
}

// Values belong to a station: those typed for GRUB must survive adding RUW and switching back, and
// Ok must store both sets.
TEST_F(FSettingEigenbesamungTest, StationenHinzufuegenZeigtIhreGruppeUndBehaeltDieWerte)
{
    auto &s = seite<TframeSettingEigenbesamung>(gkEigenbesamung);
    dialog().ZeigeKategorie(gkEigenbesamung);
    m_naechsteStation = u"GRUB"_s;
    s.BesamungsstationHinzuClick();
    EXPECT_TRUE(s.EigenbesamungWerte->isEnabled());
    EXPECT_EQ(s.EigenbesamungStation->currentText(), u"Grub"_s);
    // Compares just the leading rows, so a row added further down does not break the test.
    EXPECT_EQ(zeilen(s).mid(0, 5),
        QStringList({u"Betriebsnummer=0"_s, u"Computer-Aussenstelle=0"_s, u"Ständiger Besamer=0"_s,
            u"Tatsächlicher Vertreter=0"_s, u"Vertragsbesamer=0"_s}));
    setze(s, u"Betriebsnummer"_s, u"123456789"_s);
    // The leading zeros are deliberate: "00123" is expected back as "123".
    setze(s, u"Betriebsnummer LKV"_s, u"00123"_s);
    setze(s, u"ADIS Dateiformat (LKV)"_s, u"Ja"_s);

    m_naechsteStation = u"RUW"_s;
    s.BesamungsstationHinzuClick();
    EXPECT_EQ(s.EigenbesamungStation->currentText(), u"Rinder Union West"_s);
    EXPECT_EQ(zeilen(s).mid(0, 4),
        QStringList({u"Betriebsnummer=0"_s, u"Personen-Nr=0"_s, u"Regional-Nr=0"_s,
            u"Betriebsnummer LKV="_s}));
    // Not a number, so "0" is expected in the settings after Ok.
    setze(s, u"Betriebsnummer LKV"_s, u"12a"_s);
    setze(s, u"Regional-Nr"_s, u"42"_s);
    foto(gkEigenbesamung, u"Eigenbesamung"_s);

    // Setting the index from code is not a user's choice for Qt (no activated signal), so the
    // select handler is called by hand.
    s.EigenbesamungStation->setCurrentIndex(0);
    s.EigenbesamungStationSelect(0);
    EXPECT_EQ(zeilen(s).at(0), u"Betriebsnummer=123456789"_s);
    EXPECT_EQ(zeilen(s).at(zeile(s, u"ADIS Dateiformat (LKV)"_s)), u"ADIS Dateiformat (LKV)=Ja"_s);

    ASSERT_TRUE(ok());
    // The list holds the codes in the order they were added, joined by semicolons, not the names
    // shown in the combo box.
    EXPECT_EQ(Einstellungen->GetEigenbesamungStationen(), u"GRUB;RUW"_s);
    EXPECT_EQ(Einstellungen->GetEigenbesamungInt(u"GRUB"_s, u"Betriebsnummer"_s), 123456789);
    // The stored key differs from the caption: "Betriebsnummer LKV" is kept under
    // "Betriebsnummer-LKV", and "Regional-Nr" under "RegionalNr". Renaming a caption must leave
    // the key alone, or stored values are no longer found.
    EXPECT_EQ(Einstellungen->GetEigenbesamung(u"GRUB"_s, u"Betriebsnummer-LKV"_s), u"123"_s);
    EXPECT_EQ(Einstellungen->GetEigenbesamung(u"GRUB"_s, u"Ausgabe-ADIS"_s), u"1"_s);
    EXPECT_EQ(Einstellungen->GetEigenbesamung(u"RUW"_s, u"Betriebsnummer-LKV"_s), u"0"_s);
    EXPECT_EQ(Einstellungen->GetEigenbesamungInt(u"RUW"_s, u"RegionalNr"_s), 42);
}

// Adding a station must leave no trace after Cancel, neither in the settings object nor in the
// table, so both are read.
TEST_F(FSettingEigenbesamungTest, AbbrechenStelltDieStationslisteWiederHer)
{
    setzen([] { Einstellungen->SetEigenbesamungStationen(u"GRUB"_s); });
    m_naechsteStation = u"BAUER"_s;
    seite<TframeSettingEigenbesamung>(gkEigenbesamung).BesamungsstationHinzuClick();
    abbrechen();
    EXPECT_EQ(Einstellungen->GetEigenbesamungStationen(), u"GRUB"_s);
    EXPECT_EQ(rows(u"SELECT WERT FROM T_EINSTELLUNGEN WHERE NAME = 'Eigenbesamung-Stationen'"_s),
        QStringList{u"GRUB"_s});
}

TEST_F(FSettingEigenbesamungTest, EntfernenNimmtNurDenGanzenCode)
{
    // An old list may hold a code that contains another one.
    setzen([] { Einstellungen->SetEigenbesamungStationen(u"XGRUB;GRUB;BAUER"_s); });
    auto &s = seite<TframeSettingEigenbesamung>(gkEigenbesamung);
    EXPECT_EQ(s.AktStation(), u"GRUB"_s); // the unknown code is not listed
    ScriptedResponder boxes;
    // The box appears while BesamungsstationEntfClick is running, so the answer has to be ready
    // beforehand.
    boxes.press(MsgDlgBtn::Yes);
    s.BesamungsstationEntfClick();
    EXPECT_EQ(boxes.texts(), QStringList{u"Wollen Sie diese Besamungsstation wirklich löschen?"_s});
    // The code has to be removed as a whole list item. Replacing the text "GRUB;" everywhere would
    // turn the list into "XBAUER". The unknown code XGRUB stays stored although the page does not
    // list it.
    EXPECT_EQ(Einstellungen->GetEigenbesamungStationen(), u"XGRUB;BAUER"_s);
    EXPECT_EQ(s.AktStation(), u"BAUER"_s);
}

// The use check goes by station: GRUB has a portion and must stay, BAUER has none and can go.
TEST_F(FSettingEigenbesamungTest, EineVerwendeteStationBleibt)
{
    // One portion of the station in the semen container.
    exec({u"INSERT INTO T_RASSEN (ID, BEZEICHNUNG, VERWENDET, RASSE_KURZ, "
          "KALB_BESAMEN_ANZEIGEN, NAECHSTES_RINDERN, KUH_BESAMEN_ANZEIGEN, "
          "TRAECHTIG_UNTERSUCHUNG, TROCKENSTELLEN, SOLL_KALBEN) VALUES "
          "(3, 'Holstein', 'T', 'HF', 450, 21, 60, 42, 225, 280)"_s,
        u"INSERT INTO T_BULLEN_STAMM (ID, NAME, RASSE) VALUES (1, 'Bolt', 3)"_s,
        u"INSERT INTO T_CONTAINER_LIEFERUNG (ID, DATUM) VALUES (1, '2024-01-10')"_s,
        u"INSERT INTO T_CONTAINER_PORTION (ID, LIEFERUNG, BULLE, ANZAHL_GESAMT, STATION) "
        "VALUES (1, 1, 1, 5, 'GRUB')"_s});
    setzen([] { Einstellungen->SetEigenbesamungStationen(u"GRUB;BAUER"_s); });
    auto &s = seite<TframeSettingEigenbesamung>(gkEigenbesamung);
    ScriptedResponder boxes;
    // No answer is set here: a station in use gets a notice and the confirmation question must not
    // follow.
    s.BesamungsstationEntfClick();
    EXPECT_EQ(boxes.texts(),
        QStringList{u"Diese Besamungsstation wird verwendet.\n"
                    "Sie können sie deshalb nicht löschen!"_s});
    EXPECT_EQ(Einstellungen->GetEigenbesamungStationen(), u"GRUB;BAUER"_s);

    // Moves on to BAUER. The same click now has to ask first, hence the Yes set below.
    s.EigenbesamungStation->setCurrentIndex(1);
    s.EigenbesamungStationSelect(1);
    boxes.press(MsgDlgBtn::Yes);
    s.BesamungsstationEntfClick();
    EXPECT_EQ(Einstellungen->GetEigenbesamungStationen(), u"GRUB"_s);
}

// Three things are checked in turn: the page shows a mask, an Ok without a change keeps the old
// password, and a new one is stored in a form that does not show its text.
TEST_F(FSettingEigenbesamungTest, DasPasswortWirdNieGezeigtUndGeschuetztGespeichert)
{
    setzen([] {
        Einstellungen->SetEigenbesamungStationen(u"GRUB"_s);
        Einstellungen->SetEigenbesamung(u"GRUB"_s, u"EMail-Password"_s, u"alt-geheim"_s);
    });
    auto &s = seite<TframeSettingEigenbesamung>(gkEigenbesamung);
    // The row number is used again for the second page further down. That works because the
    // station, and with it the set of rows, is the same.
    const int pw = zeile(s, u"e-Mail Passwort"_s);
    ASSERT_GE(pw, 0);
    // Checks value() and not the display text: the cell itself must hold the mask, not the
    // password.
    EXPECT_EQ(s.EigenbesamungWerte->properties().item(pw).value(), u"********"_s);
    EXPECT_TRUE(s.EigenbesamungWerte->istZelleReadOnly(pw, 1)); // no typing in clear
    ASSERT_TRUE(ok());
    // Stored as it was: the placeholder never replaces the password.
    EXPECT_EQ(Einstellungen->GetEigenbesamung(u"GRUB"_s, u"EMail-Password"_s), u"alt-geheim"_s);

    // Stands in for the password prompt that PasswortSetzen calls. TearDown puts the old hook
    // back.
    TframeSettingEigenbesamung::PasswortEingabe
        = [](QWidget *) { return std::optional<QString>(u"Neu Geheim"_s); };
    auto &s2 = seite<TframeSettingEigenbesamung>(gkEigenbesamung);
    s2.PasswortSetzen(pw);
    EXPECT_EQ(s2.EigenbesamungWerte->properties().item(pw).value(), u"********"_s);
    ASSERT_TRUE(ok());
    EXPECT_EQ(Einstellungen->GetEigenbesamung(u"GRUB"_s, u"EMail-Password"_s), u"Neu Geheim"_s);
    // Reads the table directly, because GetEigenbesamung gives the password back in clear and
    // would not show how it is stored.
    const QStringList gespeichert = rows(
        u"SELECT WERT FROM T_EINSTELLUNGEN WHERE NAME = 'Eigenbesamung-GRUB-EMail-Password'"_s);
    // Must stop the test if the row is missing, since front() on an empty list is undefined.
    ASSERT_EQ(gespeichert.size(), 1);
    EXPECT_FALSE(gespeichert.front().contains(u"Geheim"_s));
}

// Init gets the codes already taken. Two of the ten are taken in the first case, which leaves
// eight, and the dialog returns the code and not the name shown.
TEST_F(FSettingEigenbesamungTest, StationsdialogBietetNurNichtGewaehlteStationen)
{
    TfrmBesamungsstation d;
    d.Init(u"BAUER;GRUB"_s, false);
    EXPECT_EQ(d.Station()->itemText(0), u"Höchstädt"_s);
    EXPECT_EQ(d.Station()->count(), 8);
    d.OkClick();
    EXPECT_EQ(d.Besamungsstation(), u"HOECHSTAEDT"_s);

    TfrmBesamungsstation alle;
    // All ten codes are taken, so there is nothing to choose and Ok has to be disabled. A station
    // added to the program must be added here too.
    alle.Init(u"BAUER;GRUB;HOECHSTAEDT;LANDSHUT;CRVDEU;BVN;PRIVAT;MEMMINGEN;RUW;VSTTZ"_s, false);
    EXPECT_EQ(alle.Station()->count(), 0);
    EXPECT_FALSE(alle.Ok()->isEnabled());
}

} // namespace
