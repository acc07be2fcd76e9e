/*
 * Replays what a TPaper has recorded onto an image and checks the pixels. A test sets fonts, pens
 * and brushes, draws in tenths of a millimetre, and then calls print for a page at a given
 * resolution or screen for the preview at a zoom; both go through DrawToCanvas. The fixture's
 * inkBox and px turn the result and the expected positions into comparable pixels. Tests that draw
 * several variants clear the paper and select page 1 again between them.
 */
#include <print/Paper.h>

#include <support/PaperCalls.h>

#include <QImage>
#include <QPainter>
#include <QPicture>

#include <gtest/gtest.h>

namespace {

// A paper in tenths of a millimetre.
class PaperReplayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetSharedPrinter();
        paper.SetUnits(TUnits::unTenthMillimeters);
    }
    void TearDown() override { ResetSharedPrinter(); }

    // Page `page` printed on an A4 image of `dpi` dots per inch.
    QImage print(int page, double dpi = 100, double scale = 100)
    {
        // At 100 dots per inch this gives 827 by 1169 pixels.
        QImage image(qRound(210 / 25.4 * dpi), qRound(297 / 25.4 * dpi), QImage::Format_RGB32);
        // The resolution has to be set before the painter is created, so that the painter finds an
        // A4 page of the wanted density rather than the image's default one.
        image.setDotsPerMeterX(qRound(dpi / 0.0254));
        image.setDotsPerMeterY(qRound(dpi / 0.0254));
        image.fill(Qt::white);
        QPainter painter(&image);
        paper.DrawToCanvas(painter, scale, page, true);
        return image;
    }
    // Page `page` as the preview shows it at `scale` percent.
    QImage screen(int page, double scale)
    {
        // The scale is in percent. One pixel more each way leaves room for what lies on the right
        // or bottom edge.
        QImage image(qRound(paper.Width() * scale / 100) + 1,
            qRound(paper.Height() * scale / 100) + 1, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        paper.DrawToCanvas(painter, scale, page, false);
        return image;
    }
    // The box of all pixels darker than light grey.
    static QRect inkBox(const QImage &image)
    {
        // Stays empty if the page is blank, which the tests for missing pages rely on.
        QRect box;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (qGray(image.pixel(x, y)) < 160)
                    box |= QRect(x, y, 1, 1);
            }
        }
        return box;
    }
    // An inch has 254 tenths of a millimetre, so 1000 becomes 394 pixels at 100 dots per inch.
    static int px(int tenths, double dpi = 100) { return qRound(tenths / 254.0 * dpi); }

    TPaper paper;
};

} // namespace

TEST_F(PaperReplayTest, PageZeroShowsNothing)
{
    paper.SetFont(QStringLiteral("Arial"), 12, {}, Qt::black, false);
    // No page has been selected here, so the text lands on page 1, the page a fresh paper starts
    // with.
    paper.TextOut(300, 300, QStringLiteral("Seite eins"));
    EXPECT_TRUE(inkBox(print(0)).isEmpty());
    EXPECT_FALSE(inkBox(print(1)).isEmpty());
    EXPECT_TRUE(inkBox(print(9)).isEmpty()) << "a page beyond the last draws nothing";
}

