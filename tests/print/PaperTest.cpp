/*
 * Records drawing calls into TPaper objects and reads back what was stored, how large the sheet is
 * and how texts are measured. The tests work on papers of their own, issue a few calls and compare
 * page entries, sizes or event counts. Sheet format and orientation sit in the printer setup
 * behind the paper, which depends on the shared printer, so that printer is reset before and after
 * each test. Texts are measured with the font set last and in the current units, so the units are
 * set before a size is compared with an exact number.
 */
#include <print/Paper.h>
#include <print/PrintFonts.h>
#include <print/RichTextLayout.h>

#include <support/PaperCalls.h>

#include <QFont>
#include <QFontInfo>

#include <gtest/gtest.h>

namespace {

// Resetting on both sides keeps the tests independent of their order: a landscape or custom sheet
// left in the shared printer would change the sizes the next test expects.
class PaperTest : public ::testing::Test
{
protected:
    void SetUp() override { ResetSharedPrinter(); }
    void TearDown() override { ResetSharedPrinter(); }
};

} // namespace

TEST_F(PaperTest, AnEmptyPaperHasTwoEmptyPages)
{
    // A new paper starts on page 1. Asking for a page that was never recorded, such as 7, gives 0
    // items and does not fail.
    TPaper paper;
    EXPECT_EQ(paper.PageCount(), 1);
    EXPECT_EQ(paper.GetItemsCountOnPage(0), 0);
    EXPECT_EQ(paper.GetItemsCountOnPage(1), 0);
    EXPECT_EQ(paper.GetItemsCountOnPage(7), 0);
    EXPECT_EQ(paper.GetPage(), 1);
}

TEST_F(PaperTest, StateItemsAreReplayedOnEveryPageInRecordingOrder)
{
    TPaper paper;
    // Fonts and pens are state and count on every page, whichever page is current when they are
    // set, while texts and lines stay on their own page. So the pen set on page 3 also counts on
    // page 2, and the line of page 0 is not among the entries of page 3.
    paper.SetFont(QStringLiteral("Arial"), 12, FontStyle::Bold, Qt::black, false);
    paper.TextOut(10, 10, QStringLiteral("eins"));
    paper.SetPage(3);
    paper.SetPen(Qt::DashLine, Qt::red, 2);
    paper.TextOut(20, 20, QStringLiteral("drei"));
    paper.SetPage(0);
    paper.Line(0, 0, 5, 5);

    // PageCount is the highest page used and not the number of pages drawn on: page 2 has no
    // drawing of its own, and going back to page 0 does not lower the count.
    EXPECT_EQ(paper.PageCount(), 3);
    // Page 3: the font of page 1, the pen, its text.
    const std::vector<int> &three = paper.PageEntries(3);
    // The entries are indexes into Items(). The assertion ends the test on a wrong size, because
    // the next lines read three of them.
    ASSERT_EQ(three.size(), 3u);
    EXPECT_EQ(paper.Items()[three[0]].type, PaperItemType::Font);
    EXPECT_EQ(paper.Items()[three[1]].type, PaperItemType::Pen);
    EXPECT_EQ(paper.Items()[three[2]].type, PaperItemType::TextOut);
    EXPECT_EQ(paper.GetItemsCountOnPage(2), 2); // state items only
    EXPECT_EQ(paper.GetItemsCountOnPage(0), 3); // the line recorded on page 0 and the state
    // No font was set while page 3 was current, so Arial bold can reach this text only through the
    // replayed state of page 1.
    const QList<RecordedCall> texts = PaperTexts(paper, 3);
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts[0].fontName, u"Arial");
    EXPECT_EQ(texts[0].fontStyle, FontStyles(FontStyle::Bold));

    // Clear drops the items and the page count falls back to 1, but the current page stays 0 from
    // the last SetPage. Whoever records again after Clear has to choose the page first.
    paper.Clear();
    EXPECT_EQ(paper.PageCount(), 1);
    EXPECT_EQ(paper.GetItemsCountOnPage(3), 0);
    EXPECT_EQ(paper.GetPage(), 0) << "Clear keeps the page";
}

TEST_F(PaperTest, FontNamesAreCutToThirtyTwoCharacters)
{
    TPaper paper;
    paper.SetFont(QString(40, u'x'), 10, {}, Qt::black, false);
    EXPECT_EQ(std::get<PaperFont>(paper.Items().front().data).name, QString(32, u'x'));
}

