#pragma once

#include <QWidget>

// A bevel of the form designs: a box, a frame, or one etched line at a side of its area, drawn
// by the style as a flat etched edge (a spacer draws nothing).
class THVBevel : public QWidget
{
    Q_OBJECT
public:
    enum class Shape { Box, Frame, TopLine, BottomLine, LeftLine, RightLine, Spacer };

    explicit THVBevel(QWidget *parent = nullptr);
    void setShape(Shape shape);
    [[nodiscard]] Shape shape() const { return m_shape; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Shape m_shape = Shape::Box;
};
