#pragma once

#include <QImage>
#include <QPainter>
#include <QWidget>

// The picture a chart page draws its chart into: a bitmap with one painter that stays the
// chart's drawing surface when the bitmap is resized, shown at the widget's top-left corner.
// Markers of a lactation chart are placed on the widget's parent.
class TGrafikBild final : public QWidget
{
    Q_OBJECT
public:
    explicit TGrafikBild(QWidget *parent = nullptr);
    ~TGrafikBild() override;

    [[nodiscard]] QPainter &Zeichenflaeche() { return m_painter; }
    [[nodiscard]] const QImage &Bild() const { return m_bild; }
    // The bitmap takes the widget's current size (at least 1 x 1); true when it changed.
    bool GroesseUebernehmen();

signals:
    // The widget was resized: the page draws its chart anew.
    void groesseGeaendert();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QImage m_bild;
    QPainter m_painter;
};
