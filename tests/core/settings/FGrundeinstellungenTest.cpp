/*
 * Tests the settings dialog as a whole: its category list, the switching of pages, and the rule
 * that "Ok" stores everything while "Abbrechen" or an error stores nothing. The tests change
 * several pages of one dialog, then compare snapshots of the database and the ini file from before
 * and after. Sub-dialogs are modal, so their handling is queued with beimNaechstenDialog before
 * the click that opens them. After neuerStart the pages are fetched again with seite, since the
 * stored values have to come back from the database.
 */
#include "GrundeinstellungenDialogFixture.h"

#include <controls/DBHVBaseEdit.h>
#include <controls/DbFloat.h>
#include <controls/HVPropGrid.h>
#include <core/mainwindow/EinstellungenOeffner.h>
#include <core/settings/FBetriebsgruppe.h>
#include <core/settings/FBetriebsstaette.h>
#include <core/settings/FSettingBetrieb.h>
#include <core/settings/FSettingPrognosen.h>
#include <core/settings/FSettingRassen.h>
#include <core/settings/FSettingSeiten.h>
#include <core/help/Hilfe.h>
#include <core/mainwindow/Openers.h>
#include <db/DataSet.h>

#include <support/ScriptedResponder.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

using namespace Qt::StringLiterals;

