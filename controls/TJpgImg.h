#pragma once

#include <QImage>
#include <QLabel>

// How a JPEG picture is shown: in grey, at a fraction of its size, smoothly scaled.
struct TJPEGProperties
{
    enum class Scale { Full, Half, Quarter, Eighth };
    bool grayScale = false;
    Scale scale = Scale::Full;
    bool smoothing = true;
};

// An image control that shows its picture through the JPEG properties when the picture is a
// JPEG (the splash and information windows); other pictures are shown as they are.
class TFEJpeg : public QLabel
{
    Q_OBJECT
public:
    explicit TFEJpeg(QWidget *parent = nullptr);

    // Reads the picture file; false when it cannot be read.
    bool loadPicture(const QString &fileName);
    void setPicture(const QImage &picture, bool isJpeg);
    void setJPEGProperties(const TJPEGProperties &properties);
    [[nodiscard]] const TJPEGProperties &jpegProperties() const { return m_properties; }
    void updateImage(); // shows the picture again with the properties

private:
    QImage m_picture;
    bool m_isJpeg = false;
    TJPEGProperties m_properties;
};
