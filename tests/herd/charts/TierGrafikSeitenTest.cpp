// The animal window's milking/feeding page and calving-interval page with a cow of two
// lactations.
#include "herd/HerdSeitenFixture.h"

#include <herd/charts/FStammGrafikZwischen.h>
#include <herd/milking/FStammMelkenFutter.h>
#include <herd/charts/GrafikBild.h>
#include <herd/milking/MelkenFutterTier.h>
#include <herd/charts/ZwischenkalbezeitTier.h>

#include <db/DataSet.h>

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QToolButton>

namespace {

// Gives a cow two calvings and two days of milking, then runs two chart pages directly, without
// the animal window around them. Each test hands m_info to the page, sizes and shows it, and loads
// it with DoUpdatePage before reading controls, chart settings and the drawn picture. Key presses
// go straight to the page's ShortCut, and pictures are judged by counting pixels that differ from
// the background.
class TierGrafikSeiten : public HerdSeitenFixture
{
protected:
    void SetUp() override
    {
        HerdSeitenFixture::SetUp();
        kalbung("2022-03-01", 1);
        kalbung("2023-03-10", 2);
        melkung("2023-03-10", "12", "11");
        // One of the two milkings is missing here, so the day counts with 11.5 kg alone. Both days
        // lie in the second lactation, which began on 2023-03-10.
        melkung("2023-03-11", "NULL", "11.5");
        // Set by hand and must match the calvings entered above, as the pages get their animal
        // through m_info.
        m_info.AnzahlKalbungen = 2;
    }

    static QKeyEvent strg(Qt::Key key)
    {
        // Built directly in the caller's place, as an event is not meant to be copied.
        return QKeyEvent(QEvent::KeyPress, key, Qt::ControlModifier);
    }

    // Pixels of the picture that are not the background (aqua) nor the box colour.
    static int gezeichnet(const QImage &bild)
    {
        int n = 0;
        for (int y = 0; y < bild.height(); ++y) {
            for (int x = 0; x < bild.width(); ++x) {
                const QColor c = bild.pixelColor(x, y);
                // The comparison is exact and includes alpha: a blended edge pixel counts as
                // drawn, and the picture must be opaque for the background to match.
                n += c != QColor(0, 255, 255) && c != QColor(0, 234, 234) ? 1 : 0;
            }
        }
        return n;
    }
};

} // namespace

