/*
 * Draws and measures through a QPainter that belongs to the caller and has to outlive this object.
 * Pen, brush and font are kept in the painter, but text colour and the narrow flag are kept here,
 * because the painter's one pen also draws the outlines. SetzeSchrift therefore comes before text
 * is measured or written.
 */
#include "MyGDICanvas.h"

#include "Drawing.h"
#include "PrintFonts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

TMyGDICanvas::TMyGDICanvas(QPainter &painter)
    : m_painter(painter)
{
    PrintFonts::installSubstitutions();
}

void TMyGDICanvas::Line(int x1, int y1, int x2, int y2)
{
    m_painter.drawLine(x1, y1, x2, y2);
}

void TMyGDICanvas::Polygon(const QPolygon &points)
{
    m_painter.drawPolygon(points, Qt::OddEvenFill);
}

int TMyGDICanvas::TextWidth(const QString &text) const
{
    return TextExtent(text).width();
}

// Measures for the painter's device, so the result follows its resolution; narrow type shrinks the
// width only.
QSize TMyGDICanvas::TextExtent(const QString &text) const
{
    const QFontMetricsF metrics(m_painter.font(), m_painter.device());
    const double factor = m_narrow ? PrintFonts::NarrowFactor : 1.0;
    return QSize(qRound(metrics.horizontalAdvance(text) * factor), qRound(metrics.height()));
}

void TMyGDICanvas::TextOut(
    int x, int y, const QString &text, Qt::Alignment hAlign, TVAlignment vAlign, int angle)
{
    const QFontMetricsF metrics(m_painter.font(), m_painter.device());
    const double factor = m_narrow ? PrintFonts::NarrowFactor : 1.0;
    const double width = metrics.horizontalAdvance(text) * factor;
    double dx = 0;
    if (hAlign & Qt::AlignRight)
        dx = -width;
    else if (hAlign & Qt::AlignHCenter)
        dx = -width / 2;
    // Offsets along the (turned) text: the painter draws from the baseline.
    double dy = metrics.ascent();
    // With ascent 12 and descent 4 the baseline lies 12 below the point for top, 4 below for
    // centre and 4 above for bottom.
    if (vAlign == TVAlignment::tvaCenter)
        dy = metrics.ascent() - int(metrics.height()) / 2;
    else if (vAlign == TVAlignment::tvaBottom)
        dy = -metrics.descent();

    // The order matters: the offsets follow the turned text, and the scaling comes last because dx
    // already includes the narrow factor. QPainter turns clockwise, hence the minus. Restoring
    // also brings back the pen for lines.
    m_painter.save();
    m_painter.translate(x, y);
    if (angle != 0)
        m_painter.rotate(-angle);
    m_painter.translate(dx, dy);
    if (m_narrow)
        m_painter.scale(factor, 1.0);
    m_painter.setPen(m_fontColor);
    m_painter.drawText(QPointF(0, 0), text);
    m_painter.restore();
}

void TMyGDICanvas::SetzeSchrift(
    const QString &name, int groesse, FontStyles stil, const QColor &farbe, bool schmal)
{
    QFont font(name);
    // QFont accepts only point sizes above zero.
    font.setPointSize(groesse > 0 ? groesse : 1);
    font.setBold(stil.testFlag(FontStyle::Bold));
    font.setItalic(stil.testFlag(FontStyle::Italic));
    font.setUnderline(stil.testFlag(FontStyle::Underline));
    font.setStrikeOut(stil.testFlag(FontStyle::StrikeOut));
    m_painter.setFont(font);
    m_fontColor = farbe;
    m_narrow = schmal;
}

void TMyGDICanvas::SetzeBrush(const QColor &farbe, Qt::BrushStyle stil)
{
    m_painter.setBrush(QBrush(farbe, stil));
}

void TMyGDICanvas::SetzeBrushClear()
{
    m_painter.setBrush(Qt::NoBrush);
}

void TMyGDICanvas::SetzePen(const QColor &farbe, int breite, Qt::PenStyle stil)
{
    m_painter.setPen(QPen(farbe, breite, stil));
}

void TMyGDICanvas::FillRect(const QRect &rect)
{
    m_painter.fillRect(rect, m_painter.brush());
}

void TMyGDICanvas::Rectangle(int x1, int y1, int x2, int y2)
{
    // Width is x2 - x1, so x2 and y2 are the far edges, unlike a QRect built from two corner
    // points.
    m_painter.drawRect(QRectF(x1, y1, x2 - x1, y2 - y1));
}

void TMyGDICanvas::Ellipse(int x1, int y1, int x2, int y2)
{
    m_painter.drawEllipse(QRectF(x1, y1, x2 - x1, y2 - y1));
}

void TMyGDICanvas::Polyline(const QPolygon &points)
{
    m_painter.drawPolyline(points);
}

void TMyGDICanvas::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3)
{
    // The corner ellipse comes as full width and height; Qt expects radii.
    m_painter.drawRoundedRect(QRectF(x1, y1, x2 - x1, y2 - y1), x3 / 2.0, y3 / 2.0);
}

void TMyGDICanvas::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    // Corners given in reverse order would make a negative width or height, so the box is
    // normalized first.
    m_painter.drawPath(Drawing::ArcPath(Drawing::ArcKind::Pie,
        QRectF(x1, y1, x2 - x1, y2 - y1).normalized(), QPointF(x3, y3), QPointF(x4, y4)));
}
