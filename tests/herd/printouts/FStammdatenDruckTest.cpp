// The animal window's print command: saved first, the boxes of the dialog by the animal and
// the page in front, the chosen printouts shown; disabled for a new animal.
#include "herd/TierFensterFixture.h"

#include <herd/printouts/FStammdatenDrucken.h>
#include <herd/printouts/StammdatenDruck.h>
#include <print/Druck.h>
#include <print/Preview.h>

#include <QCheckBox>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Runs the animal window's print command with the selection dialog and the preview replaced by
// lambdas in StammdatenDruckDienste. The dialog lambda notes which boxes are ticked or disabled
// and answers for the user; the preview lambda receives the print job if one results. These
// services are shared beyond a single test, so SetUp keeps a copy and TearDown puts it back.
class FStammdatenDruckTest : public TierFensterFixture
{
protected:
    void SetUp() override
    {
        TierFensterFixture::SetUp();
        m_alt = StammdatenDruckDienste();
    }
    void TearDown() override
    {
        // The lambdas hold references to local variables of the test that has just ended, so they
        // must not stay installed for the next one.
        StammdatenDruckDienste() = m_alt;
        TierFensterFixture::TearDown();
    }
    TStammdatenDruckDienste m_alt;
};

TEST_F(FStammdatenDruckTest, DruckenSpeichertWaehltUndDruckt)
{
    tier(1, u"W"_s, u"L"_s, 7);
    // The stored picture is what lets the Bild box be offered; the second test has none and finds
    // it disabled.
    exec({u"INSERT INTO T_TIER_BILD (TIER, BILD) VALUES (1, 'x')"_s});
    zaehler = {{1, {1, 0}}};
    TfrmStammdaten &f = protokollFenster();
    f.Init(1, saEdit, QString());
    auto *drucken = qobject_cast<QPushButton *>(f.Knopf(u"Drucken"_s));
    ASSERT_TRUE(drucken);
    EXPECT_TRUE(drucken->isEnabled());
    f.SetAktSeite(TSeite::ssBild);
    // Drops what opening the window logged, so that the first entry read below belongs to the
    // print command.
    log.clear();

    QStringList angehakt, aus, titel;
    StammdatenDruckDienste().zeigeDialog = [&](TfrmStammdatenDrucken &dialog) {
        for (QCheckBox *b : dialog.findChildren<QCheckBox *>()) {
            if (b->isChecked())
                angehakt << b->objectName();
            if (!b->isEnabled())
                aus << b->objectName();
        }
        // The choice is switched away from the preset box, so the single title at the end shows
        // that the answer counts and not the preset.
        dialog.Bild->setChecked(false);
        dialog.Stammdaten->setChecked(true);
        return int(QDialog::Accepted);
    };
    StammdatenDruckDienste().vorschau = [&](TDruck &job) {
        job.PreviewPrint();
        titel << job.Preview().Title();
    };
    drucken->click();
    EXPECT_EQ(protokoll().value(0), u"S7.TestDaten"_s) << "the page is saved first";
    EXPECT_EQ(angehakt, QStringList{u"Bild"_s});
    // The recording pages print no chart.
    EXPECT_EQ(aus,
        QStringList({u"MilchFutter"_s, u"Laktationsgrafik"_s, u"Besamungsindex"_s,
            u"Zwischenkalbezeit"_s}));
    EXPECT_EQ(titel, QStringList{u"HV Bovaro - Stammdaten-Blatt"_s});

    // A new animal cannot be printed.
    f.Init(0, saNeu, QString());
    EXPECT_FALSE(drucken->isEnabled());
}

// A young animal without picture or calving: MLPDaten and Bild join the four boxes already
// disabled in the first test, and Stammdaten stays ticked.
TEST_F(FStammdatenDruckTest, OhneBildUndOhneKalbungNurDieBlaetter)
{
    tier(2, u"W"_s, u"J"_s);
    TfrmStammdaten &f = protokollFenster();
    f.Init(2, saEdit, QString());
    QStringList aus;
    int gezeigt = 0;
    StammdatenDruckDienste().zeigeDialog = [&](TfrmStammdatenDrucken &dialog) {
        ++gezeigt;
        for (QCheckBox *b : dialog.findChildren<QCheckBox *>()) {
            if (!b->isEnabled())
                aus << b->objectName();
        }
        EXPECT_TRUE(dialog.Stammdaten->isChecked());
        return int(QDialog::Rejected);
    };
    // The dialog is cancelled, so reaching the preview at all is a failure.
    StammdatenDruckDienste().vorschau = [](TDruck &) { ADD_FAILURE() << "nothing is printed"; };
    f.DruckenClick();
    EXPECT_EQ(gezeigt, 1);
    EXPECT_EQ(aus,
        QStringList({u"MLPDaten"_s, u"Bild"_s, u"MilchFutter"_s, u"Laktationsgrafik"_s,
            u"Besamungsindex"_s, u"Zwischenkalbezeit"_s}));
}

} // namespace
