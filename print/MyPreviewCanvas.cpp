/*
 * Passes canvas calls on to a TPaper, which records them for its current page instead of drawing.
 * Most calls go through unchanged; the work done here is translating Qt brush styles and turning
 * an aligned text position into a top left corner. Measuring uses the font last set on the paper,
 * so SetzeSchrift has to come before TextWidth, TextExtent or an aligned TextOut.
 */
#include "MyPreviewCanvas.h"

#include "Paper.h"

#include <cmath>
#include <numbers>

namespace {

TExBrushStyle paperBrushStyle(Qt::BrushStyle style)
{
    switch (style) {
    case Qt::SolidPattern:
        return TExBrushStyle::exSolid;
    case Qt::NoBrush:
        return TExBrushStyle::exClear;
    case Qt::HorPattern:
        return TExBrushStyle::exHorizontal;
    case Qt::VerPattern:
        return TExBrushStyle::exVertical;
    case Qt::FDiagPattern:
        return TExBrushStyle::exFDiagonal;
    case Qt::BDiagPattern:
        return TExBrushStyle::exBDiagonal;
    case Qt::CrossPattern:
        return TExBrushStyle::exCross;
    case Qt::DiagCrossPattern:
        return TExBrushStyle::exDiagCross;
    // Styles without a case of their own, such as the dense patterns and gradients, are recorded
    // as a solid fill.
    default:
        return TExBrushStyle::exSolid;
    }
}

} // namespace

TMyPreviewCanvas::TMyPreviewCanvas(TPaper &paper)
    : m_paper(paper)
{
}

void TMyPreviewCanvas::Line(int x1, int y1, int x2, int y2)
{
    m_paper.Line(x1, y1, x2, y2);
}

void TMyPreviewCanvas::Polygon(const QPolygon &points)
{
    m_paper.Polygon(points);
}

int TMyPreviewCanvas::TextWidth(const QString &text) const
{
    return m_paper.TextWidth(text);
}

QSize TMyPreviewCanvas::TextExtent(const QString &text) const
{
    return m_paper.TextExtent(text);
}

void TMyPreviewCanvas::TextOut(
    int x, int y, const QString &text, Qt::Alignment hAlign, TVAlignment vAlign, int angle)
{
    // The paper draws from the text's top left corner: move the point there, along the turned
    // text, so that turned texts line up as on the screen.
    int ox = 0, oy = 0;
    // Offsets in the text's own, unturned direction. A text 200 wide and 40 high, aligned right
    // and bottom, gives ox = -200 and oy = -40; left and top leave both at 0.
    if (hAlign & Qt::AlignRight)
        ox = -m_paper.TextWidth(text);
    else if (hAlign & Qt::AlignHCenter)
        ox = -(m_paper.TextWidth(text) / 2);
    if (vAlign == TVAlignment::tvaCenter)
        oy = -(m_paper.TextHeight(text) / 2);
    else if (vAlign == TVAlignment::tvaBottom)
        oy = -m_paper.TextHeight(text);
    int dx = ox, dy = oy;
    // Turns the offset counterclockwise, with y growing downwards. At 90 degrees the offset (-200,
    // -40) becomes dx = -40 and dy = 200: the text runs upwards, so its start lies 200 below the
    // given point.
    if (angle != 0) {
        const double a = angle * std::numbers::pi / 180.0;
        dx = RoundEven(ox * std::cos(a) + oy * std::sin(a));
        dy = RoundEven(-ox * std::sin(a) + oy * std::cos(a));
    }
    // The page may be left right- or centre-aligned by a footer: set the alignment needed.
    m_paper.SetAlign(Qt::AlignLeft, VAlignTop);
    m_paper.TextOut(x + dx, y + dy, text, angle);
}

void TMyPreviewCanvas::SetzeSchrift(
    const QString &name, int groesse, FontStyles stil, const QColor &farbe, bool schmal)
{
    m_paper.SetFont(name, groesse, stil, farbe, schmal);
}

void TMyPreviewCanvas::SetzeBrush(const QColor &farbe, Qt::BrushStyle stil)
{
    // The canvas interface has no second colour, bitmap or parameter, so neutral values fill those
    // arguments.
    m_paper.SetBrush(paperBrushStyle(stil), farbe, Qt::black, QImage(), 0);
}

void TMyPreviewCanvas::SetzeBrushClear()
{
    m_paper.SetBrush(TExBrushStyle::exClear, Qt::black, Qt::black, QImage(), 0);
}

void TMyPreviewCanvas::SetzePen(const QColor &farbe, int breite, Qt::PenStyle stil)
{
    m_paper.SetPen(stil, farbe, breite);
}

void TMyPreviewCanvas::FillRect(const QRect &rect)
{
    m_paper.FillRect(rect);
}

void TMyPreviewCanvas::Rectangle(int x1, int y1, int x2, int y2)
{
    m_paper.Rectangle(x1, y1, x2, y2);
}

void TMyPreviewCanvas::Ellipse(int x1, int y1, int x2, int y2)
{
    m_paper.Ellipse(x1, y1, x2, y2);
}

void TMyPreviewCanvas::Polyline(const QPolygon &points)
{
    m_paper.Polyline(points);
}

void TMyPreviewCanvas::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3)
{
    m_paper.RoundRect(x1, y1, x2, y2, x3, y3);
}

void TMyPreviewCanvas::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    m_paper.Pie(x1, y1, x2, y2, x3, y3, x4, y4);
}
