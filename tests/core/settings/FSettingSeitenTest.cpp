/*
 * Tests the plainer pages of the settings dialog, such as appointments, HIT server, feeding,
 * backup and milking parlour. The pattern is to open a page, check what it shows, change controls,
 * then close with ok() or abbrechen() and read Einstellungen or the table. Several pages can be
 * open in the same dialog, and one ok() saves them together. After ok() or abbrechen() a page has
 * to be fetched again with seite before it is used further.
 */
#include "GrundeinstellungenDialogFixture.h"

#include <controls/HVPropGrid.h>
#include <core/settings/FSettingHIT.h>
#include <core/settings/FSettingMelkstand.h>
#include <core/settings/FSettingSeiten.h>
#include <core/settings/FSettingTermine.h>
#include <core/mainwindow/Openers.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

class FSettingSeitenTest : public GrundeinstellungenDialogFixture
{
protected:
    // Finds a row by its caption, so the tests do not depend on row positions. Returns -1 if there
    // is none.
    static int zeile(THVPropGrid &grid, const QString &name)
    {
        for (int i = 0; i < grid.properties().count(); ++i)
            if (grid.properties().item(i).name() == name)
                return i;
        return -1;
    }
};

TEST_F(FSettingSeitenTest, TerminseiteZeigtGespeicherteWerteUnverfaelscht)
{
    auto &t = seite<TframeSettingTermine>(gkTermine);
    // Stops on a different row count, because the test goes on to address rows by number.
    ASSERT_EQ(t.TerminWerte->properties().count(), 18);
    // The cell-count limit's default lies above its field's maximum: shown and kept as stored.
    const int zellzahl = zeile(*t.TerminWerte, u"Zellzahl - Hinweis Grenzwert(in 1000)"_s);
    EXPECT_EQ(t.TerminWerte->properties().item(zellzahl).value(), u"300"_s);
    const int harnstoff = zeile(*t.TerminWerte, u"Einheit für Harnstoff"_s);
    EXPECT_EQ(t.TerminWerte->properties().item(harnstoff).displayText(), u"ppm"_s);
    // The row offers texts but stores a number: "mg / dl" is expected as 1 in sHarnstoffAnzeige.
    t.TerminWerte->setCellText(harnstoff, 1, u"mg / dl"_s);
    const int trocken = zeile(*t.TerminWerte, u"Status \"trocken\" automatisch setzen"_s);
    EXPECT_EQ(t.TerminWerte->properties().item(trocken).displayText(), u"Ja"_s);
    t.TerminWerte->setCellText(trocken, 1, u"Nein"_s);
    // Row 0 is addressed by position; it belongs to sTerminDeckfaehigVorher, checked below.
    t.TerminWerte->setCellText(0, 1, u"9"_s);
    // No list designs: an empty choice, stored as 0.
    EXPECT_EQ(t.TerminListe->count(), 0);
    t.TerminCompStart->setChecked(true);
    ASSERT_TRUE(ok());
    EXPECT_EQ(Einstellungen->GetValueInt(sZellzahlMaximal), 300);
    EXPECT_EQ(Einstellungen->GetValueInt(sHarnstoffAnzeige), 1);
    EXPECT_FALSE(Einstellungen->GetValueBool(sStatusTrockenSetzen));
    EXPECT_EQ(Einstellungen->GetValueInt(sTerminDeckfaehigVorher), 9);
    EXPECT_EQ(Einstellungen->GetValueInt(sTerminListe), 0);
    // The start-up option is checked on the fixture's m_autostart, not on a setting.
    EXPECT_TRUE(m_autostart.enabled);
}

