#pragma once

#include "PrognoseTierbestand.h"

#include "SpaltenStatistik.h"

#include <QColor>
#include <QDate>
#include <QList>
#include <QStringList>

#include <memory>

enum class TTierbestandArt { tbaKomplett, tbaAntrag, tbaKuehe };

// "Komplettbestand normal", "Komplettbestand Antrag", "nur Kühe".
[[nodiscard]] QString TierbestandArtName(TTierbestandArt art);

// One series of the herd-size chart: its legend text, the classes it adds up (Gesamt and GVE
// have their own rule) and its colours.
struct TTierbestandSerie
{
    enum class Wert { Klassen, Gesamt, GVE };
    QString text;
    QList<TAlterBereich> klassen;
    Wert wert = Wert::Klassen;
    QColor fuellung;
    QColor schrift;
    QColor dunkel;
};

// The series of a kind in legend order: the bar segments first, then the lines and totals of
// the detail panel.
[[nodiscard]] const QList<TTierbestandSerie> &TierbestandSerien(TTierbestandArt art);
// How many of them are bar segments (11, 12 or 7).
[[nodiscard]] int TierbestandBalken(TTierbestandArt art);

// The y axis: the top rounded up to a multiple of 10 (0 becomes 10) and then of the step.
struct TTierbestandAchse
{
    int maximum = 10;
    int schritt = 10;
};
[[nodiscard]] TTierbestandAchse TierbestandAchse(int maxTiere);
// Days between two date labels: 1 under 35 days, 14 up to 180, else 28.
[[nodiscard]] int TierbestandDatumsSchritt(int tage);

// The herd day by day over a period as stacked bars by class, with the livestock units and
// the cows in milk as lines; days after today come from the forecast.
class TTierbestand final : public TSpaltenStatistik
{
public:
    TTierbestand(QPainter &painter, db::Transaction *transaction, QSize mdiGroesse);
    TTierbestand(db::Transaction *transaction, bool farbe);
    ~TTierbestand() override;

    void Zeichnen() override;
    void BerechneDiagrammPos() override;
    [[nodiscard]] QString GetTitel() const override;

    [[nodiscard]] QDate von() const { return m_von; }
    void Setvon(const QDate &wert);
    [[nodiscard]] QDate bis() const { return m_bis; }
    // Cut to today unless the forecast is on and the kind is not "nur Kühe".
    void Setbis(const QDate &wert);
    [[nodiscard]] bool Prognose() const { return m_prognose; }
    void SetPrognose(bool wert);
    [[nodiscard]] TTierbestandArt Art() const { return m_art; }
    void SetArt(TTierbestandArt wert);
    [[nodiscard]] int Stall() const { return m_stall; }
    void SetStall(int wert);
    // Draw the livestock-unit line (the setting of the window).
    void SetGVLinie(bool wert);

    // Takes over period, forecast, kind and farm site.
    void Copy(const TTierbestand &quelle);
    [[nodiscard]] double GetTagMitte(double x) const { return GetSpaltenmitte(x); }
    // The date text ("Daten am ...") and the value of every series of the kind.
    void GetDaten(double x, QString &datum, QStringList &werte) const;
    // "Tierbestand von ... bis ..., <kind>, mit/ohne Prognose".
    [[nodiscard]] QString Titel() const;

    [[nodiscard]] double Scale() const { return m_scale; }
    [[nodiscard]] const TTierbestandAchse &Achse() const { return m_achse; }
    [[nodiscard]] TPrognoseTierbestand &Werte() const { return *m_werte; }
    // Counts from another source than the database (not owned).
    void SetDaten(IPrognoseDaten &daten);

private:
    [[nodiscard]] QDate heute() const;
    [[nodiscard]] double Wert(const TTierbestandSerie &s, const QDate &tag) const;
    void ZeichneBlock(const QDate &erster, const QDate &letzter);
    void ZeichneAchsen();
    void ZeichneLegende();
    // Legend columns (two series each) side by side on the screen before the next block of
    // two rows starts, so the legend stays inside a narrow window.
    [[nodiscard]] int LegendenSpaltenJeBlock() const;
    [[nodiscard]] int LegendenBloecke() const;
    void Fuellung(int serie, const QColor &farbe);

    std::unique_ptr<TPrognoseTierbestand> m_werte;
    QDate m_von;
    QDate m_bis;
    bool m_prognose = true;
    TTierbestandArt m_art = TTierbestandArt::tbaKomplett;
    int m_stall = 0;
    bool m_gvLinie = true;
    double m_scale = 1;
    TTierbestandAchse m_achse;
};
