/*
 * Shows one chart of the current animal that fills the whole page, with no choices to make.
 * UpdatePage fits the chart to the picture and draws it, and a size change of the visible page
 * runs it again. Taking over and printing each create a chart of their own and need only the
 * animal, as there are no page settings to copy.
 */
#include "FStammGrafikUmrindern.h"

#include "BesamungsindexTier.h"
#include "herd/DialogHilfen.h"
#include "GrafikBild.h"

#include <controls/HVPanel.h>
#include <core/data/Datenmodul.h>

#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TframeStammGrafikUmrindern::TframeStammGrafikUmrindern(QWidget *parent)
    : TframeStammBase(parent)
{
    m_uebernehmen = true;
    auto *panel = new THVPanel(this);
    panel->setObjectName(u"Panel2"_s);
    m_bild = new TGrafikBild(panel);
    m_bild->setObjectName(u"BesHaufig"_s);
    auto *innen = new QVBoxLayout(panel);
    innen->setContentsMargins(0, 0, 0, 0);
    innen->addWidget(m_bild);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panel);
    // Created after the picture, since it draws on that picture's surface.
    m_grafik = TBesamungsindexTier::CreateStammdaten(m_bild->Zeichenflaeche(), DM->TAStammdaten());
    connect(m_bild, &TGrafikBild::groesseGeaendert, this, [this] {
        if (isVisible() && AktTierInfo())
            Sicher([this] { UpdatePage(); });
    });
}

// m_grafik is destroyed here, before the base destructor deletes the picture it draws on.
TframeStammGrafikUmrindern::~TframeStammGrafikUmrindern() = default;

void TframeStammGrafikUmrindern::UpdatePage()
{
    // The size is taken over before the chart reads it from the image; the final update() then
    // brings the finished image to the screen.
    m_bild->GroesseUebernehmen();
    m_grafik->SetGroesse(m_bild->Bild().size());
    m_grafik->BeginUpdate();
    m_grafik->Update();
    m_grafik->SetTier(AktTierInfo() ? AktTierInfo()->TierID : 0);
    m_grafik->EndUpdate();
    m_bild->update();
}

QString TframeStammGrafikUmrindern::GetPageTitle() const
{
    return u"Besamungsindex"_s;
}

void TframeStammGrafikUmrindern::SetzeFokus() { }

TTierstatistikArt TframeStammGrafikUmrindern::UebernahmeArt() const
{
    return TTierstatistikArt::tsaBesamungsindex;
}

void TframeStammGrafikUmrindern::GrafikUebernehmen(QImage &bild, const QString &tierKenner)
{
    // Must outlive the chart, which draws through it, and so is declared first.
    QPainter painter(&bild);
    auto grafik = TBesamungsindexTier::CreateTierstatistik(painter, DM->TAStammdaten(), tierKenner);
    grafik->BeginUpdate();
    grafik->SetGroesse(bild.size());
    grafik->SetTier(AktTierInfo() ? AktTierInfo()->TierID : 0);
    grafik->Update();
    grafik->EndUpdate();
}

void TframeStammGrafikUmrindern::GrafikDrucken(const QString &tierKenner, bool farbe)
{
    auto grafik = TBesamungsindexTier::CreateDruck(DM->TAStammdaten(), tierKenner, farbe);
    grafik->SetTier(AktTierInfo() ? AktTierInfo()->TierID : 0);
    grafik->Drucken();
}
