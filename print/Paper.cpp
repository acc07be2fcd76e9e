/*
 * Stores drawing calls as a flat list of items, hands out the item indexes for each page, and
 * measures text with the shared printer's metrics. Drawing operations end in record, which appends
 * an item and marks the page lists as outdated; PageEntries and PageCount rebuild them on demand.
 * Fonts, brushes and pens are recorded for all pages, other items for the active page. Text is
 * measured with the font last passed to SetFont, so that call has to come first.
 */
#include "Paper.h"

#include "PrintFonts.h"
#include "RichTextLayout.h"
#include "SharedPrinter.h"

#include <common/HVDebug.h>

#include <QFontMetricsF>
#include <QPrinter>

#include <algorithm>

namespace {

// Screen pixels per inch at 100 % zoom: Qt's logical pixel.
constexpr double screenPixelsPerInch = 96.0;
constexpr int maxFontNameLength = 32;

} // namespace

// The handler only logs: in a constructor's function try block the exception is thrown on
// automatically at the end, so no half-built paper remains.
TPaper::TPaper()
try {
    PrintFonts::installSubstitutions();
    // The callback captures this, which stays valid because a paper can be neither copied nor
    // assigned.
    m_printerSetup.OnChangeFormat = [this] {
        Update();
        if (OnChangeSize)
            OnChangeSize();
    };
    Update();
} catch (const std::exception &e) {
    DebugMsg(std::string("Paper: creating the paper failed: ") + e.what());
}

// Defined here, where QFontMetricsF is a complete type; the header only declares it, and the
// unique_ptr member needs the full type to delete it.
TPaper::~TPaper() = default;

void TPaper::Clear()
{
    Update();
    m_items.clear();
    m_pageListsDirty = true;
}

// Affects later items only. The number must not be negative, since a negative page marks an item
// as belonging to all pages.
void TPaper::SetPage(int page)
{
    m_activePage = page;
}

void TPaper::rebuildPageLists() const
{
    if (!m_pageListsDirty)
        return;
    // Starting at 1 gives even an empty paper one page.
    int highest = 1;
    for (const PaperItem &item : m_items)
        highest = std::max<int>(highest, item.page);
    // One list more than the highest page, so that a page number is its own index; list 0 is not
    // counted by PageCount.
    m_pageLists.assign(highest + 1, {});
    for (int i = 0; i < int(m_items.size()); ++i) {
        const int page = m_items[i].page;
        // State items join each list at their place in the recording order. With a font, a line on
        // page 1, a pen and a line on page 3, the lists are {0, 1, 2} for page 1, {0, 2} for page
        // 2 and {0, 2, 3} for page 3.
        if (page < 0) {
            for (std::vector<int> &list : m_pageLists)
                list.push_back(i);
        } else {
            m_pageLists[page].push_back(i);
        }
    }
    m_pageListsDirty = false;
}

// The returned reference points into the cached lists, so its contents may change or vanish at the
// first query after another item is recorded or the paper is cleared.
const std::vector<int> &TPaper::PageEntries(int page) const
{
    static const std::vector<int> none;
    rebuildPageLists();
    if (page < 0 || page >= int(m_pageLists.size()))
        return none;
    return m_pageLists[page];
}

int TPaper::GetItemsCountOnPage(int pageNumber) const
{
    return int(PageEntries(pageNumber).size());
}

int TPaper::PageCount() const
{
    rebuildPageLists();
    return int(m_pageLists.size()) - 1;
}

// Takes the data by value and moves it into the list. Code that changes m_items has to set the
// dirty flag as done here, or pages would keep their old entries.
void TPaper::record(PaperItemType type, bool stateItem, ItemData data)
{
    m_items.push_back({type, stateItem ? -1 : m_activePage, std::move(data)});
    m_pageListsDirty = true;
}

void TPaper::recordShape(PaperItemType type, std::initializer_list<int> values)
{
    PaperShape shape;
    // std::copy does not check the target's size, so a list must not hold more values than
    // PaperShape has room for; the longest passed here has eight.
    std::copy(values.begin(), values.end(), shape.v.begin());
    record(type, false, shape);
}

void TPaper::SetFont(
    const QString &name, int size, FontStyles style, const QColor &color, bool narrow)
{
    // The shortened name is used both for measuring and for the recorded item, so the two agree.
    // The cached metrics belong to the previous font and are dropped.
    m_measureFont = {name.left(maxFontNameLength), size, color, style, narrow};
    m_metrics.reset();
    record(PaperItemType::Font, true, m_measureFont);
}

void TPaper::SetBrush(TExBrushStyle style, const QColor &color, const QColor &color2,
    const QImage &bitmap, quint8 params)
{
    record(PaperItemType::Brush, true, PaperBrush{style, color, color2, params, bitmap});
}

void TPaper::SetPen(Qt::PenStyle style, const QColor &color, double width)
{
    record(PaperItemType::Pen, true, PaperPen{style, color, width});
}

