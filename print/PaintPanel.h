#pragma once

#include <QFrame>
#include <QImage>

#include <functional>

class QScrollBar;

// The page panel of the preview window: shows the page bitmap at its offset, scrolls it with
// the two scroll bars, keys, the mouse wheel and dragging, and asks the window to change the
// page when the keys run past the page's top or bottom.
class TPaintPanel : public QFrame
{
    Q_OBJECT

public:
    TPaintPanel(QScrollBar *horizontal, QScrollBar *vertical, QWidget *parent);

    enum class PageMove { First, Previous, Next, Last };
    // Returns whether the page changed.
    std::function<bool(PageMove)> OnPageMove;

    QImage &ResultImage() { return m_resultImage; }
    QPoint PaperOffset() const { return QPoint(m_paperDX, m_paperDY); }
    // Centres the page or enables the scroll bars for a page of `extent` pixels.
    void LayoutScrollBars(const QSizeF &extent);
    // Moves the scroll positions, within their ranges, on enabled bars only.
    void ScrollBy(int dx, int dy);
    void ScrollTo(int x, int y);
    void SyncOffsets();
    void handleKey(int key);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void layoutAxis(QScrollBar *bar, double client, double paper, int &offset);
    bool canScroll() const;
    QRect imageRect() const;

    QScrollBar *m_scrollX;
    QScrollBar *m_scrollY;
    QImage m_resultImage;
    int m_paperDX = 0;
    int m_paperDY = 0;
    bool m_dragging = false;
    QPoint m_dragPoint;
    QPoint m_dragPositions;
};
