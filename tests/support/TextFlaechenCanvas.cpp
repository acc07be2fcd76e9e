/*
 * Records where each text lands while passing the drawing on to an inner TMyGDICanvas on the same
 * painter. TextOut computes the text's turned box from the painter's current font and appends it
 * to m_texte before it draws. The font therefore has to be set through SetzeSchrift first, which
 * also notes whether the narrow form applies.
 */
#include "TextFlaechenCanvas.h"

#include <print/MyGDICanvas.h>
#include <print/PrintFonts.h>

#include <QFontMetricsF>
#include <QPainter>
#include <QTransform>

TextFlaechenCanvas::TextFlaechenCanvas(QPainter &painter)
    : m_painter(painter)
    , m_innen(std::make_unique<TMyGDICanvas>(painter))
{
}

TextFlaechenCanvas::~TextFlaechenCanvas() = default;

void TextFlaechenCanvas::TextOut(
    int x, int y, const QString &text, Qt::Alignment hAlign, TVAlignment vAlign, int angle)
{
    // The same placing as the screen canvas: the point at the text's left, right or middle,
    // its top, middle or bottom, turned about the point.
    const QFontMetricsF metrics(m_painter.font(), m_painter.device());
    // The advance is measured at normal width, so narrow text is scaled here.
    const double faktor = m_schmal ? PrintFonts::NarrowFactor : 1.0;
    const double breite = metrics.horizontalAdvance(text) * faktor;
    double dx = 0;
    if (hAlign & Qt::AlignRight)
        dx = -breite;
    else if (hAlign & Qt::AlignHCenter)
        dx = -breite / 2;
    // dy leads from y to the baseline. With ascent 12 and descent 4, top gives 12 (box from 0 to
    // 16 below y), middle 12 - 8 = 4 (box from -8 to 8) and bottom -4 (box from -16 to 0).
    double dy = metrics.ascent();
    if (vAlign == TVAlignment::tvaCenter)
        dy = metrics.ascent() - int(metrics.height()) / 2;
    else if (vAlign == TVAlignment::tvaBottom)
        dy = -metrics.descent();
    // QTransform applies the call made last to the point first: the box is shifted by dx and dy
    // along the text's own axes, then turned, then moved to x, y. Another order would turn it
    // about the wrong point.
    QTransform t;
    t.translate(x, y);
    // QTransform turns clockwise for positive angles as y grows downwards, so the minus makes a
    // positive angle turn counter-clockwise.
    t.rotate(-angle);
    t.translate(dx, dy);
    // The origin is the start of the baseline, hence the top at minus the ascent.
    const QRectF box(0, -metrics.ascent(), breite, metrics.ascent() + metrics.descent());
    m_texte.append({text, t.map(QPolygonF(box))});
    m_innen->TextOut(x, y, text, hAlign, vAlign, angle);
}

void TextFlaechenCanvas::SetzeSchrift(
    const QString &name, int groesse, FontStyles stil, const QColor &farbe, bool schmal)
{
    // Kept because TextOut is not told about the narrow form.
    m_schmal = schmal;
    m_innen->SetzeSchrift(name, groesse, stil, farbe, schmal);
}

// From here on the calls pass through unchanged and leave no entry in m_texte.
void TextFlaechenCanvas::Line(int x1, int y1, int x2, int y2) { m_innen->Line(x1, y1, x2, y2); }
void TextFlaechenCanvas::Polygon(const QPolygon &points) { m_innen->Polygon(points); }
int TextFlaechenCanvas::TextWidth(const QString &text) const { return m_innen->TextWidth(text); }
void TextFlaechenCanvas::SetzeBrush(const QColor &farbe, Qt::BrushStyle stil)
{
    m_innen->SetzeBrush(farbe, stil);
}
void TextFlaechenCanvas::SetzeBrushClear() { m_innen->SetzeBrushClear(); }
void TextFlaechenCanvas::SetzePen(const QColor &farbe, int breite, Qt::PenStyle stil)
{
    m_innen->SetzePen(farbe, breite, stil);
}
void TextFlaechenCanvas::FillRect(const QRect &rect) { m_innen->FillRect(rect); }
void TextFlaechenCanvas::Rectangle(int x1, int y1, int x2, int y2)
{
    m_innen->Rectangle(x1, y1, x2, y2);
}
void TextFlaechenCanvas::Ellipse(int x1, int y1, int x2, int y2)
{
    m_innen->Ellipse(x1, y1, x2, y2);
}
void TextFlaechenCanvas::Polyline(const QPolygon &points) { m_innen->Polyline(points); }
void TextFlaechenCanvas::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3)
{
    m_innen->RoundRect(x1, y1, x2, y2, x3, y3);
}
void TextFlaechenCanvas::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    m_innen->Pie(x1, y1, x2, y2, x3, y3, x4, y4);
}
// Measured by the inner canvas, so code that lays out by text size gets the same numbers as
// without the recording.
QSize TextFlaechenCanvas::TextExtent(const QString &text) const
{
    return m_innen->TextExtent(text);
}
