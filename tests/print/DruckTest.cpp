/*
 * Checks the layout of a print job by comparing what it put on its paper with positions in tenths
 * of a millimetre. A test hands a SampleJob a content callback, PreviewPrint runs it along with
 * the job's own header and footer, and the recorded calls are read back with PaperTexts or
 * PaperCalls. Other tests call InitDruck and then question the job directly, without a content
 * callback. The expected values rest on the constants below, so a change of margin, font or title
 * height has to be followed there first.
 */
#include "SampleJob.h"

#include <support/PaperCalls.h>

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

constexpr int margin = 250; // the default margins, 25 mm
constexpr int footerY = 2730; // 1 mm below the bottom margin of A4 (297 mm)
// The page height of 2970 less the bottom margin of 250. It counts from the top edge of the page,
// and a line may end exactly on it.
constexpr int bottomLimit = 2720;
// Liberation fonts are metric-compatible with the designed fonts: one line of Times New
// Roman 10 is 3.9 mm high, of Arial 14 bold 5.5 mm.
constexpr int bodyLine = 39;
constexpr int titleLine = 55;
// Where the first line below the header starts: 250 + 55 for margin and title, then the gap taken
// from SampleJob itself, so the tests follow when that gap changes.
constexpr int bodyTop = margin + titleLine + SampleJob::titleGap;

// Splits at runs of whitespace, line breaks included, and drops empty parts, so doubled blanks or
// a break at the end add no empty word. Texts can thus be compared word by word, wherever the
// wrapping broke them.
QStringList wordsOf(const QString &text)
{
    return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

// A text of many words of varying length.
QString longText(int words)
{
    // The step of 7 used below shares no factor with the 12 entries, so twelve rounds visit the
    // whole pool: Kuh0, Rind1, Besamung2, Weide3 and so on. The number makes each word unique,
    // which lets a lost, doubled or swapped word show in a comparison. If the pool changes its
    // size, the 12 in the loop has to change with it.
    static const char *const pool[] = {"Kuh", "Kalb", "Besamung", "Trockenstellen", "Milch",
        "Laktation", "Abkalbung", "Rind", "Stall", "Weide", "Tierarzt", "Behandlung"};
    QStringList list;
    for (int i = 0; i < words; ++i)
        list << QString::fromLatin1(pool[(i * 7) % 12]) + QString::number(i);
    return list.join(u' ');
}

// Calls ResetSharedPrinter on both sides of each test, because tests change printer settings, such
// as the landscape orientation in DefaultsOnA4, that the next test must not start with.
class DruckTest : public ::testing::Test
{
protected:
    void SetUp() override { ResetSharedPrinter(); }
    void TearDown() override { ResetSharedPrinter(); }

    // Records the job and returns every text it put on the paper.
    QList<RecordedCall> record(SampleJob &job)
    {
        // The paper is read only after PreviewPrint has returned, since the content callback and
        // the page frame fill it during that call.
        job.PreviewPrint();
        return PaperTexts(job.Paper());
    }

    // Keeps the calls whose text matches exactly, in recorded order. Nothing found gives an empty
    // list, so callers either assert the size first or take value(0).
    static QList<RecordedCall> withText(const QList<RecordedCall> &calls, const QString &text)
    {
        QList<RecordedCall> found;
        for (const RecordedCall &c : calls) {
            if (c.text == text)
                found << c;
        }
        return found;
    }
};

} // namespace

TEST_F(DruckTest, DefaultsOnA4)
{
    SampleJob job;
    job.InitDruck();
    EXPECT_EQ(job.SeitenrandLinks(), margin);
    EXPECT_EQ(job.SeitenrandUnten(), margin);
    // The right limit counts from the left margin: 2100 - 2 * 250 = 1600. The bottom limit in the
    // next line counts from the page's top edge instead.
    EXPECT_EQ(job.GetPosRandRechts(), 1600);
    EXPECT_EQ(job.GetPosRandUnten(), bottomLimit);
    EXPECT_EQ(job.Paper().Indentions().Right, margin) << "the preview shows the margins";
    EXPECT_EQ(job.Position(), margin);
    EXPECT_EQ(job.AktSeite(), 1);

    // Both limits must follow the turned page without another InitDruck: 2970 - 500 = 2470 across
    // and 2100 - 250 = 1850 down.
    job.Paper().PrinterSetup().SetOrientation(QPageLayout::Landscape);
    EXPECT_EQ(job.GetPosRandRechts(), 2470);
    EXPECT_EQ(job.GetPosRandUnten(), 1850);
}

