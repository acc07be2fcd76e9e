#pragma once

#include "herd/animal/FrameStammBase.h"

#include <memory>

class TBesamungsindexTier;
class TGrafikBild;

// Page ssBesamungsindex: the insemination index of the animal's calvings as a pie. Its chart
// can be taken over into the animal statistics window.
class TframeStammGrafikUmrindern final : public TframeStammBase
{
    Q_OBJECT
public:
    explicit TframeStammGrafikUmrindern(QWidget *parent = nullptr);
    ~TframeStammGrafikUmrindern() override;

    void UpdatePage() override;
    [[nodiscard]] QString GetPageTitle() const override; // "Besamungsindex"
    void SetzeFokus() override;
    [[nodiscard]] TTierstatistikArt UebernahmeArt() const override;
    void GrafikUebernehmen(QImage &bild, const QString &tierKenner) override;
    void GrafikDrucken(const QString &tierKenner, bool farbe) override;

    [[nodiscard]] TBesamungsindexTier &Grafik() const { return *m_grafik; }
    [[nodiscard]] TGrafikBild *BesHaufig() const { return m_bild; }

private:
    TGrafikBild *m_bild = nullptr;
    std::unique_ptr<TBesamungsindexTier> m_grafik;
};
