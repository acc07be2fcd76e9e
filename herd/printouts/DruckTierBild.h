#pragma once

#include "DruckTier.h"

// The picture of one animal, 0.2 mm a pixel, below its identity.
class TDruckTierBild final : public TDruckTier
{
public:
    TDruckTierBild();
    ~TDruckTierBild() override;

    void InitDruck() override;
    void Kopf() override;
    void NeueSeite() override;
    void PreviewPrint() override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