namespace {

class FGrundeinstellungenTest : public GrundeinstellungenDialogFixture
{
};

// Uses a suite name of its own because it needs no fixture, and GoogleTest does not allow TEST and
// TEST_F in the same suite.
TEST(FGrundeinstellungen, KategorieZeilenhoeheFolgtDerSchrift)
{
    struct Fall
    {
        int schrift;
        int zeile;
    };
    // The expected height is the font height plus 4, but at least 18: 13 would give 17 and is
    // raised to 18, while 16 gives 20.
    for (const Fall &f : {Fall{13, 18}, Fall{14, 18}, Fall{16, 20}, Fall{20, 24}})
        EXPECT_EQ(KategorieZeilenhoehe(f.schrift), f.zeile) << f.schrift;
}

TEST_F(FGrundeinstellungenTest, ZeigtDieKategorienUndJeweilsEineSeite)
{
    // The order is part of the contract, because a TGrundKat value is used as the row number
    // below. The two digits in front are not the row: "09Betriebsgruppen" stands second.
    const QStringList erwartet
        = {u"00Betrieb"_s, u"09Betriebsgruppen"_s, u"09Betriebsstätten"_s, u"05Rassen"_s,
            u"02Fruchtbarkeit"_s, u"02Eigenbesamung"_s, u"06Termine global"_s, u"01Prognosen"_s,
            u"10GV Schlüssel"_s, u"08HI Tier"_s, u"08HI Tier System"_s, u"11Alpro"_s, u"12Melken"_s,
            u"12Melkstand"_s, u"13Fütterung"_s, u"03Farben"_s, u"04Sicherung"_s, u"04Updates"_s};
    QStringList texte;
    for (int i = 0; i < dialog().Kategorie()->count(); ++i)
        texte << dialog().Kategorie()->item(i)->text();
    EXPECT_EQ(texte, erwartet);
    EXPECT_EQ(dialog().windowTitle(), u"Grundeinstellungen"_s);

    struct Fall
    {
        TGrundKat kat;
        int hilfe;
    };
    // Alpro and Melkstand expect context 0, so switching to them must also clear the number left
    // by the category before.
    for (const Fall &f : {Fall{gkBetrieb, 13110}, Fall{gkGV, 13180}, Fall{gkAlpro, 0},
             Fall{gkMelkstand, 0}, Fall{gkUpdates, 13194}}) {
        dialog().Kategorie()->setCurrentRow(f.kat); // as a click or a key in the list
        EXPECT_EQ(dialog().AktuelleKategorie(), f.kat);
        EXPECT_EQ(HilfeKontext(&dialog()), f.hilfe) << f.kat;
        // Exactly the page of the current category may be enabled; the others must be switched off
        // again when the category changes.
        for (int k = 0; k < kGrundKatAnzahl; ++k)
            EXPECT_EQ(dialog().Seite(TGrundKat(k))->isEnabled(), k == f.kat) << k;
    }
}

TEST_F(FGrundeinstellungenTest, OkBehaeltAllesAbbrechenNichts)
{
    // The farmer's path: farm number and name, a group and a site, a breed, an interval and a
    // colour; after a restart all of it is back.
    auto &betrieb = seite<TframeSettingBetrieb>(gkBetrieb);
    betrieb.BetriebName->setText(u"Hof Bärenwiese"_s);
    auto &gruppen = seite<TframeSettingBetriebsgruppen>(gkBetriebsgruppen);
    // Queued before HinzuClick, which does not return until the group dialog is closed. The group
    // comes before the site because the site refers to it.
    beimNaechstenDialog<TfrmBetriebsgruppe>([](TfrmBetriebsgruppe &d) {
        d.Daten().setValue(u"BEZEICHNUNG"_s, u"Hof"_s);
        d.Daten().setValue(u"NUMMER"_s, u"276091234567890"_s);
        d.OkClick();
    });
    gruppen.HinzuClick();
    auto &staetten = seite<TframeSettingBetriebsstaetten>(gkBetriebsstaetten);
    beimNaechstenDialog<TfrmBetriebsstaette>([](TfrmBetriebsstaette &d) { d.OkClick(); });
    staetten.HinzuClick();
    auto &rassen = seite<TframeSettingRassen>(gkRassen);
    beimNaechstenDialog<TfrmRasse>([](TfrmRasse &d) { d.OkClick(); }); // Jersey
    rassen.RasseHinzuClick();
    auto &fruchtbarkeit = seite<TframeSettingFruchtbarkeit>(gkFruchtbarkeit);
    dialog().ZeigeKategorie(gkFruchtbarkeit);
    // The breed just added on the breed page must already be selected here, although nothing has
    // been saved yet.
    EXPECT_EQ(fruchtbarkeit.RassCombo->currentText(), u"Jersey"_s);
    fruchtbarkeit.SollKalben->setValue(281);
    seite<TframeSettingFarben>(gkFarben).MusterAuswahl->setCurrentRow(6);
    // Takes a picture of each page, with the category number padded to two digits, so 5 gives
    // "Grundeinstellungen-05".
    for (int k = 0; k < kGrundKatAnzahl; ++k)
        foto(TGrundKat(k), u"Grundeinstellungen-%1"_s.arg(k, 2, 10, QChar(u'0')));

    // Taken after all the edits, so the difference found below comes from "Ok" itself.
    const QStringList vorher = datenbankStand();
    ASSERT_TRUE(ok());
    EXPECT_NE(datenbankStand(), vorher);

    neuerStart();
    EXPECT_EQ(seite<TframeSettingBetrieb>(gkBetrieb).BetriebName->text(), u"Hof Bärenwiese"_s);
    EXPECT_EQ(rows(u"SELECT BEZEICHNUNG, NUMMER, GV FROM T_BETRIEBSGRUPPEN"_s),
        QStringList{u"Hof|276091234567890|T"_s});
    // The site was accepted without any input. Its name, the standard flag and the group therefore
    // come from the defaults of its dialog.
    EXPECT_EQ(rows(u"SELECT S.BEZEICHNUNG, S.STANDARD, G.BEZEICHNUNG FROM T_BETRIEBSSTAETTEN S "
                   "JOIN T_BETRIEBSGRUPPEN G ON G.ID = S.GRUPPE"_s),
        QStringList{u"Stall|T|Hof"_s});
    EXPECT_EQ(rows(u"SELECT VERWENDET, SOLL_KALBEN FROM T_RASSEN WHERE ID = 9"_s),
        QStringList{u"T|281"_s});
    EXPECT_EQ(seite<TframeSettingFarben>(gkFarben).MusterAuswahl->currentRow(), 6);
    EXPECT_EQ(Einstellungen->ListenMuster(), 6);

    // A second time: everything changed, then "Abbrechen".
    const QStringList gespeichert = datenbankStand();
    // Settings live in the ini file as well as in the database, so both need a snapshot for the
    // check of "Abbrechen".
    const QByteArray ini = iniInhalt();
    seite<TframeSettingBetrieb>(gkBetrieb).BetriebName->setText(u"Anders"_s);
    beimNaechstenDialog<TfrmBetriebsgruppe>([](TfrmBetriebsgruppe &d) {
        d.Daten().setValue(u"BEZEICHNUNG"_s, u"Zweiter Hof"_s);
        d.OkClick();
    });
    seite<TframeSettingBetriebsgruppen>(gkBetriebsgruppen).HinzuClick();
    ScriptedResponder boxes;
    // Answers the question asked when a breed is removed; it has to be set before the click.
    boxes.press(MsgDlgBtn::Yes);
    seite<TframeSettingRassen>(gkRassen).RasseEntfClick();
    seite<TframeSettingFarben>(gkFarben).MusterAuswahl->setCurrentRow(2);
    seite<TframeSettingGV>(gkGV).GVHinzuClick();
    abbrechen();
    EXPECT_EQ(datenbankStand(), gespeichert);
    EXPECT_EQ(iniInhalt(), ini);
    // Cancelling must also end the update that the dialog holds open on the settings.
    EXPECT_FALSE(Einstellungen->IsUpdateActive());
}

TEST_F(FGrundeinstellungenTest, EinFehlerBeimSpeichernLaesstDenDialogOffenUndNichtsGespeichert)
{
    seite<TframeSettingBetrieb>(gkBetrieb).BetriebName->setText(u"Neu"_s);
    auto &gv = seite<TframeSettingGV>(gkGV);
    gv.GVHinzuClick();
    gv.Werte->properties().item(0).setValue(QString()); // a key without a name
    const QStringList vorher = datenbankStand();

    ScriptedResponder boxes;
    // Calls OkClick directly, as its return value reports the failed save.
    EXPECT_FALSE(dialog().OkClick());
    EXPECT_EQ(boxes.texts(),
        QStringList{u"Sie müssen eine Bezeichnung für den GV - Schlüssel "
                    "eingeben."_s});
    // The farm name was changed on another page and is valid, yet it must not be saved either: one
    // faulty page holds back the whole dialog.
    EXPECT_EQ(datenbankStand(), vorher);
    EXPECT_NE(dialog().result(), QDialog::Accepted);

    // Corrected, "Ok" goes through.
    gv.Werte->properties().item(0).setValue(u"Rind"_s);
    // The same dialog is used again, so the failed attempt must leave the inputs and the open
    // transaction usable.
    EXPECT_TRUE(ok());
    EXPECT_EQ(rows(u"SELECT BEZEICHNUNG FROM T_GV_SCHLUESSEL"_s), QStringList{u"Rind"_s});
    EXPECT_EQ(rows(u"SELECT WERT FROM T_EINSTELLUNGEN WHERE NAME = 'Betrieb-Name'"_s),
        QStringList{u"Neu"_s});
}

TEST_F(FGrundeinstellungenTest, DasHauptfensterOeffnetDenDialog)
{
    RegistriereEinstellungenOeffner();
    ASSERT_TRUE(DialogVorhanden(Dialog::Grundeinstellungen));
    // Queued first because ZeigeDialog blocks. The timer fires in the dialog's event loop, finds
    // it as the active modal widget and closes it.
    QTimer::singleShot(0, [] {
        auto *d = qobject_cast<TfrmGrundeinstellungen *>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        d->reject();
    });
    EXPECT_NE(ZeigeDialog(Dialog::Grundeinstellungen, nullptr), QDialog::Accepted);
}

} // namespace
