/*
 * Paints a picture with one colour exchanged for another. The setters store their value and go
 * through changed(), which adjusts the size and asks for a repaint. Painting then builds the
 * recoloured copy afresh with shownPicture(), so the stored picture keeps its own colours and a
 * new mask or replacement colour can be applied to it later.
 */
#include "CheatMaskImage.h"

#include <QPainter>

TCheatMaskImage::TCheatMaskImage(QWidget *parent)
    : QWidget(parent)
{
    m_newColor = palette().color(QPalette::Button);
    resize(105, 105);
}

void TCheatMaskImage::setPicture(const QImage &picture)
{
    m_picture = picture;
    changed();
}

void TCheatMaskImage::setAutoSize(bool on)
{
    m_autoSize = on;
    changed();
}

void TCheatMaskImage::setCenter(bool on)
{
    m_center = on;
    changed();
}

void TCheatMaskImage::setStretch(bool on)
{
    m_stretch = on;
    changed();
}

void TCheatMaskImage::setMaskColor(const QColor &color)
{
    m_maskColor = color;
    changed();
}

void TCheatMaskImage::setNewColor(const QColor &color)
{
    m_newColor = color;
    changed();
}

void TCheatMaskImage::changed()
{
    if (m_autoSize && !m_picture.isNull())
        setFixedSize(m_picture.size());
    updateGeometry();
    update();
}

QSize TCheatMaskImage::sizeHint() const
{
    return m_picture.isNull() ? QSize(105, 105) : m_picture.size();
}

QImage TCheatMaskImage::shownPicture() const
{
    QImage img = m_picture.convertToFormat(QImage::Format_ARGB32);
    const QRgb mask = m_maskColor.rgb();
    const QRgb replacement = m_newColor.rgb();
    for (int y = 0; y < img.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            // Alpha is left out of the comparison, so with the default mask (192, 192, 192) both
            // 0xFFC0C0C0 and 0x00C0C0C0 match. The replacement comes from QColor::rgb() and is
            // opaque.
            if ((line[x] & 0x00FFFFFF) == (mask & 0x00FFFFFF))
                line[x] = replacement;
        }
    }
    return img;
}

void TCheatMaskImage::paintEvent(QPaintEvent *)
{
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    QRect target(QPoint(0, 0), m_picture.size());
    // Stretching wins over centring when both are set.
    if (m_stretch)
        target = rect();
    else if (m_center)
        target.moveCenter(rect().center());
    painter.drawImage(target, shownPicture());
}
