#pragma once

#include <QTextDocument>

#include <vector>

class QPainter;

// A rich text laid out on the printer at a given width: the lines with their document
// positions, for measuring how much fits and for drawing a range of lines on any device.
// Lengths are printer pixels. The caller says whether the text is Qt rich text (HTML,
// Qt::RichText) or plain text (any other format): a plain remark such as "Kuh <b>Anna</b>"
// keeps every character.
class RichTextLayout
{
public:
    RichTextLayout(const QString &text, Qt::TextFormat format, double widthMM);

    struct Line
    {
        int start = 0; // document position of the line's first character
        double top = 0;
        double bottom = 0;
    };

    bool isEmpty() const { return m_lines.empty() || length() == 0; }
    int length() const; // document positions, without the closing paragraph mark
    double pixelsPerMM() const { return m_pixelsPerMM; }

    // From position `first`: the first position that does not fit into `height` (-1: all fit)
    // and the height of the lines that do.
    struct Fit
    {
        int last = -1;
        double height = 0;
    };
    Fit fit(int first, double height, bool atLeastOneLine) const;
    // Draws the lines from `first` up to `last` (-1: the end) with their top at the painter's
    // origin, `scale` target pixels per printer pixel.
    void draw(QPainter &painter, int first, int last, double scale) const;

private:
    int lineIndexAt(int position) const;

    QTextDocument m_document;
    std::vector<Line> m_lines;
    double m_pixelsPerMM = 0;
    double m_width = 0;
};
