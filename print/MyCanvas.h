#pragma once

#include "PrintTypes.h"

#include <QPolygon>
#include <QRect>
#include <QSize>
#include <QString>

class QColor;

// Where the point of TextOut lies on the text vertically.
enum class TVAlignment { tvaTop, tvaCenter, tvaBottom };

// What the charts draw through, on the screen (TMyGDICanvas, pixels) and on paper
// (TMyPreviewCanvas, paper units). No unit conversion: the caller draws in the units of the
// target it was given. Rectangles given as QRect(x, y, w, h) mean (x, y) to (x + w, y + h).
class IMyCanvas
{
public:
    virtual ~IMyCanvas() = default;

    virtual void Line(int x1, int y1, int x2, int y2) = 0;
    virtual void Polygon(const QPolygon &points) = 0;
    virtual int TextWidth(const QString &text) const = 0;
    // hAlign puts the point at the text's left end, right end or middle; angle turns the text
    // counter-clockwise, in degrees.
    virtual void TextOut(
        int x, int y, const QString &text, Qt::Alignment hAlign, TVAlignment vAlign, int angle)
        = 0;
    // schmal: characters at 65 % of their width.
    virtual void SetzeSchrift(
        const QString &name, int groesse, FontStyles stil, const QColor &farbe, bool schmal)
        = 0;
    virtual void SetzeBrush(const QColor &farbe, Qt::BrushStyle stil) = 0;
    virtual void SetzeBrushClear() = 0;
    virtual void SetzePen(const QColor &farbe, int breite, Qt::PenStyle stil) = 0;
    virtual void FillRect(const QRect &rect) = 0;
    virtual void Rectangle(int x1, int y1, int x2, int y2) = 0;
    void Rectangle(const QRect &rect)
    {
        Rectangle(rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height());
    }
    virtual void Ellipse(int x1, int y1, int x2, int y2) = 0;
    void Ellipse(const QRect &rect)
    {
        Ellipse(rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height());
    }
    virtual void Polyline(const QPolygon &points) = 0;
    // x3, y3: width and height of the corner ellipse.
    virtual void RoundRect(int x1, int y1, int x2, int y2, int x3, int y3) = 0;
    // The pie of the ellipse (x1, y1)-(x2, y2) counter-clockwise from the radial towards
    // (x3, y3) to the radial towards (x4, y4).
    virtual void Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) = 0;
    virtual QSize TextExtent(const QString &text) const = 0;
};
