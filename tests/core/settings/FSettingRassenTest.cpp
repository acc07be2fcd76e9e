/*
 * Tests the breed page and the fertility page, which work on the same breeds within one dialog.
 * The breed page's dataset QRassen decides which breed is current, and the fertility page follows
 * it after UpdatePage. Adding and removing a breed switches VERWENDET in T_RASSEN, while the row
 * itself stays. The later tests insert cows with calvings and inseminations through kuh and check
 * the gestation length computed from them.
 */
#include "GrundeinstellungenDialogFixture.h"

#include <controls/DbFloat.h>
#include <controls/HVcxGrid.h>
#include <core/settings/FSettingRassen.h>
#include <db/DataSet.h>

#include <support/ScriptedResponder.h>

#include <QComboBox>
#include <QPushButton>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

class FSettingRassenTest : public GrundeinstellungenDialogFixture
{
protected:
    // A cow of the breed whose calving on kalbung follows inseminations the given days before.
    void kuh(int rasse, const QDate &kalbung, const QList<int> &tageVorher,
        const QString &geschlecht = u"W"_s)
    {
        // One number serves as the animal's ID and as its calving's ID. It goes up with each call,
        // so several cows can be made in one test.
        ++m_tier;
        exec({u"INSERT INTO T_STAMMDATEN (ID, NUMMER, NAME, GEBDAT, GESCHLECHT, STATUS, "
              "STATUSEXT, RASSE) VALUES (%1, 'DE %1', 'Kuh', DATE '2015-01-01', '%2', 'L', "
              "'N', %3)"_s.arg(m_tier)
                  .arg(geschlecht)
                  .arg(rasse),
            u"INSERT INTO T_KALBUNGEN (ID, TIER, DATUM, NR, GESCHLECHT) VALUES (%1, %1, "
            "DATE '%2', 1, 'W')"_s.arg(m_tier)
                .arg(kalbung.toString(Qt::ISODate))});
        // Dates count back from the calving: 280 days before 2023-06-01 gives 2022-08-25.
        // Inseminations have a counter of their own, as a cow may have several or none.
        for (const int tage : tageVorher)
            exec({u"INSERT INTO T_BESAMUNGEN (ID, TIER, DATUM, NR) VALUES (%1, %2, DATE '%3', 1)"_s
                      .arg(++m_besamung)
                      .arg(m_tier)
                      .arg(kalbung.addDays(-tage).toString(Qt::ISODate))});
    }

    // Neither counter is reset within a test. The loop over cases further down deletes animals
    // between rounds and still gets fresh IDs.
    int m_tier = 0;
    int m_besamung = 0;
};

// Returns the names as the grid shows them, in its order, so the checks also cover the sorting.
QStringList rassenImGrid(const THVDBcxGrid &grid)
{
    QStringList namen;
    for (int row = 0; row < grid.rowCount(); ++row)
        namen << grid.cellText(row, 0);
    return namen;
}

// Follows a breed through removal, being offered again and a new one being added, and checks that
// the table keeps its three rows throughout.
TEST_F(FSettingRassenTest, EntfernenUndHinzufuegenSchaltenNurVerwendet)
{
    auto &rassen = seite<TframeSettingRassen>(gkRassen);
    EXPECT_EQ(rassenImGrid(*rassen.Rassen()), QStringList({u"Braunvieh"_s, u"Fleckvieh"_s}));
    // Both pages are fetched at the start because the second one's combo box must follow changes
    // made on the first.
    auto &fruchtbarkeit = seite<TframeSettingFruchtbarkeit>(gkFruchtbarkeit);
    EXPECT_EQ(fruchtbarkeit.RassCombo->count(), 2);

    // Removing asks first (No focused) and keeps the row.
    rassen.QRassen()->locate(u"BEZEICHNUNG"_s, u"Fleckvieh"_s);
    {
        ScriptedResponder boxes;
        boxes.press(MsgDlgBtn::No);
        rassen.RasseEntfClick();
        // Stops here if no box came up, as front() below needs an entry.
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(boxes.texts().front(), u"Wollen Sie diese Rasse wirklich löschen?"_s);
        EXPECT_EQ(rassenImGrid(*rassen.Rassen()).size(), 2);
        boxes.press(MsgDlgBtn::Yes);
        rassen.RasseEntfClick();
    }
    EXPECT_EQ(rassenImGrid(*rassen.Rassen()), QStringList{u"Braunvieh"_s});
    EXPECT_EQ(fruchtbarkeit.RassCombo->count(), 1);

    // The removed breed is offered again in "Rasse hinzufügen".
    beimNaechstenDialog<TfrmRasse>([](TfrmRasse &d) {
        EXPECT_EQ(d.windowTitle(), u"Rasse hinzufügen"_s);
        QStringList namen;
        for (int row = 0; row < d.QRasse().rowCount(); ++row)
            namen << db::toVariant(d.QRasse().value(row, 0)).toString();
        // The dialog offers the breeds not in use: Jersey from the start, and Fleckvieh since its
        // removal above.
        EXPECT_EQ(namen, QStringList({u"Fleckvieh"_s, u"Jersey"_s}));
        d.QRasse().locate(u"BEZEICHNUNG"_s, u"Jersey"_s);
        d.OkClick();
    });
    // Opens the dialog, in which the function set up above runs. It has to be registered before
    // this call.
    rassen.RasseHinzuClick();
    EXPECT_EQ(rassenImGrid(*rassen.Rassen()), QStringList({u"Braunvieh"_s, u"Jersey"_s}));
    EXPECT_EQ(rassen.QRassen()->field(u"ID"_s).asInt(0), kJersey); // the new one is current

    ASSERT_TRUE(ok());
    // Fleckvieh (4) is merely switched to F and Jersey (9) to T. A deleted row would show as a
    // missing line.
    EXPECT_EQ(rows(u"SELECT ID, VERWENDET FROM T_RASSEN ORDER BY ID"_s),
        QStringList({u"4|F"_s, u"5|T"_s, u"9|T"_s}));
}

