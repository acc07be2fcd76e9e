#pragma once

#include "FieldLink.h"

#include <QLabel>
#include <QPointer>

class ImageList;

// Shows the image of a list whose index is a field's integer value (NULL is image 0; an index
// outside the list shows nothing).
class TDBIndexImage : public QLabel
{
    Q_OBJECT
public:
    explicit TDBIndexImage(QWidget *parent = nullptr);

    void setImages(const ImageList *images); // borrowed
    void setDataSet(db::DataSet *dataSet);
    void setDataField(const QString &field);
    [[nodiscard]] FieldLink &link() { return m_link; }
    [[nodiscard]] int shownIndex() const { return m_shown; } // -1: nothing shown

private:
    void showImage();

    FieldLink m_link;
    QPointer<const ImageList> m_images;
    QMetaObject::Connection m_imagesChanged;
    int m_shown = -1;
};
