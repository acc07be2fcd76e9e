// The lists of the milking day maximised in the main window's area, as a farmer opens them one
// after the other ("Melken", then "Milchanlieferung", then "Füttern"), at every window width
// around the width where their columns just fit.
#include "support/SpaltenBreiten.h"
#include "herd/HerdSeitenFixture.h"

#include <controls/HVcxGrid.h>
#include <core/mainwindow/Openers.h>
#include <herd/HerdOeffner.h>
#include <herd/feeding/FFutter.h>
#include <herd/milking/FMelken.h>
#include <herd/milking/FMelkenMilchanlieferung.h>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

class SpaltenBreitenTest : public HerdSeitenFixture
{
protected:
    // Twenty cows milked and fed on every day of March 2024 up to the program date.
    void SetUp() override
    {
        HerdSeitenFixture::SetUp();
        QStringList sql;
        for (int id = 2; id <= 20; ++id) {
            sql << u"INSERT INTO T_STAMMDATEN (ID, NUMMER, KNR, NAME, GEBDAT, GESCHLECHT, STATUS, "
                   "STATUSEXT, RASSE) VALUES (%1, 'DE 01000000%2', %1, 'Kuh %1', '2019-01-01', "
                   "'W', 'L', 'N', 1)"_s.arg(id)
                       .arg(id, 2, 10, QLatin1Char('0'));
        }
        for (int id = 1; id <= 20; ++id) {
            sql << u"INSERT INTO T_KALBUNGEN (TIER, DATUM, NR, GESCHLECHT) VALUES (%1, "
                   "'2024-01-01', 1, 'W')"_s.arg(id);
            for (int tag = 1; tag <= 15; ++tag) {
                sql << u"INSERT INTO T_MELKEN (TIER, DATUM, MENGE1, MENGE2) VALUES (%1, "
                       "'2024-03-%2', 12.5, 11.25)"_s.arg(id)
                           .arg(tag, 2, 10, QLatin1Char('0'));
            }
            sql << u"INSERT INTO T_FUTTERABRUF (TIER, DATUM, SORTE1, RATION1) VALUES (%1, "
                   "'2024-03-15', 2.5, 3)"_s.arg(id);
        }
        exec(sql);
        m_alt = Oeffner();
        RegistriereHerdOeffner();
    }
    void TearDown() override
    {
        Oeffner() = m_alt;
        HerdSeitenFixture::TearDown();
    }
    TOeffner m_alt;
};

} // namespace

TEST_F(SpaltenBreitenTest, DieListenDesMelktagsKommenBeiJederBreiteZurRuhe)
{
    QMdiArea bereich;
    bereich.resize(1200, 700);
    bereich.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bereich));
    struct Fenster
    {
        const char *name;
        std::function<void()> oeffne;
    };
    const Fenster fenster[] = {
        {"Melken", [&] { ZeigeMelken(&bereich, {}); }},
        {"Milchanlieferung", [&] { Oeffner().ZeigeMelkenMilchanlieferung(&bereich, {}); }},
        {"Füttern", [&] { ZeigeFutter(&bereich, {}); }},
    };
    for (const Fenster &f : fenster) {
        SCOPED_TRACE(f.name);
        f.oeffne();
        QMdiSubWindow *sub = bereich.subWindowList().last();
        ASSERT_TRUE(sub->isMaximized());
        const THVDBcxGrid *g = sub->widget()->findChild<THVDBcxGrid *>();
        ASSERT_TRUE(g);
        EXPECT_EQ(spaltenbreiten::sweepUmPassend(bereich, *g, {300, 480, 700}), QString());
    }
}
