/*
 * Paints two-colour gradients from many overlapping lines or shapes, and supplies the rectangle,
 * rotation and arc geometry for drawing. ZeichneVerlauf() puts the edges of its rectangles in
 * order, chooses the function by fill type and restores the painter afterwards. linear() draws
 * parallel lines, rings() stacks ever smaller ellipses or turned squares, and conic() fans lines
 * out from the centre. Later strokes cover earlier ones, so the direction of the loops is part of
 * the result.
 */
#include "Drawing.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Drawing {

namespace {

struct Rgb
{
    int r = 0;
    int g = 0;
    int b = 0;
};

Rgb rgbOf(const QColor &c)
{
    const QColor rgb = c.toRgb();
    return {rgb.red(), rgb.green(), rgb.blue()};
}

// Each channel from two weighted colours, divided as whole numbers.
QColor mix(const Rgb &first, long long w1, const Rgb &second, long long w2, long long divisor)
{
    // The division drops the fraction: 200 and 100 weighted 1 and 2 over 3 give 400 / 3 = 133. The
    // clamp covers weights that do not add up to the divisor.
    auto channel = [&](int a, int b) {
        return int(std::clamp<long long>((w1 * a + w2 * b) / divisor, 0, 255));
    };
    return QColor(
        channel(first.r, second.r), channel(first.g, second.g), channel(first.b, second.b));
}

// a * b / c rounded to the nearest whole number (a half away from zero).
int mulDiv(long long a, long long b, long long c)
{
    return c == 0 ? 0 : int(std::lround(double(a) * double(b) / double(c)));
}

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

void setLinePen(QPainter &p, const QColor &color)
{
    // A width of 2 makes lines a pixel apart overlap, and the flat cap keeps them from growing
    // past their end points.
    p.setPen(QPen(color, 2, Qt::SolidLine, Qt::FlatCap));
}

void linear(QPainter &p, const PaperRect &rect, const PaperRect &clip, const Rgb &first,
    const Rgb &second, int a, bool twice)
{
    const PaperRect i = Intersected(rect, clip);
    if (i.width() <= 0 || i.height() <= 0 || a > 180)
        return;
    const int w = rect.width(), h = rect.height(), iw = i.width(), ih = i.height();
    const bool steep = a >= 45 && a <= 134; // lines run from top to bottom
    double t = 0;
    if (a < 45)
        t = std::tan(radians(a));
    else if (a <= 90)
        t = std::tan(radians(90 - a));
    else if (a <= 134)
        t = std::tan(radians(a - 90));
    else
        t = std::tan(radians(180 - a));
    // len, from the whole rectangle, scales the colours; n, from the visible part, counts the
    // lines; off is how far a line slants across that part. Unclipped, 100 x 50 at 45 degrees
    // gives t = 1, len = 100 + 50 = 150, off = 50 and n = 150.
    const int len = steep ? w + RoundEven(t * h) : h + RoundEven(t * w);
    const int off = steep ? RoundEven(t * ih) : RoundEven(t * iw);
    const int n = off + (steep ? iw : ih);
    if (n <= 0 || len <= 0)
        return;
    const int f = len / 2 + 1;
    const int end = twice ? 0 : 1; // the single fill's steep lines stop one pixel short
    for (int k = 0; k <= n; ++k) {
        if (twice) {
            const bool rising = k <= f;
            setLinePen(p, mix(first, rising ? f - k : k - f, second, rising ? k : len - k, f));
        } else {
            setLinePen(p, mix(first, len - k, second, k, len));
        }
        if (a < 45) {
            p.drawLine(i.left, i.top + k - off, i.left + iw, i.top + k);
        } else if (a <= 89) {
            p.drawLine(i.left + iw - k, i.top, i.left + iw + off - k - end, i.top + ih);
        } else if (a <= 134) {
            p.drawLine(i.left + iw + off - k - end, i.top, i.left + iw - k, i.top + ih);
        } else {
            p.drawLine(i.left, i.top + ih + off - k, i.left + iw, i.top + ih - k);
        }
    }
}

void drawRing(QPainter &p, bool square, int cx, int cy, int rk, int qk, int w, int h, int angle)
{
    if (square) {
        // The half sides grow with the sine of the angle: 100 at 30 degrees becomes 100 + 0.5 *
        // 100 / 2 = 125.
        rk += RoundEven(std::sin(radians(angle)) * rk / 2);
        qk += RoundEven(std::sin(radians(angle)) * qk / 2);
        p.drawPolygon(RotatedRectangle({cx - rk, cy - qk, cx + rk, cy + qk}, angle));
        return;
    }
    // A ring larger than the whole area would only cover it.
    if (rk - 1 > std::sqrt(2.0) * w / 2 && qk - 1 > std::sqrt(2.0) * h / 2)
        return;
    p.drawEllipse(QRect(cx - rk, cy - qk, 2 * rk, 2 * qk));
}

void rings(
    QPainter &p, const PaperRect &r, const Rgb &first, const Rgb &second, int type, int params)
{
    const bool square = type == Square || type == SquareDouble;
    const bool twice = type == RadialDouble || type == SquareDouble;
    const int w = r.width(), h = r.height();
    int rx = w / 2, ry = h / 2;
    // params is the turning angle for squares, but a percentage of the sides for ellipses, where 0
    // means half: 70 with w = 200 gives rx = 140.
    if (!square && params != 0) {
        rx = RoundEven(w * params / 100.0);
        ry = RoundEven(h * params / 100.0);
    }
    // The lower limit of 2 keeps the divisors s - 1 and half above zero.
    const int s = std::clamp(std::min(rx, ry), 2, 128);
    const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
    const int angle = square ? params : 0;
    p.setPen(Qt::NoPen);
    const QRect area(r.left, r.top, w, h);
    auto fill = [&](const QColor &c) { p.setBrush(c); };
    if (!twice) {
        fill(mix(first, 1, second, 0, 1));
        p.drawRect(area);
        // Runs from the largest ring to the smallest, as the reverse order would hide the inner
        // ones. k = s - 1 has the first colour and the full rx and ry, k = 0 the second colour in
        // the centre.
        for (int k = s - 1; k >= 0; --k) {
            const QColor c(std::clamp(second.r + mulDiv(k, first.r - second.r, s - 1), 0, 255),
                std::clamp(second.g + mulDiv(k, first.g - second.g, s - 1), 0, 255),
                std::clamp(second.b + mulDiv(k, first.b - second.b, s - 1), 0, 255));
            fill(c);
            drawRing(p, square, cx, cy, mulDiv(k + 1, rx, s), mulDiv(k + 1, ry, s), w, h, angle);
        }
        return;
    }
    const int half = s / 2;
    fill(mix(second, 1, first, 0, 1));
    p.drawRect(area);
    // With s = 128 and half = 64, the rings shrink from 130/256 of rx in the second colour to
    // 66/256 in the first; the next loop goes on to 2/256, back in the second.
    for (int k = s; k >= half; --k) {
        fill(mix(second, k - half, first, s - k, half));
        drawRing(
            p, square, cx, cy, mulDiv(k + 2, rx, 2 * s), mulDiv(k + 2, ry, 2 * s), w, h, angle);
    }
    for (int k = half; k >= 0; --k) {
        fill(mix(second, half - k, first, k, half));
        drawRing(
            p, square, cx, cy, mulDiv(k + 2, rx, 2 * s), mulDiv(k + 2, ry, 2 * s), w, h, angle);
    }
}

void conic(QPainter &p, const PaperRect &r, const Rgb &first, const Rgb &second)
{
    const int w = r.width(), h = r.height(), f = w + h;
    if (f <= 0) // nothing to fill, and nothing to divide by
        return;
    const QPoint c(r.left + w / 2, r.top + h / 2);
    for (int i = 0; i <= w; ++i) {
        // The weights meet at the corners, so no seam shows: the top left is the second colour,
        // the bottom right the first. For 100 x 50, the top and the right side both reach the top
        // right corner with 100 of 150 parts of the first.
        setLinePen(p, mix(first, i, second, f - i, f));
        p.drawLine(c, QPoint(r.left + i, r.top));
        setLinePen(p, mix(first, h + i, second, w - i, f));
        p.drawLine(c, QPoint(r.left + i, r.bottom));
    }
    for (int j = 0; j <= h; ++j) {
        setLinePen(p, mix(first, w + j, second, h - j, f));
        p.drawLine(c, QPoint(r.right, r.top + j));
        setLinePen(p, mix(first, j, second, f - j, f));
        p.drawLine(c, QPoint(r.left, r.top + j));
    }
}

} // namespace

