/*
 * Tests the settings pages for the farm, its groups and its sites, together with the dialogs that
 * edit a group or a site. Groups and sites depend on each other: a new site takes the group
 * current on the group page, a used group cannot be deleted, and a site shows its group's name and
 * number. Each sub-dialog is handled by a callback queued before the click that opens it. The
 * pages work in the dialog's transaction, so rows() sees their changes only after "Ok", while
 * Daten() shows them at once.
 */
#include "GrundeinstellungenDialogFixture.h"

#include <controls/DBHVBaseEdit.h>
#include <controls/DBTools.h>
#include <controls/DBVoCheckbox.h>
#include <controls/HVcxGrid.h>
#include <controls/SilentAbort.h>
#include <core/settings/FBetriebsgruppe.h>
#include <core/settings/FBetriebsstaette.h>
#include <core/settings/FSettingBetrieb.h>
#include <db/DataSet.h>

#include <support/ScriptedResponder.h>
#include <support/SpaltenRegel.h>

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class FSettingBetriebTest : public GrundeinstellungenDialogFixture
{
protected:
    // Puts two groups straight into the database. It is called before the pages are fetched, so
    // that they load these rows. The tests rely on the fixed IDs 1 and 2; the second group has no
    // number on purpose.
    void zweiGruppen()
    {
        exec({u"INSERT INTO T_BETRIEBSGRUPPEN (ID, BEZEICHNUNG, NUMMER, GV) "
              "VALUES (1, 'Heimbetrieb', '276091234567', 'T')"_s,
            u"INSERT INTO T_BETRIEBSGRUPPEN (ID, BEZEICHNUNG, GV) VALUES (2, 'Pacht', 'F')"_s});
    }
};

TEST_F(FSettingBetriebTest, BetriebsseiteLiestUndSchreibtDieEinstellungen)
{
    struct Fall
    {
        int knr;
        QString anzeige;
        int gespeichert;
    };
    // The box offers lengths by example digits, "123" for 3 and "123456" for 6. A stored 4 has no
    // entry, is shown as "123" and is saved as 3.
    for (const Fall &f : {Fall{6, u"123456"_s, 6}, Fall{3, u"123"_s, 3}, Fall{4, u"123"_s, 3}}) {
        SCOPED_TRACE(f.knr);
        setzen([&] { Einstellungen->SetKNRLaenge(f.knr); });
        // Fetched again in each round, because ok() has closed the dialog of the round before.
        auto &s = seite<TframeSettingBetrieb>(gkBetrieb);
        EXPECT_EQ(s.KNRAnzeige->currentText(), f.anzeige);
        ASSERT_TRUE(ok());
        EXPECT_EQ(Einstellungen->KNRLaenge(), f.gespeichert);
    }

    auto &s = seite<TframeSettingBetrieb>(gkBetrieb);
    EXPECT_EQ(s.BetriebFlache->text(), u"10,00"_s); // the default, with two decimals
    s.BetriebPLZ->setText(u"1234567"_s);
    // The field holds five characters; the rest of the seven is cut off.
    EXPECT_EQ(s.BetriebPLZ->text(), u"12345"_s);
    s.BetriebOrt->setText(u"Großweil"_s);
    s.BetriebFlache->setText(u"42,5"_s);
    s.Wahrung->setCurrentIndex(2);
    s.BerechZeit->setCurrentIndex(3);
    ASSERT_TRUE(ok());
    neuerStart();
    EXPECT_EQ(Einstellungen->GetValueString(sBetriebPLZ), u"12345"_s);
    EXPECT_EQ(Einstellungen->GetValueString(sBetriebOrt), u"Großweil"_s);
    // The comma typed above is the German decimal sign, so "42,5" must be stored as the number
    // 42.5.
    EXPECT_DOUBLE_EQ(Einstellungen->GetValueExtended(sBetriebFlaeche), 42.5);
    // The two combo boxes are stored by position: index 2 stands for ATS and index 3 for zb3Jahre.
    EXPECT_EQ(Einstellungen->Standardwaehrung(), Waehrung::ATS);
    EXPECT_EQ(Einstellungen->ZeitraumBerechnungen(), zb3Jahre);
}