TEST_F(PaperReplayTest, TextsArePlacedByTheirAlignmentAsDrawn)
{
    struct Row
    {
        const char *name;
        Qt::Alignment align;
        bool narrow;
    };
    const Row rows[] = {{"left", Qt::AlignLeft, false}, {"right", Qt::AlignRight, false},
        {"centre", Qt::AlignHCenter, false}, {"right narrow", Qt::AlignRight, true},
        {"centre narrow", Qt::AlignHCenter, true}};
    const QString text = QStringLiteral("Milchleistung 8500");
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Without this the ink of the earlier rows would widen the box.
        paper.Clear();
        paper.SetPage(1);
        paper.SetFont(QStringLiteral("Arial"), 14, {}, Qt::black, row.narrow);
        paper.SetAlign(row.align, VAlignTop);
        paper.TextOut(1000, 500, text);
        // Measured after the font is set, so for the narrow rows it is the narrowed width. The
        // test thereby compares the measured width with the one really drawn.
        const int width = paper.TextWidth(text);
        int left = 1000;
        if (row.align & Qt::AlignRight)
            left -= width;
        else if (row.align & Qt::AlignHCenter)
            left -= width / 2;
        // At 300 dots per inch the tolerance of 6 pixels is about half a millimetre. The top gets
        // twice that, because the box of a line begins above its letters.
        const QRect ink = inkBox(print(1, 300));
        EXPECT_NEAR(ink.left(), px(left, 300), 6);
        EXPECT_NEAR(ink.right(), px(left + width, 300), 6);
        EXPECT_NEAR(ink.top(), px(500, 300), 12);
    }
}

TEST_F(PaperReplayTest, TurnedTextTurnsUnlessFilled)
{
    paper.SetFont(QStringLiteral("Arial"), 20, {}, Qt::black, false);
    paper.TextOut(1000, 1500, QStringLiteral("Laktationskurve"), 90);
    const QRect turned = inkBox(print(1));
    EXPECT_GT(turned.height(), 3 * turned.width());
    EXPECT_LE(turned.bottom(), px(1500) + 2) << "turned counter-clockwise: the text runs upwards";

    paper.Clear();
    paper.SetPage(1);
    paper.SetFont(QStringLiteral("Arial"), 20, {}, Qt::black, false);
    // The gradient brush is the only difference from the first half: text filled this way is drawn
    // level although an angle of 90 is given.
    paper.SetBrush(TExBrushStyle::exLinear, Qt::black, Qt::darkGray, QImage(), 0);
    paper.TextOut(1000, 1500, QStringLiteral("Laktationskurve"), 90);
    const QRect filled = inkBox(print(1));
    EXPECT_GT(filled.width(), 3 * filled.height());
}

TEST_F(PaperReplayTest, RadialFillIsFirstColourOutsideSecondInside)
{
    // Without a pen there is no outline that could colour the corner pixel tested below.
    paper.SetPen(Qt::NoPen, Qt::black, 0);
    paper.SetBrush(TExBrushStyle::exRadial, Qt::red, Qt::white, QImage(), 0);
    paper.Rectangle(500, 500, 1500, 1500);
    const QImage image = print(1);
    const QColor corner = image.pixelColor(px(500) + 2, px(500) + 2);
    const QColor centre = image.pixelColor(px(1000), px(1000));
    EXPECT_EQ(corner, QColor(Qt::red));
    // Red has no green or blue, so these two channels tell how close the centre is to white. They
    // need not reach 255, as the middle pixel may still hold a trace of red.
    EXPECT_GT(centre.green(), 230);
    EXPECT_GT(centre.blue(), 230);
}

TEST_F(PaperReplayTest, LinearFillBeyondItsRangePaintsOnlyTheOutline)
{
    paper.SetPen(Qt::SolidLine, Qt::black, 10);
    // With 200 as its last argument the gradient leaves the inside unpainted, so the white of the
    // page shows through while the pen still draws the edge.
    paper.SetBrush(TExBrushStyle::exLinear, Qt::red, Qt::blue, QImage(), 200);
    paper.Rectangle(500, 500, 1500, 1500);
    const QImage image = print(1);
    EXPECT_EQ(image.pixelColor(px(1000), px(1000)), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(px(500), px(1000)), QColor(Qt::black));
}