TEST_F(TierGrafikSeiten, TheMilkingPageShowsTheLastLactationAndItsTotalsAndSwitchesToColumns)
{
    TframeStammMelkenFutter seite;
    seite.SetAktTierInfo(&m_info);
    seite.resize(617, 525);
    seite.show();
    seite.DoUpdatePage(true);

    EXPECT_EQ(seite.GetPageTitle(), QStringLiteral("Melken/Fütterung"));
    EXPECT_TRUE(seite.Uebernehmen());
    ASSERT_EQ(seite.LaktAuswahl()->count(), 2);
    EXPECT_EQ(seite.LaktAuswahl()->currentText(), QStringLiteral("2. Lak"));
    EXPECT_EQ(seite.Grafik().Laktation(), 2);
    EXPECT_FALSE(seite.Grafik().Gesamt());
    // The totals: the second lactation holds 23 + 11.5 kg.
    db::DataSet &q = seite.QLakLeistung();
    ASSERT_EQ(q.rowCount(), 2);
    // 12 + 11 + 11.5 = 34.5 kg, which asInt rounds up to 35; cutting off the fraction would give
    // 34. Row 1 is the second lactation.
    EXPECT_EQ(db::Field(QString(), q.value(1, q.fieldIndex(QStringLiteral("MILCH")))).asInt(0), 35);
    EXPECT_GT(gezeichnet(seite.MLPGrafik()->Bild()), 100);

    // The first lactation chosen, then the totals: time window, lactation and the two daily
    // series do not apply there.
    seite.LaktAuswahl()->setCurrentIndex(0);
    seite.GrafikAktualisieren(false);
    EXPECT_EQ(seite.Grafik().Laktation(), 1);
    EXPECT_TRUE(seite.ShortCut(strg(Qt::Key_S)));
    // The shortcut must also move the button, so that control and chart show the same mode.
    EXPECT_TRUE(seite.MilchSummen()->isChecked());
    EXPECT_TRUE(seite.Grafik().Gesamt());
    EXPECT_FALSE(seite.Zeitraum()->isEnabled());
    EXPECT_FALSE(seite.LaktAuswahl()->isEnabled());
    EXPECT_FALSE(seite.SerienCheck(TMelkenFutterTier::sTageSchnitt)->isEnabled());
    EXPECT_FALSE(seite.SerienCheck(TMelkenFutterTier::sMorgenAbend)->isEnabled());
    EXPECT_TRUE(seite.SerienCheck(TMelkenFutterTier::sMilch)->isEnabled());

    // Back to the curves: the lactation chosen before is kept, also over a reload.
    EXPECT_TRUE(seite.ShortCut(strg(Qt::Key_K)));
    EXPECT_FALSE(seite.Grafik().Gesamt());
    EXPECT_TRUE(seite.Zeitraum()->isEnabled());
    EXPECT_EQ(seite.Grafik().Laktation(), 1);
    seite.DoUpdatePage(true);
    // A freshly loaded page starts on "2. Lak", so "1. Lak" here proves that the reload kept the
    // choice.
    EXPECT_EQ(seite.LaktAuswahl()->currentText(), QStringLiteral("1. Lak"));

    // The series and the time window follow their controls.
    seite.SerienCheck(TMelkenFutterTier::sAbruf)->setChecked(false);
    seite.Zeitraum()->setCurrentIndex(2);
    // One redraw picks up both changes, the series switched off and the time window.
    seite.GrafikAktualisieren(false);
    EXPECT_FALSE(seite.Grafik().SerieAn(TMelkenFutterTier::sAbruf));
    EXPECT_EQ(seite.Grafik().Zeitraum(), TLakZeitraum::z1Monat);
    // Without Ctrl the key is not a shortcut, and false tells the caller that the page did not use
    // it.
    EXPECT_FALSE(seite.ShortCut(QKeyEvent(QEvent::KeyPress, Qt::Key_S, Qt::NoModifier)));
}

TEST_F(TierGrafikSeiten, TheCalvingIntervalPageDrawsTheAnimalShownAndHandsOverAPicture)
{
    TframeStammGrafikZwischen seite;
    seite.SetAktTierInfo(&m_info);
    seite.resize(617, 525);
    seite.show();
    seite.DoUpdatePage(true);
    EXPECT_EQ(seite.GetPageTitle(), QStringLiteral("Zwischenkalbe- u. Tragzeit"));
    EXPECT_EQ(seite.Grafik().Tier(), kKuh);
    // Two calvings make one interval: 2022-03-01 to 2023-03-01 is 365 days, and 9 more reach
    // 2023-03-10.
    EXPECT_EQ(seite.Grafik().Werte().zwischenkalbezeiten, QList<int>{374});
    // The chart must fill exactly the picture it is drawn on.
    EXPECT_EQ(seite.Grafik().Groesse(), seite.ZwkZeit()->Bild().size());
    EXPECT_GT(gezeichnet(seite.ZwkZeit()->Bild()), 100);

    QImage bild(250, 150, QImage::Format_RGB32);
    // White is not a background colour of the chart, so an aqua pixel near the corner can only
    // come from the take-over.
    bild.fill(Qt::white);
    seite.GrafikUebernehmen(bild, QStringLiteral("DE 0100000001"));
    EXPECT_EQ(bild.pixelColor(1, 1), QColor(0, 255, 255)); // drawn: the aqua background
    EXPECT_EQ(seite.UebernahmeArt(), TTierstatistikArt::tsaZwischenkalbezeit);
}
