/*
 * Draws one page of recorded items on a painter. DrawToCanvas collects the page's entries, builds
 * a fresh PaperReplay and hands it the items in order. Font, brush, pen and align items only
 * change the replay's members, and the drawing items after them use that state until it is
 * replaced, so the order of the items decides how they look. Coordinates pass through cx and cy,
 * which turn paper units into whole device pixels. Filled shapes take one of two ways: with
 * m_fillType 0 the brush fills them, otherwise a two-colour fill is drawn through a clip.
 */
#include "PaperReplay.h"

#include "Drawing.h"
#include "Paper.h"
#include "PrintFonts.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

constexpr double mmPerPoint = 0.3527777778;
// About 3.78 pixels per millimetre, the 96 dpi screen that m_screenPixelFactor compares a device
// with.
constexpr double screenPixelsPerMM = 96.0 / 25.4;

// Dash patterns in screen pixels, as the platform draws its dashed pens.
QList<qreal> dashesOf(Qt::PenStyle style)
{
    // An empty list, as for solid lines and for no pen at all, tells applyPen to leave the pen
    // without a pattern of its own.
    switch (style) {
    case Qt::DashLine:
        return {18, 6};
    case Qt::DotLine:
        return {3, 3};
    case Qt::DashDotLine:
        return {9, 6, 3, 6};
    case Qt::DashDotDotLine:
        return {9, 3, 3, 3, 3, 3};
    default:
        return {};
    }
}

Qt::BrushStyle qtBrushStyle(TExBrushStyle style)
{
    // Styles other than solid and the hatches become NoBrush, for which fillPath draws nothing;
    // setBrush keeps their fill type separately.
    switch (style) {
    case TExBrushStyle::exSolid:
        return Qt::SolidPattern;
    case TExBrushStyle::exHorizontal:
        return Qt::HorPattern;
    case TExBrushStyle::exVertical:
        return Qt::VerPattern;
    case TExBrushStyle::exFDiagonal:
        return Qt::FDiagPattern;
    case TExBrushStyle::exBDiagonal:
        return Qt::BDiagPattern;
    case TExBrushStyle::exCross:
        return Qt::CrossPattern;
    case TExBrushStyle::exDiagCross:
        return Qt::DiagCrossPattern;
    default:
        return Qt::NoBrush;
    }
}

} // namespace

PaperReplay::PaperReplay(const TPaper &paper, QPainter &painter, double scale, bool isPrinter)
    : m_paper(paper)
    , m_painter(painter)
    , m_scale(scale / 100.0)
    , m_currUnits(paper.CurrUnits())
{
    double pxX = 0, pxY = 0;
    if (isPrinter) {
        // The device's own resolution: the same replay serves printers, PDF and images.
        const QPaintDevice *device = painter.device();
        // Dots per inch become pixels per millimetre: 600 dpi give about 23.62.
        pxX = device->logicalDpiX() / 25.4;
        pxY = device->logicalDpiY() / 25.4;
        m_zoom = 1.0;
    } else {
        const TPrintScale s = paper.GetScale(false);
        pxX = s.x;
        pxY = s.y;
        m_zoom = paper.Zoom();
    }
    // Device pixels per paper unit, where m_currUnits is the size of a unit in millimetres. At 600
    // dpi, 100 % and a unit of 0.1 mm the factor is about 2.362, so x = 1000 lands on pixel 2362.
    m_kx = m_zoom * pxX * m_currUnits * m_scale;
    m_ky = m_zoom * pxY * m_currUnits * m_scale;
    // The unit of the paper has no part in this factor: 600 dpi at 100 % give 600 / 96 = 6.25. The
    // lower bound keeps it above zero, since fillPath divides by a step made from it and advances
    // its loops by that step.
    m_screenPixelFactor = std::max(m_zoom * (pxX + pxY) / 2 * m_scale / screenPixelsPerMM, 1e-6);

    // The state every replay starts from.
    setFont({QStringLiteral("Times New Roman"), 10, Qt::black, {}, false});
    // The state calls must come after the factors above, because setFont reads m_ky and applyPen
    // reads m_screenPixelFactor. The starting pen is half a point wide, 0.176 mm, which is 4
    // pixels at 600 dpi.
    applyPen(Qt::SolidLine, Qt::black, RoundEven(m_zoom * (pxX + pxY) / 2 * 0.1763888889));
    setBrush({TExBrushStyle::exClear, Qt::white, Qt::black, 0, {}});
    m_align = 0;
}

