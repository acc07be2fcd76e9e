/*
 * Paints a framed text under each visible column that has one. Positions and widths are read from
 * the header at every paint, so there is no column geometry here to keep in step; the header's
 * signals only trigger the repaint. The texts come from the functions given to setTextProvider.
 */
#include "GridFooter.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

GridFooter::GridFooter(QHeaderView &header, QWidget *parent)
    : QWidget(parent)
    , m_header(header)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
    const auto repaint = [this] { update(); };
    connect(&header, &QHeaderView::sectionResized, this, repaint);
    connect(&header, &QHeaderView::sectionMoved, this, repaint);
    connect(&header, &QHeaderView::geometriesChanged, this, repaint);
    connect(&header, &QHeaderView::sectionCountChanged, this, repaint);
}

void GridFooter::setTextProvider(
    std::function<QString(int)> text, std::function<Qt::Alignment(int)> alignment)
{
    // Both functions belong together: paintEvent tests only m_text before it calls either.
    m_text = std::move(text);
    m_alignment = std::move(alignment);
    update();
}

int GridFooter::rowHeight() const
{
    return fontMetrics().height() + 8;
}

QSize GridFooter::sizeHint() const
{
    return QSize(100, rowHeight());
}

void GridFooter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!m_text)
        return;
    // Converts header x to footer x, given that both have the same parent. With the header at 20
    // and the footer at 0, a section at 60 is painted at 80.
    const int offset = m_header.pos().x() - pos().x();
    for (int v = 0; v < m_header.count(); ++v) {
        const int logical = m_header.logicalIndex(v);
        if (m_header.isSectionHidden(logical))
            continue;
        const QRect cell(m_header.sectionViewportPosition(logical) + offset, 1,
            m_header.sectionSize(logical), height() - 2);
        // Columns scrolled out of sight are skipped before their text is asked for.
        if (cell.right() < 0 || cell.left() > width())
            continue;
        const QString text = m_text(logical);
        if (text.isEmpty())
            continue;
        QStyleOptionFrame frame;
        frame.initFrom(this);
        frame.rect = cell.adjusted(1, 1, -1, -1);
        frame.lineWidth = 1;
        frame.state |= QStyle::State_Sunken;
        style()->drawPrimitive(QStyle::PE_Frame, &frame, &painter, this);
        painter.drawText(cell.adjusted(4, 0, -4, 0),
            int(m_alignment(logical) | Qt::AlignVCenter) | Qt::TextSingleLine, text);
    }
}
