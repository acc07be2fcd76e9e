#pragma once

#include "SpaltenStatistik.h"
#include <controls/Waehrung.h>

#include <QDate>
#include <QList>
#include <QStringList>

#include <optional>

// One month of T_MILCHANLIEFERUNG as the chart reads it (empty: not recorded).
struct TMilchMonat
{
    QDate monat;
    std::optional<qint64> menge;
    std::optional<double> fett;
    std::optional<double> eiweis;
    std::optional<int> keimzahl;
    std::optional<int> zellzahl;
    std::optional<double> preis37;
    std::optional<double> preisEigen;
    std::optional<double> milchgeld;
    Waehrung waehrung = Waehrung::EUR;
};

// The right axis: its top rounded up (always at least one step) and its label step.
struct TMilchAchse
{
    qint64 maximum = 0;
    qint64 schritt = 1000;
};
[[nodiscard]] TMilchAchse MilchAchse(qint64 groessterWert);

// The month labels: every month up to 11 months, every second up to 23, else every third.
[[nodiscard]] int MilchMonatsSchritt(int monate);

// The detail lines of one month (the window's panel): the heading and, in order, amount,
// money, fat, protein, germ count, cell count, the two prices; "---" without a row.
struct TMilchDaten
{
    QString monat;
    QStringList werte;
};

// The monthly milk deliveries over a range of months: amount and milk money as bars on the
// right axis, contents and prices as lines on the left axis, all money in the shown currency.
class TMilchanlieferung final : public TSpaltenStatistik
{
public:
    TMilchanlieferung(QPainter &painter, db::Transaction *transaction, QSize mdiGroesse);
    TMilchanlieferung(db::Transaction *transaction, bool farbe);
    ~TMilchanlieferung() override;

    void Zeichnen() override;
    void BerechneDiagrammPos() override;
    [[nodiscard]] QString GetTitel() const override;

    [[nodiscard]] QDate von() const { return m_von; }
    void Setvon(const QDate &wert);
    [[nodiscard]] QDate bis() const { return m_bis; }
    void Setbis(const QDate &wert);
    [[nodiscard]] bool Menge() const { return m_menge; }
    void SetMenge(bool wert);
    [[nodiscard]] bool Milchgeld() const { return m_milchgeld; }
    void SetMilchgeld(bool wert);
    [[nodiscard]] bool Inhaltsstoffe() const { return m_inhaltsstoffe; }
    void SetInhaltsstoffe(bool wert);
    [[nodiscard]] bool Preis37() const { return m_preis37; }
    void SetPreis37(bool wert);
    [[nodiscard]] bool Eigenpreis() const { return m_eigenpreis; }
    void SetEigenpreis(bool wert);
    [[nodiscard]] Waehrung WaehrungAnzeige() const { return m_waehrung; }
    void SetWaehrung(Waehrung wert);

    // Takes over period, series and currency, so the copy draws the same chart.
    void Copy(const TMilchanlieferung &quelle);
    [[nodiscard]] TMilchDaten GetDaten(double x) const;
    using TSpaltenStatistik::Spalte;
    [[nodiscard]] double ScaleAllgemein() const { return m_scaleAllgemein; }
    [[nodiscard]] double ScaleMilch() const { return m_scaleMilch; }
    [[nodiscard]] const TMilchAchse &Achse() const { return m_achse; }
    [[nodiscard]] int Monate() const { return m_monate; }

private:
    void Lade();
    [[nodiscard]] double Geld(const TMilchMonat &m, const std::optional<double> &betrag) const;
    [[nodiscard]] int Spalte(const QDate &monat) const;
    [[nodiscard]] const TMilchMonat *MonatZuSpalte(int spalte) const;
    void ZeichneAchsen();
    void ZeichneBalken();
    void ZeichneLinien();
    void ZeichneLegende();
    void Setze(bool &feld, bool wert);

    QDate m_von;
    QDate m_bis;
    bool m_menge = true;
    bool m_milchgeld = true;
    bool m_inhaltsstoffe = true;
    bool m_preis37 = true;
    bool m_eigenpreis = true;
    Waehrung m_waehrung = Waehrung::EUR;

    QList<TMilchMonat> m_zeilen;
    QDate m_erster; // the first row's month: column 0
    int m_monate = 1;
    TMilchAchse m_achse;
    double m_scaleAllgemein = 1;
    double m_scaleMilch = 1;
    double m_scaleGeld = 1;
};
