/*
 * Draws the chosen bevel by describing it in a QStyleOptionFrame and letting the widget's style
 * paint it, so it follows the style in use; setShape() only stores the shape and schedules the
 * repaint.
 */
#include "HVBevel.h"

#include <QPainter>
#include <QStyleOptionFrame>

THVBevel::THVBevel(QWidget *parent)
    : QWidget(parent)
{
}

void THVBevel::setShape(Shape shape)
{
    m_shape = shape;
    update();
}

void THVBevel::paintEvent(QPaintEvent *)
{
    if (m_shape == Shape::Spacer)
        return;
    QPainter painter(this);
    QStyleOptionFrame opt;
    opt.initFrom(this);
    opt.lineWidth = 1;
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken;
    const QRect r = rect();
    switch (m_shape) {
    case Shape::Box:
    case Shape::Frame:
        opt.frameShape = QFrame::Box;
        opt.rect = r;
        break;
    case Shape::TopLine:
        opt.frameShape = QFrame::HLine;
        opt.rect = QRect(r.left(), r.top(), r.width(), 2);
        break;
    case Shape::BottomLine:
        opt.frameShape = QFrame::HLine;
        // bottom() is the last pixel row inside the rectangle, so a line two pixels thick starts
        // one above it: at height 20 it covers rows 18 and 19. RightLine does the same with
        // columns.
        opt.rect = QRect(r.left(), r.bottom() - 1, r.width(), 2);
        break;
    case Shape::LeftLine:
        opt.frameShape = QFrame::VLine;
        opt.rect = QRect(r.left(), r.top(), 2, r.height());
        break;
    case Shape::RightLine:
        opt.frameShape = QFrame::VLine;
        opt.rect = QRect(r.right() - 1, r.top(), 2, r.height());
        break;
    case Shape::Spacer:
        return;
    }
    style()->drawControl(QStyle::CE_ShapedFrame, &opt, &painter, this);
}