TEST_F(FSettingBetriebTest, GruppenWerdenImDialogAngelegtBearbeitetUndGeloescht)
{
    auto &gruppen = seite<TframeSettingBetriebsgruppen>(gkBetriebsgruppen);
    EXPECT_EQ(gruppen.Daten()->rowCount(), 0);

    // "Bearbeiten" on an empty list makes a new group, counted in the livestock units.
    beimNaechstenDialog<TfrmBetriebsgruppe>([](TfrmBetriebsgruppe &d) {
        EXPECT_EQ(d.windowTitle(), u"Betriebsgruppe"_s);
        EXPECT_TRUE(d.GV()->isChecked());
        d.Daten().setValue(u"BEZEICHNUNG"_s, u"Heimbetrieb"_s);
        d.OkClick();
    });
    // There is no current row to edit here, so the call has to fall back to adding one.
    gruppen.BearbeitenClick();
    ASSERT_EQ(gruppen.Daten()->rowCount(), 1);
    EXPECT_EQ(gruppen.Daten()->field(u"BEZEICHNUNG"_s).asString(), u"Heimbetrieb"_s);
    EXPECT_TRUE(gruppen.Daten()->field(u"BNR"_s).isNull()); // no number: nothing shown
    EXPECT_EQ(gruppen.Grid()->cellText(0, 2), QString());

    // A name is required: the database's text, and the dialog stays open.
    beimNaechstenDialog<TfrmBetriebsgruppe>([](TfrmBetriebsgruppe &d) {
        // Lives inside the callback, so it catches just the boxes that this attempt to save brings
        // up.
        ScriptedResponder boxes;
        d.Daten().setNull(u"BEZEICHNUNG"_s);
        // A refused save can leave OkClick with SilentAbort once the message has been shown. It is
        // caught here so that the dialog's state can be checked afterwards.
        try {
            d.OkClick();
        } catch (const SilentAbort &) {
        }
        EXPECT_EQ(boxes.texts(),
            QStringList{u"Sie müssen eine Bezeichnung für die Betriebsgruppe eingeben."_s});
        EXPECT_NE(d.result(), QDialog::Accepted);
        d.reject();
    });
    gruppen.HinzuClick();
    // The row begun for the refused group must be gone after reject(), leaving the first group
    // alone.
    EXPECT_EQ(gruppen.Daten()->rowCount(), 1);

    // The group is used by a site: deleting it shows the constraint's text.
    beimNaechstenDialog<TfrmBetriebsstaette>([](TfrmBetriebsstaette &d) { d.OkClick(); });
    seite<TframeSettingBetriebsstaetten>(gkBetriebsstaetten).HinzuClick();
    {
        ScriptedResponder boxes;
        // Agrees to the question, so that the deletion really reaches the database and is refused
        // there. That makes two texts: the question, then the constraint's message.
        boxes.press(MsgDlgBtn::Yes);
        try {
            gruppen.EntfernenClick();
        } catch (const SilentAbort &) {
        }
        ASSERT_EQ(boxes.texts().size(), 2);
        EXPECT_EQ(boxes.texts().at(0), u"Wollen Sie diese Gruppe wirklich löschen?"_s);
        EXPECT_TRUE(boxes.texts().at(1).startsWith(u"Die Betriebsgruppe wird noch"_s));
    }
    // Nothing is committed before "Ok".
    EXPECT_TRUE(rows(u"SELECT ID FROM T_BETRIEBSGRUPPEN"_s).isEmpty());
}