TEST_F(FSettingRassenTest, AbbrechenNachHinzufuegenLaesstDieRasseUnverwendet)
{
    // Accepts the dialog without choosing a row. Jersey is the one breed on offer here, because
    // the other two are in use.
    beimNaechstenDialog<TfrmRasse>([](TfrmRasse &d) { d.OkClick(); });
    seite<TframeSettingRassen>(gkRassen).RasseHinzuClick();
    abbrechen();
    EXPECT_EQ(rows(u"SELECT VERWENDET FROM T_RASSEN WHERE ID = 9"_s), QStringList{u"F"_s});
}

TEST_F(FSettingRassenTest, FruchtbarkeitsseiteBearbeitetDieGewaehlteRasse)
{
    // The breed is chosen on the breed page's dataset; UpdatePage makes the fertility page take it
    // over.
    auto &rassen = seite<TframeSettingRassen>(gkRassen);
    auto &fruchtbarkeit = seite<TframeSettingFruchtbarkeit>(gkFruchtbarkeit);
    rassen.QRassen()->locate(u"BEZEICHNUNG"_s, u"Fleckvieh"_s);
    fruchtbarkeit.UpdatePage();
    EXPECT_EQ(fruchtbarkeit.RassCombo->currentText(), u"Fleckvieh"_s);
    EXPECT_EQ(fruchtbarkeit.SollKalben->text(), u"289"_s);
    // Changes the edit field and nothing else. The value has to be carried into the breed's row
    // when another breed is selected or Ok is pressed.
    fruchtbarkeit.SollKalben->setValue(284);
    // Choosing another breed keeps the edit of the first one.
    fruchtbarkeit.RassComboSelect(fruchtbarkeit.RassCombo->findText(u"Braunvieh"_s));
    EXPECT_EQ(fruchtbarkeit.SollKalben->text(), u"290"_s);
    ASSERT_TRUE(ok());
    EXPECT_EQ(rows(u"SELECT ID, SOLL_KALBEN FROM T_RASSEN WHERE VERWENDET = 'T' ORDER BY ID"_s),
        QStringList({u"4|284"_s, u"5|290"_s}));
}

