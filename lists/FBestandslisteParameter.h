#pragma once

#include <core/lists/FInternListeDialog.h>

class QCheckBox;
class QComboBox;
class QSpinBox;

// The conditions of the herd list on a day: presence on that day, the age limits and the
// animal class, made by the program from validated numbers and dates (ISO literals), so nothing
// typed changes the statement. N days of an age limit are capped so that the date they give
// stays within the engine's calendar.
struct TBestandslisteBedingung
{
    QDate am;
    bool alterVon = false;
    int wertVon = 0;
    int einheitVon = 1; // 0 days, 1 months, 2 years
    bool alterBis = false;
    int wertBis = 0;
    int einheitBis = 1;
    int tierklasse = 0; // 0 all, 1 male, 2 female, 3 heifers, 4 cows

    // The days of a value in a unit (cut to whole days; a month is 30.416666 days).
    [[nodiscard]] static long long Tage(int wert, int einheit);
    // The four parts: presence, minimum age, maximum age, class (an empty text for none).
    [[nodiscard]] QStringList Teile() const;
    // "am 15.03.2024" and, with an age limit, ", Alter von 6 Monat(e) bis 2 Jahr(e)".
    [[nodiscard]] QString TitelExt() const;
    // The list statement and the animal statement, the farm-site filter for betriebsstaette on
    // the day applied.
    [[nodiscard]] QString Sql(int betriebsstaette) const;
    [[nodiscard]] QString SqlSw(int betriebsstaette) const;
};

// "Bestandsliste": the animals present on a day, optionally limited by age and class, in the
// designs of the built-in list kind "BESTANDSLISTEPARAMETER"; honours the farm site chosen for
// the lists. A day instead of a period: the base's period row is hidden.
class TfrmBestandslisteParameter final : public TfrmInternListeDialog
{
    Q_OBJECT
public:
    explicit TfrmBestandslisteParameter(QWidget *owner = nullptr);

    QCheckBox *AlterVon;
    QCheckBox *AlterBis;
    QSpinBox *WertVon;
    QSpinBox *WertBis;
    QComboBox *EinheitVon;
    QComboBox *EinheitBis;
    QComboBox *Tierklasse;
    THVDateEdit *am;

    [[nodiscard]] TBestandslisteBedingung Bedingung() const;

protected:
    void ParameterSpeichern() override;
    void SqlSetzen() override;

private:
    void AlterAnzeigen();
};