int PaperReplay::cx(int x) const
{
    return RoundEven(x * m_kx);
}

int PaperReplay::cy(int y) const
{
    return RoundEven(y * m_ky);
}

// Converts both corners and takes the size from their difference, so rectangles that share an edge
// on the paper share it in pixels too. With 2.362 pixels per unit, the span from 1 to 2 runs from
// pixel 2 to pixel 5, whereas a width scaled by itself would be 2 and leave a gap. A mirrored
// rectangle gives a negative size, which callers normalize where it matters.
QRect PaperReplay::rect(const PaperRect &r) const
{
    const int left = cx(r.left), top = cy(r.top);
    return QRect(left, top, cx(r.right) - left, cy(r.bottom) - top);
}

// The item's type decides which alternative is read from its data; std::get throws
// std::bad_variant_access when the two do not match.
void PaperReplay::draw(const PaperItem &item)
{
    switch (item.type) {
    case PaperItemType::Font:
        setFont(std::get<PaperFont>(item.data));
        break;
    case PaperItemType::Brush:
        setBrush(std::get<PaperBrush>(item.data));
        break;
    case PaperItemType::Pen:
        setPen(std::get<PaperPen>(item.data));
        break;
    case PaperItemType::Align:
        m_align = std::get<PaperAlign>(item.data).flags;
        break;
    case PaperItemType::Draw:
    case PaperItemType::StretchDraw:
        picture(item.type, std::get<PaperPicture>(item.data));
        break;
    case PaperItemType::Arc:
    case PaperItemType::Chord:
    case PaperItemType::Pie:
        arcLike(item.type, std::get<PaperShape>(item.data));
        break;
    case PaperItemType::Polygon:
    case PaperItemType::Polyline:
    case PaperItemType::PolyBezier:
        points(item.type, std::get<PaperPoints>(item.data).points);
        break;
    case PaperItemType::Ellipse:
    case PaperItemType::Rectangle:
    case PaperItemType::RoundRect:
    case PaperItemType::FrameRect:
    case PaperItemType::FillRect:
    case PaperItemType::FocusRect:
    case PaperItemType::Line:
        shape(item.type, std::get<PaperShape>(item.data));
        break;
    case PaperItemType::TextOut:
    case PaperItemType::TextRect:
        text(item.type, std::get<PaperText>(item.data));
        break;
    case PaperItemType::Region:
        region(std::get<PaperRegionData>(item.data));
        break;
    case PaperItemType::RichText:
        richText(std::get<PaperRichText>(item.data));
        break;
    }
}

void PaperReplay::setFont(const PaperFont &font)
{
    // Sizes scale fractionally: whole points would shrink small zooms' texts more than their
    // positions.
    const double deviceDpi = std::max(1, m_painter.device()->logicalDpiY());
    // m_ky / m_currUnits is the number of device pixels per millimetre, and the rest turns it into
    // points of the device. On a printer the resolution cancels out: 10 points stay 10 at 100 %
    // and become 5 at 50 %.
    const double pointSize = font.size * (m_ky / m_currUnits) * 25.4 / deviceDpi;
    m_font = PrintFonts::makeFont(font.name, pointSize, font.style);
    m_fontColor = font.color;
    m_narrow = font.narrow;
}

void PaperReplay::setPen(const PaperPen &pen)
{
    // The factors contain the paper unit, so the width scales with it: with millimetres, 1 point
    // at 600 dpi is 0.353 * 23.62, rounded to 8 pixels. A width that rounds to 0 gives Qt's
    // cosmetic pen, one pixel wide.
    applyPen(pen.style, pen.color, RoundEven(pen.width * mmPerPoint * (m_kx + m_ky) / 2));
}

