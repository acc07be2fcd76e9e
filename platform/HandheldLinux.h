#pragma once

#include "Handheld.h"

// Linux has no handheld desktop software: handheld sync is not available.
class HandheldLinux final : public Handheld
{
public:
    [[nodiscard]] QString nichtVerfuegbar() const override;
};
