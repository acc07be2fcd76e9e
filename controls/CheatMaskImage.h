#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

// A picture whose pixels of one colour (maskColor, silver) are shown in another (newColor, the
// button face), so that pictures made for a grey background match the window. Drawn at (0, 0)
// in its own size, centred, or stretched over the control; autoSize takes the picture's size.
class TCheatMaskImage : public QWidget
{
    Q_OBJECT
public:
    explicit TCheatMaskImage(QWidget *parent = nullptr);

    void setPicture(const QImage &picture);
    [[nodiscard]] const QImage &picture() const { return m_picture; }
    void setAutoSize(bool on);
    void setCenter(bool on);
    void setStretch(bool on);
    void setMaskColor(const QColor &color);
    void setNewColor(const QColor &color);
    // The picture as drawn: maskColor replaced by newColor.
    [[nodiscard]] QImage shownPicture() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void changed();

    QImage m_picture;
    bool m_autoSize = false;
    bool m_center = false;
    bool m_stretch = false;
    QColor m_maskColor{192, 192, 192};
    QColor m_newColor;
};
