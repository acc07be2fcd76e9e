// The farmer's path to the chart pages of the animal window and the take-over of their charts
// into the animal statistics window. With HV_BOVARO_BILDSCHIRMFOTO set the steps are saved as
// pictures there.
#include "herd/TierFensterFixture.h"

#include <herd/charts/FStammGrafikMLP.h>
#include <herd/charts/FTierstatistik.h>
#include <herd/charts/LaktationsgrafikTier.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Seeds animal 1 with inseminations, two calvings and ten test days, opens the animal window on it
// and walks its pages as the farmer would. The take-over button is pressed on the lactation page
// and on the insemination index page, and the separate statistics window is then asked which
// charts it holds and in which order. The data must be in the database before the window is
// initialised, and the button is looked up once and watched as the pages change.
class TierGrafikFensterTest : public TierFensterFixture
{
protected:
    static void foto(QWidget &w, const QString &name)
    {
        // An unset and an empty variable both skip the picture. The folder must already exist,
        // since save() does not create it, and its result is not checked.
        if (const QString ordner = qEnvironmentVariable("HV_BOVARO_BILDSCHIRMFOTO");
            !ordner.isEmpty()) {
            w.grab().save(QDir(ordner).filePath(name));
        }
    }

    // Searches by the visible caption, so a renamed button yields nullptr; callers must assert
    // before using the result.
    static QPushButton *uebernehmenKnopf(QWidget &w)
    {
        for (QPushButton *b : w.findChildren<QPushButton *>())
            if (b->text() == u"Übernehmen"_s)
                return b;
        return nullptr;
    }
};

TEST_F(TierGrafikFensterTest, UebernehmenBringtDieGrafikenInDieTierstatistik)
{
    tier(1, u"W"_s, u"L"_s, 7);
    // The insemination of 2023-03-20 follows the first calving, and the dry-off 2023-11-10 on the
    // second calving's row closes the first lactation. These two give the markers counted further
    // down; the 2022 inseminations lie before that lactation.
    QStringList sql{u"INSERT INTO T_BESAMUNGEN (TIER, DATUM, NR, STIER, NUMMER) VALUES "
                    u"(1, '2022-04-01', 1, 'Alf', 'HB 1')"_s,
        u"INSERT INTO T_BESAMUNGEN (TIER, DATUM, NR, STIER, NUMMER) VALUES "
        u"(1, '2022-04-22', 2, 'Alf', 'HB 1')"_s,
        u"INSERT INTO T_KALBUNGEN (TIER, DATUM, NR, GESCHLECHT) VALUES "
        u"(1, '2023-01-01', 1, 'W')"_s,
        u"INSERT INTO T_BESAMUNGEN (TIER, DATUM, NR, STIER, NUMMER) VALUES "
        u"(1, '2023-03-20', 1, 'Bodo', 'HB 2')"_s,
        // The calving stores the dry-off before it.
        u"INSERT INTO T_KALBUNGEN (TIER, DATUM, NR, GESCHLECHT, TROCKEN) VALUES "
        u"(1, '2024-01-05', 2, 'M', '2023-11-10')"_s};
    const int milch[] = {31, 38, 36, 33, 30, 27, 25, 22, 19, 16};
    // The test days run every 32 days from 2023-01-12 to 2023-10-27 (9 * 32 = 288 days later), so
    // all fall between the first calving and the dry-off. Only the last one carries lactation
    // yields.
    for (int i = 0; i < 10; ++i) {
        const QDate d = QDate(2023, 1, 12).addDays(i * 32);
        sql << u"INSERT INTO T_PROBEMELKEN (ID, NUMMER, DATUM) VALUES (%1, %1, '%2')"_s.arg(i + 1)
                   .arg(d.toString(Qt::ISODate))
            << u"INSERT INTO T_PROBEMELKEN_WERTE (TIER, PROBEMELKEN, TYP, MILCH, FETT, EIWEIS, "
               u"ZELLZAHL, HARNSTOFF, LACTOSE, TROCKENMASSE, LMILCH, LFETT, LEIWEIS) VALUES "
               u"(1, %1, '1N', %2, %3, %4, %5, %6, 4.8, 12.6, %7, %8, %9)"_s.arg(i + 1)
                   .arg(milch[i])
                   .arg(3.9 + i * 0.05)
                   .arg(3.3 + i * 0.04)
                   .arg(120 + i * 15)
                   .arg(230 + i * 5)
                   .arg(i == 9 ? 8900 : 0)
                   .arg(i == 9 ? 4.18 : 0)
                   .arg(i == 9 ? 3.48 : 0);
    }
    exec(sql);

    m_fenster = std::make_unique<TfrmStammdaten>(nullptr);
    TfrmStammdaten &f = *m_fenster;
    f.Init(1, saEdit, {});
    // Children of a hidden window report isVisible() as false, so the button checks below mean
    // something only once the window is shown.
    f.show();
    QApplication::setActiveWindow(&f);
    ASSERT_TRUE(f.SeiteWaehlbar(TSeite::ssLaktGrafik));
    ASSERT_TRUE(f.SeiteWaehlbar(TSeite::ssBesamungsindex));
    QPushButton *uebernehmen = uebernehmenKnopf(f);
    ASSERT_TRUE(uebernehmen);
    EXPECT_FALSE(uebernehmen->isVisible()); // the main page has no chart

    f.SetAktSeite(TSeite::ssLaktGrafik);
    EXPECT_TRUE(uebernehmen->isVisible());
    EXPECT_TRUE(f.windowTitle().endsWith(u"Laktationsgrafik"_s));
    auto *laktation = qobject_cast<TframeStammGrafikMLP *>(f.Seite(TSeite::ssLaktGrafik));
    ASSERT_TRUE(laktation);
    ASSERT_EQ(laktation->LaktAuswahl()->count(), 2);
    laktation->LaktAuswahl()->setCurrentIndex(0); // the finished lactation
    laktation->GrafikAktualisieren(false);
    // Markers of the lactation: the dry-off and the insemination after the calving.
    EXPECT_EQ(laktation->Grafik().TerminAnzahl(), 2);
    foto(f, u"Tieransicht-Laktationsgrafik.png"_s);
    uebernehmen->click();

    f.SetAktSeite(TSeite::ssBesamungsindex);
    foto(f, u"Tieransicht-Besamungsindex.png"_s);
    uebernehmen->click();
    // Three clicks therefore leave two pictures, as a picture is identified by animal and kind of
    // chart.
    uebernehmen->click(); // the same chart again: redrawn, not added

    QPointer<TfrmTierstatistik> fenster = ZeigeTierstatistik();
    ASSERT_EQ(fenster->Anzahl(), 2);
    EXPECT_EQ(fenster->Grafik(0).Tier(), 1);
    EXPECT_EQ(fenster->Grafik(0).Art(), TTierstatistikArt::tsaLaktation);
    EXPECT_EQ(fenster->Grafik(1).Art(), TTierstatistikArt::tsaBesamungsindex);
    fenster->resize(800, 360);
    foto(*fenster, u"Tierstatistik.png"_s);

    f.SetAktSeite(TSeite::ssMLP);
    EXPECT_FALSE(uebernehmen->isVisible());
    // The statistics window is shared by the whole run and is not owned by the fixture. Left open,
    // it would hand its two pictures to a later test in the same process.
    delete fenster.data();
}

} // namespace
