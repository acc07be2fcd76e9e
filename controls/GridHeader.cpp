/*
 * Puts a row of band captions above an ordinary column header. sizeHint adds the height of that
 * row, paintSection moves the columns of a band down by it, and paintEvent draws the captions into
 * the space this leaves. Bands are assigned by logical index, so a column keeps its band when it
 * is moved. Left clicks that begin in the band row are kept from the base class.
 */
#include "GridHeader.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>

GridHeader::GridHeader(QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    // A QHeaderView created on its own is not clickable by default and would report no section
    // clicks.
    setSectionsClickable(true);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setTextElideMode(Qt::ElideRight);
}

void GridHeader::setBands(const QList<GridBand> &bands, const std::vector<int> &bandOfColumn)
{
    m_bands = bands;
    m_bandOfColumn = bandOfColumn;
    // The size hint depends on the bands, so a repaint alone would leave the header at its old
    // height.
    updateGeometry();
    viewport()->update();
}

int GridHeader::bandOf(int logicalIndex) const
{
    // Columns beyond the end of the list, like those with an invalid band number, count as outside
    // the bands.
    if (logicalIndex < 0 || size_t(logicalIndex) >= m_bandOfColumn.size())
        return -1;
    const int band = m_bandOfColumn[logicalIndex];
    return band >= 0 && band < m_bands.size() ? band : -1;
}

int GridHeader::bandRowHeight() const
{
    if (m_bands.isEmpty())
        return 0;
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    QFont bold = font();
    // Measured in bold whether or not a band is bold, so the row height is the same for both.
    bold.setBold(true);
    opt.fontMetrics = QFontMetrics(bold);
    opt.text = QStringLiteral("Ag");
    return style()->sizeFromContents(QStyle::CT_HeaderSection, &opt, QSize(), this).height();
}

QSize GridHeader::sizeHint() const
{
    QSize s = QHeaderView::sizeHint();
    s.rheight() += bandRowHeight();
    return s;
}

QRect GridHeader::bandRect(int band) const
{
    int left = -1, right = -1;
    for (int v = 0; v < count(); ++v) {
        const int logical = logicalIndex(v);
        if (isSectionHidden(logical) || bandOf(logical) != band)
            continue;
        const int x = sectionViewportPosition(logical);
        if (left < 0 || x < left)
            left = x;
        right = std::max(right, x + sectionSize(logical));
    }
    if (left < 0)
        return {};
    return QRect(left, 0, right - left, bandRowHeight());
}

void GridHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    // A column of a band sits below the band's caption; one outside the bands fills the height.
    const int top = bandOf(logicalIndex) >= 0 ? bandRowHeight() : 0;
    QHeaderView::paintSection(painter, rect.adjusted(0, top, 0, 0), logicalIndex);
}

void GridHeader::paintEvent(QPaintEvent *event)
{
    // The columns are painted first and the captions over them; the other order would let the
    // sections cover the captions.
    QHeaderView::paintEvent(event);
    if (m_bands.isEmpty())
        return;
    QPainter painter(viewport());
    for (int b = 0; b < m_bands.size(); ++b) {
        const QRect r = bandRect(b);
        if (r.isEmpty())
            continue;
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        opt.rect = r;
        opt.text = m_bands[b].caption;
        opt.textAlignment = Qt::AlignCenter;
        opt.position = QStyleOptionHeader::Middle;
        opt.section = b;
        opt.state |= QStyle::State_Raised | QStyle::State_Enabled;
        QFont f = font();
        f.setBold(m_bands[b].bold);
        painter.setFont(f);
        opt.fontMetrics = QFontMetrics(f);
        style()->drawControl(QStyle::CE_Header, &opt, &painter, this);
    }
}

bool GridHeader::inBandRow(const QMouseEvent *event) const
{
    // Without bands the row height is 0, so a press at y 0 or below goes on to the base class.
    return event->position().y() < bandRowHeight();
}

void GridHeader::mousePressEvent(QMouseEvent *event)
{
    // Remembered so that the release is swallowed too, wherever the pointer is by then; the base
    // class would otherwise get a release without its press.
    m_pressInBandRow = inBandRow(event) && event->button() == Qt::LeftButton;
    if (m_pressInBandRow) {
        event->accept();
        return;
    }
    QHeaderView::mousePressEvent(event);
}

void GridHeader::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_pressInBandRow && event->button() == Qt::LeftButton) {
        m_pressInBandRow = false;
        event->accept();
        return;
    }
    QHeaderView::mouseReleaseEvent(event);
}

void GridHeader::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The base class would report a double click on the section or on its resize handle.
    if (inBandRow(event)) {
        event->accept();
        return;
    }
    QHeaderView::mouseDoubleClickEvent(event);
}
