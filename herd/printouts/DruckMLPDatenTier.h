#pragma once

#include "DruckTier.h"

// The milk-recording test days of one animal, grouped by lactation, in landscape.
class TDruckMLPDatenTier final : public TDruckTier
{
public:
    TDruckMLPDatenTier();
    ~TDruckMLPDatenTier() override;

    void InitDruck() override;
    void Kopf() override;
    void NeueSeite() override;
    void PreviewPrint() override;

private:
    void testtag();

    struct Private;
    std::unique_ptr<Private> d;
};