TEST_F(PaperReplayTest, EveryFillOfEveryShapeDrawsWithoutFault)
{
    // A shape of no size must not divide by zero; a filled polygon may have any number of
    // points.
    QPolygon star;
    // The radius alternates between 300 and 400, giving 10000 spikes around the point (1000,
    // 1500).
    for (int i = 0; i < 20000; ++i) {
        const double a = i * 2 * M_PI / 20000;
        const int r = (i % 2) ? 400 : 300;
        star << QPoint(1000 + int(r * std::cos(a)), 1500 + int(r * std::sin(a)));
    }
    // Goes through the brush styles by number, from exSolid to exConic, so a style added between
    // the two is tested as well.
    for (int style = int(TExBrushStyle::exSolid); style <= int(TExBrushStyle::exConic); ++style) {
        SCOPED_TRACE(style);
        paper.Clear();
        paper.SetPage(1);
        paper.SetBrush(TExBrushStyle(style), Qt::darkGreen, Qt::yellow, QImage(), 30);
        // The shapes without size, the empty text and the empty region lie outside the square
        // counted below, so that only the star adds to the count.
        paper.Rectangle(100, 100, 100, 100);
        paper.Ellipse(100, 100, 100, 300);
        paper.FillRect(QRect(100, 100, 0, 0));
        paper.Pie(100, 100, 100, 100, 0, 0, 0, 0);
        paper.Polygon(star);
        paper.SetFont(QStringLiteral("Arial"), 10, {}, Qt::black, false);
        paper.TextOut(200, 2500, QString());
        paper.DrawRegion(QRegion());
        const QImage image = print(1, 50);
        int filled = 0;
        // Scans the square around the star, 79 by 79 pixels at 50 dots per inch, and counts those
        // that are not white.
        for (int y = qRound(1300 / 254.0 * 50); y < qRound(1700 / 254.0 * 50); ++y) {
            for (int x = qRound(800 / 254.0 * 50); x < qRound(1200 / 254.0 * 50); ++x)
                filled += image.pixelColor(x, y) != QColor(Qt::white);
        }
        // A clear brush paints no inside, so it is only required to draw without failing.
        if (style != int(TExBrushStyle::exClear)) {
            EXPECT_GT(filled, 100);
        }
    }
}

TEST_F(PaperReplayTest, ReplayingTwiceGivesTheSamePage)
{
    paper.SetFont(QStringLiteral("Times New Roman"), 11, FontStyle::Italic, Qt::blue, false);
    paper.SetPen(Qt::DashLine, Qt::red, 8);
    paper.SetBrush(TExBrushStyle::exCross, Qt::darkGray);
    paper.SetAlign(Qt::AlignRight, VAlignBottom);
    paper.TextOut(1500, 800, QStringLiteral("rechts unten"));
    paper.Ellipse(300, 300, 900, 700);
    const QImage first = print(1);
    // Replaying changes the font the paper measures in, although 11 point italic was set before.
    // Code that measures after a replay has to set its font again.
    EXPECT_EQ(paper.TextHeight(QStringLiteral("A")), 39)
        << "after a replay texts measure in Times New Roman 10";
    EXPECT_EQ(print(1), first);
}

TEST_F(PaperReplayTest, SmallZoomsShrinkTextsLikePositions)
{
    // 18 points at 25 % are 4.5 points: as whole points 4, a ninth too small.
    paper.SetFont(QStringLiteral("Arial"), 18, {}, Qt::black, false);
    paper.TextOut(300, 300, QStringLiteral("Zwischenkalbezeit in Tagen"));
    const QRect full = inkBox(screen(1, 100));
    const QRect small = inkBox(screen(1, 25));
    // The allowed 5 % is less than the 11 % by which a text of 4 instead of 4.5 points would fall
    // short.
    EXPECT_NEAR(small.width(), full.width() * 0.25, full.width() * 0.25 * 0.05);
    EXPECT_NEAR(small.left(), full.left() * 0.25, 2);
}

