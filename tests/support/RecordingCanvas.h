#pragma once

#include "RecordedCall.h"

#include <print/MyCanvas.h>

// An IMyCanvas that records every call with its arguments, for tests of charts and printouts.
// Its text metrics are fixed: every character charWidth wide (narrow fonts 65 % of it, rounded),
// every text textHeight high, so positions computed from them are exact.
class RecordingCanvas final : public IMyCanvas
{
public:
    explicit RecordingCanvas(int charWidth = 10, int textHeight = 20);

    const QList<RecordedCall> &calls() const { return m_calls; }
    QList<RecordedCall> calls(const QString &op) const;
    QStringList texts() const; // the texts of all TextOut calls, in order
    void clear() { m_calls.clear(); }

    void Line(int x1, int y1, int x2, int y2) override;
    void Polygon(const QPolygon &points) override;
    int TextWidth(const QString &text) const override;
    void TextOut(int x, int y, const QString &text, Qt::Alignment hAlign, TVAlignment vAlign,
        int angle) override;
    void SetzeSchrift(const QString &name, int groesse, FontStyles stil, const QColor &farbe,
        bool schmal) override;
    void SetzeBrush(const QColor &farbe, Qt::BrushStyle stil) override;
    void SetzeBrushClear() override;
    void SetzePen(const QColor &farbe, int breite, Qt::PenStyle stil) override;
    void FillRect(const QRect &rect) override;
    using IMyCanvas::Rectangle;
    void Rectangle(int x1, int y1, int x2, int y2) override;
    using IMyCanvas::Ellipse;
    void Ellipse(int x1, int y1, int x2, int y2) override;
    void Polyline(const QPolygon &points) override;
    void RoundRect(int x1, int y1, int x2, int y2, int x3, int y3) override;
    void Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
    QSize TextExtent(const QString &text) const override;

private:
    RecordedCall &add(const QString &op, QList<int> args);

    int m_charWidth;
    int m_textHeight;
    RecordedCall m_font; // the font set last
    QList<RecordedCall> m_calls;
};