TEST_F(DruckTest, TwoPagesWithHeaderFooterAndAWrappedBlock)
{
    const QString text = longText(450);
    constexpr int blockWidth = 1000;
    SampleJob job;
    // The text is captured by reference, so it has to outlive record(), which runs the callback.
    job.content = [&text](SampleJob &j) {
        j.PrintBlock(0, blockWidth, text, true);
        j.PrintText(QStringLiteral("Ende"), true);
    };
    const QList<RecordedCall> texts = record(job);
    // The rest of the test reads page 2, so it stops here if the block did not reach that page or
    // went beyond it.
    ASSERT_EQ(job.AktSeite(), 2) << "the block must run over onto a second page";
    EXPECT_EQ(job.Preview().MaxPage(), 2);
    // One header for each page, the second one printed by the page break inside the block.
    EXPECT_EQ(job.headerCalls, 2);

    for (int page = 1; page <= 2; ++page) {
        SCOPED_TRACE(page);
        const QList<RecordedCall> onPage = PaperTexts(job.Paper(), page);
        // Footer: the program's line right-aligned at the right margin, the page number
        // centred at 40 % of the print width.
        const QList<RecordedCall> footer = withText(onPage, TDrucken::FooterText());
        ASSERT_EQ(footer.size(), 1);
        EXPECT_EQ(footer[0].x(), margin + 1600);
        EXPECT_EQ(footer[0].y(), footerY);
        EXPECT_EQ(footer[0].hAlign, Qt::AlignRight);
        EXPECT_EQ(footer[0].fontName, u"Times New Roman");
        EXPECT_EQ(footer[0].fontSize, 10);
        const QList<RecordedCall> number = withText(onPage, QStringLiteral("Seite %1").arg(page));
        ASSERT_EQ(number.size(), 1);
        EXPECT_EQ(number[0].x(), margin + 640);
        EXPECT_EQ(number[0].y(), footerY);
        EXPECT_EQ(number[0].hAlign, Qt::AlignHCenter);
        // Header: the title at the top margin, in Arial 14 bold, left and top aligned.
        const QList<RecordedCall> title = withText(onPage, job.title);
        ASSERT_EQ(title.size(), 1);
        EXPECT_EQ(title[0].x(), margin);
        EXPECT_EQ(title[0].y(), margin);
        EXPECT_EQ(title[0].hAlign, Qt::AlignLeft);
        EXPECT_EQ(title[0].vAlign, VAlignTop);
        EXPECT_EQ(title[0].fontName, u"Arial");
        EXPECT_EQ(title[0].fontStyle, FontStyles(FontStyle::Bold));
        // The rule under the title, from margin to margin.
        bool rule = false;
        // The last line drawn on the page decides the result. Its four arguments are the start and
        // end points, here (250, 305) to (1850, 305).
        for (const RecordedCall &c : PaperCalls(job.Paper())) {
            if (c.op == u"Line" && c.page == page)
                rule = c.args
                    == QList<int>{margin, margin + titleLine, margin + 1600, margin + titleLine};
        }
        EXPECT_TRUE(rule);
    }

    // The block: line after line from below the header, 3.9 mm apart, never past the bottom
    // margin, continued below the header of page 2.
    QList<RecordedCall> lines;
    // Header and footer texts are filtered out by their content. This cannot drop a line of the
    // block, as no word of the pool begins with Seite.
    for (const RecordedCall &c : texts) {
        const bool frame = c.text == TDrucken::FooterText() || c.text.startsWith(u"Seite ")
            || c.text == job.title;
        if (!frame && c.text != u"Ende")
            lines << c;
    }
    // Even without a gap under the title only (2720 - 305) / 39, that is 61 lines, fit on a page.
    // More than 70 lines therefore make sure that the loop below crosses the page break.
    ASSERT_GT(lines.size(), 70);
    TPaper &paper = job.Paper();
    // TextWidth measures in the paper's current font, so the font of the block has to be set again
    // before the widths are checked.
    paper.SetFont(QStringLiteral("Times New Roman"), 10, {}, Qt::black, false);
    int expectedY = bodyTop;
    int page = 1;
    QStringList printed;
    for (int i = 0; i < lines.size(); ++i) {
        const RecordedCall &line = lines[i];
        SCOPED_TRACE(line.toString().toStdString());
        // The same rule as in the job: a line that ends exactly at 2720 stays, so the last
        // possible start is 2681. Beyond that the expected position jumps below the next header.
        if (expectedY + bodyLine > bottomLimit) {
            ++page;
            expectedY = bodyTop;
        }
        EXPECT_EQ(line.page, page);
        EXPECT_EQ(line.x(), margin);
        EXPECT_EQ(line.y(), expectedY);
        EXPECT_EQ(line.fontName, u"Times New Roman");
        EXPECT_EQ(line.hAlign, Qt::AlignLeft);
        // Each line fits, and the next word would not have.
        EXPECT_LE(paper.TextWidth(line.text), blockWidth);
        if (i + 1 < lines.size()) {
            // The first word of the following line, even if that line stands on the next page.
            // Joined to this line it must be too wide, which proves that the wrapping filled the
            // line as far as it could.
            const QString nextWord = wordsOf(lines[i + 1].text).value(0);
            EXPECT_GT(paper.TextWidth(line.text + u' ' + nextWord), blockWidth);
        }
        printed << wordsOf(line.text);
        expectedY += bodyLine;
    }
    // Compares the words gathered from both pages with those of the source, so a word dropped or
    // repeated at the page break would show.
    EXPECT_EQ(printed, wordsOf(text)) << "every word, in order, nothing lost";
    const QList<RecordedCall> ende = withText(texts, QStringLiteral("Ende"));
    ASSERT_EQ(ende.size(), 1);
    EXPECT_EQ(ende[0].page, 2);
    EXPECT_EQ(ende[0].y(), expectedY) << "the block ends with a line feed";
}

