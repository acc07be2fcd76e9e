#pragma once

#include "DruckTier.h"

// The veterinary treatments of one animal, two lines each, in landscape.
class TDruckTierarztTier final : public TDruckTier
{
public:
    TDruckTierarztTier();
    ~TDruckTierarztTier() override;

    void InitDruck() override;
    void Kopf() override;
    void NeueSeite() override;
    void PreviewPrint() override;

    // The printed state of a stock-book value: "nein", "ja", "gebucht", else "storniert".
    [[nodiscard]] static QString BestandsbuchText(const QString &zustand);

private:
    void behandlung();

    struct Private;
    std::unique_ptr<Private> d;
};
