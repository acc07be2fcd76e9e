// Every grid of the herd's windows keeps its titles, dates and ear tags whole in its own column
// widths, measured with the fonts the grid draws with: the windows of the menus (each dialog the
// openers make, the lists of the milking day) and the dialogs they open in turn.
#include "herd/HerdSeitenFixture.h"

#include <controls/HVcxGrid.h>
#include <core/mainwindow/Openers.h>
#include <herd/HerdOeffner.h>
#include <herd/bulls/FPortionWahl.h>
#include <herd/milking/FMelkenPlatzKorrektur.h>
#include <herd/reproduction/FBesamungWahl.h>
#include <herd/reproduction/FBesamungen.h>
#include <herd/reproduction/FKalbWaehlen.h>
#include <herd/reproduction/FKalbungEdit.h>
#include <herd/selection/FStierWahl.h>
#include <herd/selection/FTierWahl.h>
#include <herd/treatments/FBehandlungEdit.h>
#include <herd/treatments/FGruppenbehandlung.h>
#include <support/SpaltenRegel.h>

#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

class SpaltenRegelTest : public HerdSeitenFixture
{
protected:
    void SetUp() override
    {
        HerdSeitenFixture::SetUp();
        m_alt = Oeffner();
        RegistriereHerdOeffner();
    }
    void TearDown() override
    {
        Oeffner() = m_alt;
        HerdSeitenFixture::TearDown();
    }

    // The findings of every grid of the window, named by window and grid.
    static QStringList pruefe(const QWidget &fenster, int &grids)
    {
        QStringList fehler;
        for (const THVDBcxGrid *g : fenster.findChildren<THVDBcxGrid *>()) {
            ++grids;
            for (const QString &f : spaltenregel::geschnitten(*g))
                fehler << QString::fromLatin1(fenster.metaObject()->className()) + u' '
                        + g->objectName() + u": "_s + f;
        }
        return fehler;
    }

    TOeffner m_alt;
};

} // namespace

TEST_F(SpaltenRegelTest, JedesGridDerHerdenfensterHaeltTitelDatumUndOhrmarke)
{
    QStringList fehler;
    int grids = 0;

    // The dialogs of the menus, as the openers make them.
    for (const auto &[art, fabrik] : Oeffner().dialoge) {
        SCOPED_TRACE(int(art));
        std::unique_ptr<QDialog> dialog = fabrik(nullptr);
        ASSERT_TRUE(dialog);
        fehler << pruefe(*dialog, grids);
    }

    // The lists of the milking day in the main window's area.
    {
        QMdiArea bereich;
        bereich.resize(1200, 700);
        const std::function<void()> listen[] = {
            [&] { Oeffner().ZeigeMelken(&bereich, {}); },
            [&] { Oeffner().ZeigeFutter(&bereich, {}); },
            [&] { Oeffner().ZeigeMelkenMilchanlieferung(&bereich, {}); },
            [&] { Oeffner().ZeigeMelkarbeit(&bereich, {}); },
        };
        for (const auto &oeffne : listen) {
            oeffne();
            ASSERT_FALSE(bereich.subWindowList().isEmpty());
            fehler << pruefe(*bereich.subWindowList().last()->widget(), grids);
        }
    }

    // The dialogs these windows and the animal window open.
    const std::function<std::unique_ptr<QDialog>()> dialoge[] = {
        [] { return std::make_unique<TfrmTierWahl>(); },
        [] { return std::make_unique<TfrmStierWahl>(); },
        [] { return std::make_unique<TfrmBesamungen>(); },
        [] { return std::make_unique<TfrmBesamungWahl>(); },
        [] { return std::make_unique<TfrmPortionWahl>(); },
        [] { return std::make_unique<TfrmKalbungEdit>(); },
        [] { return std::make_unique<TfrmKalbWaehlen>(); },
        [] { return std::make_unique<TfrmMelkenPlatzKorrektur>(); },
        [] { return std::make_unique<TfrmBehandlungEdit>(); },
        [] { return std::make_unique<TfrmGruppenbehandlung>(); },
    };
    for (const auto &mache : dialoge) {
        const std::unique_ptr<QDialog> dialog = mache();
        fehler << pruefe(*dialog, grids);
    }

    EXPECT_EQ(fehler, QStringList());
    EXPECT_GE(grids, 20);
}