TEST_F(DruckTest, AWordWiderThanTheLineStandsWholeOnItsOwnLine)
{
    const QString word = QStringLiteral(
        "Donaudampfschifffahrtsgesellschaftskapitänsmützenabzeichenverordnungsentwurf");
    SampleJob job;
    // At 400 the long word cannot fit, but the two words after it can share a line.
    job.content = [&word](SampleJob &j) {
        j.PrintBlock(
            100, 400, QStringLiteral("kurz ") + word + QStringLiteral(" danach weiter"), true);
    };
    record(job);
    QStringList lines;
    QList<int> ys;
    for (const RecordedCall &c : PaperTexts(job.Paper(), 1)) {
        // The indent of 100 singles out the block: its lines start at 350, while the title stands
        // at 250 and the footer texts at 890 and 1850.
        if (c.x() == margin + 100) {
            lines << c.text;
            ys << c.y();
        }
    }
    // The short word is not joined by a piece of the long one, and the long word leaves no empty
    // line before or after it.
    EXPECT_EQ(lines, (QStringList{QStringLiteral("kurz"), word, QStringLiteral("danach weiter")}));
    EXPECT_EQ(ys, (QList<int>{bodyTop, bodyTop + bodyLine, bodyTop + 2 * bodyLine}));
}

TEST_F(DruckTest, WordWrapRules)
{
    SampleJob job;
    job.InitDruck();
    // The widths in the table are measured in this font, so it has to be set before the rows are
    // built.
    job.SetzeSchrift(QStringLiteral("Arial"), 10, {}, Qt::black, false);
    TPaper &paper = job.Paper();
    const QString longWord = QStringLiteral("Zwischenkalbezeitberechnung");
    struct Row
    {
        const char *name;
        QString text;
        double width;
        QString expected;
    };
    // Widths measured from sample texts put the limit exactly at a word's end, so a text as wide
    // as the line must still fit. A break swallows one blank: of the three in "aaa   bbb" two
    // remain before it. A word that is too wide is not split, and it gets a break before it only
    // if another word precedes it, not after a mere indent.
    const Row rows[] = {
        {"two of three words fit", QStringLiteral("a b c"),
            double(paper.TextWidth(QStringLiteral("a b"))), QStringLiteral("a b\nc")},
        {"all fit exactly", QStringLiteral("a b c"),
            double(paper.TextWidth(QStringLiteral("a b c"))), QStringLiteral("a b c")},
        {"empty paragraph kept", QStringLiteral("eins\n\nzwei"), 1000,
            QStringLiteral("eins\n\nzwei")},
        {"empty lines at the end dropped", QStringLiteral("eins\n\n\n"), 1000,
            QStringLiteral("eins")},
        {"all line breaks", QStringLiteral("eins\r\nzwei\rdrei\nvier"), 1000,
            QStringLiteral("eins\nzwei\ndrei\nvier")},
        {"trailing blanks removed", QStringLiteral("eins   "), 1000, QStringLiteral("eins")},
        {"blanks of a run stay at the line's end", QStringLiteral("aaa   bbb"),
            double(paper.TextWidth(QStringLiteral("aaa  "))), QStringLiteral("aaa  \nbbb")},
        {"over-long first word", longWord + QStringLiteral(" ab cd"),
            double(paper.TextWidth(QStringLiteral("ab cd"))),
            longWord + QStringLiteral("\nab cd")},
        {"over-long only word", longWord, 50, longWord},
        {"over-long word after an indent", QStringLiteral("  ") + longWord + QStringLiteral(" x"),
            50, QStringLiteral("  ") + longWord + QStringLiteral("\nx")},
        {"over-long word in the middle", QStringLiteral("ab ") + longWord + QStringLiteral(" cd"),
            double(paper.TextWidth(QStringLiteral("ab cd"))),
            QStringLiteral("ab\n") + longWord + QStringLiteral("\ncd")},
        {"empty text", QString(), 100, QString()},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(job.GetWordWarp(row.text, row.width), row.expected);
    }
}

