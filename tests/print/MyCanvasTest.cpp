/*
 * Checks two canvases that offer the same kind of text output, with alignment and angle, on
 * different targets. TMyPreviewCanvas writes to a TPaper, so its tests read back the recorded
 * calls and compare exact values. TMyGDICanvas draws through a QPainter, so its test measures the
 * dark pixels of an image and allows a few pixels of tolerance.
 */
#include "SampleJob.h"

#include <print/MyGDICanvas.h>
#include <print/MyPreviewCanvas.h>

#include <support/PaperCalls.h>

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

class MyCanvasTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetSharedPrinter();
        // Positions and text sizes in the tests on this paper are tenths of a millimetre, so 500
        // means 50 mm.
        paper.SetUnits(TUnits::unTenthMillimeters);
    }
    void TearDown() override { ResetSharedPrinter(); }

    // Grows a box around the pixels darker than the threshold, which leaves out the pale rims of
    // smoothed letters. A blank image gives an empty box. Right and bottom name the last dark
    // pixel itself.
    static QRect inkBox(const QImage &image)
    {
        QRect box;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (qGray(image.pixel(x, y)) < 160)
                    box |= QRect(x, y, 1, 1);
            }
        }
        return box;
    }

    TPaper paper;
};

} // namespace

TEST_F(MyCanvasTest, PrintCanvasPutsTheTextsTopLeftCornerWhereTheAlignmentSays)
{
    TMyPreviewCanvas canvas(paper);
    canvas.SetzeSchrift(QStringLiteral("Arial"), 10, {}, Qt::black, false);
    const QString text = QStringLiteral("Kalbungen");
    const int w = canvas.TextWidth(text);
    const int h = canvas.TextExtent(text).height();
    struct Row
    {
        const char *name;
        Qt::Alignment h;
        TVAlignment v;
        int angle;
        QPoint expected;
    };
    // The canvas works out the top left corner itself. With no angle, centring moves it back by
    // half the width and height. Turned by 90 degrees the text runs upwards and its top faces
    // left, so the width counts along y and the height along x: centre bottom gives (500 - h, 500
    // + w / 2).
    const Row rows[] = {
        {"left top", Qt::AlignLeft, TVAlignment::tvaTop, 0, {500, 500}},
        {"centre centre", Qt::AlignHCenter, TVAlignment::tvaCenter, 0, {500 - w / 2, 500 - h / 2}},
        {"right bottom", Qt::AlignRight, TVAlignment::tvaBottom, 0, {500 - w, 500 - h}},
        // Turned upwards: the text's right end lies at the point, so its start lies below.
        {"right top turned", Qt::AlignRight, TVAlignment::tvaTop, 90, {500, 500 + w}},
        {"centre bottom turned", Qt::AlignHCenter, TVAlignment::tvaBottom, 90,
            {500 - h, 500 + w / 2}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Emptying the paper for each row keeps the count of texts at one.
        paper.Clear();
        paper.SetPage(1);
        paper.SetAlign(Qt::AlignRight, VAlignBottom); // left so by a footer
        canvas.TextOut(500, 500, text, row.h, row.v, row.angle);
        const QList<RecordedCall> texts = PaperTexts(paper);
        ASSERT_EQ(texts.size(), 1);
        EXPECT_EQ(QPoint(texts[0].x(), texts[0].y()), row.expected);
        EXPECT_EQ(texts[0].angle, row.angle);
        // The recorded alignment must be left and top whatever the row asks for. The corner is
        // already computed, and the paper's leftover right and bottom alignment would shift it a
        // second time.
        EXPECT_EQ(texts[0].hAlign, Qt::AlignLeft);
        EXPECT_EQ(texts[0].vAlign, VAlignTop);
    }
}

TEST_F(MyCanvasTest, ChartDrawnAfterTheFooterIsPlacedLikeOnTheScreen)
{
    SampleJob job;
    // The canvas is created inside the job's callback, on a paper whose alignment the job has
    // already used for its own texts.
    job.content = [](SampleJob &j) {
        TMyPreviewCanvas canvas(j.Paper());
        canvas.SetzeSchrift(QStringLiteral("Arial"), 10, {}, Qt::black, false);
        canvas.TextOut(1000, 1000, QStringLiteral("Achse"), Qt::AlignLeft, TVAlignment::tvaTop, 0);
    };
    job.PreviewPrint();
    for (const RecordedCall &c : PaperTexts(job.Paper())) {
        if (c.text == u"Achse") {
            EXPECT_EQ(c.hAlign, Qt::AlignLeft);
            EXPECT_EQ(c.vAlign, VAlignTop);
            // Leaving at the first match keeps the failure below for the case that the text was
            // not recorded at all.
            return;
        }
    }
    ADD_FAILURE() << "no text";
}

TEST_F(MyCanvasTest, PrintCanvasMapsBrushesPensAndFonts)
{
    TMyPreviewCanvas canvas(paper);
    // Each of the six settings must give one recorded call, in this order, since the checks go by
    // index. No brush becomes a clear fill that keeps its colour, the dense pattern becomes a
    // solid one, and clearing resets the colour to black.
    canvas.SetzeBrush(Qt::red, Qt::NoBrush);
    canvas.SetzeBrush(Qt::blue, Qt::DiagCrossPattern);
    canvas.SetzeBrush(Qt::green, Qt::Dense4Pattern);
    canvas.SetzeBrushClear();
    canvas.SetzePen(Qt::darkGray, 3, Qt::DashLine);
    canvas.SetzeSchrift(QStringLiteral("Tahoma"), 8, FontStyle::Italic, Qt::red, true);
    const QList<RecordedCall> calls = PaperCalls(paper);
    ASSERT_EQ(calls.size(), 6);
    EXPECT_EQ(calls[0].args[0], int(TExBrushStyle::exClear));
    EXPECT_EQ(calls[0].color, QColor(Qt::red));
    EXPECT_EQ(calls[1].args[0], int(TExBrushStyle::exDiagCross));
    EXPECT_EQ(calls[2].args[0], int(TExBrushStyle::exSolid));
    EXPECT_EQ(calls[3].args[0], int(TExBrushStyle::exClear));
    EXPECT_EQ(calls[3].color, QColor(Qt::black));
    // The pen width of 3 arrives as 30, because the paper counts pen widths in tenths of a point.
    EXPECT_EQ(calls[4].args, (QList<int>{int(Qt::DashLine), 30}));
    EXPECT_EQ(calls[5].fontName, u"Tahoma");
    EXPECT_TRUE(calls[5].narrow);
    EXPECT_EQ(calls[5].page, -1);
}

TEST_F(MyCanvasTest, ScreenCanvasAlignsTurnsAndNarrowsTexts)
{
    QImage image(600, 600, QImage::Format_RGB32);
    const QString text = QStringLiteral("Zwischenkalbezeit");
    auto draw = [&](Qt::Alignment h, TVAlignment v, int angle, bool narrow) {
        image.fill(Qt::white);
        // Painter and canvas live only inside the lambda, so painting has ended before the pixels
        // are read.
        QPainter painter(&image);
        TMyGDICanvas canvas(painter);
        canvas.SetzeSchrift(QStringLiteral("Arial"), 12, {}, Qt::black, narrow);
        // Turning and narrowing may change the painter's state while the text is drawn, but both
        // transform and font must be back afterwards, or the next drawing would be distorted.
        const QTransform before = painter.transform();
        const QFont font = painter.font();
        canvas.TextOut(300, 300, text, h, v, angle);
        EXPECT_EQ(painter.transform(), before);
        EXPECT_EQ(painter.font(), font);
        return canvas.TextWidth(text);
    };
    const int width = draw(Qt::AlignRight, TVAlignment::tvaTop, 0, false);
    QRect ink = inkBox(image);
    EXPECT_NEAR(ink.right(), 300, 2);
    EXPECT_NEAR(ink.left(), 300 - width, 3);
    EXPECT_GE(ink.top(), 300);

    const int narrow = draw(Qt::AlignLeft, TVAlignment::tvaBottom, 0, true);
    // The measured width has to shrink to 65 % as well, not just the drawn letters, or
    // right-aligned and centred texts would miss their place.
    EXPECT_NEAR(narrow, width * 0.65, 1);
    ink = inkBox(image);
    EXPECT_NEAR(ink.width(), narrow, 3);
    EXPECT_LE(ink.bottom(), 300);

    draw(Qt::AlignLeft, TVAlignment::tvaTop, 90, false);
    ink = inkBox(image);
    // The turned text's length now shows as height. It starts at y = 300 and runs up, with the
    // tops of its letters towards x = 300, so the ink lies to the right of the point.
    EXPECT_NEAR(ink.height(), width, 3) << "turned upwards";
    EXPECT_NEAR(ink.bottom(), 300, 2);
    EXPECT_GE(ink.left(), 300);
}
