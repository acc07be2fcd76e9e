// Animals, farm, milk and papers of the main window's pictures (32 x 32 grid).
#include "FHauptSymbolePrivate.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QPolygonF>

namespace symbole {

namespace {

// Sets a brush that runs dark, light, dark from left to right, as on a round metal body. Only the
// left and right edges of r count, so its height may be zero. The brush stays set for the shapes
// that follow.
void metall(QPainter &p, const QRectF &r, const QColor &dunkel, const QColor &hell)
{
    QLinearGradient g(r.left(), 0, r.right(), 0);
    g.setColorAt(0, dunkel);
    g.setColorAt(0.45, hell);
    g.setColorAt(1, dunkel);
    p.setBrush(g);
}

// Draws the head from back to front: horns and ears first, so that the head covers their roots,
// then patch, eyes and muzzle. The whole face is mirrored about x = 16, apart from the patch.
void kopf(QPainter &p, const QColor &fell, const QColor &fleck, qreal hornLaenge)
{
    p.setPen(stift(1.3));
    // horns
    p.setBrush(QColor(238, 226, 196));
    // hornLaenge moves the tip outwards and up by the same amount. With 0 the tip is at (9, 5),
    // with 2.5 at (6.5, 2.5); the base on the head stays where it is.
    p.drawPolygon(QPolygonF{{11.5, 9}, {9 - hornLaenge, 5 - hornLaenge},
        {7.5 - hornLaenge, 6.5 - hornLaenge / 2}, {13, 11}});
    p.drawPolygon(QPolygonF{{20.5, 9}, {23 + hornLaenge, 5 - hornLaenge},
        {24.5 + hornLaenge, 6.5 - hornLaenge / 2}, {19, 11}});
    // ears
    for (const int seite : {-1, 1}) {
        p.save();
        p.translate(16 + seite * 10.5, 12.5);
        // The sign of the angle follows the side, so the outer end of both ears hangs down.
        p.rotate(seite * 18);
        p.setBrush(fell);
        p.drawEllipse(QRectF(-4.5, -2.4, 9, 4.8));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(240, 170, 170));
        p.drawEllipse(QRectF(-2.8, -1.2, 5.6, 2.4));
        p.restore();
    }
    // head with a patch
    QPainterPath kopfForm;
    kopfForm.addRoundedRect(QRectF(9, 6.5, 14, 18), 6, 6);
    p.setPen(stift(1.3));
    p.setBrush(fell);
    p.drawPath(kopfForm);
    // An invalid colour leaves the patch out.
    if (fleck.isValid()) {
        p.save();
        // The patch ellipses reach beyond the head, up to x = 24 where it ends at 23, and the clip
        // cuts them off at its outline. The restore below has to lift the clip again, or the
        // muzzle, which hangs below the head, would be cut too.
        p.setClipPath(kopfForm);
        p.setPen(Qt::NoPen);
        p.setBrush(fleck);
        p.drawEllipse(QRectF(15, 5, 9, 8));
        p.drawEllipse(QRectF(8, 14, 5, 5));
        p.restore();
    }
    // eyes
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 30, 30));
    p.drawEllipse(QPointF(12.7, 14), 1.3, 1.5);
    p.drawEllipse(QPointF(19.3, 14), 1.3, 1.5);
    // muzzle
    p.setPen(stift(1.3));
    p.setBrush(QColor(243, 188, 184));
    p.drawEllipse(QRectF(8.5, 18.5, 15, 10.5));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 60, 60));
    p.drawEllipse(QRectF(11.6, 22.5, 2.4, 3));
    p.drawEllipse(QRectF(18, 22.5, 2.4, 3));
}

} // namespace

void kuh(QPainter &p)
{
    kopf(p, QColor(252, 252, 250), QColor(45, 45, 45), 0);
}

void bulle(QPainter &p)
{
    kopf(p, QColor(150, 92, 52), QColor(110, 62, 32), 2.5);
}

void stall(QPainter &p)
{
    p.setPen(stift());
    p.setBrush(QColor(205, 64, 50));
    p.drawRect(QRectF(6, 14, 20, 15));
    p.setBrush(QColor(140, 40, 34));
    // The roof is a band: the points run up and down its outer edge, then back along the inner
    // one. It ends at y = 15 and so covers the top edge of the wall at 14.
    p.drawPolygon(QPolygonF{{2.5, 15}, {16, 3.5}, {29.5, 15}, {26, 15}, {16, 7}, {6, 15}});
    p.setBrush(QColor(250, 246, 236));
    const QRectF tor(11.5, 19, 9, 10);
    p.drawRect(tor);
    p.drawLine(tor.topLeft(), tor.bottomRight());
    p.drawLine(tor.topRight(), tor.bottomLeft());
    p.drawRect(QRectF(14, 10, 4, 3.5));
}

