#pragma once

#include "herd/milking/MelkListeBasis.h"

// "Füttern": every cow in milk on a chosen day with her day's milk, her seven-day average, her
// days in milk, the concentrate she called in the parlour and her ration.
class TfrmFutter final : public TfrmMelkTagListe
{
    Q_OBJECT
public:
    explicit TfrmFutter(QWidget *parent = nullptr);
    ~TfrmFutter() override;

protected:
    [[nodiscard]] QString TagSql() const override;

private:
    [[nodiscard]] QVariant berechnet(int row, int spalte) const;
};

// Creates the window as a maximized MDI child of the owner, loads today and reports its rows.
void ZeigeFutter(QWidget *owner, const AnzahlChanged &onAnzahlChanged);
