#pragma once

#include "MelkListeBasis.h"

#include <QDate>
#include <QStringList>

class QCheckBox;
class QPushButton;

// "Melken": every cow in milk on a chosen day with her morning and evening milking, her day's
// milk against her seven-day average, her days in milk and her milking instructions; the day's
// amounts, her milking status and the day's stalls are edited from here.
class TfrmMelken final : public TfrmMelkTagListe
{
    Q_OBJECT
public:
    explicit TfrmMelken(QWidget *parent = nullptr);
    ~TfrmMelken() override;

    QPushButton *EinzelEdit;
    QPushButton *MPKorrektur;
    QPushButton *Melkstatus;
    QCheckBox *trockenAusblenden;

    QString Erinnerung1, Erinnerung2, Erinnerung3, Erinnerung4;
    QString DauerMorgen, DauerAbend; // footer texts

    void EinzelEditClick();
    void MelkstatusClick();
    void MPKorrekturClick();

protected:
    void DatenOeffnen() override;
    [[nodiscard]] QString TagSql() const override;
    void ParameterSetzen() override;

private:
    [[nodiscard]] QVariant berechnet(int row, int spalte) const;
    void baueListe();
    void fusszeilen();
};

// Creates the window as a maximized MDI child of the owner, loads today and reports its rows.
void ZeigeMelken(QWidget *owner, const AnzahlChanged &onAnzahlChanged);