void kanne(QPainter &p)
{
    p.setPen(stift());
    // One brush serves body and neck. It is fixed to the grid and not to the shape, so the light
    // stripe at about x = 15 runs through both.
    metall(p, QRectF(8, 0, 16, 0), QColor(160, 168, 178), QColor(242, 244, 247));
    p.drawRoundedRect(QRectF(8, 12, 16, 17.5), 3, 3);
    p.drawPolygon(QPolygonF{{12, 6.5}, {20, 6.5}, {23, 12}, {9, 12}});
    p.setBrush(QColor(120, 130, 145));
    p.drawRoundedRect(QRectF(10.5, 3, 11, 3.5), 1.2, 1.2);
    p.drawLine(QPointF(8, 16.5), QPointF(24, 16.5));
    p.setBrush(Qt::NoBrush);
    // drawArc takes sixteenths of a degree, counted anticlockwise from three o'clock. From 90 over
    // 180 degrees gives the left half for the left handle; the next line starts at -90 and gives
    // the right half.
    p.drawArc(QRectF(4.5, 13, 6, 7), 90 * 16, 180 * 16);
    p.drawArc(QRectF(21.5, 13, 6, 7), -90 * 16, 180 * 16);
}

void tropfen(QPainter &p)
{
    QPainterPath form;
    form.moveTo(16, 2.5);
    form.cubicTo(21, 10, 26, 14.5, 26, 20);
    // arcTo takes whole degrees, unlike drawArc. The arc starts at (26, 20), where the curve
    // ended, and the negative sweep leads through the bottom (16, 30) to (6, 20), where the last
    // curve begins.
    form.arcTo(QRectF(6, 10, 20, 20), 0, -180);
    form.cubicTo(6, 14.5, 11, 10, 16, 2.5);
    QLinearGradient g(8, 6, 24, 30);
    g.setColorAt(0, QColor(255, 255, 255));
    g.setColorAt(1, QColor(205, 225, 245));
    p.setPen(stift(1.6));
    p.setPen(QPen(QColor(40, 105, 180), 1.6));
    p.setBrush(g);
    p.drawPath(form);
    p.setPen(QPen(QColor(255, 255, 255), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(10, 14, 12, 12), 160 * 16, 60 * 16);
}

void reagenzglas(QPainter &p)
{
    p.save();
    // Shifting the centre to the origin and back makes the tube turn about (16, 16), so the shapes
    // below can use upright coordinates.
    p.translate(16, 16);
    p.rotate(25);
    p.translate(-16, -16);
    QPainterPath glas;
    glas.moveTo(12, 5);
    glas.lineTo(12, 24);
    // From 180 degrees the positive sweep runs through the bottom to (20, 24). The path stays open
    // at the top, so no line is drawn across the mouth.
    glas.arcTo(QRectF(12, 20, 8, 8), 180, 180);
    glas.lineTo(20, 5);
    QPainterPath milch;
    milch.addRect(QRectF(12, 13, 8, 12));
    milch.addEllipse(QRectF(12, 20, 8, 8));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 250, 244));
    // The intersection keeps the milk within the round bottom of the glass.
    p.drawPath(milch.simplified().intersected(glas));
    // The glass is drawn after the milk and is partly transparent, so the milk shows through.
    p.setBrush(QColor(220, 235, 245, 120));
    p.setPen(stift(1.4));
    p.drawPath(glas);
    p.setBrush(QColor(45, 110, 190));
    p.drawRoundedRect(QRectF(10.5, 2, 11, 4.5), 1.2, 1.2);
    p.setPen(QPen(QColor(170, 200, 225), 1.2));
    p.drawLine(QPointF(12.2, 13), QPointF(19.8, 13));
    p.restore();
}

