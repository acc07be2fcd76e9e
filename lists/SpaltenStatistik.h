#pragma once

#include <core/statistics/Bestandstatistik.h>

#include <QMargins>

class QPolygon;

// The base of the herd charts over columns (days, months): the plot rectangle inside the
// drawing area, the column width, the tick length and the lines drawn with a black border.
class TSpaltenStatistik : public TBestandstatistik
{
public:
    [[nodiscard]] double Links() const { return m_links; }
    [[nodiscard]] double Rechts() const { return m_rechts; }
    [[nodiscard]] double Oben() const { return m_oben; }
    [[nodiscard]] double Unten() const { return m_unten; }
    [[nodiscard]] double BreiteSpalte() const { return m_breiteSpalte; }
    // The column under x (0 is the first; left of the rectangle negative).
    [[nodiscard]] int Spalte(double x) const;
    // The x of the middle of the column under x.
    [[nodiscard]] double GetSpaltenmitte(double x) const;

protected:
    using TBestandstatistik::TBestandstatistik;

    // The plot rectangle: on screen from (bildschirm.left, bildschirm.top) to the area's right
    // and bottom minus the right and bottom margins; on paper the area minus the margins.
    void SetzeRechteck(const QMargins &bildschirm, const QMargins &druck);
    void SetzeSpalten(int anzahl);
    [[nodiscard]] double Spaltenmitte(int spalte) const
    {
        return m_links + (spalte + 0.5) * m_breiteSpalte;
    }
    [[nodiscard]] int Tick() const { return m_tick; }
    // A line drawn twice over the same points: black at twice the width, then in its colour
    // (2 pixels on screen, 0.75 mm on paper); a single point becomes a segment of 1 unit.
    void ZeichneKurve(const QPolygon &punkte, const QColor &farbe);
    // A tick across the vertical axis at x and its label ending at the tick's outer end
    // (links: left of the axis, else right of it), vertically centred.
    void ZeichneAchsenTick(double x, double y, const QString &text, bool links);
    // A tick at the middle of a column and its date label turned by 45 degrees.
    void ZeichneDatumsTick(int spalte, const QString &text, int druckAbstand, int tickUnten);

private:
    double m_links = 0, m_oben = 0, m_rechts = 0, m_unten = 0;
    double m_breiteSpalte = 1;
    int m_tick = 4;
};
