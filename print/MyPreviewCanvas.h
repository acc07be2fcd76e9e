#pragma once

#include "MyCanvas.h"

class TPaper;

// IMyCanvas that records on a paper, in paper units (tenths of a millimetre in every print
// job). Texts are measured with the paper's printer metrics. The paper is borrowed and must
// outlive the canvas.
class TMyPreviewCanvas final : public IMyCanvas
{
public:
    explicit TMyPreviewCanvas(TPaper &paper);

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
    void Rectangle(int x1, int y1, int x2, int y2) override;
    using IMyCanvas::Ellipse;
    void Ellipse(int x1, int y1, int x2, int y2) override;
    void Polyline(const QPolygon &points) override;
    void RoundRect(int x1, int y1, int x2, int y2, int x3, int y3) override;
    void Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
    QSize TextExtent(const QString &text) const override;

private:
    TPaper &m_paper;
};
