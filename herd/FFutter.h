#pragma once

#include "MelkListeBasis.h"

#include <QDate>

class THVDateEdit;

// "Füttern": every cow in milk on a chosen day with her day's milk, her seven-day average, her
// days in milk, the concentrate she called in the parlour and her ration.
class TfrmFutter final : public TfrmMelkListeBasis
{
    Q_OBJECT
public:
    explicit TfrmFutter(QWidget *parent = nullptr);
    ~TfrmFutter() override;

    // Shows the day and reloads.
    void SetzeDatum(const QDate &tag);
    [[nodiscard]] QDate Tag() const;

    THVDateEdit *Datum;

protected:
    void DatenOeffnen() override;
    [[nodiscard]] QString TierAuswahlSql() const override;

private:
    [[nodiscard]] QVariant berechnet(int row, int spalte) const;
    QDate m_tag;
};

// Creates the window as a maximized MDI child of the owner, loads today and reports its rows.
void ZeigeFutter(QWidget *owner, const AnzahlChanged &onAnzahlChanged);