TEST_F(PaperTest, FormatTableAndNames)
{
    struct Row
    {
        TPaperFormat format;
        const char *name;
        int code, widthMM, heightMM;
    };
    // The table is checked in both directions, from format to row and from code back to format.
    // Sizes are whole millimetres: Letter is 8.5 by 11 inches, that is 215.9 by 279.4 mm, stored
    // as 216 by 279.
    const Row rows[] = {
        {TPaperFormat::pfA4, "A4", 9, 210, 297},
        {TPaperFormat::pfLETTER, "LETTER", 1, 216, 279},
        {TPaperFormat::pfLEGAL, "LEGAL", 5, 216, 356},
        {TPaperFormat::pfA3, "A3", 8, 297, 420},
        {TPaperFormat::pfPENV_10, "PRC Envelope #10", 105, 324, 458},
        {TPaperFormat::pfCustom, "Custom", 256, 100, 100},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const TPaperFormatType &t = PaperFormatRow(row.format);
        EXPECT_STREQ(t.Name, row.name);
        EXPECT_EQ(t.Index, row.code);
        EXPECT_EQ(t.Width_MM, row.widthMM);
        EXPECT_EQ(t.Height_MM, row.heightMM);
        EXPECT_EQ(PaperFormatByCode(row.code), row.format);
    }
    // 210 mm divided by 25.4 gives 8.2677 inches.
    EXPECT_NEAR(PaperFormatRow(TPaperFormat::pfA4).Width_Inch, 8.2677, 1e-4);
    // A code without a row gives an empty optional, so a caller must test the result before using
    // it.
    EXPECT_EQ(PaperFormatByCode(2), std::nullopt);
}

TEST_F(PaperTest, FormatByNameIgnoresCaseAndRejectsUnknownNames)
{
    TPaper paper;
    TPrinterSetup &setup = paper.PrinterSetup();
    EXPECT_TRUE(setup.SetFormatByName(QStringLiteral("a3")));
    EXPECT_EQ(setup.PaperFormat(), TPaperFormat::pfA3);
    EXPECT_EQ(setup.PaperHeight_MM(), 420);
    // A refused name returns false and leaves the format set before, here A3, untouched.
    EXPECT_FALSE(setup.SetFormatByName(QStringLiteral("Butterbrotpapier")));
    EXPECT_EQ(setup.PaperFormat(), TPaperFormat::pfA3);
    EXPECT_TRUE(setup.SetFormatByName(QStringLiteral("a4")));
    EXPECT_EQ(setup.PaperFormatName(), u"A4");
}

TEST_F(PaperTest, LandscapeTurnsTheSheetAndTheScreenSize)
{
    TPaper paper;
    int changes = 0;
    paper.OnChangeSize = [&changes] { ++changes; };
    // The size is in screen pixels at 96 per inch: 210 / 25.4 * 96 is 793.7, rounded to 794, and
    // 297 mm gives 1122.5, rounded to 1123.
    EXPECT_EQ(paper.Width(), 794);
    EXPECT_EQ(paper.Height(), 1123);
    paper.PrinterSetup().SetOrientation(QPageLayout::Landscape);
    EXPECT_EQ(paper.PrinterSetup().PaperWidth_MM(), 297);
    EXPECT_EQ(paper.PrinterSetup().PaperHeight_MM(), 210);
    EXPECT_EQ(paper.Width(), 1123);
    EXPECT_EQ(paper.Height(), 794);
    // At least one notice is required; how many a single turn sends is left open.
    EXPECT_GE(changes, 1);
    paper.Clear(); // refreshes from the printer: still landscape
    EXPECT_EQ(paper.PrinterSetup().PaperWidth_MM(), 297);
}