int FillTypeOf(TExBrushStyle style)
{
    // Relies on both enumerations listing the gradient kinds in the same order without gaps.
    const int value = static_cast<int>(style) - static_cast<int>(TExBrushStyle::exLinear) + 1;
    return value >= Linear && value <= Conic ? value : NoFill;
}

PaperRect Normalized(const PaperRect &r)
{
    PaperRect n = r;
    if (n.right < n.left)
        std::swap(n.left, n.right);
    if (n.bottom < n.top)
        std::swap(n.top, n.bottom);
    return n;
}

PaperRect Intersected(const PaperRect &a, const PaperRect &b)
{
    const PaperRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
        std::min(a.bottom, b.bottom)};
    if (r.right <= r.left || r.bottom <= r.top)
        return {};
    return r;
}

QPoint Rotated(const QPoint &p, double degrees)
{
    // Positive angles turn clockwise where y grows downwards: (10, 0) by 90 degrees becomes (0,
    // 10).
    const double a = radians(degrees);
    return QPoint(RoundEven(p.x() * std::cos(a) - p.y() * std::sin(a)),
        RoundEven(p.x() * std::sin(a) + p.y() * std::cos(a)));
}

QPolygon RotatedRectangle(const PaperRect &r, double degrees)
{
    const int w2 = r.width() / 2, h2 = r.height() / 2;
    const QPoint centre(r.left + w2, r.top + h2);
    QPolygon outline;
    for (const QPoint &corner :
        {QPoint(-w2, -h2), QPoint(w2, -h2), QPoint(w2, h2), QPoint(-w2, h2), QPoint(-w2, -h2)})
        outline << Rotated(corner, degrees) + centre;
    return outline;
}

