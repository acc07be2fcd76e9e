#pragma once

#include "PaperItem.h"

#include <QBrush>
#include <QFont>
#include <QPen>

class QPainter;
class QPainterPath;
class TPaper;

// Draws the recorded items of a paper onto a painter: converts paper units to device pixels
// and keeps the drawing state (font, pen, brush, fill, alignment) of one replay.
class PaperReplay
{
public:
    PaperReplay(const TPaper &paper, QPainter &painter, double scale, bool isPrinter);
    void draw(const PaperItem &item);

private:
    int cx(int x) const;
    int cy(int y) const;
    QPoint point(int x, int y) const { return QPoint(cx(x), cy(y)); }
    QRect rect(const PaperRect &r) const;
    QRect rect(const PaperShape &s) const
    {
        return rect(PaperRect{s.v[0], s.v[1], s.v[2], s.v[3]});
    }
    double devicePixelsPerMM() const { return m_kx / m_currUnits; }

    void setFont(const PaperFont &font);
    void setPen(const PaperPen &pen);
    void applyPen(Qt::PenStyle style, const QColor &color, double width);
    void setBrush(const PaperBrush &brush);
    void arcLike(PaperItemType type, const PaperShape &s);
    void points(PaperItemType type, const QPolygon &polygon);
    void shape(PaperItemType type, const PaperShape &s);
    void fillPath(const QPainterPath &path);  // with the brush; hatches drawn as lines
    void drawShape(const QPainterPath &path); // filled with the brush, outlined with the pen
    void fillShape(const QPainterPath &path, const QRect &bounds, bool outline);
    void region(const PaperRegionData &region);
    void text(PaperItemType type, const PaperText &t);
    void filledText(const PaperText &t, const QPoint &at, const QRect &fillArea);
    void picture(PaperItemType type, const PaperPicture &p);
    void richText(const PaperRichText &r);

    const TPaper &m_paper;
    QPainter &m_painter;
    double m_kx = 0; // device pixels per paper unit
    double m_ky = 0;
    double m_zoom = 1; // screen pixels per printer pixel (1 when printing)
    double m_scale = 1; // the replay's scale as a factor
    double m_currUnits = 1;
    double m_screenPixelFactor = 1; // device pixels per screen pixel at 100 %

    QFont m_font;
    QColor m_fontColor = Qt::black;
    bool m_narrow = false;
    QPen m_pen;
    QBrush m_brush;
    int m_fillType = 0;
    QColor m_fillColor1;
    QColor m_fillColor2;
    int m_fillParams = 0;
    quint32 m_align = 0;
};