// A value typed for the current breed is stored, whatever is done on the breed page after it.
TEST_F(FSettingRassenTest, GetippterWertBleibtBeimHinzufuegenUndEntfernenEinerRasse)
{
    // The name appears in the trace when a case fails; the action is what happens on the breed
    // page after the typing.
    struct Fall
    {
        const char *name;
        std::function<void(TframeSettingRassen &)> aktion;
    };
    // The lambdas capture this because beimNaechstenDialog belongs to the fixture.
    const QList<Fall> faelle = {
        {"adding a breed",
            [this](TframeSettingRassen &rassen) {
                beimNaechstenDialog<TfrmRasse>([](TfrmRasse &d) {
                    d.QRasse().locate(u"BEZEICHNUNG"_s, u"Jersey"_s);
                    d.OkClick();
                });
                rassen.RasseHinzuClick();
            }},
        {"adding nothing",
            [this](TframeSettingRassen &rassen) {
                // Cancelling the breed dialog must not cost the typed value either.
                beimNaechstenDialog<TfrmRasse>([](TfrmRasse &d) { d.reject(); });
                rassen.RasseHinzuClick();
            }},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        auto &rassen = seite<TframeSettingRassen>(gkRassen);
        auto &fruchtbarkeit = seite<TframeSettingFruchtbarkeit>(gkFruchtbarkeit);
        rassen.QRassen()->locate(u"BEZEICHNUNG"_s, u"Braunvieh"_s);
        fruchtbarkeit.UpdatePage();
        fruchtbarkeit.SollKalben->setValue(277);
        // The 277 is still just in the edit field at this point. An action that moves or reloads
        // the dataset without taking it over first would lose it.
        f.aktion(rassen);
        ASSERT_TRUE(ok());
        EXPECT_EQ(rows(u"SELECT SOLL_KALBEN FROM T_RASSEN WHERE ID = 5"_s), QStringList{u"277"_s});
        // Ok has stored the changes for good, so the starting state is restored by hand. Jersey
        // must be unused again, or a later case could not find it in the dialog.
        exec({u"UPDATE T_RASSEN SET SOLL_KALBEN = 290 WHERE ID = 5"_s,
            u"UPDATE T_RASSEN SET VERWENDET = 'F' WHERE ID = 9"_s});
    }
}

TEST_F(FSettingRassenTest, BerechnenMitteltDieTragezeitenDerRasse)
{
    struct Fall
    {
        const char *name;
        QList<QList<int>> kuehe; // per cow: the inseminations' days before its calving
        int erwartet;
    };
    // Case one: (280 + 285) / 2 = 282.5 gives 283. Case two: both limits are exclusive; with them
    // the mean would be about 297 instead of 300. Case three: averaging 290 and 275 would give 283
    // instead of 290. Case four: nothing lies between the limits, so the stored 289 stays.
    const QList<Fall> faelle = {
        {"mean rounded half up", {{280}, {285}}, 283},
        {"270 and 320 are not counted", {{270}, {320}, {300}}, 300},
        {"the longest gestation of one calving counts once", {{290, 275}}, 290},
        {"nothing qualifies: unchanged", {{200}, {400}}, 289},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        // Removes the previous case's animals, whose calvings would otherwise enter the next mean.
        exec({u"DELETE FROM T_STAMMDATEN"_s});
        for (const QList<int> &tage : f.kuehe)
            kuh(kFleckvieh, QDate(2023, 6, 1), tage);
        // The 271 days lie within the limits on purpose. If this cow were counted, the first case
        // would give 279 instead of 283.
        kuh(kBraunvieh, QDate(2023, 6, 1), {271}); // another breed
        kuh(kFleckvieh, QDate(2023, 6, 1), {271}, u"M"_s); // not a cow
        auto &rassen = seite<TframeSettingRassen>(gkRassen);
        auto &fruchtbarkeit = seite<TframeSettingFruchtbarkeit>(gkFruchtbarkeit);
        rassen.QRassen()->locate(u"BEZEICHNUNG"_s, u"Fleckvieh"_s);
        fruchtbarkeit.BerechnenSollKalbenClick();
        // Read from the dataset, not from the edit field: the result must have reached the breed's
        // row.
        EXPECT_EQ(rassen.QRassen()->field(u"SOLL_KALBEN"_s).asInt(0), f.erwartet);
        // Drops the computed value, so that each case starts from 289 again.
        abbrechen();
    }
}

TEST_F(FSettingRassenTest, BerechnenZaehltNurKalbungenNachDemBeginnDesZeitraums)
{
    // Program date 2024-03-15: the last year starts on 2023-03-16.
    setzen([] { Einstellungen->SetZeitraumBerechnungen(zb1Jahr); });
    // If the start day counted, the mean would be (300 + 280) / 2 = 290 and not 280.
    kuh(kFleckvieh, QDate(2023, 3, 16), {300}); // on the start day: not after it
    kuh(kFleckvieh, QDate(2023, 3, 17), {280});
    auto &rassen = seite<TframeSettingRassen>(gkRassen);
    rassen.QRassen()->locate(u"BEZEICHNUNG"_s, u"Fleckvieh"_s);
    seite<TframeSettingFruchtbarkeit>(gkFruchtbarkeit).BerechnenSollKalbenClick();
    EXPECT_EQ(rassen.QRassen()->field(u"SOLL_KALBEN"_s).asInt(0), 280);
}

} // namespace
