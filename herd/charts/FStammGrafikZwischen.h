#pragma once

#include "herd/animal/FrameStammBase.h"

#include <memory>

class TGrafikBild;
class TZwischenkalbezeitTier;

// Page ssZwischenkalbezeit: the gestation and calving-interval chart of the animal. The chart
// reads in the animal window's transaction and can be taken over into the animal statistics
// window.
class TframeStammGrafikZwischen final : public TframeStammBase
{
    Q_OBJECT
public:
    explicit TframeStammGrafikZwischen(QWidget *parent = nullptr);
    ~TframeStammGrafikZwischen() override;

    void UpdatePage() override; // draws the chart of the current animal once
    [[nodiscard]] QString GetPageTitle() const override; // "Zwischenkalbe- u. Tragzeit"
    void SetzeFokus() override;
    [[nodiscard]] TTierstatistikArt UebernahmeArt() const override;
    void GrafikUebernehmen(QImage &bild, const QString &tierKenner) override;
    void GrafikDrucken(const QString &tierKenner, bool farbe) override;

    [[nodiscard]] TZwischenkalbezeitTier &Grafik() const;
    [[nodiscard]] TGrafikBild *ZwkZeit() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
