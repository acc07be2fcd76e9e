/*
 * Turns a paper's stored items into flat calls that a test can compare. PaperCalls walks the items
 * once in recording order: the type gives the name, then a visitor over the item's data fills in
 * the numbers, while font and alignment are carried along so that a text gets the state set before
 * it. The name has to be set before the visitor runs, because it decides how many numbers some
 * items yield. PaperTexts filters that result.
 */
#include "PaperCalls.h"

#include <print/Paper.h>
#include <print/SharedPrinter.h>

#include <QPageSize>
#include <QPrinter>

#include <map>

namespace {

// ArgsOf, PaperTexts and RecordedCall::toString() compare against these strings, so renaming one
// here changes what they match. A value outside the listed ones gives "?".
QString opName(PaperItemType type)
{
    switch (type) {
    case PaperItemType::Font:
        return QStringLiteral("SetFont");
    case PaperItemType::Brush:
        return QStringLiteral("SetBrush");
    case PaperItemType::Pen:
        return QStringLiteral("SetPen");
    case PaperItemType::Draw:
        return QStringLiteral("Draw");
    case PaperItemType::StretchDraw:
        return QStringLiteral("StretchDraw");
    case PaperItemType::Arc:
        return QStringLiteral("Arc");
    case PaperItemType::Chord:
        return QStringLiteral("Chord");
    case PaperItemType::Pie:
        return QStringLiteral("Pie");
    case PaperItemType::Polygon:
        return QStringLiteral("Polygon");
    case PaperItemType::Polyline:
        return QStringLiteral("Polyline");
    case PaperItemType::PolyBezier:
        return QStringLiteral("PolyBezier");
    case PaperItemType::Ellipse:
        return QStringLiteral("Ellipse");
    case PaperItemType::Rectangle:
        return QStringLiteral("Rectangle");
    case PaperItemType::RoundRect:
        return QStringLiteral("RoundRect");
    case PaperItemType::FrameRect:
        return QStringLiteral("FrameRect");
    case PaperItemType::FillRect:
        return QStringLiteral("FillRect");
    case PaperItemType::FocusRect:
        return QStringLiteral("DrawFocusRect");
    case PaperItemType::TextOut:
        return QStringLiteral("TextOut");
    case PaperItemType::TextRect:
        return QStringLiteral("TextRect");
    case PaperItemType::Line:
        return QStringLiteral("Line");
    case PaperItemType::Region:
        return QStringLiteral("DrawRegion");
    case PaperItemType::RichText:
        return QStringLiteral("RichText");
    case PaperItemType::Align:
        return QStringLiteral("SetAlign");
    }
    return QStringLiteral("?");
}

QList<int> rectArgs(const PaperRect &r)
{
    return {r.left, r.top, r.right, r.bottom};
}

// Centre is tested first and against its whole mask: flags that hold only part of those bits fall
// through to right or left.
Qt::Alignment hAlignOf(quint32 flags)
{
    if ((flags & HAlignCenterFlag) == HAlignCenterFlag)
        return Qt::AlignHCenter;
    if (flags & HAlignRightFlag)
        return Qt::AlignRight;
    return Qt::AlignLeft;
}

// Visitor for std::visit; every kind of data an item can hold needs an overload, or the visit does
// not compile. It writes through the reference, which is why the operators can be const.
struct ArgsOf
{
    RecordedCall &call;
    void operator()(const PaperFont &f) const
    {
        call.args = {f.size};
        call.text = f.name;
        call.fontName = f.name;
        call.fontSize = f.size;
        call.fontStyle = f.style;
        call.narrow = f.narrow;
        call.color = f.color;
    }
    void operator()(const PaperBrush &b) const
    {
        call.args = {int(b.style), b.params};
        call.color = b.color;
    }
    void operator()(const PaperPen &p) const
    {
        call.args = {int(p.style), int(std::lround(p.width * 10))}; // tenths of the width
        call.color = p.color;
    }
    void operator()(const PaperPicture &p) const { call.args = rectArgs(p.target) << int(p.kind); }
    void operator()(const PaperShape &s) const
    {
        // Only the leading numbers that the operation uses are copied: six for RoundRect, eight
        // for Arc, Chord and Pie, four for the rest.
        const int needed = call.op == u"RoundRect"                            ? 6
            : (call.op == u"Arc" || call.op == u"Chord" || call.op == u"Pie") ? 8
                                                                              : 4;
        call.args.clear();
        for (int i = 0; i < needed; ++i)
            call.args << s.v[i];
    }
    void operator()(const PaperPoints &p) const
    {
        for (const QPoint &pt : p.points)
            call.args << pt.x() << pt.y();
    }
    void operator()(const PaperText &t) const
    {
        call.args = {t.x, t.y};
        // TextRect yields six numbers, the point and then the clip rectangle; TextOut only the
        // point.
        if (call.op == u"TextRect")
            call.args << rectArgs(t.clip);
        call.text = t.text;
        call.angle = t.angle;
    }
    void operator()(const PaperRegionData &r) const { call.args = rectArgs(r.bounds); }
    void operator()(const PaperRichText &r) const
    {
        call.args = rectArgs(r.rect) << r.first << r.last;
        call.text = r.text;
    }
    void operator()(const PaperAlign &a) const { call.args = {int(a.flags)}; }
};

} // namespace

QList<RecordedCall> PaperCalls(const TPaper &paper)
{
    QList<RecordedCall> calls;
    // In effect until the first font item. The font carries over from page to page, unlike the
    // alignment.
    PaperFont font{QStringLiteral("Times New Roman"), 10, Qt::black, {}, false};
    std::map<int, quint32> alignOfPage; // every page starts left and top
    for (const PaperItem &item : paper.Items()) {
        RecordedCall call;
        call.op = opName(item.type);
        call.page = item.page;
        std::visit(ArgsOf{call}, item.data);
        if (item.type == PaperItemType::Font)
            font = std::get<PaperFont>(item.data);
        if (item.type == PaperItemType::Align)
            alignOfPage[item.page] = std::get<PaperAlign>(item.data).flags;
        // Texts take the state as it stands at this item, so a later font item does not change
        // them. A page without an alignment item gets 0 from the map.
        if (item.type == PaperItemType::TextOut || item.type == PaperItemType::TextRect) {
            call.fontName = font.name;
            call.fontSize = font.size;
            call.fontStyle = font.style;
            call.narrow = font.narrow;
            call.color = font.color;
            const quint32 flags = alignOfPage[item.page];
            call.hAlign = hAlignOf(flags);
            call.vAlign = flags & VAlignBaseline;
        }
        calls << call;
    }
    return calls;
}

// Goes through the whole paper before filtering, since the font of a text on page 2 may have been
// set while page 1 was recorded.
QList<RecordedCall> PaperTexts(const TPaper &paper, int page)
{
    QList<RecordedCall> texts;
    for (const RecordedCall &c : PaperCalls(paper)) {
        if ((c.op == u"TextOut" || c.op == u"TextRect") && (page == 0 || c.page == page))
            texts << c;
    }
    return texts;
}

// Works on the printer object itself, so the change outlasts the call. Only size and orientation
// are put back; other settings stay.
void ResetSharedPrinter()
{
    QPrinter &printer = SharedPrinter();
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
}