void TPaper::SetAlign(Qt::Alignment hAlign, quint32 vAlign)
{
    quint32 flags = HAlignLeftFlag;
    if (hAlign & Qt::AlignRight)
        flags = HAlignRightFlag;
    else if (hAlign & Qt::AlignHCenter)
        flags = HAlignCenterFlag;
    // Recorded as a page item, unlike font, brush and pen, so an alignment does not carry over to
    // other pages. Horizontal and vertical flags are simply added, which needs them to use
    // separate bits.
    record(PaperItemType::Align, false, PaperAlign{flags + vAlign});
}

void TPaper::Draw(int x, int y, const QImage &image, PictureKind kind)
{
    PaperPicture picture;
    picture.x = x;
    picture.y = y;
    picture.target = {x, y, x + image.width(), y + image.height()};
    picture.kind = kind;
    picture.transparent = image.hasAlphaChannel();
    picture.image = image;
    record(PaperItemType::Draw, false, picture);
}

void TPaper::Draw(int x, int y, const QPicture &vector)
{
    const QRect bounds = vector.boundingRect();
    PaperPicture picture;
    picture.x = x;
    picture.y = y;
    picture.target = {x, y, x + bounds.width(), y + bounds.height()};
    picture.kind = PictureKind::Metafile;
    picture.picture = vector;
    record(PaperItemType::Draw, false, picture);
}

void TPaper::StretchDraw(const QRect &rect, const QImage &image, PictureKind kind)
{
    PaperPicture picture;
    picture.target = PaperRect::fromQRect(rect);
    picture.kind = kind;
    picture.image = image;
    record(PaperItemType::StretchDraw, false, picture);
}

void TPaper::StretchDraw(const QRect &rect, const QPicture &vector)
{
    PaperPicture picture;
    picture.target = PaperRect::fromQRect(rect);
    picture.kind = PictureKind::Metafile;
    picture.picture = vector;
    record(PaperItemType::StretchDraw, false, picture);
}

void TPaper::BrushCopy(
    const QRect &dest, const QImage &bitmap, const QRect &source, const QColor &color)
{
    // Works on a copy, so the caller's bitmap stays unchanged. RGB32 gives each pixel 32 bits with
    // the top byte set, hence the 0xff000000 in the colour compared: (255, 0, 255) is looked up as
    // 0xffff00ff. Only exact matches turn white.
    QImage part = bitmap.copy(source).convertToFormat(QImage::Format_RGB32);
    const QRgb from = color.rgb() | 0xff000000u;
    for (int y = 0; y < part.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(part.scanLine(y));
        std::replace(line, line + part.width(), from, QRgb(0xffffffffu));
    }
    StretchDraw(dest, part);
}

void TPaper::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    recordShape(PaperItemType::Arc, {x1, y1, x2, y2, x3, y3, x4, y4});
}

void TPaper::Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    recordShape(PaperItemType::Chord, {x1, y1, x2, y2, x3, y3, x4, y4});
}

void TPaper::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    recordShape(PaperItemType::Pie, {x1, y1, x2, y2, x3, y3, x4, y4});
}

void TPaper::Polygon(const QPolygon &points)
{
    record(PaperItemType::Polygon, false, PaperPoints{points});
}

void TPaper::Polyline(const QPolygon &points)
{
    record(PaperItemType::Polyline, false, PaperPoints{points});
}

void TPaper::PolyBezier(const QPolygon &points)
{
    record(PaperItemType::PolyBezier, false, PaperPoints{points});
}

void TPaper::Ellipse(int x1, int y1, int x2, int y2)
{
    recordShape(PaperItemType::Ellipse, {x1, y1, x2, y2});
}

void TPaper::Ellipse(const QRect &rect)
{
    const PaperRect r = PaperRect::fromQRect(rect);
    Ellipse(r.left, r.top, r.right, r.bottom);
}

void TPaper::Rectangle(int x1, int y1, int x2, int y2)
{
    recordShape(PaperItemType::Rectangle, {x1, y1, x2, y2});
}

void TPaper::Rectangle(const QRect &rect)
{
    const PaperRect r = PaperRect::fromQRect(rect);
    Rectangle(r.left, r.top, r.right, r.bottom);
}

void TPaper::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3)
{
    recordShape(PaperItemType::RoundRect, {x1, y1, x2, y2, x3, y3});
}

void TPaper::FrameRect(const QRect &rect)
{
    const PaperRect r = PaperRect::fromQRect(rect);
    recordShape(PaperItemType::FrameRect, {r.left, r.top, r.right, r.bottom});
}

void TPaper::FillRect(const QRect &rect)
{
    const PaperRect r = PaperRect::fromQRect(rect);
    recordShape(PaperItemType::FillRect, {r.left, r.top, r.right, r.bottom});
}

void TPaper::DrawFocusRect(const QRect &rect)
{
    const PaperRect r = PaperRect::fromQRect(rect);
    recordShape(PaperItemType::FocusRect, {r.left, r.top, r.right, r.bottom});
}

void TPaper::Line(int x1, int y1, int x2, int y2)
{
    recordShape(PaperItemType::Line, {x1, y1, x2, y2});
}

