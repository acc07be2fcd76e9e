#pragma once

#include "PrintTypes.h"

#include <QPolygon>

class QColor;
class QPainter;
class QPainterPath;
class QPointF;
class QRectF;

// The fills no brush offers (painted by the paper's replay) and small geometry helpers.
// Rectangles are PaperRect: right and bottom are the far edges.
namespace Drawing {

// Fill types of ZeichneVerlauf; the brush styles exLinear..exConic map onto 1..7.
enum FillType : int {
    NoFill = 0,
    Linear = 1,
    LinearDouble = 2,
    Radial = 3,
    RadialDouble = 4,
    Square = 5,
    SquareDouble = 6,
    Conic = 7
};
int FillTypeOf(TExBrushStyle style); // 0 for the ordinary styles

PaperRect Normalized(const PaperRect &r);
// The overlap of two rectangles; (0, 0, 0, 0) when they do not overlap.
PaperRect Intersected(const PaperRect &a, const PaperRect &b);
// A point turned by `degrees` about the origin (clockwise on the screen's downward y axis).
QPoint Rotated(const QPoint &p, double degrees);
// The closed five-point outline of a rectangle turned about its centre.
QPolygon RotatedRectangle(const PaperRect &r, double degrees);

// An arc of the ellipse in `box`, counter-clockwise from where the line from the centre towards
// `start` meets it to where the line towards `end` does (the same point: the whole ellipse).
// A chord closes it with a straight line, a pie with two lines to the centre.
enum class ArcKind { Arc, Chord, Pie };
QPainterPath ArcPath(ArcKind kind, const QRectF &box, const QPointF &start, const QPointF &end);

// Paints fill type `art` over `rect` from `farbe1` (first) to `farbe2` (second); `richtung`
// is the brush's parameter byte; `clipRect` limits the linear fills. Any other type paints
// nothing.
void ZeichneVerlauf(QPainter &painter, const PaperRect &rect, const PaperRect &clipRect,
    const QColor &farbe1, const QColor &farbe2, int art, int richtung);

} // namespace Drawing