void PaperReplay::applyPen(Qt::PenStyle style, const QColor &color, double width)
{
    m_pen = QPen(color, width, style, Qt::RoundCap, Qt::RoundJoin);
    const QList<qreal> dashes = dashesOf(style);
    if (!dashes.isEmpty()) {
        // Dashes as long as on the screen, whatever the device's resolution and pen width.
        QList<qreal> pattern;
        // Qt counts dash lengths in pen widths, so the width is divided out here. With a factor of
        // 6.25 and a pen of 4 pixels the unit is 1.5625; a dash of 18 becomes 28.125 pen widths or
        // 112.5 pixels, which is 18 screen pixels.
        const double unit = m_screenPixelFactor / std::max(width, 1.0);
        for (const qreal d : dashes)
            pattern << d * unit;
        // Setting a pattern also turns the pen's style into Qt::CustomDashLine, so a later test
        // for Qt::SolidLine excludes dashed pens.
        m_pen.setDashPattern(pattern);
        // Round caps would lengthen the dashes and eat into the gaps.
        m_pen.setCapStyle(Qt::FlatCap);
    }
}

void PaperReplay::setBrush(const PaperBrush &brush)
{
    m_fillColor1 = brush.color;
    m_fillColor2 = brush.color2;
    m_fillParams = brush.params;
    // Cleared before the early return below, as a pattern image takes precedence over the style
    // and must not inherit the previous brush's fill type.
    m_fillType = 0;
    if (!brush.pattern.isNull()) {
        m_brush = QBrush(brush.pattern);
        return;
    }
    m_fillType = Drawing::FillTypeOf(brush.style);
    m_brush = QBrush(brush.color, qtBrushStyle(brush.style));
}

void PaperReplay::fillPath(const QPainterPath &path)
{
    const Qt::BrushStyle style = m_brush.style();
    if (style == Qt::NoBrush)
        return;
    // Solid and image brushes lie outside the range of hatch styles and are filled directly.
    if (style < Qt::HorPattern || style > Qt::DiagCrossPattern) {
        m_painter.fillPath(path, m_brush);
        return;
    }
    // Hatches are drawn as lines, as far apart and as wide as on the screen on every device:
    // the pattern brushes of PDF files ignore any scaling.
    const double step = 8 * m_screenPixelFactor;
    const QRectF r = path.boundingRect();
    // Rounds down to a multiple of the step, so the lines sit on one grid counted from the
    // painter's origin and the hatches of neighbouring shapes meet. With a step of 50 and a top
    // edge at 130 the first line is at 100, where the clip hides it, and the next at 150.
    auto from = [step](double v) { return std::floor(v / step) * step; };
    m_painter.save();
    m_painter.setClipPath(path, Qt::IntersectClip);
    // Width 0 is a one-pixel line; wider lines are used only where a screen pixel covers more than
    // 1.5 device pixels.
    QPen pen(m_brush.color(), m_screenPixelFactor > 1.5 ? m_screenPixelFactor : 0);
    pen.setCapStyle(Qt::FlatCap);
    m_painter.setPen(pen);
    const bool horizontal = style == Qt::HorPattern || style == Qt::CrossPattern;
    const bool vertical = style == Qt::VerPattern || style == Qt::CrossPattern;
    const bool falling = style == Qt::FDiagPattern || style == Qt::DiagCrossPattern;
    const bool rising = style == Qt::BDiagPattern || style == Qt::DiagCrossPattern;
    if (horizontal) {
        for (double y = from(r.top()); y <= r.bottom(); y += step)
            m_painter.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
    }
    if (vertical) {
        for (double x = from(r.left()); x <= r.right(); x += step)
            m_painter.drawLine(QPointF(x, r.top()), QPointF(x, r.bottom()));
    }
    // Each diagonal runs from the top to the bottom edge of the bounding box and may leave it
    // sideways; the clip cuts it to the shape.
    if (falling) { // x - y constant
        for (double c = from(r.left() - r.bottom()); c <= r.right() - r.top(); c += step)
            m_painter.drawLine(
                QPointF(c + r.top(), r.top()), QPointF(c + r.bottom(), r.bottom()));
    }
    if (rising) { // x + y constant
        for (double c = from(r.left() + r.top()); c <= r.right() + r.bottom(); c += step)
            m_painter.drawLine(
                QPointF(c - r.top(), r.top()), QPointF(c - r.bottom(), r.bottom()));
    }
    m_painter.restore();
}

