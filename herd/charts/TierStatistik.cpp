/*
 * Keeps the animal a chart shows and puts the chart into one of three output modes. Each Init
 * method sets the print and legend flags together with m_art, and the two screen modes also
 * install a canvas on the given painter. ZeichneTierkenner later reads m_art to choose font,
 * position and whether a title appears, so an Init method has to run before the first drawing.
 */
#include "TierStatistik.h"

#include <print/MyCanvas.h>
#include <print/MyGDICanvas.h>

#include <QColor>

TTierStatistik::TTierStatistik(db::Transaction *transaction)
    : TStatistik(transaction)
{
}

TTierStatistik::~TTierStatistik() = default;

// A new chart starts with animal 0, so SetTier(0) on it draws nothing. The number is stored before
// Update, so a redraw started there already loads the new animal.
void TTierStatistik::SetTier(int tier)
{
    if (tier == m_tier)
        return;
    m_tier = tier;
    Update();
}

void TTierStatistik::InitStammdaten(QPainter &painter)
{
    SetDruck(false);
    SetLegende(true);
    m_art = TTierStatistikDarstellung::tsdStammdaten;
    SetzeCanvas(std::make_shared<TMyGDICanvas>(painter));
}

void TTierStatistik::InitTierstatistik(QPainter &painter)
{
    SetDruck(false);
    SetLegende(false);
    m_art = TTierStatistikDarstellung::tsdTierstatistik;
    SetzeCanvas(std::make_shared<TMyGDICanvas>(painter));
}

void TTierStatistik::InitDruckModus(bool farbe)
{
    SetFarbe(farbe);
    SetDruck(true);
    SetLegende(true);
    m_art = TTierStatistikDarstellung::tsdDruck;
}

void TTierStatistik::ZeichneTierkenner(const QString &text)
{
    if (text.isEmpty() || m_art == TTierStatistikDarstellung::tsdStammdaten)
        return;
    IMyCanvas *c = Canvas();
    if (m_art == TTierStatistikDarstellung::tsdTierstatistik) {
        c->SetzeSchrift(QStringLiteral("Arial"), 8, {}, Qt::black, false);
        c->SetzeBrushClear();
        c->TextOut(
            Position().x() + 5, Position().y() + 5, text, Qt::AlignLeft, TVAlignment::tvaTop, 0);
        return;
    }
    c->SetzeSchrift(QStringLiteral("Arial"), 14, FontStyle::Bold, Qt::black, false);
    c->SetzeBrushClear();
    TextAusgabe(text, Qt::AlignLeft, Position().x(), Position().y(), TVAlignment::tvaTop, 0);
}
