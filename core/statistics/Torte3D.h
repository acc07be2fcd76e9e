#pragma once

#include <QColor>
#include <QPoint>
#include <QSize>

#include <functional>
#include <span>

class IMyCanvas;

// A three-dimensional pie of the charts: an ellipse seen from above with a rim of some
// thickness. The slices go round clockwise from the top in the order given; empty slices are
// skipped. Where a slice reaches into the front half its side wall is drawn first, then its top
// face. With percentages, each slice's share ("12,50%") stands outside the pie at the slice's
// middle angle.
struct TTorte3D
{
    QPoint mitte;
    QSize radius;
    int hoehe = 0; // thickness of the rim
    bool prozente = true;
    // Sets the canvas brush of slice i (0-based) for its top face or its side wall.
    std::function<void(int stueck, bool seitenwand)> setzeBrush;
    // Sets the brush behind the percentage texts.
    std::function<void()> setzeTextHintergrund;
};

// Draws the pie of the counts (a total of 0 draws nothing).
void ZeichneTorte3D(IMyCanvas &canvas, const TTorte3D &torte, std::span<const int> anzahl);

// The slices of the insemination-index pies: classes 1 to 5 inseminations, 6 or more, and a
// grey seventh class (the per-animal chart's unknown count, the herd chart's departures). Top
// face and side wall colours; the hatch of the slice on paper.
struct TBesamungsKlasse
{
    QColor oben;
    QColor seite;
    Qt::BrushStyle muster;
};
inline constexpr int BesamungsKlassenAnzahl = 7;
[[nodiscard]] const TBesamungsKlasse &BesamungsKlasse(int klasse); // 1..7
// Sets the canvas brush of a class: solid on screen; on paper the hatch, in the class colour
// or black without colour, and no fill for the grey class.
void SetzeBesamungsKlassenBrush(
    IMyCanvas &canvas, int klasse, bool seitenwand, bool druck, bool farbe);
// The brush behind the charts' texts: aqua on screen, none on paper.
void SetzeTorteHintergrund(IMyCanvas &canvas, bool druck);
