#pragma once

#include <QList>
#include <QObject>
#include <QPixmap>
#include <QSize>

class QPainter;

// Images of one size shared by buttons, image controls and grid cells (status icons, button
// images). changed() tells every user to redraw.
class ImageList : public QObject
{
    Q_OBJECT
public:
    explicit ImageList(QSize imageSize, QObject *parent = nullptr);

    [[nodiscard]] QSize imageSize() const { return m_size; }
    [[nodiscard]] int count() const { return int(m_images.size()); }
    [[nodiscard]] QPixmap image(int index) const; // null pixmap outside the list
    int add(const QPixmap &image); // scaled to the list's size; returns its index
    // Cuts a strip of images of the list's size, side by side, into the list.
    void addStrip(const QPixmap &strip);
    void clear();
    // Draws image index at the point; nothing for an index outside the list.
    void draw(QPainter *painter, QPoint topLeft, int index, bool enabled = true) const;

Q_SIGNALS:
    void changed();

private:
    QSize m_size;
    QList<QPixmap> m_images;
};