// A user-defined sheet used to swap width and height on every refresh.
TEST_F(PaperTest, CustomSheetKeepsItsSizeAcrossRefreshes)
{
    TPaper paper;
    TPrinterSetup &setup = paper.PrinterSetup();
    int events = 0;
    setup.OnChangeFormat = [&events] { ++events; };
    setup.SetPaperWidth_MM(210); // the same value: nothing happens
    EXPECT_EQ(events, 0);
    EXPECT_EQ(setup.PaperFormat(), TPaperFormat::pfA4);

    // Changing one side makes the sheet a custom one and keeps the other side, so the height is
    // still the 297 mm of A4.
    setup.SetPaperWidth_MM(150);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(setup.PaperFormat(), TPaperFormat::pfCustom);
    EXPECT_NEAR(setup.PaperWidth_Inch(), 150 / 25.4, 1e-9);
    // The size is checked after each refresh, because two swaps in a row would cancel out and hide
    // the error.
    for (int refresh = 0; refresh < 3; ++refresh) {
        setup.Update();
        EXPECT_EQ(setup.PaperWidth_MM(), 150);
        EXPECT_EQ(setup.PaperHeight_MM(), 297);
    }
    setup.SetOrientation(QPageLayout::Landscape);
    for (int refresh = 0; refresh < 3; ++refresh) {
        setup.Update();
        EXPECT_EQ(setup.PaperWidth_MM(), 297);
        EXPECT_EQ(setup.PaperHeight_MM(), 150);
    }
    setup.SetOrientation(QPageLayout::Portrait);
    EXPECT_EQ(setup.PaperWidth_MM(), 150);
    EXPECT_EQ(setup.PaperHeight_MM(), 297);
}

TEST_F(PaperTest, UnitsChangeOnlyWhenDifferent)
{
    TPaper paper;
    int events = 0;
    paper.OnChangeUnits = [&events] { ++events; };
    paper.SetUnits(TUnits::unMillimeters);
    EXPECT_EQ(events, 0);
    // CurrUnits is the length of one unit in millimetres: 0.1 here, and 25.4 / 100 = 0.254 for
    // hundredths of an inch.
    paper.SetUnits(TUnits::unTenthMillimeters);
    EXPECT_EQ(events, 1);
    EXPECT_DOUBLE_EQ(paper.CurrUnits(), 0.1);
    paper.SetUnits(TUnits::unHundredthInches);
    EXPECT_DOUBLE_EQ(paper.CurrUnits(), 0.254);
}

TEST_F(PaperTest, DesignedFontsMapToMetricCompatibleFonts)
{
    struct Row
    {
        const char *designed, *installed;
    };
    const Row rows[] = {{"Arial", "Liberation Sans"}, {"Times New Roman", "Liberation Serif"},
        {"Tahoma", "DejaVu Sans"}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.designed);
        const QFont font = PrintFonts::makeFont(QString::fromLatin1(row.designed), 10, {});
        // QFontInfo reports the family really matched and not the one asked for, so this also
        // fails where the expected fonts are not installed.
        EXPECT_EQ(QFontInfo(font).family(), QString::fromLatin1(row.installed));
    }
}

TEST_F(PaperTest, TextsAreMeasuredWithTheLastFontAsTheyAreDrawn)
{
    TPaper paper;
    paper.SetUnits(TUnits::unTenthMillimeters);
    paper.SetFont(QStringLiteral("Times New Roman"), 10, {}, Qt::black, false);
    // 10 points of Times New Roman are 3.9 mm from the top of the ascent to the descent.
    EXPECT_EQ(paper.TextHeight(QStringLiteral("A")), 39);
    // These 23 characters take between 30 and 40 mm. The exact width is kept as the yardstick for
    // the comparisons below.
    const int wide = paper.TextWidth(QStringLiteral("Milchleistung der Herde"));
    EXPECT_GT(wide, 300);
    EXPECT_LT(wide, 400);
    paper.SetPage(5); // the page does not matter
    EXPECT_EQ(paper.TextWidth(QStringLiteral("Milchleistung der Herde")), wide);

    // Narrow fonts are drawn at 65 % and must be measured so.
    paper.SetFont(QStringLiteral("Times New Roman"), 10, {}, Qt::black, true);
    EXPECT_NEAR(paper.TextWidth(QStringLiteral("Milchleistung der Herde")), wide * 0.65, 1.0);

    paper.SetFont(QStringLiteral("Arial"), 20, FontStyle::Bold, Qt::black, false);
    // Twice the point size alone would double the width; bold letters in a wider face add to it.
    EXPECT_GT(paper.TextWidth(QStringLiteral("Milchleistung der Herde")), 2 * wide);
}

TEST_F(PaperTest, EachPaperMeasuresWithItsOwnFont)
{
    TPaper small, large;
    small.SetFont(QStringLiteral("Arial"), 8, {}, Qt::black, false);
    large.SetFont(QStringLiteral("Arial"), 24, {}, Qt::black, false);
    // The small paper is measured after the large one got its font, so a font shared between
    // papers would show here. 24 points are three times 8, which leaves room above the factor of
    // 2.
    EXPECT_LT(small.TextHeight(QStringLiteral("A")) * 2, large.TextHeight(QStringLiteral("A")));
}