// Covers two things: the defaults button fills in the controls without saving, and a port is
// checked when its edit loses the focus.
TEST_F(FSettingSeitenTest, HITServerStandardwerteUndPorts)
{
    setzen([] {
        Einstellungen->SetValueString(sHITPrimAddr, u"eigener.server"_s);
        Einstellungen->SetValueBool(sHITNormServer, false);
    });
    auto &s = seite<TframeSettingHITSystem>(gkHITSystem);
    // sHITNormServer is false, which selects the other radio button.
    EXPECT_TRUE(s.Testsystem->isChecked());
    s.HITStandardwerteClick();
    EXPECT_EQ(s.HITPrimAdr->text(), u"hitserver.hi-tier.de"_s);
    EXPECT_EQ(s.HITTestPort->text(), u"2223"_s);
    EXPECT_TRUE(s.Normalsystem->isChecked());
    abbrechen(); // the defaults were only shown
    EXPECT_EQ(Einstellungen->GetValueString(sHITPrimAddr), u"eigener.server"_s);
    EXPECT_FALSE(Einstellungen->GetValueBool(sHITNormServer));

    // A port beyond 65535 is refused when the edit is left.
    auto &s2 = seite<TframeSettingHITSystem>(gkHITSystem);
    // Focus changes need a visible page in an active window. Without these calls, leaving the edit
    // might not trigger the check.
    dialog().ZeigeKategorie(gkHITSystem);
    dialog().show();
    QApplication::setActiveWindow(&dialog());
    s2.HITNormPort->setFocus();
    // Selects the old port so that typing replaces it and does not add to it.
    s2.HITNormPort->selectAll();
    QTest::keyClicks(s2.HITNormPort, u"70000"_s);
    // Moves the focus away, which is what starts the check. The edit then returns to its earlier
    // 2222.
    s2.HITTestPort->setFocus();
    EXPECT_EQ(s2.HITNormPort->text(), u"2222"_s);
}

// The connection test has to see the values on the page, yet Cancel must still discard them.
TEST_F(FSettingSeitenTest, VerbindungstestSpeichertNichtsEndgueltig)
{
    QString gesehen;
    // Set before the page is built, as the button's state depends on it. It captures a local
    // variable by reference and is therefore cleared again before the test ends.
    Oeffner().HITVerbindungTesten
        = [&gesehen](QWidget *) { gesehen = Einstellungen->GetValueString(sHITPrimAddr); };
    auto &s = seite<TframeSettingHITSystem>(gkHITSystem);
    // isEnabledTo ignores whether the parents above the page are enabled, so the result depends on
    // the button and the page alone.
    EXPECT_TRUE(s.VerbindungTest->isEnabledTo(&s));
    s.HITPrimAdr->setText(u"test.server"_s);
    s.VerbindungTestClick();
    EXPECT_EQ(gesehen, u"test.server"_s); // the report window tests what is shown
    abbrechen();
    Oeffner().HITVerbindungTesten = nullptr;
    EXPECT_EQ(Einstellungen->GetValueString(sHITPrimAddr), u"hitserver.hi-tier.de"_s);
    // The address was a default without a row of its own. Cancel must leave no row behind, not
    // even one holding the default.
    EXPECT_TRUE(
        rows(u"SELECT WERT FROM T_EINSTELLUNGEN WHERE NAME = 'HIT-Primär-Addr'"_s).isEmpty());
    // With the opener cleared there is nothing to start, so a fresh page has to show the button
    // disabled.
    auto &ohne = seite<TframeSettingHITSystem>(gkHITSystem);
    EXPECT_FALSE(ohne.VerbindungTest->isEnabledTo(&ohne));
}

// Amounts are stored as whole hundredths and shown with two decimals: 200 reads "2,00", and "2,30"
// is stored as 230. The warning value and the days are not scaled.
TEST_F(FSettingSeitenTest, FuetterungsmengenInHundertstelKilogramm)
{
    auto &f = seite<TframeSettingFuetterung>(gkFuetterung);
    EXPECT_EQ(f.MinMengeStart->text(), u"2,00"_s); // default 200
    EXPECT_EQ(f.KalbTage->text(), u"7"_s);
    f.MinMengeStart->setText(u"2,30"_s);
    f.WarnungAbruf->setText(u"80"_s);
    ASSERT_TRUE(ok());
    EXPECT_EQ(Einstellungen->GetValueInt(sFutterMinMengeStart), 230);
    EXPECT_EQ(Einstellungen->GetValueInt(sFutterWarnung), 80);
    EXPECT_EQ(Einstellungen->GetValueInt(sFutterMaxMenge), 1000); // untouched
    // Opens the page once more to check the way back from 230 to "2,30".
    EXPECT_EQ(seite<TframeSettingFuetterung>(gkFuetterung).MinMengeStart->text(), u"2,30"_s);
}

