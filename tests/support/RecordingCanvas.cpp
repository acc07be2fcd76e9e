/*
 * Stands in for a real drawing surface: each drawing or state call is appended through add() as a
 * record and nothing is painted. SetzeSchrift also keeps its record as the current font, which
 * later texts copy and text measuring consults, so the font has to be set before a text is drawn
 * or measured. The rest turns records into readable lines.
 */
#include "RecordingCanvas.h"

#include <QStringList>

#include <cmath>

namespace {

QString styleText(FontStyles style, bool narrow)
{
    QStringList parts;
    if (style.testFlag(FontStyle::Bold))
        parts << QStringLiteral("bold");
    if (style.testFlag(FontStyle::Italic))
        parts << QStringLiteral("italic");
    if (style.testFlag(FontStyle::Underline))
        parts << QStringLiteral("underline");
    if (style.testFlag(FontStyle::StrikeOut))
        parts << QStringLiteral("strikeout");
    if (narrow)
        parts << QStringLiteral("narrow");
    return parts.join(u' ');
}

QString alignText(Qt::Alignment h)
{
    if (h & Qt::AlignRight)
        return QStringLiteral("right");
    if (h & Qt::AlignHCenter)
        return QStringLiteral("centre");
    return QStringLiteral("left");
}

} // namespace

QString RecordedCall::toString() const
{
    QStringList numbers;
    for (const int a : args)
        numbers << QString::number(a);
    QString line = QStringLiteral("p%1 %2(%3)").arg(page).arg(op, numbers.join(u','));
    // A null text means the call has none; an empty one that is not null still prints as "", so
    // drawing an empty text stays visible.
    if (!text.isNull())
        line += QStringLiteral(" \"%1\"").arg(text);
    if (angle != 0)
        line += QStringLiteral(" angle %1").arg(angle);
    if (!fontName.isEmpty()) {
        line += QStringLiteral(" [%1 %2 %3]")
                    .arg(fontName)
                    .arg(fontSize)
                    .arg(styleText(fontStyle, narrow))
                    .trimmed();
    }
    if (op == u"TextOut" || op == u"TextRect")
        line += QStringLiteral(" %1 v%2").arg(alignText(hAlign)).arg(vAlign);
    return line;
}

QString Dump(const QList<RecordedCall> &calls)
{
    QStringList lines;
    for (const RecordedCall &c : calls)
        lines << c.toString();
    return lines.join(u'\n');
}

RecordingCanvas::RecordingCanvas(int charWidth, int textHeight)
    : m_charWidth(charWidth)
    , m_textHeight(textHeight)
{
}

// Matches the exact name and returns copies in recording order; a name never recorded gives an
// empty list.
QList<RecordedCall> RecordingCanvas::calls(const QString &op) const
{
    QList<RecordedCall> result;
    for (const RecordedCall &c : m_calls) {
        if (c.op == op)
            result << c;
    }
    return result;
}

QStringList RecordingCanvas::texts() const
{
    QStringList result;
    for (const RecordedCall &c : calls(QStringLiteral("TextOut")))
        result << c.text;
    return result;
}

// The reference points into m_calls and lets the caller fill in the rest of the record. It holds
// only until the next add() or clear(), as appending may move the elements.
RecordedCall &RecordingCanvas::add(const QString &op, QList<int> args)
{
    RecordedCall call;
    call.op = op;
    call.args = std::move(args);
    m_calls << call;
    return m_calls.last();
}

void RecordingCanvas::Line(int x1, int y1, int x2, int y2)
{
    add(QStringLiteral("Line"), {x1, y1, x2, y2});
}

void RecordingCanvas::Polygon(const QPolygon &points)
{
    // Flattened to x and y in turn, so three points give six numbers.
    QList<int> args;
    for (const QPoint &p : points)
        args << p.x() << p.y();
    add(QStringLiteral("Polygon"), args);
}

int RecordingCanvas::TextWidth(const QString &text) const
{
    return TextExtent(text).width();
}

QSize RecordingCanvas::TextExtent(const QString &text) const
{
    // The whole text is rounded once, not each character: three narrow characters at width 10 give
    // 19.5, so 20, where rounding each would give 21. An empty text is 0 wide but keeps the full
    // height.
    const double width = double(text.size()) * m_charWidth * (m_font.narrow ? 0.65 : 1.0);
    return QSize(int(std::lround(width)), m_textHeight);
}

void RecordingCanvas::TextOut(
    int x, int y, const QString &text, Qt::Alignment hAlign, TVAlignment vAlign, int angle)
{
    RecordedCall &call = add(QStringLiteral("TextOut"), {x, y});
    call.text = text;
    call.angle = angle;
    call.hAlign = hAlign;
    call.tvAlign = vAlign;
    // The font is copied into the record, so a later SetzeSchrift leaves it unchanged. Before the
    // first one the name is empty and the size 0, and toString() leaves the font out.
    call.fontName = m_font.fontName;
    call.fontSize = m_font.fontSize;
    call.fontStyle = m_font.fontStyle;
    call.narrow = m_font.narrow;
    call.color = m_font.color;
}

void RecordingCanvas::SetzeSchrift(
    const QString &name, int groesse, FontStyles stil, const QColor &farbe, bool schmal)
{
    RecordedCall &call = add(QStringLiteral("SetzeSchrift"), {groesse});
    call.text = name;
    call.fontName = name;
    call.fontSize = groesse;
    call.fontStyle = stil;
    call.narrow = schmal;
    call.color = farbe;
    // Copied once all fields are filled, and kept apart from m_calls, so the font stays in effect
    // after clear().
    m_font = call;
}

void RecordingCanvas::SetzeBrush(const QColor &farbe, Qt::BrushStyle stil)
{
    add(QStringLiteral("SetzeBrush"), {int(stil)}).color = farbe;
}

void RecordingCanvas::SetzeBrushClear()
{
    add(QStringLiteral("SetzeBrushClear"), {});
}

void RecordingCanvas::SetzePen(const QColor &farbe, int breite, Qt::PenStyle stil)
{
    add(QStringLiteral("SetzePen"), {breite, int(stil)}).color = farbe;
}

void RecordingCanvas::FillRect(const QRect &rect)
{
    // Right and bottom are computed because QRect::right() is left + width - 1. A rect at 10, 20
    // of 30 x 40 is recorded as 10, 20, 40, 60, the edges just past the filled area.
    add(QStringLiteral("FillRect"),
        {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()});
}

void RecordingCanvas::Rectangle(int x1, int y1, int x2, int y2)
{
    add(QStringLiteral("Rectangle"), {x1, y1, x2, y2});
}

void RecordingCanvas::Ellipse(int x1, int y1, int x2, int y2)
{
    add(QStringLiteral("Ellipse"), {x1, y1, x2, y2});
}

void RecordingCanvas::Polyline(const QPolygon &points)
{
    QList<int> args;
    for (const QPoint &p : points)
        args << p.x() << p.y();
    add(QStringLiteral("Polyline"), args);
}

void RecordingCanvas::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3)
{
    add(QStringLiteral("RoundRect"), {x1, y1, x2, y2, x3, y3});
}

void RecordingCanvas::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    add(QStringLiteral("Pie"), {x1, y1, x2, y2, x3, y3, x4, y4});
}
