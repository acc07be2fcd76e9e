#pragma once

#include "Druck.h"

// The print job all printouts derive from: TDruck with the standard page footer. A job's own
// Kopf calls TDrucken::Kopf first and then prints its header (after setting Position back).
class TDrucken : public TDruck
{
public:
    // The footer line 1 mm below the bottom margin: the program's line right-aligned at the
    // right margin and "Seite n" centred at 40 % of the print width. Position stays on it.
    void Kopf() override;

    static QString FooterText();
};