// Changes one or two controls on each of six pages and saves them with a single Ok, so a page left
// out of the saving would be noticed.
TEST_F(FSettingSeitenTest, EinfacheSeitenSchreibenIhreEinstellungen)
{
    auto &u = seite<TframeSettingUpdates>(gkUpdates);
    EXPECT_EQ(u.updateCheckDatum->text(), u"Noch nie"_s);
    // The setting follows the position in the list: index 2 is read back as uiHalbJahr. Reordering
    // the entries would change the meaning of stored values.
    u.updateCheck->setCurrentIndex(2);
    auto &sich = seite<TframeSettingSicherung>(gkSicherung);
    EXPECT_DOUBLE_EQ(sich.AutoSicherungAnzahl->min(), 2);
    sich.Sicherungsverzeichnis->setText(u"/media/stick"_s);
    sich.AutoSicherungAnzahl->setText(u"7"_s);
    auto &alpro = seite<TframeSettingAlpro>(gkAlpro);
    alpro.AlproProg->setText(u"/opt/alpro/iso32"_s);
    alpro.AlproPowerOff->setChecked(true);
    auto &melken = seite<TframeSettingMelken>(gkMelken);
    melken.Mindermenge->setText(u"85"_s);
    auto &farben = seite<TframeSettingFarben>(gkFarben);
    EXPECT_EQ(farben.MusterAuswahl->count(), 15);
    farben.StatusIconSW->setChecked(false);
    auto &hit = seite<TframeSettingHIT>(gkHIT);
    hit.Meldefrist->setText(u"5"_s);
    hit.HITGebTiername->setChecked(true);
    ASSERT_TRUE(ok());
    // The checks come after neuerStart(), so the values must hold beyond that call and not just
    // right after Ok.
    neuerStart();
    EXPECT_EQ(Einstellungen->UpdateIntervall(), uiHalbJahr);
    EXPECT_EQ(Einstellungen->GetValueString(sSicherungsverzeichnis), u"/media/stick"_s);
    EXPECT_EQ(Einstellungen->GetValueInt(sAutoSicherungAnzahl), 7);
    EXPECT_EQ(Einstellungen->GetValueString(sAlproProg), u"/opt/alpro/iso32"_s);
    EXPECT_TRUE(Einstellungen->GetValueBool(sAlproPowerOff));
    EXPECT_EQ(Einstellungen->GetValueInt(sMelkenMindermenge), 85);
    EXPECT_FALSE(Einstellungen->GetValueBool(sStatusIconSW));
    EXPECT_EQ(Einstellungen->GetValueInt(sHITMeldefrist), 5);
    EXPECT_TRUE(Einstellungen->GetValueBool(sHITGeburtTiername));
}

// The backup folder shown is the one the backup uses: never the old default drive "A:\".
TEST_F(FSettingSeitenTest, SicherungsseiteZeigtDenBenutztenOrdner)
{
    // The folder name is appended directly, so Datenverzeichnis() is expected to end with a
    // separator.
    const QString benutzt = Einstellungen->Datenverzeichnis() + u"sicherung"_s;
    struct Fall
    {
        const char *name;
        std::optional<QString> gespeichert; // none: nothing stored (the default)
        QString gezeigt;
    };
    // The default case has to come first: the others store a folder that is not removed again.
    const QList<Fall> faelle = {
        {"default", std::nullopt, benutzt},
        {"drive letter", u"A:\\"_s, benutzt},
        {"own folder", u"/media/stick"_s, u"/media/stick"_s},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        if (f.gespeichert)
            setzen([&] { Einstellungen->SetValueString(sSicherungsverzeichnis, *f.gespeichert); });
        auto &sich = seite<TframeSettingSicherung>(gkSicherung);
        EXPECT_EQ(sich.Sicherungsverzeichnis->text(), f.gezeigt);
        // Closes the dialog, so that the next case gets a page built from its own stored value.
        abbrechen();
    }
}

