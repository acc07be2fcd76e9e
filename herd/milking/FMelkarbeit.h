#pragma once

#include "MelkListeBasis.h"

#include <QDate>

class QTimer;
class THVDateEdit;

// "Melkarbeit": per day of a period how the morning and the evening milking went: cows milked,
// milk into the tank and into the bucket, start, end and duration, cows per hour and milk per
// cow.
class TfrmMelkarbeit final : public TfrmMelkListeBasis
{
    Q_OBJECT
public:
    explicit TfrmMelkarbeit(QWidget *parent = nullptr);
    ~TfrmMelkarbeit() override;

    // Sets the period (an end before the start is swapped) and reloads.
    void SetzeZeitraum(const QDate &von, const QDate &bis);

    THVDateEdit *Von;
    THVDateEdit *Bis;
    QTimer *UpdateTimer;

    void UpdateAktionen() override;

protected:
    void DatenOeffnen() override;
    void ZuTierGehen() override { }

private:
    [[nodiscard]] QVariant berechnet(int row, int spalte) const;
    QDate m_von, m_bis;
};

// Creates the window for the last two weeks as a maximized MDI child of the owner.
void ZeigeMelkarbeit(QWidget *owner, const AnzahlChanged &onAnzahlChanged);
