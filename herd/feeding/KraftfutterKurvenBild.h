#pragma once

#include "KraftfutterRechner.h"

#include <QWidget>

// One chart of the correction page (345 x 150): the effectivity line between its two handles
// or the provision curve through its six handles. Dragging a handle with the left button
// changes its value within the curve's range (effectivity 1 to 4, provision -4 to 4); the
// handle's hint shows the value.
class TKraftfutterKurvenBild final : public QWidget
{
    Q_OBJECT
public:
    enum class Art { Effektivitaet, Vorhaltung };
    TKraftfutterKurvenBild(Art art, QWidget *parent = nullptr);

    // The curve shown and edited (borrowed; must outlive the widget).
    void setKurve(TKraftfutterKurve *kurve);
    [[nodiscard]] int anzahlGriffe() const;
    // The handle's centre in widget coordinates, its value and its hint.
    [[nodiscard]] QPoint griffMitte(int griff) const;
    [[nodiscard]] double wert(int griff) const;
    [[nodiscard]] QString hinweis(int griff) const;
    // The value that a handle centre at height y stands for (clamped to the range).
    [[nodiscard]] double wertBeiHoehe(int y) const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void geaendert();

protected:
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;

private:
    [[nodiscard]] int hoehe(double wert) const;
    [[nodiscard]] int griffBei(const QPoint &p) const;
    void setWert(int griff, double wert);
    void zeichneHintergrund(QPainter &p) const;

    Art m_art;
    TKraftfutterKurve *m_kurve = nullptr;
    int m_gedrueckt = -1; // the handle being dragged
    int m_abstand = 0; // the press's y within the handle
};
