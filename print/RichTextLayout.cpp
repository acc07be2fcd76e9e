/*
 * Lays a text out once with the printer's metrics and records the start position and vertical
 * extent of its lines. Measuring and drawing then work from that line table, so both agree on
 * where lines break. The position fit returns as last can be given to draw as its end and to the
 * next fit as its start, which carries a text across pages.
 */
#include "RichTextLayout.h"

#include "PrintFonts.h"
#include "SharedPrinter.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPrinter>
#include <QTextBlock>
#include <QTextLayout>

RichTextLayout::RichTextLayout(const QString &text, Qt::TextFormat format, double widthMM)
{
    QPrinter &printer = SharedPrinter();
    m_pixelsPerMM = printer.resolution() / 25.4;
    m_width = widthMM * m_pixelsPerMM;
    m_document.setDefaultFont(PrintFonts::makeFont(QStringLiteral("Times New Roman"), 10, {}));
    // Set before the text is laid out, so that line breaks and heights follow the printer's
    // resolution and not the screen's.
    m_document.documentLayout()->setPaintDevice(&printer);
    m_document.setDocumentMargin(0);
    if (format == Qt::RichText)
        m_document.setHtml(text);
    else
        m_document.setPlainText(text);
    // A negative text width would mean no wrapping to Qt, so the width is held at 1 pixel or more.
    m_document.setTextWidth(m_width > 1 ? m_width : 1);

    QAbstractTextDocumentLayout *layout = m_document.documentLayout();
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout *lines = block.layout();
        const QPointF origin = layout->blockBoundingRect(block).topLeft();
        for (int i = 0; i < lines->lineCount(); ++i) {
            const QTextLine line = lines->lineAt(i);
            // Qt gives line positions relative to their block; adding the block's position and
            // origin makes them relative to the document.
            m_lines.push_back({block.position() + line.textStart(), origin.y() + line.y(),
                origin.y() + line.y() + line.height()});
        }
    }
}

int RichTextLayout::length() const
{
    return qMax(0, m_document.characterCount() - 1);
}

int RichTextLayout::lineIndexAt(int position) const
{
    int index = 0;
    for (int i = 0; i < int(m_lines.size()); ++i) {
        // With starts 0, 40 and 80, position 55 gives index 1. A position past the end gives the
        // last line.
        if (m_lines[i].start <= position)
            index = i;
    }
    return index;
}

RichTextLayout::Fit RichTextLayout::fit(int first, double height, bool atLeastOneLine) const
{
    Fit result;
    if (m_lines.empty())
        return result;
    const int from = lineIndexAt(first);
    const double top = m_lines[from].top;
    for (int i = from; i < int(m_lines.size()); ++i) {
        const bool fits = m_lines[i].bottom - top <= height;
        if (!fits && !(atLeastOneLine && i == from)) {
            result.last = m_lines[i].start;
            return result;
        }
        result.height = m_lines[i].bottom - top;
    }
    return result;
}

void RichTextLayout::draw(QPainter &painter, int first, int last, double scale) const
{
    if (m_lines.empty())
        return;
    const int from = lineIndexAt(first);
    const double top = m_lines[from].top;
    double bottom = m_lines.back().bottom;
    if (last >= 0) {
        for (const Line &line : m_lines) {
            if (line.start >= last && line.top >= top) {
                bottom = line.top;
                break;
            }
        }
    }
    if (bottom <= top)
        return;
    painter.save();
    painter.scale(scale, scale);
    painter.translate(0, -top);
    const QRectF clip(0, top, m_width, bottom - top);
    // The layout is asked to draw the whole document; the clip is what restricts the output to the
    // chosen lines.
    painter.setClipRect(clip, Qt::IntersectClip);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = clip;
    context.palette.setColor(QPalette::Text, Qt::black);
    m_document.documentLayout()->draw(&painter, context);
    painter.restore();
}