// The places listed come from the milkings, so the page is opened once without them and once with
// them. The four reminders are there either way.
TEST_F(FSettingSeitenTest, MelkstandZeigtDieBenutztenPlaetze)
{
    auto &leer = seite<TframeSettingMelkstand>(gkMelkstand);
    EXPECT_EQ(leer.Melkplatz->rowCount(), 0);
    ASSERT_EQ(leer.Erinnerung->rowCount(), 4);
    EXPECT_EQ(leer.Erinnerung->item(2, 1)->text(), u"Erinnerung 3"_s);
    // The blanks around the text must be gone after saving.
    leer.Erinnerung->item(0, 1)->setText(u"  Klauen  "_s);
    ASSERT_TRUE(ok());
    // The query also matches place entries. None may appear, because no place was listed when Ok
    // was pressed.
    EXPECT_EQ(rows(u"SELECT NAME, WERT FROM T_EINSTELLUNGEN WHERE NAME STARTING WITH "
                   "'Melken-Erinnerung-' OR NAME STARTING WITH 'Melken-Platz' ORDER BY NAME"_s),
        QStringList({u"Melken-Erinnerung-1|Klauen"_s, u"Melken-Erinnerung-2|Erinnerung 2"_s,
            u"Melken-Erinnerung-3|Erinnerung 3"_s, u"Melken-Erinnerung-4|Erinnerung 4"_s}));

    // The two milkings hold the places 3, 255, 7 and 3. Two rows are expected, 3 and 7: the double
    // 3 is listed once, 255 is left out, and the order is ascending.
    exec({u"INSERT INTO T_STAMMDATEN (ID, NUMMER, GEBDAT, GESCHLECHT, STATUS, STATUSEXT, "
          "RASSE) VALUES (1, 'DE 1', DATE '2020-01-01', 'W', 'L', 'N', 4)"_s,
        u"INSERT INTO T_MELKEN (ID, TIER, DATUM, PLATZ1, PLATZ2) VALUES "
        "(1, 1, DATE '2024-03-01', 3, 255)"_s,
        u"INSERT INTO T_MELKEN (ID, TIER, DATUM, PLATZ1, PLATZ2) VALUES "
        "(2, 1, DATE '2024-03-02', 7, 3)"_s});
    auto &s = seite<TframeSettingMelkstand>(gkMelkstand);
    ASSERT_EQ(s.Melkplatz->rowCount(), 2);
    EXPECT_EQ(s.Melkplatz->item(0, 0)->text(), u"3"_s);
    EXPECT_EQ(s.Melkplatz->item(1, 0)->text(), u"7"_s);
    EXPECT_EQ(s.Melkplatz->item(1, 2)->text(), u"MP 7"_s);
    // Column 1 holds a combo box as a cell widget, not an item. The cast gives null for anything
    // else, hence the check before it is used.
    auto *seite7 = qobject_cast<QComboBox *>(s.Melkplatz->cellWidget(1, 1));
    ASSERT_NE(seite7, nullptr);
    EXPECT_EQ(seite7->currentText(), u"Links"_s);
    seite7->setCurrentIndex(1);
    s.Melkplatz->item(1, 2)->setText(u"Hinten rechts"_s);
    ASSERT_TRUE(ok());
    // Side and name are stored under the place number 7, not under the grid row 1. Otherwise they
    // would shift to another place as soon as a new one appears in the list.
    EXPECT_EQ(Einstellungen->GetValueIndexedString(sMelkenPlatzLR, 7), u"R"_s);
    EXPECT_EQ(Einstellungen->GetValueIndexedString(sMelkenPlatz, 7), u"Hinten rechts"_s);
}

} // namespace