void TPaper::TextOut(int x, int y, const QString &text, int angle)
{
    // The empty rectangle is there because TextRect shares this item type's data; TextRect in turn
    // has no angle and passes 0.
    record(PaperItemType::TextOut, false, PaperText{x, y, angle, {}, text});
}

void TPaper::TextRect(const QRect &rect, int x, int y, const QString &text)
{
    record(PaperItemType::TextRect, false, PaperText{x, y, 0, PaperRect::fromQRect(rect), text});
}

void TPaper::DrawRegion(const QRegion &region)
{
    record(PaperItemType::Region, false,
        PaperRegionData{PaperRect::fromQRect(region.boundingRect()), region});
}

void TPaper::RichText(
    const QRect &rect, int first, int last, const QString &text, Qt::TextFormat format)
{
    record(PaperItemType::RichText, false,
        PaperRichText{PaperRect::fromQRect(rect), first, last, text, format});
}

bool TPaper::RichTextBounds(QRect &rect, int first, int &last, const QString &text,
    Qt::TextFormat format, bool atLeastOneLine) const
{
    // m_currUnits is the number of millimetres in one paper unit: at 0.1, a width of 1800 lays the
    // text out on 180 mm.
    const RichTextLayout layout(text, format, rect.width() * m_currUnits);
    // An empty text counts as fitting completely, yet last is 0 here and not -1, so the return
    // value is the one to test for completion.
    if (layout.isEmpty()) {
        last = 0;
        rect.setHeight(0);
        return true;
    }
    // Converts heights to layout pixels and back. With 20 pixels per millimetre and units of 0.1
    // mm the factor is 2: a height of 500 allows 1000 pixels, and lines filling 730 of them return
    // a height of 365.
    const double pixelsPerUnit = layout.pixelsPerMM() * m_currUnits;
    const RichTextLayout::Fit fit
        = layout.fit(first, rect.height() * pixelsPerUnit, atLeastOneLine);
    last = fit.last;
    rect.setHeight(RoundEven(fit.height / pixelsPerUnit));
    return last == -1 || last >= layout.length();
}

QSize TPaper::TextExtent(const QString &text) const
{
    QPrinter &printer = SharedPrinter();
    // The metrics are cached for a font and a resolution; a change of the printer's resolution
    // makes them wrong even while the font stays the same.
    if (!m_metrics || m_metricsResolution != printer.resolution()) {
        const QFont font
            = PrintFonts::makeFont(m_measureFont.name, m_measureFont.size, m_measureFont.style);
        m_metrics = std::make_unique<QFontMetricsF>(font, &printer);
        m_metricsResolution = printer.resolution();
    }
    const QFontMetricsF &metrics = *m_metrics;
    double width = metrics.horizontalAdvance(text);
    // The metrics are those of the normal font, so the narrowing is applied to the width; the
    // height is not affected.
    if (m_measureFont.narrow)
        width *= PrintFonts::NarrowFactor;
    // From printer pixels to millimetres to paper units: at 600 dpi there are about 23.62 pixels
    // per millimetre, so 1181 pixels are 50 mm, or 500 units of 0.1 mm.
    const double pixelsPerMM = printer.resolution() / 25.4;
    return QSize(RoundEven(width / pixelsPerMM / m_currUnits),
        RoundEven(metrics.height() / pixelsPerMM / m_currUnits));
}

void TPaper::Update()
{
    // Has to come first, as the values below are read from the refreshed setup.
    m_printerSetup.Update();
    m_pixelsPerMM = {m_printerSetup.PixelsPerMM_byX(), m_printerSetup.PixelsPerMM_byY()};
    const double widthMM = m_printerSetup.PaperWidth_MM();
    // Without a usable paper width or resolution the previous zoom stays, which avoids dividing by
    // zero. Otherwise the zoom makes the sheet's width 96 pixels per inch: 210 mm come to 794
    // pixels.
    if (widthMM > 0 && m_pixelsPerMM.x > 0) {
        m_zoom
            = screenPixelsPerInch * m_printerSetup.PaperWidth_Inch() / (widthMM * m_pixelsPerMM.x);
    }
    m_width = RoundEven(widthMM * m_zoom * m_pixelsPerMM.x);
    m_height = RoundEven(m_printerSetup.PaperHeight_MM() * m_zoom * m_pixelsPerMM.y);
}

TPrintScale TPaper::GetScale(bool isPrinter) const
{
    if (isPrinter)
        return m_pixelsPerMM;
    // Other devices get one factor for both axes, the finer of the two, so that differing printer
    // resolutions do not distort the page.
    const double larger = std::max(m_pixelsPerMM.x, m_pixelsPerMM.y);
    return {larger, larger};
}

// Items already recorded keep their numbers; nothing is converted. The new factor is in place
// before the callback runs.
void TPaper::SetUnits(TUnits units)
{
    if (units == m_units)
        return;
    m_units = units;
    m_currUnits = UnitFactor(units);
    if (OnChangeUnits)
        OnChangeUnits();
}

// Changes only the font used for measuring; unlike SetFont it records no item.
void TPaper::resetMeasureFont()
{
    m_measureFont = {QStringLiteral("Times New Roman"), 10, Qt::black, {}, false};
    m_metrics.reset();
}
