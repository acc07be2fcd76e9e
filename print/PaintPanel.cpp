/*
 * Shows one page bitmap and moves it about inside the frame. The shared state is the pair of paper
 * offsets: half the spare room on an axis where the page fits, otherwise minus the scroll bar's
 * value. LayoutScrollBars sets both after a size change; keys, wheel and dragging then go through
 * ScrollTo to the bars, and SyncOffsets copies their values back and repaints. Changing the page
 * is left to the OnPageMove callback.
 */
#include "PaintPanel.h"

#include "PrintTypes.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace {

constexpr int lineStep = 20;

} // namespace

TPaintPanel::TPaintPanel(QScrollBar *horizontal, QScrollBar *vertical, QWidget *parent)
    : QFrame(parent)
    , m_scrollX(horizontal)
    , m_scrollY(vertical)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background before a paint, so paintEvent has to cover the whole
    // contents area itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Delivers move events with no button pressed, which the open hand over the page depends on.
    setMouseTracking(true);
    m_resultImage = QImage(10, 10, QImage::Format_RGB32);
    m_resultImage.fill(Qt::white);
    for (QScrollBar *bar : {m_scrollX, m_scrollY}) {
        // Keeps the keyboard focus on the panel, where the arrow and page keys are handled.
        bar->setFocusPolicy(Qt::NoFocus);
        bar->setEnabled(false);
        connect(bar, &QScrollBar::valueChanged, this, [this] { SyncOffsets(); });
    }
}

void TPaintPanel::layoutAxis(QScrollBar *bar, double client, double paper, int &offset)
{
    // The page fits: a client of 800 and a page of 600 give an offset of 100. Signals are blocked
    // because the bar may still be enabled here, and SyncOffsets would replace the centred offset
    // with the bar's value.
    if (client >= paper) {
        offset = RoundEven((client - paper) / 2);
        const QSignalBlocker block(bar);
        bar->setRange(0, 0);
        bar->setEnabled(false);
        return;
    }
    // Keep the relative position when the zoom or the window size changes.
    const int oldMaximum = bar->maximum();
    // Read before setRange, which may clamp the value. With value 400 of 800, a client of 500 and
    // a page of 1500, the new maximum is 1000, the value 500 and the offset -500. An old maximum
    // of 0 starts at the top or left.
    const double relative = oldMaximum >= 1 ? double(bar->value()) / oldMaximum : 0.0;
    const int maximum = RoundEven(paper) - int(client);
    const QSignalBlocker block(bar);
    bar->setRange(0, std::max(0, maximum));
    bar->setPageStep(int(client));
    bar->setSingleStep(lineStep);
    bar->setValue(RoundEven(maximum * relative));
    bar->setEnabled(true);
    offset = -bar->value();
}

void TPaintPanel::LayoutScrollBars(const QSizeF &extent)
{
    const QRect client = contentsRect();
    layoutAxis(m_scrollX, client.width(), extent.width(), m_paperDX);
    layoutAxis(m_scrollY, client.height(), extent.height(), m_paperDY);
    update();
}

void TPaintPanel::SyncOffsets()
{
    bool changed = false;
    // A disabled bar belongs to a centred axis, whose offset must not be overwritten by the bar's
    // value.
    auto sync = [&changed](QScrollBar *bar, int &offset) {
        const int value = -std::min(bar->value(), bar->maximum());
        if (bar->isEnabled() && value != offset) {
            offset = value;
            changed = true;
        }
    };
    sync(m_scrollX, m_paperDX);
    sync(m_scrollY, m_paperDY);
    if (changed)
        update();
}

void TPaintPanel::ScrollTo(int x, int y)
{
    if (m_scrollX->isEnabled())
        m_scrollX->setValue(std::clamp(x, m_scrollX->minimum(), m_scrollX->maximum()));
    if (m_scrollY->isEnabled())
        m_scrollY->setValue(std::clamp(y, m_scrollY->minimum(), m_scrollY->maximum()));
    SyncOffsets();
}

void TPaintPanel::ScrollBy(int dx, int dy)
{
    ScrollTo(m_scrollX->value() + dx, m_scrollY->value() + dy);
}

bool TPaintPanel::canScroll() const
{
    return m_scrollX->isEnabled() || m_scrollY->isEnabled();
}