TEST_F(FSettingBetriebTest, BetriebsstaettenUndIhrStandard)
{
    zweiGruppen();
    auto &gruppen = seite<TframeSettingBetriebsgruppen>(gkBetriebsgruppen);
    auto &staetten = seite<TframeSettingBetriebsstaetten>(gkBetriebsstaetten);

    // The first site of an empty table: "Stall", the standard site.
    LocateInteger(*gruppen.Daten(), u"ID"_s, 2);
    // Group 2 was made current just before, which is why the new site is expected to offer
    // "Pacht".
    beimNaechstenDialog<TfrmBetriebsstaette>([](TfrmBetriebsstaette &d) {
        EXPECT_EQ(d.Bezeichnung()->text(), u"Stall"_s);
        EXPECT_TRUE(d.Standard()->isChecked());
        EXPECT_EQ(d.Gruppen()->currentText(), u"Pacht"_s);
        d.OkClick();
    });
    staetten.HinzuClick();
    // Later sites: not standard, in the group current on the group page.
    LocateInteger(*gruppen.Daten(), u"ID"_s, 1);
    beimNaechstenDialog<TfrmBetriebsstaette>([](TfrmBetriebsstaette &d) {
        EXPECT_EQ(d.Bezeichnung()->text(), QString());
        EXPECT_FALSE(d.Standard()->isChecked());
        EXPECT_EQ(d.Gruppen()->currentText(), u"Heimbetrieb"_s);
        d.Daten().setValue(u"BEZEICHNUNG"_s, u"Jungvieh"_s);
        d.OkClick();
    });
    staetten.HinzuClick();
    ASSERT_TRUE(staetten.Daten()->locate(u"BEZEICHNUNG"_s, u"Jungvieh"_s));
    EXPECT_EQ(staetten.Daten()->field(u"GRP_BEZEICHNUNG"_s).asString(), u"Heimbetrieb"_s);
    // The site has no number of its own input; the one shown comes from its group "Heimbetrieb".
    EXPECT_FALSE(staetten.Daten()->field(u"BNR"_s).asString().isEmpty());

    // The standard site cannot be unmarked; marking another one moves the flag.
    staetten.Daten()->locate(u"BEZEICHNUNG"_s, u"Stall"_s);
    beimNaechstenDialog<TfrmBetriebsstaette>([](TfrmBetriebsstaette &d) {
        ScriptedResponder boxes;
        // The box is ticked for "Stall", so this click takes the mark away, which OkClick then has
        // to refuse and undo.
        d.Standard()->click();
        d.OkClick();
        EXPECT_EQ(boxes.texts(),
            QStringList{u"Damit diese Betriebsstätte nicht mehr als Standard\n"
                        "verwendet wird, müssen Sie eine andere Betriebsstätte\n"
                        "als Standard markieren."_s});
        EXPECT_TRUE(d.Standard()->isChecked());
        EXPECT_NE(d.result(), QDialog::Accepted);
        d.reject();
    });
    staetten.BearbeitenClick();
    staetten.Daten()->locate(u"BEZEICHNUNG"_s, u"Jungvieh"_s);
    beimNaechstenDialog<TfrmBetriebsstaette>([](TfrmBetriebsstaette &d) {
        d.Standard()->click();
        d.OkClick();
    });
    staetten.BearbeitenClick();
    ASSERT_TRUE(ok());
    // "Stall" lost the flag without being edited, since marking "Jungvieh" moved it. The groups 2
    // and 1 are those that were current when each site was added.
    EXPECT_EQ(rows(u"SELECT BEZEICHNUNG, STANDARD, GRUPPE FROM T_BETRIEBSSTAETTEN ORDER BY ID"_s),
        QStringList({u"Stall|F|2"_s, u"Jungvieh|T|1"_s}));

    // Deleting the standard site hands the flag on.
    auto &staetten2 = seite<TframeSettingBetriebsstaetten>(gkBetriebsstaetten);
    staetten2.Daten()->locate(u"BEZEICHNUNG"_s, u"Jungvieh"_s);
    ScriptedResponder boxes;
    boxes.press(MsgDlgBtn::Yes);
    staetten2.EntfernenClick();
    EXPECT_EQ(boxes.texts(), QStringList{u"Wollen Sie diese Betriebsstätte wirklich löschen?"_s});
    ASSERT_EQ(staetten2.Daten()->rowCount(), 1);
    // "Stall" is the site left over and must be the standard again, so that a table with sites has
    // one.
    EXPECT_EQ(staetten2.Daten()->field(u"STANDARD"_s).asString(), u"T"_s);
}

