/*
 * Lets code written against IMyCanvas draw straight onto a QPainter. The font colour and the
 * narrow flag are held beside the painter, since QPainter draws text in the pen's colour and has
 * no text colour of its own.
 */
#pragma once

#include "MyCanvas.h"

#include <QColor>

class QPainter;

// IMyCanvas on a painter of a window or an image, in its pixels. The painter is borrowed and
// must outlive the canvas.
class TMyGDICanvas final : public IMyCanvas
{
public:
    explicit TMyGDICanvas(QPainter &painter);

    void Line(int x1, int y1, int x2, int y2) override;
    void Polygon(const QPolygon &points) override;
    int TextWidth(const QString &text) const override;
    void TextOut(int x, int y, const QString &text, Qt::Alignment hAlign, TVAlignment vAlign,
        int angle) override;
    void SetzeSchrift(const QString &name, int groesse, FontStyles stil, const QColor &farbe,
        bool schmal) override;
    void SetzeBrush(const QColor &farbe, Qt::BrushStyle stil) override;
    void SetzeBrushClear() override;
    void SetzePen(const QColor &farbe, int breite, Qt::PenStyle stil) override;
    void FillRect(const QRect &rect) override;
    using IMyCanvas::Rectangle;
    // The using line above keeps the base class's other overloads of this name callable on this
    // type; the override alone would hide them. Ellipse follows the same pattern.
    void Rectangle(int x1, int y1, int x2, int y2) override;
    using IMyCanvas::Ellipse;
    void Ellipse(int x1, int y1, int x2, int y2) override;
    void Polyline(const QPolygon &points) override;
    void RoundRect(int x1, int y1, int x2, int y2, int x3, int y3) override;
    void Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
    QSize TextExtent(const QString &text) const override;

private:
    // A reference, so a canvas stays bound to one painter for life.
    QPainter &m_painter;
    QColor m_fontColor = Qt::black;
    bool m_narrow = false;
};