TEST_F(DruckTest, NewPageOnlyWhenTheLineWouldPassTheBottomMargin)
{
    SampleJob job;
    job.InitDruck();
    // 2700 + 20 is exactly 2720 and stays on page 1, while 2700 + 21 passes the limit by one and
    // turns the page.
    job.SetPosition(2700);
    job.CheckNeueSeite(20); // exactly at the bottom margin: still fits
    EXPECT_EQ(job.AktSeite(), 1);
    job.CheckNeueSeite(21);
    EXPECT_EQ(job.AktSeite(), 2);
    EXPECT_EQ(job.Paper().GetPage(), 2);
    EXPECT_EQ(job.Position(), bodyTop) << "below the header of the new page";
}

TEST_F(DruckTest, BlockWithoutLineFeedReturnsToWhereItBeganOnItsLastPage)
{
    SampleJob job;
    int afterShort = 0, afterBreak = 0, firstLineOnPage2 = 0;
    // Results are captured by reference because the positions are known only while the callback
    // runs, but are compared after record() has returned.
    job.content = [&](SampleJob &j) {
        const int start = j.Position();
        j.PrintBlock(0, 800, longText(20), false);
        afterShort = j.Position();
        EXPECT_EQ(afterShort, start);
        // From 2600 three lines of 39 fit, ending at 2717. The fourth would end at 2756 and so
        // opens page 2, which makes the block span the break.
        j.SetPosition(2600);
        j.PrintBlock(0, 800, longText(60), false);
        afterBreak = j.Position();
        // Text set beside the block relies on the position after it, so it shows whether the two
        // stand at the same height.
        j.PrintText(900, QStringLiteral("daneben"), true);
    };
    record(job);
    ASSERT_EQ(job.AktSeite(), 2);
    for (const RecordedCall &c : PaperTexts(job.Paper(), 2)) {
        // The title also starts at the left margin and has to be skipped. The first other text
        // there is the block's first line on this page.
        if (c.x() == margin && c.text != job.title) {
            firstLineOnPage2 = c.y();
            break;
        }
    }
    EXPECT_EQ(firstLineOnPage2, bodyTop);
    // The old page's position (2600) would put the next text at the new page's bottom.
    EXPECT_EQ(afterBreak, bodyTop);
    const QList<RecordedCall> beside
        = withText(PaperTexts(job.Paper()), QStringLiteral("daneben"));
    ASSERT_EQ(beside.size(), 1);
    EXPECT_EQ(beside[0].page, 2);
    EXPECT_EQ(beside[0].y(), bodyTop);
}