// The farm number goes into the animal-tracing reports: it is stored in one form however it
// was typed, or refused; the site page shows a renamed group at once.
TEST_F(FSettingBetriebTest, BetriebsnummerEinheitlichUndUmbenennungSofortSichtbar)
{
    zweiGruppen();
    exec({u"INSERT INTO T_BETRIEBSSTAETTEN (ID, BEZEICHNUNG, GRUPPE, STANDARD) "
          "VALUES (1, 'Stall', 1, 'T')"_s});
    struct Fall
    {
        QString getippt;
        QString gespeichert; // "": refused, the number stays
    };
    // Blanks are dropped before counting. "09 123 456 7890" has 12 digits and gets 276 in front,
    // while 15 digits stay as they are. The refused ones have 11 digits, 16 digits, and a letter O
    // in place of the last zero.
    const Fall faelle[] = {
        {u"09 123 456 7890"_s, u"276091234567890"_s},
        {u"276 09 123 456 7890"_s, u"276091234567890"_s},
        {u"276091234567890"_s, u"276091234567890"_s},
        {u" 091234567890"_s, u"276091234567890"_s},
        {u"09 123 456 789"_s, QString()},
        {u"2760912345678901"_s, QString()},
        {u"09 123 456 789O"_s, QString()},
    };
    auto &gruppen = seite<TframeSettingBetriebsgruppen>(gkBetriebsgruppen);
    const QString meldung = u"Die Betriebsnummer muß 12 Ziffern (ohne Länderkennung) oder "
                            "15 Ziffern (mit Länderkennung, z. B. 276) haben."_s;
    // Holds the number the group must currently have. It starts with the one from zweiGruppen and
    // moves on with each accepted input, so a refused input is checked against the last good one.
    QString vorher = u"276091234567"_s;
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.getippt.toStdString());
        ASSERT_TRUE(LocateInteger(*gruppen.Daten(), u"ID"_s, 1));
        QStringList texte;
        bool angenommen = false;
        // Captures by reference, which works because the callback runs inside BearbeitenClick
        // below, while these variables still exist.
        beimNaechstenDialog<TfrmBetriebsgruppe>([&](TfrmBetriebsgruppe &d) {
            ScriptedResponder boxes;
            d.Nummer()->selectAll();
            // Typed key by key, so the input passes through the field's own handling; the
            // selection made before lets it replace the old number.
            QTest::keyClicks(d.Nummer(), f.getippt);
            try {
                d.OkClick();
            } catch (const SilentAbort &) {
            }
            // Copied out, as the responder ends together with the callback.
            texte = boxes.texts();
            angenommen = d.result() == QDialog::Accepted;
            // A refused dialog is still open and must be closed here, otherwise BearbeitenClick
            // would not return.
            if (!angenommen)
                d.reject();
        });
        gruppen.BearbeitenClick();
        EXPECT_EQ(angenommen, !f.gespeichert.isEmpty());
        EXPECT_EQ(texte, f.gespeichert.isEmpty() ? QStringList{meldung} : QStringList{});
        // Read in the dialog's transaction: nothing is committed before "Ok".
        ASSERT_TRUE(LocateInteger(*gruppen.Daten(), u"ID"_s, 1));
        if (!f.gespeichert.isEmpty())
            vorher = f.gespeichert;
        EXPECT_EQ(gruppen.Daten()->field(u"NUMMER"_s).asString(), vorher);
    }

    // Renamed on the group page, shown so on the site page.
    dialog().show();
    // The site page is shown once with the old name before the renaming. Otherwise its first
    // loading could bring the new name and the test would not prove a refresh.
    dialog().ZeigeKategorie(gkBetriebsstaetten);
    dialog().ZeigeKategorie(gkBetriebsgruppen);
    ASSERT_TRUE(LocateInteger(*gruppen.Daten(), u"ID"_s, 1));
    beimNaechstenDialog<TfrmBetriebsgruppe>([](TfrmBetriebsgruppe &d) {
        d.Bezeichnung()->selectAll();
        QTest::keyClicks(d.Bezeichnung(), u"Hof Neu"_s);
        d.OkClick();
    });
    gruppen.BearbeitenClick();
    dialog().ZeigeKategorie(gkBetriebsstaetten);
    auto &staetten = seite<TframeSettingBetriebsstaetten>(gkBetriebsstaetten);
    ASSERT_TRUE(staetten.Daten()->locate(u"BEZEICHNUNG"_s, u"Stall"_s));
    EXPECT_EQ(staetten.Daten()->field(u"GRP_BEZEICHNUNG"_s).asString(), u"Hof Neu"_s);
    // Stored without blanks but shown in groups: 276091234567890 becomes "276 09 123 456 7890".
    EXPECT_EQ(staetten.Daten()->field(u"BNR"_s).asString(), u"276 09 123 456 7890"_s);
}

} // namespace

// The farm groups' and farm sites' grids hold their titles and farm numbers in their own widths.
TEST_F(FSettingBetriebTest, DieGridsHaltenIhreTitel)
{
    QList<THVDBcxGrid *> grids;
    grids << seite<TframeSettingBetriebsgruppen>(gkBetriebsgruppen).findChildren<THVDBcxGrid *>();
    grids << seite<TframeSettingBetriebsstaetten>(gkBetriebsstaetten).findChildren<THVDBcxGrid *>();
    // One grid is expected on each page; the check keeps the loop below from passing over an empty
    // list.
    ASSERT_EQ(grids.size(), 2);
    for (const THVDBcxGrid *g : grids)
        EXPECT_EQ(spaltenregel::geschnitten(*g), QStringList());
}
