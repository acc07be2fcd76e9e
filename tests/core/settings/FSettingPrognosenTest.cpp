/*
 * Tests two pages of the settings dialog: the one that edits the keys in T_GV_SCHLUESSEL and the
 * forecast page that picks one of them. The helpers insert keys, animals and inseminations by SQL,
 * and this has to happen before seite builds a page that reads them. Results are read from the
 * controls, from Einstellungen or from the table after ok(). The last test fills forecast fields
 * from averages over the inserted animals.
 */
#include "GrundeinstellungenDialogFixture.h"

#include <controls/HVPropGrid.h>
#include <core/settings/FSettingPrognosen.h>
#include <db/DataSet.h>

#include <support/ScriptedResponder.h>

#include <QCheckBox>
#include <QComboBox>

using namespace Qt::StringLiterals;

namespace {

class FSettingPrognosenTest : public GrundeinstellungenDialogFixture
{
protected:
    // "Amtlich" has the higher ID but comes first by name, so a list ordered by ID would be
    // noticed. "Bayern" names no factor and gets the column defaults.
    void zweiSchluessel()
    {
        exec({u"INSERT INTO T_GV_SCHLUESSEL (ID, BEZEICHNUNG) VALUES (11, 'Bayern')"_s,
            u"INSERT INTO T_GV_SCHLUESSEL (ID, BEZEICHNUNG, KALB6M) VALUES (12, 'Amtlich', 0.25)"_s});
    }
    // Item 0 is the key's name, the factors follow as text with a decimal comma.
    QStringList werte(TframeSettingGV &gv)
    {
        QStringList w;
        for (int i = 0; i < gv.Werte->properties().count(); ++i)
            w << gv.Werte->properties().item(i).value();
        return w;
    }
    // Without a sale date the invalid QDate becomes SQL NULL. The first arg fills %1 in both
    // places, the second call fills %2 to %5 in one pass, so an inserted text is not searched for
    // markers again.
    void tier(int id, const QString &geschlecht, const QString &status, const QDate &geboren,
        const QDate &verkauft = {})
    {
        exec({u"INSERT INTO T_STAMMDATEN (ID, NUMMER, GEBDAT, GESCHLECHT, STATUS, STATUSEXT, "
              "RASSE, VERKAUFT) VALUES (%1, 'DE %1', DATE '%2', '%3', '%4', 'N', 4, %5)"_s.arg(id)
                  .arg(geboren.toString(Qt::ISODate), geschlecht, status,
                      verkauft.isValid() ? u"DATE '"_s + verkauft.toString(Qt::ISODate) + u"'"_s
                                         : u"NULL"_s)});
    }
    // The date decides the result in these tests; NR is 1 for each row, also for a second
    // insemination of the same animal.
    void besamung(int id, int tier, const QDate &datum)
    {
        exec({u"INSERT INTO T_BESAMUNGEN (ID, TIER, DATUM, NR) VALUES (%1, %2, DATE '%3', 1)"_s
                  .arg(id)
                  .arg(tier)
                  .arg(datum.toString(Qt::ISODate))});
    }
};

// An empty key table must not block Ok. The combo box index is then -1, and -1 is also what the
// setting holds afterwards.
TEST_F(FSettingPrognosenTest, OhneSchluesselIstDieSeiteLeerUndOkGehtDurch)
{
    auto &gv = seite<TframeSettingGV>(gkGV);
    EXPECT_EQ(gv.GVSchluessel->count(), 0);
    EXPECT_EQ(gv.Werte->properties().count(), 0);
    EXPECT_EQ(seite<TframeSettingPrognosen>(gkPrognosen).GVPrognose->currentIndex(), -1);
    EXPECT_TRUE(ok());
    EXPECT_EQ(Einstellungen->GetValueInt(sTierbestandStatGVSchluessel), -1);
}

TEST_F(FSettingPrognosenTest, SchluesselAnlegenBearbeitenLoeschen)
{
    zweiSchluessel();
    auto &gv = seite<TframeSettingGV>(gkGV);
    EXPECT_EQ(gv.GVSchluessel->currentText(), u"Amtlich"_s); // ordered by name
    // Row 2 is KALB6M: the 0.25 inserted for "Amtlich" shows up there.
    EXPECT_EQ(werte(gv).mid(0, 3), QStringList({u"Amtlich"_s, u"1,00"_s, u"0,25"_s}));

    gv.GVHinzuClick();
    EXPECT_EQ(gv.GVSchluessel->currentText(), u"Neuer Eintrag 3"_s);
    // The name and twelve factors, in row order. A new factor or another default has to be entered
    // here.
    EXPECT_EQ(werte(gv),
        QStringList({u"Neuer Eintrag 3"_s, u"1,00"_s, u"0,30"_s, u"0,60"_s, u"0,60"_s, u"1,00"_s,
            u"0,60"_s, u"0,60"_s, u"0,60"_s, u"0,60"_s, u"1,00"_s, u"1,00"_s, u"1,00"_s}));
    foto(gkGV, u"GV-Schluessel"_s);
    // A factor is a number up to 2.5.
    const THVCellEditor editor = gv.Werte->cellEditor(2, 1);
    EXPECT_EQ(editor.type, THVEditType::etNumber);
    EXPECT_DOUBLE_EQ(editor.max, 2.5);

    // Values shown are kept when another key is chosen.
    gv.Werte->setCellText(2, 1, u"0,4"_s);
    // The grid is about to be refilled with the factors of "Bayern", so the 0,4 typed above must
    // be taken over first. The last check of this test finds it as 0,40.
    gv.GVSchluesselSelect(gv.GVSchluessel->findText(u"Bayern"_s));
    EXPECT_EQ(werte(gv).front(), u"Bayern"_s);

    ScriptedResponder boxes;
    boxes.press(MsgDlgBtn::Yes);
    // Deletes the key now shown, "Bayern". The other two must come through unharmed.
    gv.GVLoschenClick();
    EXPECT_EQ(boxes.texts(), QStringList{u"Wollen Sie diesen GV - Schlüssel wirklich löschen?"_s});
    ASSERT_TRUE(ok());
    EXPECT_EQ(rows(u"SELECT BEZEICHNUNG, KALB6M FROM T_GV_SCHLUESSEL ORDER BY BEZEICHNUNG"_s),
        QStringList({u"Amtlich|0,25"_s, u"Neuer Eintrag 3|0,40"_s}));
}

// Another seat changes a factor of the key shown here while the farmer changes another one:
// the save keeps both, the page then shows the other seat's factor, and a further save (the
// dialog's Ok) does not put the value read before back.
TEST_F(FSettingPrognosenTest, EinAndererArbeitsplatzBehaeltSeinenFaktor)
{
    zweiSchluessel();
    auto &gv = seite<TframeSettingGV>(gkGV);
    ASSERT_EQ(gv.GVSchluessel->currentText(), u"Amtlich"_s);
    // Plays the other seat: the row changes in the database after the page has read it.
    exec({u"UPDATE T_GV_SCHLUESSEL SET M6M1J = 0.7 WHERE ID = 12"_s});
    gv.Werte->setCellText(2, 1, u"0,4"_s);
    // Writing back the whole row as it was read would undo the 0.7. The grid is then expected to
    // show both changes, row 2 with 0,40 and row 3 with 0,70.
    gv.SchluesselSpeichern();
    EXPECT_EQ(werte(gv).mid(2, 2), QStringList({u"0,40"_s, u"0,70"_s}));
    // Saves a second time. This would put back the old M6M1J if the page still compared with the
    // values from its first read.
    ASSERT_TRUE(ok());
    EXPECT_EQ(rows(u"SELECT KALB6M, M6M1J FROM T_GV_SCHLUESSEL WHERE ID = 12"_s),
        QStringList{u"0,40|0,70"_s});
}

TEST_F(FSettingPrognosenTest, PrognoseseiteWaehltDenGespeichertenSchluessel)
{
    zweiSchluessel();
    struct Fall
    {
        int gespeichert;
        QString gezeigt;
    };
    // Key 11 exists and is shown. Key 99 does not, so the page falls back to the first one by
    // name, "Amtlich".
    for (const Fall &f : {Fall{11, u"Bayern"_s}, Fall{99, u"Amtlich"_s}}) {
        Einstellungen->SetValueInt(sTierbestandStatGVSchluessel, f.gespeichert);
        auto &p = seite<TframeSettingPrognosen>(gkPrognosen);
        EXPECT_EQ(p.GVPrognose->currentText(), f.gezeigt) << f.gespeichert;
        // Ends the dialog, so that the next round builds its page from the newly set value.
        abbrechen();
    }
    auto &p = seite<TframeSettingPrognosen>(gkPrognosen);
    p.GVPrognose->setCurrentIndex(p.GVPrognose->findText(u"Bayern"_s));
    p.Kuhzahl->setText(u"55"_s);
    p.GVAnzeigen->setChecked(false);
    ASSERT_TRUE(ok());
    // The setting holds the key's ID 11, not its position in the combo box, which changes as keys
    // are added or renamed.
    EXPECT_EQ(Einstellungen->GetValueInt(sTierbestandStatGVSchluessel), 11);
    EXPECT_EQ(Einstellungen->GetValueInt(sPrognoseMaxKuhzahl), 55);
    EXPECT_FALSE(Einstellungen->GetValueBool(sTierbestandStatGVLinie));
}

TEST_F(FSettingPrognosenTest, BerechnenAusDenEigenenDaten)
{
    // Young stock first inseminated at 450 and 451 days: 451 (450.5 rounded up).
    tier(1, u"W"_s, u"B"_s, QDate(2020, 1, 1));
    tier(2, u"W"_s, u"B"_s, QDate(2020, 1, 1));
    besamung(1, 1, QDate(2020, 1, 1).addDays(450));
    // A second insemination of animal 1, which must not count. With it the mean would be (450 +
    // 480 + 451) / 3, about 460, instead of 451.
    besamung(2, 1, QDate(2020, 1, 1).addDays(480));
    besamung(3, 2, QDate(2020, 1, 1).addDays(451));
    // Male calves sold after 60 and 64 days.
    tier(3, u"M"_s, u"J"_s, QDate(2021, 1, 1), QDate(2021, 1, 1).addDays(60));
    tier(4, u"M"_s, u"J"_s, QDate(2021, 1, 1), QDate(2021, 1, 1).addDays(64));
    // Has no sale date and so no age at sale; the mean stays (60 + 64) / 2 = 62.
    tier(5, u"M"_s, u"J"_s, QDate(2021, 1, 1)); // not sold

    auto &p = seite<TframeSettingPrognosen>(gkPrognosen);
    p.BerechnenKalberBesamenClick();
    EXPECT_EQ(p.BesamenMit->text(), u"451"_s);
    p.BerechnenMVerkaufenClick();
    EXPECT_EQ(p.m_verkaufen->text(), u"62"_s);
    // Nothing to compute from: the values stay.
    const QString vorher = p.MasttierVerk->text();
    // The old text was read beforehand, so this check does not depend on the field's default.
    p.BerechnenMastverkaufenClick();
    EXPECT_EQ(p.MasttierVerk->text(), vorher);
    // No calving was inserted, so there is no interval from calving to insemination to average.
    p.BerechnenKuheBesamenClick();
    EXPECT_EQ(p.KuheBesamen->text(), u"42"_s);
}

} // namespace