QRect TPaintPanel::imageRect() const
{
    // Device independent size: on a display with pixel ratio 2, a bitmap of 1600 x 1200 covers 800
    // x 600 widget pixels.
    const QSizeF logical = m_resultImage.deviceIndependentSize();
    return QRect(contentsRect().topLeft() + PaperOffset(), logical.toSize());
}

void TPaintPanel::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect client = contentsRect();
    // Keeps a page larger than the panel from painting over the frame drawn just before.
    painter.setClipRect(client);
    const QRect image = imageRect();
    // The areas around the page in the panel's colour, the page bitmap at its offset.
    QRegion around(client);
    around -= image;
    for (const QRect &r : around)
        painter.fillRect(r, palette().color(QPalette::Window));
    painter.drawImage(image.topLeft(), m_resultImage);
}

void TPaintPanel::handleKey(int key)
{
    // Gives false when no callback is set, since calling an empty std::function would throw.
    auto move = [this](PageMove m) { return OnPageMove && OnPageMove(m); };
    switch (key) {
    case Qt::Key_PageUp:
        move(PageMove::Previous);
        break;
    case Qt::Key_PageDown:
        move(PageMove::Next);
        break;
    case Qt::Key_Home:
        move(PageMove::First);
        break;
    case Qt::Key_End:
        move(PageMove::Last);
        break;
    case Qt::Key_Left:
        ScrollBy(-lineStep, 0);
        break;
    case Qt::Key_Right:
        ScrollBy(lineStep, 0);
        break;
    case Qt::Key_Up:
        // Scrolls until the top is reached, then asks for the previous page. The jump to the
        // bottom happens only if the page changed, and the maximum is read after the callback, so
        // it can be that of the new page.
        if (m_scrollY->isEnabled() && m_scrollY->value() > m_scrollY->minimum())
            ScrollBy(0, -lineStep);
        else if (move(PageMove::Previous)) // shown from its bottom
            ScrollTo(m_scrollX->value(), m_scrollY->maximum());
        break;
    case Qt::Key_Down:
        if (m_scrollY->isEnabled() && m_scrollY->value() < m_scrollY->maximum())
            ScrollBy(0, lineStep);
        else if (move(PageMove::Next)) // shown from its top
            ScrollTo(m_scrollX->value(), 0);
        break;
    default:
        break;
    }
}

void TPaintPanel::keyPressEvent(QKeyEvent *event)
{
    // A key added to handleKey must be listed here too, or it goes to the base class instead.
    switch (event->key()) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        handleKey(event->key());
        event->accept();
        return;
    default:
        QFrame::keyPressEvent(event);
    }
}

void TPaintPanel::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    if (delta == 0)
        return;
    const int key = delta < 0 ? Qt::Key_Down : Qt::Key_Up;
    // Two line steps for each wheel event, whatever the size of its delta.
    handleKey(key);
    handleKey(key);
    event->accept();
}

void TPaintPanel::mousePressEvent(QMouseEvent *event)
{
    setFocus();
    m_dragging = true;
    m_dragPoint = event->position().toPoint();
    // Dragging is worked out from this starting state, not from the previous event, so clamping at
    // an edge causes no drift.
    m_dragPositions = QPoint(m_scrollX->value(), m_scrollY->value());
    if (canScroll() && imageRect().contains(m_dragPoint))
        setCursor(Qt::ClosedHandCursor);
}

void TPaintPanel::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    // Leaving the page ends the drag; coming back with the button still held does not resume it.
    if (!imageRect().contains(at) || !canScroll()) {
        m_dragging = false;
        unsetCursor();
        return;
    }
    if (!m_dragging) {
        setCursor(Qt::OpenHandCursor);
        return;
    }
    // The page follows the pointer, so the bar moves the other way: pressed at x = 300 with the
    // bar at 100, a move to 260 scrolls to 140.
    const QPoint moved = m_dragPositions + (m_dragPoint - at);
    ScrollTo(moved.x(), moved.y());
}

void TPaintPanel::mouseReleaseEvent(QMouseEvent *)
{
    m_dragging = false;
    if (canScroll())
        setCursor(Qt::OpenHandCursor);
}
