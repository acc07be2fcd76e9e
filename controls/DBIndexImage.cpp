/*
 * Shows one picture of an image list, chosen by a field's value. A change of the field, of the
 * list's contents or of the list itself ends in showImage(), which works out the picture from
 * scratch.
 */
#include "DBIndexImage.h"

#include "ImageList.h"

TDBIndexImage::TDBIndexImage(QWidget *parent)
    : QLabel(parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    connect(&m_link, &FieldLink::dataChange, this, [this] { showImage(); });
}

void TDBIndexImage::setImages(const ImageList *images)
{
    // Without this, a list that was replaced would go on triggering redraws.
    disconnect(m_imagesChanged);
    m_images = images;
    if (images) {
        m_imagesChanged = connect(images, &ImageList::changed, this, [this] { showImage(); });
        setFixedSize(images->imageSize());
    }
    showImage();
}

void TDBIndexImage::setDataSet(db::DataSet *dataSet)
{
    m_link.setDataSet(dataSet);
}

void TDBIndexImage::setDataField(const QString &field)
{
    m_link.setFieldName(field);
}

void TDBIndexImage::showImage()
{
    // Reset first, so that each early return below leaves an empty label and index -1.
    m_shown = -1;
    clear();
    if (!m_images || !m_link.active())
        return;
    const int index = m_link.field().asInt(0);
    const QPixmap pm = m_images->image(index);
    if (pm.isNull())
        return;
    m_shown = index;
    setPixmap(pm);
}
