#pragma once

#include "PrognoseTierbestand.h"

#include <print/Drucken.h>

#include <QDate>
#include <QString>

#include <array>
#include <optional>

// The livestock register: twelve categories of cattle and their sum (row 12), each with the
// head count on a reference date, the average head count over a period, the livestock-unit
// factor of a key and the livestock units.
inline constexpr int kViehverzeichnisKategorien = 12;
inline constexpr int kViehverzeichnisSumme = 12;
inline constexpr int kViehverzeichnisZeilen = 13;

using TViehverzeichnisSpalte = std::array<double, kViehverzeichnisZeilen>;
using TViehverzeichnisFaktoren = std::array<double, kViehverzeichnisKategorien>;

struct TViehverzeichnisWerte
{
    TViehverzeichnisSpalte bestandAm{};
    TViehverzeichnisSpalte bestandDurchschnitt{};
    TViehverzeichnisSpalte gvFaktor{}; // row 12 stays 0
    TViehverzeichnisSpalte gve{};
};

// What one calculation was made for, kept with its values for the printout.
struct TViehverzeichnisBerechnung
{
    QDate am;
    QDate von;
    QDate bis;
    bool prognose = true;
    QString gvSchluessel; // name of the key the factors came from; empty when none was found
    TViehverzeichnisWerte werte;
};

namespace Viehverzeichnis {

// The label of a category as the dialog shows it (row 12: "Summe").
[[nodiscard]] QString ZeilenText(int zeile);
// The factor column of T_GV_SCHLUESSEL of a category.
[[nodiscard]] QString GVSpalte(int zeile);
// The head counts of the twelve categories in one day's herd classes.
[[nodiscard]] TViehverzeichnisFaktoren Kategorien(const TTierbestandTag &tag);
// A value as dialog and printout show it: two decimals, empty when 0 or less.
[[nodiscard]] QString Zahl(double wert);

// The register's figures: head counts on `am` (from the forecast when it lies after today),
// averages over von..bis (the days after today only with `prognose`), and, with the factors of
// a key, the livestock units of the averages. An invalid date leaves its column at 0.
[[nodiscard]] TViehverzeichnisWerte Berechne(TPrognoseTierbestand &prognose, const QDate &am,
    const QDate &von, const QDate &bis, bool mitPrognose,
    const std::optional<TViehverzeichnisFaktoren> &faktoren);

} // namespace Viehverzeichnis

// The register printed as a one-page form (A4 portrait).
class TDruckViehverzeichnis : public TDrucken
{
public:
    struct Betrieb
    {
        QString name;
        QString adresse;
        QString plz;
        QString ort;
        double flaeche = 0; // farmland in ha
    };

    TDruckViehverzeichnis(const TViehverzeichnisBerechnung &berechnung, Betrieb betrieb);

    // Livestock units per hectare; 0 without farmland.
    [[nodiscard]] double GVha() const;

    void InitDruck() override;
    void Kopf() override;
    void PreviewPrint() override;

private:
    TViehverzeichnisBerechnung m_berechnung;
    Betrieb m_betrieb;
    int m_posRechterRand = 0;
};