// Fills first, so that the inner half of the outline stays visible on top of the fill.
void PaperReplay::drawShape(const QPainterPath &path)
{
    fillPath(path);
    if (m_pen.style() != Qt::NoPen)
        m_painter.strokePath(path, m_pen);
}

void PaperReplay::fillShape(const QPainterPath &path, const QRect &bounds, bool outline)
{
    m_painter.save();
    m_painter.setClipPath(path, Qt::IntersectClip);
    const PaperRect area = PaperRect::fromQRect(bounds.normalized());
    Drawing::ZeichneVerlauf(
        m_painter, area, area, m_fillColor1, m_fillColor2, m_fillType, m_fillParams);
    // The clip has to go before the outline is drawn, or it would cut off the half of the stroke
    // outside the path.
    m_painter.restore();
    if (outline) {
        m_painter.setPen(m_pen);
        m_painter.setBrush(Qt::NoBrush);
        m_painter.drawPath(path);
    }
}

// The first two points span the ellipse's box and the other two are handed to Drawing::ArcPath. An
// arc is an open line and is never filled; chord and pie are filled by either way.
void PaperReplay::arcLike(PaperItemType type, const PaperShape &s)
{
    const QRectF box = QRectF(rect(s)).normalized();
    const auto kind = type == PaperItemType::Pie ? Drawing::ArcKind::Pie
        : type == PaperItemType::Chord           ? Drawing::ArcKind::Chord
                                                 : Drawing::ArcKind::Arc;
    const QPainterPath path
        = Drawing::ArcPath(kind, box, point(s.v[4], s.v[5]), point(s.v[6], s.v[7]));
    m_painter.setPen(m_pen);
    if (type == PaperItemType::Arc) {
        m_painter.setBrush(Qt::NoBrush);
        m_painter.drawPath(path);
    } else if (m_fillType != 0) {
        fillShape(path, box.toAlignedRect(), true);
    } else {
        drawShape(path);
    }
}

void PaperReplay::points(PaperItemType type, const QPolygon &polygon)
{
    QPolygon converted;
    converted.reserve(polygon.size());
    for (const QPoint &p : polygon)
        converted << point(p.x(), p.y());
    m_painter.setPen(m_pen);
    m_painter.setBrush(Qt::NoBrush);
    if (type == PaperItemType::Polyline) {
        m_painter.drawPolyline(converted);
    } else if (type == PaperItemType::PolyBezier) {
        // Start point, then three points (two controls and an end) per segment.
        if (converted.isEmpty())
            return;
        QPainterPath path(converted.first());
        // Points that do not make up a whole segment are ignored: 7 points give two curves, 6
        // points give one and leave two over.
        for (int i = 1; i + 2 < converted.size(); i += 3)
            path.cubicTo(converted[i], converted[i + 1], converted[i + 2]);
        m_painter.drawPath(path);
    } else {
        QPainterPath path;
        // Areas a self-crossing outline encloses twice stay empty, such as the middle of a
        // five-pointed star.
        path.setFillRule(Qt::OddEvenFill);
        path.addPolygon(converted);
        path.closeSubpath();
        if (m_fillType != 0)
            fillShape(path, converted.boundingRect(), true);
        else
            drawShape(path);
    }
}