QPainterPath ArcPath(ArcKind kind, const QRectF &box, const QPointF &start, const QPointF &end)
{
    // Qt's arc angles are parametric: the angle on the circle the ellipse is stretched from.
    auto angle = [&box](const QPointF &p) {
        const double rx = box.width() / 2, ry = box.height() / 2;
        if (rx <= 0 || ry <= 0)
            return 0.0;
        const QPointF c = box.center();
        return std::atan2(-(p.y() - c.y()) / ry, (p.x() - c.x()) / rx) * 180.0 / std::numbers::pi;
    };
    const double from = angle(start);
    // The arc runs counter-clockwise from start to end. From 90 to 0 degrees the difference of -90
    // becomes 270, and equal angles give the full 360.
    double span = angle(end) - from;
    if (span <= 0)
        span += 360;
    QPainterPath path;
    if (kind == ArcKind::Pie) {
        path.moveTo(box.center());
        path.arcTo(box, from, span);
        path.closeSubpath();
        return path;
    }
    path.arcMoveTo(box, from);
    path.arcTo(box, from, span);
    if (kind == ArcKind::Chord)
        path.closeSubpath();
    return path;
}

void ZeichneVerlauf(QPainter &painter, const PaperRect &rect, const PaperRect &clipRect,
    const QColor &farbe1, const QColor &farbe2, int art, int richtung)
{
    const PaperRect r = Normalized(rect);
    const PaperRect clip = Normalized(clipRect);
    const Rgb first = rgbOf(farbe1), second = rgbOf(farbe2);
    // No clip is set here, and slanted lines and large rings reach past the rectangle, so a clip
    // the caller wants must already be on the painter. clipRect itself only reaches linear().
    painter.save();
    switch (art) {
    case Linear:
    case LinearDouble:
        linear(painter, r, clip, first, second, richtung, art == LinearDouble);
        break;
    case Radial:
    case RadialDouble:
    case Square:
    case SquareDouble:
        rings(painter, r, first, second, art, richtung);
        break;
    case Conic:
        conic(painter, r, first, second);
        break;
    default:
        break;
    }
    painter.restore();
}

} // namespace Drawing