TEST_F(DruckTest, ValueInBoldLabelPlainStyleRestored)
{
    SampleJob job;
    job.content = [](SampleJob &j) {
        // Italic is set beforehand so that a label or value that merely kept the current style
        // would be noticed, and so that its return can be seen in the text that follows.
        j.SetzeSchriftStil(FontStyle::Italic);
        j.PrintWert(QStringLiteral("Name:"), QStringLiteral("Berta"), 0, 300, true, true);
        j.PrintText(QStringLiteral("danach"), false);
    };
    const QList<RecordedCall> texts = record(job);
    // A missing text makes value(0) return a default-built call instead of reading past the end of
    // the list.
    const RecordedCall label = withText(texts, QStringLiteral("Name:")).value(0);
    const RecordedCall value = withText(texts, QStringLiteral("Berta")).value(0);
    const RecordedCall after = withText(texts, QStringLiteral("danach")).value(0);
    EXPECT_EQ(label.fontStyle, FontStyles());
    EXPECT_EQ(value.fontStyle, FontStyles(FontStyle::Bold));
    EXPECT_EQ(after.fontStyle, FontStyles(FontStyle::Italic));
    EXPECT_EQ(label.y(), value.y());
    EXPECT_EQ(label.x(), margin);
    EXPECT_EQ(value.x(), margin + 300);
    EXPECT_EQ(after.y(), label.y() + bodyLine);
}

TEST_F(DruckTest, TextFormsAndDefaultVerticalAlignment)
{
    SampleJob job;
    job.content = [](SampleJob &j) {
        // Only the first of the texts with a fixed position relies on this default; the next two
        // name their own vertical alignment, which must win over it.
        j.SetVAlignDef(VAlignBaseline);
        j.PrintText(100, 1000, QStringLiteral("Grundlinie"), false);
        j.PrintText(200, QStringLiteral("oben"), false, Qt::AlignRight, VAlignTop);
        // 1.5 * 39 = 58.5 is rounded up to 59. The spacing acts at the line feed after the next
        // text, which itself still stands at 1000.
        j.SetZeilenabstand(1.5);
        j.PrintText(QStringLiteral("unten"), true, Qt::AlignLeft, VAlignBottom);
        j.PrintText(QStringLiteral("folgt"), false);
    };
    const QList<RecordedCall> texts = record(job);
    const RecordedCall base = withText(texts, QStringLiteral("Grundlinie")).value(0);
    EXPECT_EQ(base.vAlign, VAlignBaseline);
    EXPECT_EQ(base.y(), 1000);
    EXPECT_EQ(base.x(), margin + 100);
    const RecordedCall top = withText(texts, QStringLiteral("oben")).value(0);
    EXPECT_EQ(top.vAlign, VAlignTop);
    EXPECT_EQ(top.hAlign, Qt::AlignRight);
    EXPECT_EQ(withText(texts, QStringLiteral("unten")).value(0).vAlign, VAlignBottom);
    EXPECT_EQ(withText(texts, QStringLiteral("folgt")).value(0).y(), 1000 + 59)
        << "line spacing 1.5 of 3.9 mm";
}

