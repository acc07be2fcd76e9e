#pragma once

#include "FrameStammBase.h"

class QLabel;
class TframeTierarzt;

// Page ssTierarzt of the animal window ("Tierarzt"): the treatments of the animal shown and,
// below them, the end of its withdrawal periods still running on the program date.
class TframeStammTierarzt final : public TframeStammBase
{
    Q_OBJECT
public:
    explicit TframeStammTierarzt(QWidget *parent = nullptr);
    ~TframeStammTierarzt() override;

    void UpdatePage() override;
    [[nodiscard]] QString GetPageTitle() const override; // "Tierarzt"
    void SetzeFokus() override;
    void DoGrossKlein(bool gross) override;

    [[nodiscard]] TframeTierarzt *Frame() const { return m_frame; }
    [[nodiscard]] QLabel *WartezeitLabel() const { return m_wartezeit; }

private:
    void wartezeitAnzeigen();

    TframeTierarzt *m_frame = nullptr;
    QLabel *m_wartezeit = nullptr;
};
