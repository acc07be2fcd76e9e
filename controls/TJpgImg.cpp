/*
 * Keeps the picture as it was given and derives the displayed pixmap from it anew on each change,
 * so going from a small scale back to full size loses no detail.
 */
#include "TJpgImg.h"

#include <QImageReader>
#include <QPixmap>

TFEJpeg::TFEJpeg(QWidget *parent)
    : QLabel(parent)
{
}

bool TFEJpeg::loadPicture(const QString &fileName)
{
    QImageReader reader(fileName);
    const bool jpeg = reader.format() == "jpeg";
    const QImage image = reader.read();
    // A failed read leaves the previous picture in place.
    if (image.isNull())
        return false;
    setPicture(image, jpeg);
    return true;
}

void TFEJpeg::setPicture(const QImage &picture, bool isJpeg)
{
    m_picture = picture;
    m_isJpeg = isJpeg;
    updateImage();
}

void TFEJpeg::setJPEGProperties(const TJPEGProperties &properties)
{
    m_properties = properties;
    updateImage();
}

void TFEJpeg::updateImage()
{
    QImage shown = m_picture;
    if (m_isJpeg && !shown.isNull()) {
        // Full to Eighth count 0 to 3, so the shift gives 1, 2, 4 or 8.
        const int divisor = 1 << int(m_properties.scale);
        if (divisor > 1)
            shown = shown.scaled(shown.size() / divisor, Qt::IgnoreAspectRatio,
                m_properties.smoothing ? Qt::SmoothTransformation : Qt::FastTransformation);
        if (m_properties.grayScale)
            shown = shown.convertToFormat(QImage::Format_Grayscale8);
    }
    setPixmap(QPixmap::fromImage(shown));
}
