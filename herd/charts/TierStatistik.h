#pragma once

#include <core/statistics/Statistik.h>

#include <QString>

class QPainter;

// Where a per-animal chart is drawn: on a page of the animal window, as a small picture in the
// animal statistics window, or on paper.
enum class TTierStatistikDarstellung { tsdStammdaten, tsdTierstatistik, tsdDruck };

// The base of the per-animal charts: the animal, its identifier text for titles and the three
// output modes. Each chart class builds its three constructors (page, statistics window,
// print) on Init*. Screen coordinates are Qt's logical pixels (96 per inch), so the designed
// factor "pixels per inch / 96" is 1 here.
class TTierStatistik : public TStatistik
{
public:
    ~TTierStatistik() override;

    [[nodiscard]] int Tier() const { return m_tier; }
    // A different animal is stored and drawn (Update).
    void SetTier(int tier);
    [[nodiscard]] const QString &TierKenner() const { return m_tierKenner; }
    void SetTierKenner(const QString &text) { m_tierKenner = text; }
    [[nodiscard]] TTierStatistikDarstellung Art() const { return m_art; }

protected:
    explicit TTierStatistik(db::Transaction *transaction);

    // Page mode: legend on, drawn on painter's device.
    void InitStammdaten(QPainter &painter);
    // Statistics-window mode: legend off, drawn on painter's device.
    void InitTierstatistik(QPainter &painter);
    // Print mode: no canvas until the print job gives one.
    void InitDruckModus(bool farbe);

    // The chart's title: nothing for an empty text or on the page; small at the top left in
    // the statistics window, large at the corner of the printable area on paper.
    void ZeichneTierkenner(const QString &text);

private:
    int m_tier = 0;
    QString m_tierKenner;
    TTierStatistikDarstellung m_art = TTierStatistikDarstellung::tsdStammdaten;
};
