#pragma once

#include "Indentions.h"
#include "PaperItem.h"
#include "PrintTypes.h"
#include "PrinterSetup.h"

#include <functional>
#include <memory>
#include <vector>

class QFontMetricsF;
class QPainter;

// The page model of every printout. A print job does not draw on a printer: it calls the
// drawing operations of a paper, which records each call tagged with the page that is current
// then. Pages are replayed later, as often as needed, onto any QPainter (preview, printer, PDF,
// image). Coordinates are paper units (Units) from the sheet's top left corner. Texts are
// measured with the printer's font metrics, so line heights and word wrap computed while
// recording match the printed result.
//
// Rectangles given as QRect(x, y, w, h) mean the area from (x, y) to (x + w, y + h).
class TPaper
{
public:
    TPaper();
    ~TPaper();
    TPaper(const TPaper &) = delete;
    TPaper &operator=(const TPaper &) = delete;

    // Forgets every recorded item (after refreshing the printer data); the page is kept.
    void Clear();
    void SetPage(int page);
    int GetPage() const { return m_activePage; }
    // Entries replayed for this page, state items included; 0 beyond the last page.
    int GetItemsCountOnPage(int pageNumber) const;
    int PageCount() const; // the highest page recorded, at least 1

    // State items (they belong to every page).
    void SetFont(const QString &name, int size, FontStyles style, const QColor &color,
                 bool narrow);
    void SetBrush(TExBrushStyle style, const QColor &color, const QColor &color2 = Qt::black,
        const QImage &bitmap = QImage(), quint8 params = 0);
    void SetPen(Qt::PenStyle style, const QColor &color, double width);
    // Page items.
    void SetAlign(Qt::Alignment hAlign, quint32 vAlign);
    // A picture at its own size, its pixels taken as the printer's; pictures are painted
    // opaquely. QPicture is the vector (metafile) kind.
    void Draw(int x, int y, const QImage &image, PictureKind kind = PictureKind::Bitmap);
    void Draw(int x, int y, const QPicture &picture);
    void StretchDraw(
        const QRect &rect, const QImage &image, PictureKind kind = PictureKind::Bitmap);
    void StretchDraw(const QRect &rect, const QPicture &picture);
    // The `source` part of `bitmap`, with `color` turned white, stretched into `dest`.
    void BrushCopy(
        const QRect &dest, const QImage &bitmap, const QRect &source, const QColor &color);
    void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    void Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    void Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    void Polygon(const QPolygon &points);
    void Polyline(const QPolygon &points);
    void PolyBezier(const QPolygon &points);
    void Ellipse(int x1, int y1, int x2, int y2);
    void Ellipse(const QRect &rect);
    void Rectangle(int x1, int y1, int x2, int y2);
    void Rectangle(const QRect &rect);
    void RoundRect(int x1, int y1, int x2, int y2, int x3, int y3);
    void FrameRect(const QRect &rect);
    void FillRect(const QRect &rect);
    void DrawFocusRect(const QRect &rect);
    void Line(int x1, int y1, int x2, int y2);
    void TextOut(int x, int y, const QString &text, int angle = 0);
    void TextRect(const QRect &rect, int x, int y, const QString &text);
    void DrawRegion(const QRegion &region);
    // Rich text is Qt rich text (HTML, format Qt::RichText) or plain text (any other format);
    // the caller says which. First..Last are document positions (Last -1: to the end).
    void RichText(
        const QRect &rect, int first, int last, const QString &text, Qt::TextFormat format);
    // How much of a rich text from `first` fits into `rect`: `last` becomes the first position
    // that did not fit (-1 when all did), rect's bottom the bottom of the fitting lines. With
    // atLeastOneLine a line taller than the rectangle is taken anyway.
    bool RichTextBounds(QRect &rect, int first, int &last, const QString &text,
        Qt::TextFormat format, bool atLeastOneLine = false) const;

    // Size of a text in paper units, with the last font set (narrow fonts as drawn).
    QSize TextExtent(const QString &text) const;
    int TextWidth(const QString &text) const { return TextExtent(text).width(); }
    int TextHeight(const QString &text) const { return TextExtent(text).height(); }

    // Refreshes printer data, zoom and the sheet's screen size.
    void Update();
    TPrintScale GetScale(bool isPrinter) const;
    // Replays page `page` at `scale` percent. Printing: the device's own resolution, from the
    // sheet's corner. Screen: the screen size of the sheet (Width x Height at 100 %).
    void DrawToCanvas(QPainter &painter, double scale, int page, bool isPrinter);

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    TPrintScale PixelsPerMM() const { return m_pixelsPerMM; }
    TUnits Units() const { return m_units; }
    void SetUnits(TUnits units);
    double CurrUnits() const { return m_currUnits; }
    double Zoom() const { return m_zoom; }
    TIndentions &Indentions() { return m_indentions; }
    const TIndentions &Indentions() const { return m_indentions; }
    TPrinterSetup &PrinterSetup() { return m_printerSetup; }
    const TPrinterSetup &PrinterSetup() const { return m_printerSetup; }

    // Everything recorded, in recording order (for tests and the recording helper).
    const std::vector<PaperItem> &Items() const { return m_items; }
    // Indexes into Items() replayed for a page (its own items and every state item).
    const std::vector<int> &PageEntries(int page) const;

    std::function<void(PaperItemType type, int index)> OnDrawObject;
    std::function<void()> OnChangeSize;
    std::function<void()> OnChangeUnits;

private:
    using ItemData = decltype(PaperItem::data);
    void record(PaperItemType type, bool stateItem, ItemData data);
    void recordShape(PaperItemType type, std::initializer_list<int> values);
    void rebuildPageLists() const;
    void resetMeasureFont();

    std::vector<PaperItem> m_items;
    mutable std::vector<std::vector<int>> m_pageLists;
    mutable bool m_pageListsDirty = true;
    int m_activePage = 1;
    int m_width = 800;
    int m_height = 600;
    TPrintScale m_pixelsPerMM;
    TUnits m_units = TUnits::unMillimeters;
    double m_currUnits = 1.0;
    double m_zoom = 1.0;
    TIndentions m_indentions;
    TPrinterSetup m_printerSetup;
    // The last font set: texts are measured with it, on the printer.
    PaperFont m_measureFont;
    mutable std::unique_ptr<QFontMetricsF> m_metrics; // for m_measureFont; reset when it changes
    mutable int m_metricsResolution = 0;
};
