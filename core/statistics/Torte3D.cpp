/*
 * Draws the three-dimensional pie and supplies the colours and hatches of its slices.
 * ZeichneTorte3D turns counts into running angles on an ellipse and paints slice by slice: side
 * wall, top face, then percentage text. It chooses no colours itself but calls the callbacks in
 * TTorte3D before each part, and the brush helpers here suit those callbacks. Slice numbers in the
 * callbacks start at 0, class numbers at 1, so a caller has to add one.
 */
#include "Torte3D.h"

#include <controls/Geometrie.h>
#include <db/GermanFormat.h>
#include <print/MyCanvas.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

using namespace Qt::StringLiterals;

namespace {

// A colour written as the old colour value: lowest byte red, then green, then blue.
QColor farbwert(unsigned v)
{
    // 0x007FFF gives red 255, green 127, blue 0: an orange.
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

} // namespace

const TBesamungsKlasse &BesamungsKlasse(int klasse)
{
    static const TBesamungsKlasse klassen[BesamungsKlassenAnzahl] = {
        {farbwert(0x008000), farbwert(0x006000), Qt::DiagCrossPattern},
        {farbwert(0x00FF00), farbwert(0x00BF00), Qt::CrossPattern},
        {farbwert(0x00FFFF), farbwert(0x00BFBF), Qt::FDiagPattern},
        {farbwert(0x007FFF), farbwert(0x004EEE), Qt::BDiagPattern},
        {farbwert(0x0000FF), farbwert(0x0000BF), Qt::VerPattern},
        {farbwert(0x000080), farbwert(0x000060), Qt::HorPattern},
        {farbwert(0xC0C0C0), farbwert(0x909090), Qt::NoBrush},
    };
    // Out-of-range classes are clamped, not rejected: 0 gets the colours of class 1, 9 those of
    // class 7.
    return klassen[std::clamp(klasse, 1, BesamungsKlassenAnzahl) - 1];
}

void SetzeBesamungsKlassenBrush(
    IMyCanvas &canvas, int klasse, bool seitenwand, bool druck, bool farbe)
{
    const TBesamungsKlasse &k = BesamungsKlasse(klasse);
    const QColor &f = seitenwand ? k.seite : k.oben;
    if (!druck)
        canvas.SetzeBrush(f, Qt::SolidPattern);
    else if (k.muster == Qt::NoBrush)
        canvas.SetzeBrushClear();
    else
        canvas.SetzeBrush(farbe ? f : QColor(Qt::black), k.muster);
}

void ZeichneTorte3D(IMyCanvas &c, const TTorte3D &torte, std::span<const int> anzahl)
{
    const int gesamt = std::accumulate(anzahl.begin(), anzahl.end(), 0);
    if (gesamt <= 0)
        return;
    constexpr double Pi = std::numbers::pi;
    const QPoint m = torte.mitte;
    const QPoint radien(torte.radius.width(), torte.radius.height());
    const double rx = radien.x(), ry = radien.y();
    const auto punkt = [&](double winkel) {
        return QPoint(int(std::trunc(std::cos(winkel) * rx + m.x())),
            int(std::trunc(std::sin(winkel) * ry + m.y())));
    };

    // Angles are in radians and y grows downward, so rising angles run clockwise: -Pi/2 is the
    // top, 0 the right, Pi/2 the front. Counts 1, 1, 2 end at 0, Pi/2 and 3*Pi/2.
    double s = -Pi / 2;
    const QPoint oben = punkt(s);
    QPoint start = oben;
    int bisher = 0;
    for (size_t k = 0; k < anzahl.size(); ++k) {
        const int n = anzahl[k];
        if (n <= 0)
            continue;
        bisher += n;
        const double e = double(bisher) / gesamt * 2 * Pi - Pi / 2;
        // The last slice ends exactly where the first began (rounding must leave no gap).
        const QPoint ende = bisher == gesamt ? oben : punkt(e);

        // The side wall where the slice reaches the front half of the pie.
        if ((s > 0 && s < Pi) || (e > 0 && e < Pi) || (s <= 0 && e >= Pi)) {
            // Only angles 0 to Pi show a wall. The lower arc runs forward and the upper one is
            // appended backwards, which closes the outline without crossing lines.
            const double von = std::max(s, 0.0), bis = std::min(e, Pi);
            QPolygon wand = BerechneBogenPunkte(m + QPoint(0, torte.hoehe), radien, von, bis);
            const QPolygon kante = BerechneBogenPunkte(m - QPoint(0, 1), radien, von, bis);
            for (qsizetype i = kante.size() - 1; i >= 0; --i)
                wand << kante.at(i);
            torte.setzeBrush(int(k), true);
            c.Polygon(wand);
        }

        torte.setzeBrush(int(k), false);
        c.Pie(m.x() - radien.x(), m.y() - radien.y(), m.x() + radien.x() + 1,
            m.y() + radien.y() + 1, ende.x(), ende.y(), start.x(), start.y());

        if (torte.prozente) {
            const double mitte = (s + e) / 2;
            // The text's anchor lies just outside the ellipse and sinks with the rim: by the full
            // hoehe at the front, half at the sides, nothing at the top.
            double ax = std::cos(mitte) * rx * 1.08 + m.x();
            double ay = std::sin(mitte) * ry * 1.15 + m.y()
                + (1 - std::abs((mitte - Pi / 2) / Pi)) * torte.hoehe;
            const QString text = GermanFormat::number(double(n) / gesamt * 100, 2) + u'%';
            torte.setzeTextHintergrund();
            const QSize groesse = c.TextExtent(text);
            // Shifts the text away from the pie: on the right it starts at the anchor, on the left
            // it ends there, at top and bottom it is centred.
            ax += (std::cos(mitte) * 0.5 - 0.5) * groesse.width();
            ay += (std::sin(mitte) * 0.5 - 0.5) * groesse.height();
            c.TextOut(int(std::trunc(ax)), int(std::trunc(ay)), text, Qt::AlignLeft,
                TVAlignment::tvaTop, 0);
        }
        s = e;
        start = ende;
    }
}

void SetzeTorteHintergrund(IMyCanvas &canvas, bool druck)
{
    if (druck)
        canvas.SetzeBrushClear();
    else
        canvas.SetzeBrush(Qt::cyan, Qt::SolidPattern);
}
