// Charts, tools, devices, windows and help of the main window's pictures (32 x 32 grid).
#include "FHauptSymbolePrivate.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>

#include <cmath>
#include <numbers>

namespace symbole {

namespace {

// Draws only lines and leaves its 1.6 pen set, so balken, querbalken and kurve call it first and
// then choose their own pen. Their shapes line up with its corner at (4, 28.5).
void achsen(QPainter &p)
{
    p.setPen(stift(1.6));
    p.drawPolyline(QPolygonF{{4, 3}, {4, 28.5}, {29, 28.5}});
}

// The body is opaque white with a blue strip 3.5 units high over its top edge. A later call
// therefore covers what lies beneath it, which fensterUeberlappend needs to stack its windows from
// back to front.
void fenster(QPainter &p, const QRectF &r)
{
    p.setPen(stift(1.2));
    p.setBrush(Qt::white);
    p.drawRect(r);
    p.setBrush(QColor(60, 110, 190));
    p.drawRect(QRectF(r.left(), r.top(), r.width(), 3.5));
}

// Degrees run counterclockwise from three o'clock, as in Qt's arcs. The sine is negated because
// the painter's y axis points down: centre (16, 16), radius 14 and 90 degrees give (16, 2), the
// top.
QPointF polar(const QPointF &mitte, qreal radius, qreal grad)
{
    const qreal rad = grad * std::numbers::pi / 180;
    return mitte + QPointF(radius * std::cos(rad), -radius * std::sin(rad));
}

// The disc under most badges: centre (16, 16), radius 15, with a rim darker than the fill. Pen and
// brush stay set to the disc's colours, so a caller must set a new pen before drawing the sign on
// it.
void kreis(QPainter &p, const QColor &farbe)
{
    p.setPen(QPen(farbe.darker(150), 1.2));
    p.setBrush(farbe);
    p.drawEllipse(QRectF(1, 1, 30, 30));
}

} // namespace

void balken(QPainter &p)
{
    achsen(p);
    p.setPen(stift(1.2));
    // Top and height of each column add up to 28.5, the height of the horizontal axis, for example
    // 17 + 11.5. When a column changes, both values must change together or it leaves the axis.
    const struct
    {
        QRectF r;
        QColor c;
    } saeulen[] = {
        {{7, 17, 5.5, 11.5}, QColor(60, 120, 200)},
        {{14.5, 8, 5.5, 20.5}, QColor(70, 170, 80)},
        {{22, 13, 5.5, 15.5}, QColor(240, 150, 40)},
    };
    for (const auto &s : saeulen) {
        p.setBrush(s.c);
        p.drawRect(s.r);
    }
}

void querbalken(QPainter &p)
{
    achsen(p);
    p.setPen(stift(1.2));
    // Each bar starts at x = 4, on the vertical axis, and its width alone gives the length. Inside
    // this function the array hides the function balken.
    const struct
    {
        QRectF r;
        QColor c;
    } balken[] = {
        {{4, 5, 20, 5}, QColor(155, 90, 190)},
        {{4, 12.5, 13, 5}, QColor(60, 120, 200)},
        {{4, 20, 23, 5}, QColor(70, 170, 80)},
    };
    for (const auto &b : balken) {
        p.setBrush(b.c);
        p.drawRect(b.r);
    }
}

void kurve(QPainter &p)
{
    achsen(p);
    const QPolygonF punkte{{7, 23}, {12, 15}, {17, 19}, {22, 8}, {27, 12}};
    p.setPen(QPen(QColor(205, 55, 45), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(punkte);
    // The markers come after the line so that their white discs cover it at each point.
    p.setPen(stift(1));
    p.setBrush(Qt::white);
    for (const QPointF &punkt : punkte)
        p.drawEllipse(punkt, 1.7, 1.7);
}

void torte(QPainter &p)
{
    const QRectF r(3, 3, 26, 26);
    p.setPen(stift(1.3));
    // Start and length in whole degrees, counterclockwise from twelve o'clock. Each start is the
    // previous start plus length (90 + 150 = 240, 240 + 80 = 320), and the lengths sum to 360, so
    // the last slice ends at 450, which is 90 again.
    const struct
    {
        int start, laenge;
        QColor c;
    } stuecke[] = {
        {90, 150, QColor(60, 120, 200)},
        {240, 80, QColor(70, 170, 80)},
        {320, 130, QColor(240, 150, 40)},
    };
    for (const auto &s : stuecke) {
        p.setBrush(s.c);
        // drawPie counts in sixteenths of a degree.
        p.drawPie(r, s.start * 16, s.laenge * 16);
    }
}

void baum(QPainter &p)
{
    // Connecting lines go first: the upper one starts at y = 10, inside the top box that ends at
    // 10.5, so the box hides its end. The branches meet the lower boxes at their middles, x = 8
    // and x = 24.
    p.setPen(stift(1.6));
    p.drawPolyline(QPolygonF{{16, 10}, {16, 15.5}, {8, 15.5}, {8, 21}});
    p.drawPolyline(QPolygonF{{16, 15.5}, {24, 15.5}, {24, 21}});
    p.setPen(stift(1.3));
    p.setBrush(QColor(243, 188, 184));
    p.drawRoundedRect(QRectF(10, 3, 12, 7.5), 1.5, 1.5);
    p.drawRoundedRect(QRectF(2, 21, 12, 7.5), 1.5, 1.5);
    p.setBrush(QColor(170, 205, 240));
    p.drawRoundedRect(QRectF(18, 21, 12, 7.5), 1.5, 1.5);
}

void zahnrad(QPainter &p, const QColor &farbe)
{
    const QPointF mitte(16, 16);
    QPolygonF rad;
    // Each of the eight teeth takes 45 degrees: the tip spans w - 9 to w + 9 at radius 14, the gap
    // w + 14 to w + 31 at radius 10.5. The next tip begins at w + 36, so both flanks cover 5
    // degrees and the teeth are symmetric.
    for (int i = 0; i < 8; ++i) {
        const qreal w = i * 45.0;
        rad << polar(mitte, 14, w - 9) << polar(mitte, 14, w + 9) << polar(mitte, 10.5, w + 14)
            << polar(mitte, 10.5, w + 31);
    }
    QPainterPath form;
    form.addPolygon(rad);
    form.closeSubpath();
    QPainterPath loch;
    loch.addEllipse(mitte, 4.5, 4.5);
    QLinearGradient g(4, 4, 28, 28);
    g.setColorAt(0, farbe.lighter(135));
    g.setColorAt(1, farbe.darker(125));
    p.setPen(stift(1.3));
    p.setBrush(g);
    // The hole is cut out of the path, not painted over, so the background shows through the hub.
    p.drawPath(form.subtracted(loch));
}

void lupe(QPainter &p)
{
    // The handle is drawn before the glass so that the rim lies over its round end. The glass
    // colours are partly transparent and let the background through.
    p.setPen(QPen(QColor(110, 75, 45), 5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(19, 19), QPointF(27.5, 27.5));
    QRadialGradient g(QPointF(10, 10), 12);
    g.setColorAt(0, QColor(255, 255, 255, 230));
    g.setColorAt(1, QColor(170, 210, 240, 200));
    p.setBrush(g);
    p.setPen(QPen(QColor(70, 70, 75), 2.6));
    p.drawEllipse(QRectF(3, 3, 18, 18));
}

void uhr(QPainter &p)
{
    p.setPen(stift(1.6));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(3, 3, 26, 26));
    const QPointF mitte(16, 16);
    p.setPen(stift(1.2));
    // Twelve marks, 30 degrees apart, run inward from radius 11.5. Each third one (i = 0, 3, 6, 9)
    // is 2 units long, the others 1.
    for (int i = 0; i < 12; ++i)
        p.drawLine(polar(mitte, 11.5, i * 30), polar(mitte, i % 3 ? 10.5 : 9.5, i * 30));
    p.setPen(QPen(QColor(40, 40, 40), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(mitte, QPointF(16, 8));
    p.drawLine(mitte, QPointF(21.5, 18.5));
    // The red hub is painted last to cover the joint of the two hands.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(205, 55, 45));
    p.drawEllipse(mitte, 1.5, 1.5);
}

void sync(QPainter &p, const QColor &farbe)
{
    const QPointF mitte(16, 16);
    // Flat caps end the arcs exactly at their end angle, where the arrowheads begin.
    p.setPen(QPen(farbe, 3.2, Qt::SolidLine, Qt::FlatCap));
    p.setBrush(Qt::NoBrush);
    // Both arcs cover 125 degrees in sixteenths of a degree, so they end at 30 + 125 = 155 and 210
    // + 125 = 335. The loop below places its heads at these angles, so the two must be changed
    // together.
    p.drawArc(QRectF(5, 5, 22, 22), 30 * 16, 125 * 16);
    p.drawArc(QRectF(5, 5, 22, 22), 210 * 16, 125 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(farbe);
    for (const qreal ende : {155.0, 335.0}) {
        // The tip lies 22 degrees further on along the arc's radius of 11. For the first head that
        // is 177, which leaves a gap before the second arc at 210.
        const QPointF spitze = polar(mitte, 11, ende + 22);
        const QPointF innen = polar(mitte, 6.5, ende);
        const QPointF aussen = polar(mitte, 15.5, ende);
        p.drawPolygon(QPolygonF{innen, aussen, spitze});
    }
}

void stern(QPainter &p)
{
    // The centre is one unit below the middle of the grid because the star reaches 14 units up but
    // only about 11.3 down.
    const QPointF mitte(16, 17);
    QPolygonF form;
    // Ten corners, 36 degrees apart, alternate between radius 14 (even) and 6 (odd). Starting at
    // 90 puts the first point straight up.
    for (int i = 0; i < 10; ++i)
        form << polar(mitte, i % 2 ? 6 : 14, 90 + i * 36);
    p.setPen(QPen(QColor(190, 130, 20), 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(250, 200, 50));
    p.drawPolygon(form);
}

void handy(QPainter &p)
{
    p.setPen(stift());
    p.setBrush(QColor(55, 60, 70));
    p.drawRoundedRect(QRectF(8.5, 2, 15, 28), 3, 3);
    QLinearGradient g(10, 5, 22, 25);
    g.setColorAt(0, QColor(165, 220, 120));
    g.setColorAt(1, QColor(90, 170, 70));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRect(QRectF(10.5, 5, 11, 19));
    p.setBrush(QColor(200, 200, 205));
    p.drawEllipse(QPointF(16, 27), 1.4, 1.4);
}

void pda(QPainter &p)
{
    p.setPen(stift());
    // Both gradient ends share y = 0, so the shade changes only from left to right, with the light
    // band in the middle.
    QLinearGradient g(6, 0, 26, 0);
    g.setColorAt(0, QColor(120, 125, 135));
    g.setColorAt(0.5, QColor(185, 190, 198));
    g.setColorAt(1, QColor(120, 125, 135));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(6, 2.5, 20, 27), 3, 3);
    p.setBrush(QColor(200, 215, 185));
    p.drawRect(QRectF(9, 5.5, 14, 14));
    p.setBrush(QColor(80, 85, 95));
    for (int i = 0; i < 4; ++i)
        p.drawEllipse(QPointF(10 + i * 4, 25), 1.4, 1.4);
}

void fensterUeberlappend(QPainter &p)
{
    fenster(p, QRectF(2, 3, 17, 13));
    fenster(p, QRectF(7.5, 9, 17, 13));
    fenster(p, QRectF(13, 15, 17, 13));
}

void fensterUntereinander(QPainter &p)
{
    fenster(p, QRectF(3, 3, 26, 12));
    fenster(p, QRectF(3, 17, 26, 12));
}

void fensterNebeneinander(QPainter &p)
{
    fenster(p, QRectF(3, 3, 12, 26));
    fenster(p, QRectF(17, 3, 12, 26));
}

void fensterSymbole(QPainter &p)
{
    p.setPen(QPen(QColor(150, 150, 150), 1.2, Qt::DashLine));
    p.setBrush(QColor(235, 238, 242));
    p.drawRect(QRectF(2, 2, 28, 28));
    p.setPen(stift(1.2));
    p.setBrush(QColor(60, 110, 190));
    // Three bars 7 wide at a step of 8.5 run from x = 4 to x = 28, which leaves 2 units to the
    // frame on both sides.
    for (int i = 0; i < 3; ++i)
        p.drawRect(QRectF(4 + i * 8.5, 23, 7, 4.5));
}

void kreisZeichen(QPainter &p, const QString &zeichen)
{
    QRadialGradient g(QPointF(12, 10), 20);
    g.setColorAt(0, QColor(95, 155, 230));
    g.setColorAt(1, QColor(35, 85, 165));
    p.setPen(QPen(QColor(30, 70, 140), 1.2));
    p.setBrush(g);
    p.drawEllipse(QRectF(2, 2, 28, 28));
    QFont f = p.font();
    f.setBold(true);
    // A pixel size is measured in the painter's own units, so the sign scales with the 32-unit
    // grid, which a point size would not do. The changed font stays set on the painter.
    f.setPixelSize(21);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(2, 2.5, 28, 28), Qt::AlignCenter, zeichen);
}

void blitz(QPainter &p)
{
    p.setPen(QPen(QColor(190, 120, 10), 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(252, 205, 45));
    p.drawPolygon(
        QPolygonF{{19, 2}, {7, 18}, {14.5, 18}, {11, 30}, {25, 12.5}, {17.5, 12.5}, {22.5, 2}});
}

void rettungsring(QPainter &p)
{
    QPainterPath ring;
    ring.addEllipse(QRectF(2.5, 2.5, 27, 27));
    QPainterPath loch;
    loch.addEllipse(QRectF(10, 10, 12, 12));
    // Cutting the hole out of the path keeps the middle transparent and also gives the red pieces
    // and the outline their inner edge.
    ring = ring.subtracted(loch);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPath(ring);
    p.setBrush(QColor(215, 50, 45));
    for (int i = 0; i < 4; ++i) {
        QPainterPath stueck;
        stueck.moveTo(16, 16);
        // arcTo takes whole degrees, unlike drawArc. The 50-degree wedges begin at 20, 110, 200
        // and 290, which leaves 40 degrees of white between them. They reach radius 16, past the
        // ring's 13.5, and the intersection trims them to the ring.
        stueck.arcTo(QRectF(0, 0, 32, 32), 20 + i * 90, 50);
        stueck.closeSubpath();
        p.drawPath(ring.intersected(stueck));
    }
    // The outline follows the fills so that the red pieces do not cover it.
    p.setPen(stift(1.3));
    p.setBrush(Qt::NoBrush);
    p.drawPath(ring);
}

void monitor(QPainter &p)
{
    // Neck and foot are drawn before the casing, which then overlaps the top of the neck (22 to
    // 23).
    p.setPen(stift());
    p.setBrush(QColor(150, 155, 165));
    p.drawRect(QRectF(13, 22, 6, 4.5));
    p.drawRoundedRect(QRectF(8, 26, 16, 3), 1, 1);
    p.setBrush(QColor(60, 65, 75));
    p.drawRoundedRect(QRectF(2, 3.5, 28, 19.5), 2, 2);
    QLinearGradient g(0, 6, 0, 20);
    g.setColorAt(0, QColor(110, 170, 235));
    g.setColorAt(1, QColor(45, 105, 185));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRect(QRectF(4.5, 6, 23, 14.5));
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(13);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(4.5, 6, 23, 14.5), Qt::AlignCenter, QStringLiteral("i"));
}

void globus(QPainter &p)
{
    QRadialGradient g(QPointF(11, 10), 18);
    g.setColorAt(0, QColor(130, 195, 245));
    g.setColorAt(1, QColor(40, 110, 190));
    p.setPen(QPen(QColor(30, 80, 150), 1.4));
    p.setBrush(g);
    const QRectF r(2.5, 2.5, 25, 25);
    p.drawEllipse(r);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 190), 1.2));
    p.drawEllipse(QRectF(9, 2.5, 12, 25));
    p.drawLine(QPointF(15, 2.5), QPointF(15, 27.5));
    p.drawLine(QPointF(2.5, 15), QPointF(27.5, 15));
    // Two arcs stand for the circles of latitude: the upper one sags to y = 11, the lower one
    // rises to y = 19, both 4 units from the equator at 15.
    p.drawArc(QRectF(4, -3, 22, 14), 200 * 16, 140 * 16);
    p.drawArc(QRectF(4, 19, 22, 14), 20 * 16, 140 * 16);
}

// Draws at full grid size around (16, 16) and does no corner placement itself. Keins returns
// before the painter is touched; the other kinds leave pen or brush changed, except Stift, which
// restores them.
void badge(QPainter &p, Badge art)
{
    const QPen weiss(Qt::white, 4.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    switch (art) {
    case Badge::Keins:
        return;
    case Badge::Plus:
        kreis(p, QColor(55, 165, 70));
        p.setPen(weiss);
        p.drawLine(QPointF(16, 8), QPointF(16, 24));
        p.drawLine(QPointF(8, 16), QPointF(24, 16));
        return;
    case Badge::Stift:
        // The pencil is drawn upright around the origin and turned by 45 degrees, so its tip
        // points to the bottom left. Without save and restore the shift and rotation would apply
        // to later drawing.
        p.save();
        p.translate(16, 16);
        p.rotate(45);
        p.setPen(stift(1.6));
        p.setBrush(QColor(250, 200, 50));
        p.drawRect(QRectF(-4.5, -12, 9, 18));
        p.setBrush(QColor(240, 150, 150));
        p.drawRect(QRectF(-4.5, -15.5, 9, 3.5));
        p.setBrush(QColor(240, 220, 180));
        p.drawPolygon(QPolygonF{{-4.5, 6}, {4.5, 6}, {0, 15.5}});
        p.restore();
        return;
    case Badge::Rein:
        kreis(p, QColor(55, 165, 70));
        p.setPen(weiss);
        p.drawLine(QPointF(16, 7), QPointF(16, 23));
        p.drawPolyline(QPolygonF{{9.5, 17}, {16, 23.5}, {22.5, 17}});
        return;
    case Badge::Raus:
        kreis(p, QColor(45, 110, 200));
        p.setPen(weiss);
        p.drawLine(QPointF(16, 25), QPointF(16, 9));
        p.drawPolyline(QPolygonF{{9.5, 15}, {16, 8.5}, {22.5, 15}});
        return;
    case Badge::Haken:
        kreis(p, QColor(55, 165, 70));
        p.setPen(weiss);
        p.drawPolyline(QPolygonF{{8.5, 16.5}, {14, 22}, {24, 10.5}});
        return;
    case Badge::Kreuz:
        kreis(p, QColor(210, 50, 45));
        p.setPen(weiss);
        p.drawLine(QPointF(10, 10), QPointF(22, 22));
        p.drawLine(QPointF(22, 10), QPointF(10, 22));
        return;
    case Badge::Zahnrad:
        zahnrad(p, QColor(120, 130, 145));
        return;
    case Badge::Uhr:
        uhr(p);
        return;
    case Badge::Sync:
        kreis(p, QColor(55, 165, 70));
        // At full size the outer corners of the arrowheads lie 15.5 from the centre, outside the
        // disc's radius of 15. Scaled by 26/32 they come to about 12.6 and stay on it.
        imBox(p, QRectF(3, 3, 26, 26), [](QPainter &q) { sync(q, Qt::white); });
        return;
    case Badge::Stern:
        stern(p);
        return;
    }
}

} // namespace symbole
