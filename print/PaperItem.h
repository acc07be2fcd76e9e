#pragma once

#include "PrintTypes.h"

#include <QColor>
#include <QImage>
#include <QPicture>
#include <QPolygon>
#include <QRegion>
#include <QString>

#include <array>
#include <variant>

// One recorded call of a paper. The codes are those of the recording format; code 1 is never
// used. Coordinates are paper units.
enum class PaperItemType : quint16 {
    Font = 2,
    Brush = 3,
    Pen = 4,
    Draw = 5,
    StretchDraw = 6,
    Arc = 7,
    Chord = 8,
    Pie = 9,
    Polygon = 10,
    Polyline = 11,
    PolyBezier = 12,
    Ellipse = 13,
    Rectangle = 14,
    RoundRect = 15,
    FrameRect = 16,
    FillRect = 17,
    FocusRect = 18,
    TextOut = 19,
    TextRect = 20,
    Line = 21,
    Region = 22,
    RichText = 23,
    Align = 24
};

// What a picture item holds; only these kinds are drawn.
enum class PictureKind : quint8 { Other = 0, Bitmap = 1, Icon = 2, Metafile = 3, Jpeg = 4 };

struct PaperFont
{
    QString name; // at most 32 characters
    int size = 10; // points
    QColor color = Qt::black;
    FontStyles style;
    bool narrow = false;
};

struct PaperBrush
{
    TExBrushStyle style = TExBrushStyle::exSolid;
    QColor color = Qt::white;
    QColor color2 = Qt::black;
    quint8 params = 0;
    QImage pattern; // null: no pattern
};

struct PaperPen
{
    Qt::PenStyle style = Qt::SolidLine;
    QColor color = Qt::black;
    double width = 0; // points when the unit is the millimetre, tenths with tenths of a mm
};

// Draw: at (x, y) in the picture's own pixel size; StretchDraw: into `target`.
struct PaperPicture
{
    int x = 0;
    int y = 0;
    PaperRect target;
    PictureKind kind = PictureKind::Bitmap;
    bool transparent = false;
    QColor transparentColor;
    QImage image; // bitmap, icon and JPEG pictures
    QPicture picture; // vector pictures (the metafile kind)
};

// Up to four points (arc, chord, pie), two (ellipse, rectangles, line) or three (rounded
// rectangle: its third point is the corner ellipse's width and height).
struct PaperShape
{
    std::array<int, 8> v{};
};

struct PaperPoints
{
    QPolygon points;
};

// TextOut: at (x, y) turned by `angle` degrees; TextRect: clipped to `clip`.
struct PaperText
{
    int x = 0;
    int y = 0;
    int angle = 0;
    PaperRect clip;
    QString text;
};

struct PaperRegionData
{
    PaperRect bounds;
    QRegion region;
};

struct PaperRichText
{
    PaperRect rect;
    int first = 0;
    int last = -1;
    QString text;
    Qt::TextFormat format = Qt::PlainText; // Qt::RichText: HTML; anything else: plain
};

struct PaperAlign
{
    quint32 flags = 0;
};

struct PaperItem
{
    PaperItemType type;
    int page; // -1: a state item (font, brush, pen) that belongs to every page
    std::variant<PaperFont, PaperBrush, PaperPen, PaperPicture, PaperShape, PaperPoints, PaperText,
        PaperRegionData, PaperRichText, PaperAlign>
        data;
};