void lkw(QPainter &p)
{
    p.setPen(stift());
    metall(p, QRectF(0, 9, 0, 0), QColor(170, 178, 188), QColor(245, 247, 250));
    // This gradient runs from top to bottom, as the tank lies on its side and is lit from above.
    QLinearGradient g(0, 8, 0, 21);
    g.setColorAt(0, QColor(245, 247, 250));
    g.setColorAt(1, QColor(160, 168, 180));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(1.5, 8.5, 19.5, 12.5), 5, 5);
    p.setBrush(QColor(50, 100, 180));
    p.drawPolygon(QPolygonF{{22, 11}, {27, 11}, {30.5, 16.5}, {30.5, 23}, {22, 23}});
    p.setBrush(QColor(200, 225, 250));
    p.drawPolygon(QPolygonF{{23.5, 12.5}, {26.3, 12.5}, {28.8, 16.5}, {23.5, 16.5}});
    p.setBrush(QColor(70, 70, 75));
    p.drawRect(QRectF(1.5, 21, 29, 3));
    // The wheels come after the chassis bar so that they cover it: they reach from y = 21.6 to
    // 28.4, the bar from 21 to 24.
    for (const qreal x : {7.5, 25.0}) {
        p.setBrush(QColor(40, 40, 42));
        p.drawEllipse(QPointF(x, 25), 3.4, 3.4);
        p.setBrush(QColor(190, 190, 195));
        p.drawEllipse(QPointF(x, 25), 1.3, 1.3);
    }
    p.setPen(QPen(QColor(40, 105, 180), 1.2));
    p.drawLine(QPointF(5, 14.7), QPointF(17.5, 14.7));
}

void eimer(QPainter &p)
{
    p.setPen(stift());
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(7, 3, 18, 16), 20 * 16, 140 * 16);
    p.setBrush(QColor(230, 185, 70));
    // The feed is a full ellipse; the body drawn later hides its lower front, and the part above
    // the rim stays visible.
    p.drawEllipse(QRectF(6, 9, 20, 7));
    QLinearGradient g(6, 0, 26, 0);
    g.setColorAt(0, QColor(45, 105, 165));
    g.setColorAt(0.45, QColor(105, 165, 220));
    g.setColorAt(1, QColor(45, 105, 165));
    p.setBrush(g);
    QPainterPath koerper;
    koerper.moveTo(5.5, 13);
    koerper.lineTo(9, 29);
    koerper.lineTo(23, 29);
    koerper.lineTo(26.5, 13);
    // The negative sweep takes the rim from (26.5, 13) down through (16, 16) to (5.5, 13), so the
    // front edge curves towards the viewer.
    koerper.arcTo(QRectF(5.5, 10, 21, 6), 0, -180);
    p.drawPath(koerper);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(175, 125, 35));
    // The grains have to follow the body and lie above the curve of its rim, on the visible feed.
    for (const QPointF &korn : {QPointF(11, 11.5), QPointF(15, 10.5), QPointF(19.5, 11.2),
             QPointF(13, 12.8), QPointF(17.5, 12.9), QPointF(22, 12.2)})
        p.drawEllipse(korn, 1.2, 0.8);
}

void behaelter(QPainter &p)
{
    p.setPen(stift());
    QLinearGradient g(7, 0, 25, 0);
    g.setColorAt(0, QColor(95, 125, 170));
    g.setColorAt(0.45, QColor(195, 215, 240));
    g.setColorAt(1, QColor(95, 125, 170));
    p.setBrush(g);
    p.drawRoundedRect(QRectF(7, 9.5, 18, 20), 5, 5);
    p.drawRect(QRectF(12, 5, 8, 5));
    p.setBrush(QColor(70, 80, 95));
    p.drawRoundedRect(QRectF(10.5, 2, 11, 3.5), 1.2, 1.2);
    p.setPen(QPen(Qt::white, 1.5, Qt::SolidLine, Qt::RoundCap));
    const QPointF mitte(16, 19.5);
    // Each line runs through the centre to both sides, so turns of 0, 60 and 120 degrees are
    // enough for a star with six arms.
    for (int i = 0; i < 3; ++i) {
        p.save();
        p.translate(mitte);
        p.rotate(i * 60);
        p.drawLine(QPointF(0, -5), QPointF(0, 5));
        p.restore();
    }
}

void spritze(QPainter &p)
{
    p.save();
    p.translate(16, 16);
    // The syringe is laid out along y = 16 with the needle on the left. Turned by -45 degrees, the
    // needle points to the lower left and the plunger to the upper right.
    p.rotate(-45);
    p.translate(-16, -16);
    p.setPen(stift(1.3));
    p.drawLine(QPointF(0.5, 16), QPointF(7, 16));
    p.setBrush(QColor(120, 120, 125));
    p.drawRect(QRectF(6, 14.5, 2.5, 3));
    p.setBrush(QColor(205, 230, 250));
    p.drawRect(QRectF(8.5, 12.5, 14, 7));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(70, 150, 220));
    p.drawRect(QRectF(9, 13, 7, 6));
    p.setPen(stift(1.3));
    p.setBrush(Qt::NoBrush);
    // The outline is drawn a second time without a fill, because the liquid has covered part of
    // its inner edge.
    p.drawRect(QRectF(8.5, 12.5, 14, 7));
    for (int i = 0; i < 4; ++i)
        p.drawLine(QPointF(11 + i * 3, 12.5), QPointF(11 + i * 3, 15));
    p.setBrush(QColor(160, 160, 165));
    p.drawRect(QRectF(22.5, 15, 6, 2));
    p.drawRect(QRectF(28.5, 11.5, 2, 9));
    p.drawRect(QRectF(20.5, 11, 2, 10));
    p.restore();
}

