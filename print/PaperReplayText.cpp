// The replay of texts, pictures and rich text.
#include "PaperReplay.h"

#include "Drawing.h"
#include "Paper.h"
#include "PrintFonts.h"
#include "RichTextLayout.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>

// Draws plain text itself and passes text with a fill type on to filledText, where a null
// rectangle stands for text without a clip.
void PaperReplay::text(PaperItemType type, const PaperText &t)
{
    const QPoint at = point(t.x, t.y);
    const bool clipped = type == PaperItemType::TextRect;
    const QRect clip = clipped ? rect(t.clip).normalized() : QRect();
    if (m_fillType != 0) {
        filledText(t, at, clipped ? clip : QRect());
        return;
    }
    // Measured on the device it is drawn on, as drawn (narrow fonts narrowed).
    const QFontMetricsF metrics(m_font, m_painter.device());
    const double factor = m_narrow ? PrintFonts::NarrowFactor : 1.0;
    const double width = metrics.horizontalAdvance(t.text) * factor;
    double dx = 0;
    // Centre and baseline are compared as whole masks before the right and bottom flags are
    // tested, so they win when bits overlap.
    if ((m_align & HAlignCenterFlag) == HAlignCenterFlag)
        dx = -width / 2;
    else if (m_align & HAlignRightFlag)
        dx = -width;
    double dy = metrics.ascent(); // the point is the top of the text
    // dy moves from the given point to the baseline, where drawText starts: 0 if the point is the
    // baseline, up by the descent if it is the bottom.
    if ((m_align & VAlignBaseline) == VAlignBaseline)
        dy = 0;
    else if (m_align & VAlignBottom)
        dy = -metrics.descent();

    m_painter.save();
    if (clipped)
        m_painter.setClipRect(clip, Qt::IntersectClip);
    // The order matters: the origin moves to the point first, then turns, and the alignment shift
    // follows along the turned line, so the text rotates about its point.
    m_painter.translate(at);
    if (t.angle != 0)
        m_painter.rotate(-t.angle); // counter-clockwise on the page
    m_painter.translate(dx, dy);
    // Scaling comes last because dx already contains the narrowing.
    if (m_narrow)
        m_painter.scale(factor, 1.0);
    m_painter.setFont(m_font);
    m_painter.setPen(m_fontColor);
    m_painter.drawText(QPointF(0, 0), t.text);
    m_painter.restore();
}

void PaperReplay::filledText(const PaperText &t, const QPoint &at, const QRect &fillArea)
{
    // The text's outline clips the fill; the angle is not applied.
    const QFontMetricsF metrics(m_font, m_painter.device());
    const double factor = m_narrow ? PrintFonts::NarrowFactor : 1.0;
    QPainterPath outline;
    // The font as the device sizes it: a path takes the screen's resolution otherwise.
    outline.addText(0, metrics.ascent(), QFont(m_font, m_painter.device()), t.text);
    // Narrowed while still at the origin; after the move the scaling would shift the text's
    // position as well.
    outline = QTransform::fromScale(factor, 1.0).map(outline);
    outline.translate(at);
    const QRect box(
        at, QSize(qCeil(metrics.horizontalAdvance(t.text) * factor), qCeil(metrics.height())));
    // In a clip rectangle the colours run across the whole rectangle and the letters show their
    // part of it; otherwise they run across the text's own box, rounded up to whole pixels.
    const QRect area = fillArea.isNull() ? box : fillArea;
    m_painter.save();
    if (!fillArea.isNull())
        m_painter.setClipRect(fillArea, Qt::IntersectClip);
    m_painter.setClipPath(outline, Qt::IntersectClip);
    const PaperRect paperArea = PaperRect::fromQRect(area);
    Drawing::ZeichneVerlauf(
        m_painter, paperArea, paperArea, m_fillColor1, m_fillColor2, m_fillType, m_fillParams);
    m_painter.restore();
}

void PaperReplay::picture(PaperItemType type, const PaperPicture &p)
{
    QRect target;
    if (type == PaperItemType::Draw) {
        // The picture's own pixels are printer pixels of the paper's printer.
        const double pixelsPerMM = m_paper.PixelsPerMM().x > 0 ? m_paper.PixelsPerMM().x : 1;
        // For Draw, the target's size is in picture pixels, not paper units. With 600 dpi for the
        // paper's printer and 300 dpi on the device the factor is 0.5, so 400 pixels become 200.
        // One factor serves both directions and keeps the proportions.
        const double factor = devicePixelsPerMM() / pixelsPerMM;
        target = QRect(point(p.x, p.y),
            QSize(RoundEven(p.target.width() * factor), RoundEven(p.target.height() * factor)));
    } else {
        target = rect(p.target);
    }
    switch (p.kind) {
    case PictureKind::Bitmap:
    case PictureKind::Icon:
    case PictureKind::Jpeg: {
        if (p.image.isNull())
            return;
        // Painted opaquely: transparent parts come out white.
        QImage opaque(p.image.size(), QImage::Format_RGB32);
        // A new QImage has undefined pixels, so the fill must precede the drawing.
        opaque.fill(Qt::white);
        QPainter into(&opaque);
        into.drawImage(0, 0, p.image);
        into.end();
        m_painter.drawImage(target, opaque);
        return;
    }
    case PictureKind::Metafile: {
        const QRect bounds = p.picture.boundingRect();
        // An empty picture would lead to a division by zero in the scaling below.
        if (bounds.isEmpty())
            return;
        m_painter.save();
        // Maps the picture's bounds onto the target: with bounds from 20 to 120 and a target of
        // 300 pixels at 50, x = 20 goes to 50 and x = 120 to 350.
        m_painter.translate(target.topLeft());
        m_painter.scale(
            double(target.width()) / bounds.width(), double(target.height()) / bounds.height());
        m_painter.translate(-bounds.topLeft());
        m_painter.drawPicture(0, 0, p.picture);
        m_painter.restore();
        return;
    }
    case PictureKind::Other:
        return; // a kind the replay cannot draw
    }
}

void PaperReplay::richText(const PaperRichText &r)
{
    // The layout gets its width in millimetres and works in its own pixels; the quotient passed to
    // draw converts those to device pixels. The rectangle's height is not used.
    const RichTextLayout layout(r.text, r.format, r.rect.width() * m_currUnits);
    if (layout.isEmpty())
        return;
    m_painter.save();
    m_painter.translate(point(r.rect.left, r.rect.top));
    layout.draw(m_painter, r.first, r.last, devicePixelsPerMM() / layout.pixelsPerMM());
    m_painter.restore();
}