// Whether a text is HTML is the caller's word, never guessed: a plain remark keeps every
// character, also what looks like a tag.
// Page numbers beyond 16 bits stay on their page instead of turning into items of every page.
TEST_F(PaperTest, AnItemOnAPageBeyond32767StaysOnItsPage)
{
    TPaper paper;
    // Held in a signed 16-bit number, 40000 would turn into 40000 - 65536 = -25536.
    paper.SetPage(40000);
    paper.TextOut(10, 10, QStringLiteral("Seite 40000"));
    paper.SetPage(1);
    paper.TextOut(10, 10, QStringLiteral("Seite 1"));
    EXPECT_EQ(paper.PageCount(), 40000);
    EXPECT_EQ(paper.GetItemsCountOnPage(1), 1);
    EXPECT_EQ(paper.GetItemsCountOnPage(40000), 1);
    EXPECT_EQ(paper.GetItemsCountOnPage(32769), 0);
}

TEST_F(PaperTest, RichTextIsHtmlOnlyWhenTheCallerSaysSo)
{
    struct Fall
    {
        QString text;
        Qt::TextFormat format;
        int length;
    };
    // The two bold tags have 3 and 4 characters, so 21 characters of plain text become 14 as rich
    // text. AutoText counts as plain: its 15 characters include the tags.
    const Fall faelle[] = {
        {QStringLiteral("Kuh <b>Anna</b> lahmt"), Qt::PlainText, 21},
        {QStringLiteral("Kuh <b>Anna</b> lahmt"), Qt::RichText, 14},
        {QStringLiteral("<p>Stall 3</p> links"), Qt::PlainText, 20},
        {QStringLiteral("Kuh <Anna> lahmt"), Qt::PlainText, 16},
        {QStringLiteral("Kuh <b>Anna</b>"), Qt::AutoText, 15},
    };
    for (const Fall &fall : faelle) {
        SCOPED_TRACE(fall.text.toStdString() + " " + std::to_string(fall.format));
        EXPECT_EQ(RichTextLayout(fall.text, fall.format, 100).length(), fall.length);
    }
}

TEST_F(PaperTest, RichTextBoundsSplitsATextThatDoesNotFit)
{
    TPaper paper;
    paper.SetUnits(TUnits::unTenthMillimeters);
    QString html = QStringLiteral("<p>");
    for (int i = 0; i < 60; ++i)
        html += QStringLiteral("Zeile %1 der Beschreibung<br>").arg(i);
    html += QStringLiteral("</p>");

    // The rectangle goes in as the space available and comes back with the height used. True
    // together with -1 in last means the text fitted to its end.
    QRect all(0, 0, 1600, 100000);
    int last = 0;
    EXPECT_TRUE(paper.RichTextBounds(all, 0, last, html, Qt::RichText));
    EXPECT_EQ(last, -1);
    EXPECT_GT(all.height(), 60 * 30);

    // 40 mm hold only a part: the result is false, last tells how far the text got, and the height
    // shrinks to what was taken while the top stays.
    QRect part(0, 500, 1600, 400);
    EXPECT_FALSE(paper.RichTextBounds(part, 0, last, html, Qt::RichText));
    EXPECT_GT(last, 0);
    EXPECT_LE(part.height(), 400);
    EXPECT_GT(part.height(), 300);
    EXPECT_EQ(part.top(), 500);

    QRect empty(0, 0, 1600, 400);
    // An empty text fits with height 0, yet last is 0 and not -1, so the return value has to be
    // asked as well.
    EXPECT_TRUE(paper.RichTextBounds(empty, 0, last, QString(), Qt::RichText));
    EXPECT_EQ(last, 0);
    EXPECT_EQ(empty.height(), 0);

    // A rectangle lower than one line takes nothing, unless at least one line is asked for.
    QRect tiny(0, 0, 1600, 5);
    EXPECT_FALSE(paper.RichTextBounds(tiny, 0, last, html, Qt::RichText));
    EXPECT_EQ(last, 0);
    // With last still at 0, a caller that splits a text over pages would never move on; asking for
    // one line guarantees progress.
    QRect forced(0, 0, 1600, 5);
    paper.RichTextBounds(forced, 0, last, html, Qt::RichText, true);
    EXPECT_GT(last, 0);
}
