/*
 * Keeps one painter open on a bitmap, so a chart can draw outside paint events and a paint event
 * just copies the picture.
 */
#include "GrafikBild.h"

#include <QPaintEvent>

TGrafikBild::TGrafikBild(QWidget *parent)
    : QWidget(parent)
    , m_bild(1, 1, QImage::Format_RGB32)
{
    m_bild.fill(Qt::cyan);
    m_painter.begin(&m_bild);
}

TGrafikBild::~TGrafikBild()
{
    m_painter.end();
}

bool TGrafikBild::GroesseUebernehmen()
{
    const QSize groesse(std::max(1, width()), std::max(1, height()));
    if (groesse == m_bild.size())
        return false;
    // The painter must let go of the old bitmap before it is replaced, then begin again on the new
    // one.
    m_painter.end();
    m_bild = QImage(groesse, QImage::Format_RGB32);
    m_bild.fill(Qt::cyan);
    m_painter.begin(&m_bild);
    return true;
}

void TGrafikBild::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::cyan);
    p.drawImage(0, 0, m_bild);
}

void TGrafikBild::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    emit groesseGeaendert();
}