void kapsel(QPainter &p)
{
    p.save();
    // The origin stays in the centre here, so the capsule's coordinates run to both sides of zero.
    // The radius of 5.5 is half the height, which makes the ends half circles.
    p.translate(16, 16);
    p.rotate(-40);
    QPainterPath form;
    form.addRoundedRect(QRectF(-12, -5.5, 24, 11), 5.5, 5.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 250, 250));
    p.drawPath(form);
    p.save();
    // The clip ends at x = 0 and colours the left half only. The inner save and restore lift it
    // again but keep the rotation for the outline.
    p.setClipRect(QRectF(-13, -7, 13, 14));
    p.setBrush(QColor(215, 55, 55));
    p.drawPath(form);
    p.restore();
    p.setPen(stift(1.4));
    p.setBrush(Qt::NoBrush);
    p.drawPath(form);
    p.drawLine(QPointF(0, -5.5), QPointF(0, 5.5));
    p.setPen(QPen(QColor(255, 255, 255, 180), 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(-8, -2.5), QPointF(-3, -2.5));
    p.restore();
}

void liste(QPainter &p, const QColor &kopf)
{
    p.setPen(stift());
    p.setBrush(QColor(255, 255, 255));
    // The upper right corner is cut off from (21, 2) to (27, 8); the grey triangle that follows is
    // the folded corner.
    p.drawPolygon(QPolygonF{{6, 2}, {21, 2}, {27, 8}, {27, 30}, {6, 30}});
    p.setBrush(QColor(220, 220, 220));
    p.drawPolygon(QPolygonF{{21, 2}, {21, 8}, {27, 8}});
    p.setPen(Qt::NoPen);
    p.setBrush(kopf);
    p.drawRect(QRectF(9, 5, 10, 3.5));
    p.setPen(QPen(QColor(150, 150, 150), 1.5));
    for (int i = 0; i < 5; ++i) {
        // Five lines from y = 12.5 to 26.9, every second one shorter. A sixth would fall at 30.5,
        // below the edge of the sheet at 30.
        const qreal y = 12.5 + i * 3.6;
        p.drawLine(QPointF(9.5, y), QPointF(i % 2 ? 20.5 : 24, y));
    }
}

void stapel(QPainter &p)
{
    // Each sheet has its own save and restore, or the second would add its shift and scale to
    // those of the first. At 0.9 the sheets span x from 2.4 to 21.3 and from 10.4 to 29.3, the
    // green one in front.
    p.save();
    p.translate(-3, 1.5);
    p.scale(0.9, 0.9);
    liste(p, QColor(150, 150, 150));
    p.restore();
    p.save();
    p.translate(5, 3);
    p.scale(0.9, 0.9);
    liste(p, QColor(60, 150, 75));
    p.restore();
}

void brief(QPainter &p, const QColor &siegel)
{
    p.setPen(stift());
    p.setBrush(QColor(255, 251, 238));
    const QRectF r(2.5, 7.5, 27, 18);
    p.drawRect(r);
    p.setBrush(QColor(245, 236, 210));
    p.drawPolygon(QPolygonF{r.topLeft(), {16, 18.5}, r.topRight()});
    // The two lower folds stop close to the edge of the flap, so they seem to go under it. The
    // seal comes last and covers the flap's tip at (16, 18.5).
    p.drawLine(r.bottomLeft(), QPointF(12.5, 16));
    p.drawLine(r.bottomRight(), QPointF(19.5, 16));
    p.setBrush(siegel);
    p.drawEllipse(QPointF(16, 18), 3, 3);
}

void kalender(QPainter &p)
{
    p.setPen(stift());
    p.setBrush(Qt::white);
    p.drawRoundedRect(QRectF(4, 6, 24, 23), 2, 2);
    p.setBrush(QColor(205, 60, 50));
    p.drawRoundedRect(QRectF(4, 6, 24, 6.5), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(150, 150, 150));
    for (int zeile = 0; zeile < 3; ++zeile)
        for (int spalte = 0; spalte < 4; ++spalte)
            p.drawRect(QRectF(7 + spalte * 5, 15 + zeile * 4.5, 3, 2.8));
    p.setBrush(QColor(205, 60, 50));
    // Repaints one square of the grid in red: column 2 and row 1, counted from 0, give 7 + 2 * 5 =
    // 17 and 15 + 4.5 = 19.5. A change to the grid has to be made here too.
    p.drawRect(QRectF(17, 19.5, 3, 2.8));
    p.setPen(QPen(QColor(60, 60, 60), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10, 3.5), QPointF(10, 8.5));
    p.drawLine(QPointF(22, 3.5), QPointF(22, 8.5));
}

