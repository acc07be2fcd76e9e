#pragma once

#include <print/MyCanvas.h>

#include <QList>
#include <QPolygonF>
#include <QRectF>
#include <memory>

class QPainter;

// An IMyCanvas that draws on a painter exactly as the screen canvas does and notes, for every
// text, the area its glyphs cover on the device (turned texts as their turned box), so a test
// can check that a chart's labels lie whole inside what the farmer sees.
class TextFlaechenCanvas final : public IMyCanvas
{
public:
    struct Text
    {
        QString text;
        QPolygonF flaeche; // the text's box on the device, turned with the text
        [[nodiscard]] QRectF umriss() const { return flaeche.boundingRect(); }
    };

    explicit TextFlaechenCanvas(QPainter &painter);
    ~TextFlaechenCanvas() override;

    [[nodiscard]] const QList<Text> &texte() const { return m_texte; }
    void leeren() { m_texte.clear(); }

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
    QPainter &m_painter;
    std::unique_ptr<IMyCanvas> m_innen;
    bool m_schmal = false;
    QList<Text> m_texte;
};
