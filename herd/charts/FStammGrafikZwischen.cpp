/*
 * Shows one chart of the current animal on a page without controls of its own. UpdatePage fits the
 * chart to the picture and draws it, either when called from outside or after a size change.
 * Taking over and printing work with short-lived chart objects that are given the animal anew and
 * leave the one on screen untouched.
 */
#include "FStammGrafikZwischen.h"

#include "herd/DialogHilfen.h"
#include "GrafikBild.h"
#include "ZwischenkalbezeitTier.h"

#include <controls/HVPanel.h>
#include <core/data/Datenmodul.h>

#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The picture belongs to its Qt parent, the chart to this struct; the chart is therefore gone
// before the base destructor deletes the picture.
struct TframeStammGrafikZwischen::Private
{
    TGrafikBild *zwkZeit = nullptr;
    std::unique_ptr<TZwischenkalbezeitTier> grafik;
};

TframeStammGrafikZwischen::TframeStammGrafikZwischen(QWidget *parent)
    : TframeStammBase(parent)
    , d(std::make_unique<Private>())
{
    m_uebernehmen = true;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *panel = new THVPanel(this);
    panel->setObjectName(u"Panel3"_s);
    layout->addWidget(panel);
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    d->zwkZeit = new TGrafikBild(panel);
    d->zwkZeit->setObjectName(u"ZwkZeit"_s);
    panelLayout->addWidget(d->zwkZeit);
    d->grafik = TZwischenkalbezeitTier::CreateStammdaten(
        d->zwkZeit->Zeichenflaeche(), DM->TAStammdaten());
    // A larger or smaller page (the window's enlarge button) draws the chart to its new size.
    connect(d->zwkZeit, &TGrafikBild::groesseGeaendert, this, [this] {
        // A size change is ignored on a hidden page, without an animal, or while NeedUpdate()
        // holds.
        if (isVisible() && AktTierInfo() && !NeedUpdate())
            Sicher([this] { UpdatePage(); });
    });
}

// Defined here, where Private is complete, because the unique_ptr has to delete it.
TframeStammGrafikZwischen::~TframeStammGrafikZwischen() = default;

QString TframeStammGrafikZwischen::GetPageTitle() const
{
    return u"Zwischenkalbe- u. Tragzeit"_s;
}

void TframeStammGrafikZwischen::SetzeFokus() { }

TTierstatistikArt TframeStammGrafikZwischen::UebernahmeArt() const
{
    return TTierstatistikArt::tsaZwischenkalbezeit;
}

void TframeStammGrafikZwischen::GrafikUebernehmen(QImage &bild, const QString &tierKenner)
{
    // Declared before the chart, which uses it until its own destruction.
    QPainter painter(&bild);
    auto grafik
        = TZwischenkalbezeitTier::CreateTierstatistik(painter, DM->TAStammdaten(), tierKenner);
    grafik->BeginUpdate();
    grafik->SetGroesse(bild.size());
    // Without a current animal the chart gets id 0, as in UpdatePage and GrafikDrucken.
    grafik->SetTier(AktTierInfo() ? AktTierInfo()->TierID : 0);
    grafik->Update();
    grafik->EndUpdate();
}

void TframeStammGrafikZwischen::GrafikDrucken(const QString &tierKenner, bool farbe)
{
    auto grafik = TZwischenkalbezeitTier::CreateDruck(DM->TAStammdaten(), tierKenner, farbe);
    grafik->SetTier(AktTierInfo() ? AktTierInfo()->TierID : 0);
    grafik->Drucken();
}

TZwischenkalbezeitTier &TframeStammGrafikZwischen::Grafik() const
{
    return *d->grafik;
}

TGrafikBild *TframeStammGrafikZwischen::ZwkZeit() const
{
    return d->zwkZeit;
}

void TframeStammGrafikZwischen::UpdatePage()
{
    // The image must have its new size before SetGroesse reads it. Update and SetTier share one
    // bracket, and the repaint follows once the image is finished.
    TZwischenkalbezeitTier &g = *d->grafik;
    d->zwkZeit->GroesseUebernehmen();
    g.SetGroesse(d->zwkZeit->Bild().size());
    g.BeginUpdate();
    g.Update();
    g.SetTier(AktTierInfo() ? AktTierInfo()->TierID : 0);
    g.EndUpdate();
    d->zwkZeit->update();
}