TEST_F(PaperReplayTest, PicturesStretchedOpaqueAndUnknownKindsSkipped)
{
    QImage image(20, 10, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // The left half is blue, the right half stays transparent. The unnamed painter ends with this
    // statement, which frees the image for use.
    QPainter(&image).fillRect(0, 0, 10, 10, Qt::blue);
    paper.SetBrush(TExBrushStyle::exSolid, Qt::yellow);
    // The yellow ground reaches from 400 to 1600, the picture only to 1200. So the point at 1000
    // shows what the transparent half does to the ground, and the one at 1400 shows the ground
    // itself.
    paper.FillRect(QRect(400, 400, 1200, 400));
    paper.StretchDraw(QRect(400, 400, 800, 400), image);
    // The same image marked as another kind must leave its place white.
    paper.StretchDraw(QRect(400, 1000, 800, 400), image, PictureKind::Other);
    QPicture vector;
    {
        // The inner block ends the painter, which completes the recorded picture before it is put
        // on the paper.
        QPainter p(&vector);
        p.fillRect(0, 0, 100, 50, Qt::green);
    }
    paper.StretchDraw(QRect(400, 1600, 400, 200), vector);
    const QImage page = print(1);
    EXPECT_EQ(page.pixelColor(px(600), px(600)), QColor(Qt::blue));
    EXPECT_EQ(page.pixelColor(px(1000), px(600)), QColor(Qt::white)) << "transparent: white";
    EXPECT_EQ(page.pixelColor(px(1400), px(600)), QColor(Qt::yellow));
    EXPECT_EQ(page.pixelColor(px(800), px(1200)), QColor(Qt::white));
    // The picture fills 400 to 800 across, so 600 lies inside it and 900 just beyond.
    EXPECT_EQ(page.pixelColor(px(600), px(1700)), QColor(Qt::green));
    EXPECT_EQ(page.pixelColor(px(900), px(1700)), QColor(Qt::white));
}

TEST_F(PaperReplayTest, PenWidthsAreTenthsOfAPoint)
{
    paper.SetPen(Qt::SolidLine, Qt::black, 20); // 2 points = 0.71 mm
    paper.Line(200, 1000, 1800, 1000);
    const QRect line = inkBox(print(1, 300));
    // 2 points are 2 * 300 / 72, about 8.3 pixels at this resolution.
    EXPECT_NEAR(line.height(), 2 * 300 / 72.0, 1.5);
    EXPECT_NEAR(line.width(), 1600 / 254.0 * 300, 10);
}

TEST_F(PaperReplayTest, RegionsAreFilledAndFramed)
{
    // Two overlapping rectangles form a step. The point (1000, 300) lies within their common box
    // but in neither of them, so filling the box would be noticed.
    QRegion region(QRect(200, 200, 600, 400));
    region += QRect(600, 400, 600, 400);
    paper.SetBrush(TExBrushStyle::exSolid, Qt::green);
    paper.SetPen(Qt::SolidLine, Qt::black, 40); // 4 points, 5.5 pixels
    paper.DrawRegion(region);
    const QImage page = print(1);
    EXPECT_EQ(page.pixelColor(px(400), px(400)), QColor(Qt::green));
    EXPECT_EQ(page.pixelColor(px(1000), px(700)), QColor(Qt::green));
    EXPECT_EQ(page.pixelColor(px(1000), px(300)), QColor(Qt::white)) << "outside the region";
    // The frame is 5.5 pixels wide and starts at the edge at pixel 79: three pixels inside is
    // black, two pixels outside is still white.
    EXPECT_EQ(page.pixelColor(px(200) + 3, px(400)), QColor(Qt::black)) << "framed inside";
    EXPECT_EQ(page.pixelColor(px(200) - 2, px(400)), QColor(Qt::white));
}

TEST_F(PaperReplayTest, ProgressIsReportedEveryTenthItemAndAtTheEnd)
{
    // Each line is one recorded item, so the indices run from 0 to 24.
    for (int i = 0; i < 25; ++i)
        paper.Line(0, i, 10, i);
    QList<int> reported;
    paper.OnDrawObject = [&reported](PaperItemType, int index) { reported << index; };
    print(1, 20);
    // Indices divisible by ten are reported, and the last one, 24, although it is not. A coarse
    // image is enough above, since only the reports count.
    EXPECT_EQ(reported, (QList<int>{0, 10, 20, 24}));
}
