#pragma once

#include <QFlags>
#include <QRect>
#include <QtGlobal>

#include <cmath>

// Small value types shared by the paper, its replay, the print jobs and the canvases.

// The rounding of the paper and its replay: to the nearest whole number, a half to the even
// neighbour.
inline int RoundEven(double value)
{
    return static_cast<int>(std::nearbyint(value));
}

// Unit of every coordinate recorded on a paper. Each has a factor in millimetres per unit.
enum class TUnits : quint8 {
    unMillimeters,
    unTenthMillimeters,
    unCentimeters,
    unInches,
    unTenthInches,
    unHundredthInches
};
// Millimetres per unit: 1, 0.1, 10, 25.4, 2.54, 0.254.
constexpr double UnitFactor(TUnits units)
{
    switch (units) {
    case TUnits::unMillimeters:
        return 1.0;
    case TUnits::unTenthMillimeters:
        return 0.1;
    case TUnits::unCentimeters:
        return 10.0;
    case TUnits::unInches:
        return 25.4;
    case TUnits::unTenthInches:
        return 2.54;
    case TUnits::unHundredthInches:
        return 0.254;
    }
    return 1.0;
}

// Brush styles of the paper: the eight ordinary ones, then seven fills the replay paints.
enum class TExBrushStyle : quint8 {
    exSolid,
    exClear,
    exHorizontal,
    exVertical,
    exFDiagonal,
    exBDiagonal,
    exCross,
    exDiagCross,
    exLinear,
    exLinearDouble,
    exRadial,
    exRadialDouble,
    exSquare,
    exSquareDouble,
    exConic
};

enum class FontStyle : quint8 { Bold = 0x1, Italic = 0x2, Underline = 0x4, StrikeOut = 0x8 };
Q_DECLARE_FLAGS(FontStyles, FontStyle)
Q_DECLARE_OPERATORS_FOR_FLAGS(FontStyles)

// Vertical text alignment of the paper and the print jobs (the values of the text-alignment
// flags): the y position is the top, the bottom or the baseline of the text. VAlignDefault
// stands for the print job's VAlignDef.
enum : quint32 { VAlignTop = 0, VAlignBottom = 8, VAlignBaseline = 24, VAlignDefault = 4096 };
// Horizontal parts of the recorded alignment flags.
enum : quint32 { HAlignLeftFlag = 0, HAlignRightFlag = 2, HAlignCenterFlag = 6 };

// Printer pixels per millimetre.
struct TPrintScale
{
    double x = 0;
    double y = 0;
};

// A rectangle as the paper records it: right and bottom are the far edges (exclusive), so a
// QRect(x, y, w, h) is the rectangle (x, y, x + w, y + h).
struct PaperRect
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    static PaperRect fromQRect(const QRect &r)
    {
        return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    }
    QRect toQRect() const { return QRect(left, top, right - left, bottom - top); }
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const PaperRect &) const = default;
};
