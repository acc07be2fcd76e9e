#pragma once

#include <QList>
#include <QPoint>
#include <QPointF>
#include <QPolygon>

// Point constructors and the curve geometry of the charts. Screen coordinates: y grows
// downward, angle 0 points right and pi/2 down.

inline QPoint Punkt(int x, int y)
{
    return QPoint(x, y);
}

inline QPointF ExPunkt(double x, double y)
{
    return QPointF(x, y);
}

// A smooth curve (cubic Hermite, 11 points per segment, the last on the next chart point)
// through punkte, kept inside the diagram: y never below unten (the bottom edge, the largest
// y); where the curve leaves the diagram above oben (the top edge) it is cut there, so the
// visible parts end and start on the top edge and the part above draws nothing. One polyline
// per segment, plus one-point polylines for the points above the top. Empty for fewer than two
// points.
QList<QPolygon> BerechneSplinePunkte(const QList<QPointF> &punkte, int unten, int oben);

// The points of an elliptic arc around mitte with the horizontal radius radien.x() and the
// vertical radius radien.y(), from startWinkel to endWinkel (radians), 2 degrees apart; the
// last step may be shorter so that the last point lies on the end angle. The angles are first
// brought into -pi..pi in steps of pi; when the start then lies after the end, the end moves on
// by pi.
QPolygon BerechneBogenPunkte(QPoint mitte, QPoint radien, double startWinkel, double endWinkel);