void PaperReplay::shape(PaperItemType type, const PaperShape &s)
{
    const QRect r = rect(s);
    switch (type) {
    case PaperItemType::Line:
        m_painter.setPen(m_pen);
        m_painter.drawLine(point(s.v[0], s.v[1]), point(s.v[2], s.v[3]));
        return;
    case PaperItemType::FrameRect:
        // The frame takes the brush's colour, not the pen's, and is one pixel wide.
        m_painter.setPen(QPen(m_brush.color(), 0));
        m_painter.setBrush(Qt::NoBrush);
        // Qt draws an outline one pixel beyond the given size; taking one off keeps a frame 10
        // pixels wide on columns 0 to 9.
        m_painter.drawRect(r.normalized().adjusted(0, 0, -1, -1));
        return;
    case PaperItemType::FocusRect:
        m_painter.setPen(QPen(Qt::black, 0, Qt::DotLine));
        m_painter.setBrush(Qt::NoBrush);
        m_painter.drawRect(r.normalized().adjusted(0, 0, -1, -1));
        return;
    case PaperItemType::FillRect: {
        QPainterPath path;
        path.addRect(r.normalized());
        if (m_fillType != 0)
            fillShape(path, r, false);
        else
            fillPath(path);
        return;
    }
    default:
        break;
    }
    // Ellipse, rounded and plain rectangle differ only in their path and share the filling and
    // outlining below. The corner radii are half the converted corner size: 236 pixels give a
    // radius of 118.
    QPainterPath path;
    if (type == PaperItemType::Ellipse) {
        path.addEllipse(QRectF(r.normalized()));
    } else if (type == PaperItemType::RoundRect) {
        // The third point is the corner ellipse's size: a length, converted without offset.
        path.addRoundedRect(
            QRectF(r.normalized()), std::abs(cx(s.v[4])) / 2.0, std::abs(cy(s.v[5])) / 2.0);
    } else {
        path.addRect(QRectF(r.normalized()));
    }
    if (m_fillType != 0)
        fillShape(path, r, true);
    else
        drawShape(path);
}

void PaperReplay::region(const PaperRegionData &data)
{
    QRegion converted;
    for (const QRect &r : data.region)
        converted += rect(PaperRect::fromQRect(r));
    QPainterPath path;
    path.addRegion(converted);
    // Merges the region's rectangles into one outline, so the border does not follow the seams
    // between them.
    path = path.simplified();
    m_painter.save();
    m_painter.setClipRegion(converted, Qt::IntersectClip);
    if (m_fillType != 0) {
        const PaperRect area = PaperRect::fromQRect(converted.boundingRect());
        Drawing::ZeichneVerlauf(
            m_painter, area, area, m_fillColor1, m_fillColor2, m_fillType, m_fillParams);
    } else {
        fillPath(path);
    }
    // Only solid pens draw a border. The clip must still be set here: of a 4-pixel pen's 8-pixel
    // stroke it leaves the inner 4.
    if (m_pen.style() == Qt::SolidLine) {
        // The border lies inside the region, pen width wide: half of a doubled stroke.
        QPen border(m_pen.color(), std::max(1.0, m_pen.widthF()) * 2, Qt::SolidLine, Qt::SquareCap,
            Qt::MiterJoin);
        m_painter.strokePath(path, border);
    }
    m_painter.restore();
}

// Each call starts from the default state, so a font, brush or pen reaches this page only through
// an item in its own entries.
void TPaper::DrawToCanvas(QPainter &painter, double scale, int page, bool isPrinter)
{
    Update();
    resetMeasureFont();
    m_activePage = 1;
    // Indices into m_items, held by reference while the loop runs, so an OnDrawObject handler must
    // not change the paper's items.
    const std::vector<int> &entries = PageEntries(page);
    painter.save();
    PaperReplay replay(*this, painter, scale, isPrinter);
    const int count = int(entries.size());
    for (int i = 0; i < count; ++i) {
        const PaperItem &item = m_items[entries[i]];
        replay.draw(item);
        // Reports every tenth item and the last one: for 25 items these are 0, 10, 20 and 24.
        if (OnDrawObject && (i % 10 == 0 || i == count - 1))
            OnDrawObject(item.type, i);
    }
    painter.restore();
}
