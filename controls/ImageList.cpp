/*
 * Keeps pixmaps in index order and draws them by index, either as stored or in the disabled look
 * that the application's style derives from them. Each change emits changed() after the list is
 * updated, so a directly connected slot already sees the new content.
 */
#include "ImageList.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

ImageList::ImageList(QSize imageSize, QObject *parent)
    : QObject(parent)
    , m_size(imageSize)
{
}

QPixmap ImageList::image(int index) const
{
    return index >= 0 && index < m_images.size() ? m_images[index] : QPixmap();
}

int ImageList::add(const QPixmap &image)
{
    m_images << (image.size() == m_size
            ? image
            : image.scaled(m_size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    Q_EMIT changed();
    return int(m_images.size()) - 1;
}

void ImageList::addStrip(const QPixmap &strip)
{
    // A rest narrower than one image is dropped: 50 pixels cut into images of 16 give three.
    for (int x = 0; x + m_size.width() <= strip.width(); x += m_size.width())
        m_images << strip.copy(x, 0, m_size.width(), m_size.height());
    Q_EMIT changed();
}

void ImageList::clear()
{
    m_images.clear();
    Q_EMIT changed();
}

void ImageList::draw(QPainter *painter, QPoint topLeft, int index, bool enabled) const
{
    const QPixmap pm = image(index);
    if (pm.isNull())
        return;
    if (enabled) {
        painter->drawPixmap(topLeft, pm);
        return;
    }
    QStyleOption opt;
    opt.palette = QApplication::palette();
    painter->drawPixmap(
        topLeft, QApplication::style()->generatedIconPixmap(QIcon::Disabled, pm, &opt));
}