TEST_F(DruckTest, RichTextRunsOverPagesAndATooTallLineEnds)
{
    QString html;
    for (int i = 0; i < 120; ++i)
        html += QStringLiteral("<p>Absatz <b>%1</b> der Stallbeschreibung</p>").arg(i);
    SampleJob job;
    int endPosition = 0;
    job.content = [&](SampleJob &j) {
        j.PrintTextBlockRich(html, Qt::RichText, 0, 1600, true);
        endPosition = j.Position();
        // A line taller than a whole page must not start page after page.
        j.PrintTextBlockRich(QStringLiteral("<p style='font-size:1000pt'>X</p><p>klein</p>"),
            Qt::RichText, 0, 1600, true);
    };
    record(job);
    QList<RecordedCall> parts;
    for (const RecordedCall &c : PaperCalls(job.Paper())) {
        // The whole source text is recorded with each part, so an exact match separates this block
        // from the tall one printed after it.
        if (c.op == u"RichText" && c.text == html)
            parts << c;
    }
    // Without a second part the hand-over between pages would go unchecked.
    ASSERT_GE(parts.size(), 2) << Dump(parts).toStdString();
    int expectedFirst = 0;
    for (int i = 0; i < parts.size(); ++i) {
        SCOPED_TRACE(i);
        const RecordedCall &part = parts[i];
        EXPECT_EQ(part.page, i + 1);
        EXPECT_EQ(part.args[4], expectedFirst) << "each part goes on where the last stopped";
        EXPECT_LE(part.args[3], bottomLimit);
        EXPECT_EQ(part.args[0], margin);
        EXPECT_EQ(part.args[2], margin + 1600);
        // The arguments used here are left (0), right (2), bottom (3), first position in the text
        // (4) and the position to go on from (5), which is -1 when the text is finished.
        expectedFirst = part.args[5];
    }
    EXPECT_EQ(parts.last().args[5], -1);
    // After the block the job stands at the bottom of its last part, ready for what follows.
    EXPECT_EQ(endPosition, parts.last().args[3]);

    // At 1000 points the letter's font size alone is about 353 mm, more than the 297 mm of the
    // page, so no page break can make room for it. The text must still come to its end, in three
    // parts at most.
    QList<RecordedCall> tall;
    for (const RecordedCall &c : PaperCalls(job.Paper())) {
        if (c.op == u"RichText" && c.text.contains(u"1000pt"))
            tall << c;
    }
    ASSERT_FALSE(tall.isEmpty());
    EXPECT_EQ(tall.last().args[5], -1) << "the small paragraph after it is printed too";
    EXPECT_LE(tall.size(), 3);
}

TEST_F(DruckTest, RecordingAgainGivesTheSamePages)
{
    SampleJob job;
    job.content = [](SampleJob &j) { j.PrintBlock(0, 1200, longText(400), true); };
    // The comma operator records first and takes the calls afterwards. A second run that added to
    // the paper instead of starting afresh would give a longer dump.
    const QList<RecordedCall> first = (job.PreviewPrint(), PaperCalls(job.Paper()));
    const QList<RecordedCall> second = (job.PreviewPrint(), PaperCalls(job.Paper()));
    EXPECT_EQ(Dump(first), Dump(second));
    EXPECT_EQ(job.Preview().MaxPage(), job.AktSeite());
}

TEST_F(DruckTest, AnEmptyBlockPrintsNothingAndBreaksNoPage)
{
    SampleJob job;
    job.content = [](SampleJob &j) {
        // Only 10 units remain above the limit, so checking for room for even one line of 39 would
        // turn the page.
        j.SetPosition(2710);
        j.PrintBlock(0, 800, QString(), false);
        EXPECT_EQ(j.Position(), 2710);
    };
    const QList<RecordedCall> texts = record(job);
    EXPECT_EQ(job.AktSeite(), 1);
    EXPECT_EQ(texts.size(), 3); // the footer's two texts and the title
}