void buch(QPainter &p, const QColor &einband, Buchzeichen zeichen)
{
    p.setPen(stift());
    p.setBrush(Qt::white);
    // The pages come first and the cover, which ends at y = 26.5, hides their upper part.
    p.drawRect(QRectF(9, 25, 18, 4.5));
    p.setBrush(einband);
    p.drawRoundedRect(QRectF(6, 2.5, 21, 24), 1.5, 1.5);
    // The spine is derived from the cover colour, so it suits any cover.
    p.setBrush(einband.darker(140));
    p.drawRect(QRectF(6, 2.5, 4, 24));
    p.setPen(QPen(QColor(200, 200, 200), 1));
    p.drawLine(QPointF(10, 27.3), QPointF(27, 27.3));
    if (zeichen == Buchzeichen::Kreuz) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        // Both bars are centred on (18.5, 14). The free part of the cover runs from the spine at
        // 10 to 27, and 18.5 is its middle.
        p.drawRect(QRectF(16.5, 8, 4, 12));
        p.drawRect(QRectF(12.5, 12, 12, 4));
    } else if (zeichen == Buchzeichen::Frage) {
        QFont f = p.font();
        f.setBold(true);
        // The pixel size is in grid units and grows with the painter's scale. The changed font
        // stays on the painter until the caller restores it.
        f.setPixelSize(16);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRectF(10, 3, 17, 22), Qt::AlignCenter, QStringLiteral("?"));
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255, 220));
        p.drawRect(QRectF(13, 7, 11, 5));
    }
}

void archiv(QPainter &p)
{
    p.setPen(stift());
    p.setBrush(QColor(205, 160, 105));
    p.drawRect(QRectF(5, 13, 22, 16));
    p.setBrush(QColor(175, 130, 80));
    // The lid is 1.5 wider on each side and overlaps the top edge of the box by half a unit, so no
    // gap shows.
    p.drawRect(QRectF(3.5, 8.5, 25, 5));
    p.setBrush(QColor(240, 225, 200));
    p.drawRoundedRect(QRectF(12, 17, 8, 3.5), 1.5, 1.5);
}

void drucker(QPainter &p)
{
    p.setPen(stift());
    p.setBrush(Qt::white);
    p.drawRect(QRectF(9, 2.5, 14, 10));
    QLinearGradient g(0, 11, 0, 24);
    g.setColorAt(0, QColor(170, 175, 185));
    g.setColorAt(1, QColor(105, 110, 122));
    p.setBrush(g);
    // Drawn between the two sheets: it covers the foot of the upper one, which so seems to go in,
    // while the lower one lies over it and hangs out below.
    p.drawRoundedRect(QRectF(3, 11, 26, 13), 2.5, 2.5);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(8, 19, 16, 10.5));
    p.setPen(QPen(QColor(140, 140, 140), 1.2));
    p.drawLine(QPointF(10.5, 22.5), QPointF(21.5, 22.5));
    p.drawLine(QPointF(10.5, 25.5), QPointF(18.5, 25.5));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(80, 200, 90));
    p.drawEllipse(QPointF(25, 14.5), 1.3, 1.3);
}

void tuer(QPainter &p)
{
    p.setPen(stift());
    p.setBrush(QColor(120, 85, 55));
    p.drawRect(QRectF(4, 3, 15, 26.5));
    p.setBrush(QColor(185, 135, 85));
    // The edge at x = 13 is shifted down, to 6 and 31, against 3 and 29.5 at the hinge, so the
    // leaf seems to open towards the viewer.
    p.drawPolygon(QPolygonF{{4, 3}, {13, 6}, {13, 31}, {4, 29.5}});
    p.setBrush(QColor(240, 210, 90));
    p.drawEllipse(QPointF(11, 18), 1.1, 1.1);
    p.setPen(QPen(QColor(200, 50, 40), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(17, 16), QPointF(28.5, 16));
    // The middle point is the end of the shaft, so both strokes meet in the arrow's tip.
    p.drawPolyline(QPolygonF{{24, 11.5}, {28.5, 16}, {24, 20.5}});
}

} // namespace symbole
