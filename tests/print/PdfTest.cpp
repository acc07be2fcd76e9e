/*
 * Prints recorded jobs into real PDF files and inspects these with pdfinfo, pdftotext and
 * pdftoppm, run as separate programs that must be installed. A job is recorded first; then its
 * preview prints to a named file, through a dialog handler supplied by the test, or with the
 * output already set on the shared printer. That printer carries format, file name and copy count
 * from one job to the next, so the fixture puts them back after each test. The files go into a
 * temporary folder that belongs to the running test.
 */
#include "SampleJob.h"

#include <print/PrintError.h>
#include <print/SharedPrinter.h>

#include <support/PaperCalls.h>

#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Returns what the program wrote to its standard output. A failure comes back as a text with the
// program name and its error output, so it becomes visible in the message of the check that uses
// the text.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    // The wait also returns false when the program could not be started, so a missing tool takes
    // the same path as a timeout after 60 seconds or a nonzero exit code.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>")
            .arg(program, QString::fromUtf8(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString pageText(const QString &pdf, int page)
{
    // First and last page are the same number, which limits the output to one page; the final dash
    // sends the text to standard output instead of a file. The layout option keeps words of one
    // printed line together, so whole phrases can be searched.
    return run(QStringLiteral("pdftotext"),
        {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page),
            QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
}

int pageCount(const QString &pdf)
{
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    // The number follows the six characters of the label and some blanks, which is why the rest is
    // trimmed before it is converted.
    for (const QString &line : info.split(u'\n')) {
        if (line.startsWith(u"Pages:"))
            return line.mid(6).trimmed().toInt();
    }
    // Reached also when pdfinfo failed, since the failure text has no such line. No expected page
    // count equals -1.
    return -1;
}

// A job with a text of its own on each of three pages.
class ThreePages : public SampleJob
{
public:
    ThreePages()
    {
        // PreviewPrint calls this after the first header, and NeueSeite writes the header of each
        // further page, so the three texts stand below a header of their own. The job comes in as
        // a parameter and nothing is captured.
        content = [](SampleJob &j) {
            j.PrintText(QStringLiteral("Kuh Berta kalbte am 05.03.2024"), true);
            j.NeueSeite();
            j.PrintText(QStringLiteral("Kalb Anton wiegt 42 kg"), true);
            j.NeueSeite();
            j.PrintText(QStringLiteral("Stier Max ist verkauft"), true);
        };
    }
};

class PdfTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetSharedPrinter();
        QPrinter &printer = SharedPrinter();
        m_format = printer.outputFormat();
        m_file = printer.outputFileName();
        // A fatal failure in SetUp keeps the test body from running, so no test writes to an
        // unusable folder.
        ASSERT_TRUE(m_dir.isValid());
    }
    void TearDown() override
    {
        QPrinter &printer = SharedPrinter();
        // The name is restored before the format, because setOutputFileName can itself switch the
        // format, to PDF for a name ending in .pdf.
        printer.setOutputFileName(m_file);
        printer.setOutputFormat(m_format);
        printer.setCopyCount(1);
        ResetSharedPrinter();
    }
    QString file(const QString &name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    QPrinter::OutputFormat m_format = QPrinter::NativeFormat;
    QString m_file;
};

} // namespace

TEST_F(PdfTest, JobWrittenToPdfHasItsTextsOnTheRightPages)
{
    ThreePages job;
    // This only records the pages; no file exists until PrintToPdf writes pages 1 to 3, both ends
    // included.
    job.PreviewPrint();
    ASSERT_EQ(job.Preview().MaxPage(), 3);
    const QString pdf = file(QStringLiteral("job.pdf"));
    job.Preview().PrintToPdf(pdf, 1, 3);
    ASSERT_EQ(pageCount(pdf), 3);

    // Looking for the neighbour's text as well as the page's own one catches pages that are drawn
    // over each other or written in the wrong order.
    const QString one = pageText(pdf, 1), two = pageText(pdf, 2), three = pageText(pdf, 3);
    EXPECT_TRUE(one.contains(u"Kuh Berta kalbte am 05.03.2024")) << one.toStdString();
    EXPECT_TRUE(one.contains(u"Tierliste"));
    EXPECT_TRUE(one.contains(u"Seite 1"));
    EXPECT_TRUE(one.contains(TDrucken::FooterText()));
    EXPECT_FALSE(one.contains(u"Kalb Anton"));
    EXPECT_TRUE(two.contains(u"Kalb Anton wiegt 42 kg")) << two.toStdString();
    EXPECT_TRUE(two.contains(u"Seite 2"));
    EXPECT_FALSE(two.contains(u"Kuh Berta"));
    EXPECT_TRUE(three.contains(u"Stier Max ist verkauft"));
    EXPECT_TRUE(three.contains(u"Seite 3"));

    // The first page rendered is not blank: a real share of its pixels carries ink.
    const QString prefix = file(QStringLiteral("page"));
    // With the single-file option the tool writes exactly the prefix plus .png, without a page
    // number, which is the name loaded below.
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-f"), QStringLiteral("1"),
            QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-png"),
            QStringLiteral("-singlefile"), pdf, prefix});
    const QImage page(prefix + QStringLiteral(".png"));
    ASSERT_FALSE(page.isNull());
    // 210 mm at 50 dots per inch are 210 / 25.4 * 50 = 413.4 pixels.
    EXPECT_NEAR(page.width(), 210 / 25.4 * 50, 2);
    // Pixels in the darker half of the gray range count as ink. Of roughly 413 by 585 pixels, 200
    // are few enough for a thinly printed page, while a blank one gives 0.
    int ink = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x)
            ink += qGray(page.pixel(x, y)) < 128;
    }
    EXPECT_GT(ink, 200);
}

TEST_F(PdfTest, PrintDialogChoosesPdfFileAndPageRange)
{
    ThreePages job;
    const QString pdf = file(QStringLiteral("range.pdf"));
    int printed = 0;
    QObject::connect(&job.Preview(), &TPreview::OnPrinting, [&printed](int) { ++printed; });
    // The handler receives the printer to set up, the page limits and two references for the
    // chosen range. Returning true starts the printing.
    job.Preview().SetPrintDialogHandler(
        [&pdf](QPrinter &printer, int minPage, int maxPage, int &from, int &to) {
            EXPECT_EQ(minPage, 1);
            EXPECT_EQ(maxPage, 3);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            from = 2;
            to = 3;
            return true;
        });
    job.Druck(false); // records, then the print dialog, then printing
    EXPECT_EQ(printed, 2);
    ASSERT_EQ(pageCount(pdf), 2);
    // The file numbers its pages anew: its page 1 is page 2 of the job.
    EXPECT_TRUE(pageText(pdf, 1).contains(u"Kalb Anton"));
    EXPECT_TRUE(pageText(pdf, 2).contains(u"Stier Max"));
}

TEST_F(PdfTest, CancelledDialogPrintsNothingAndKeepsCopies)
{
    ThreePages job;
    job.PreviewPrint();
    job.SetCopies(3);
    int printed = 0;
    QObject::connect(&job.Preview(), &TPreview::OnPrinting, [&printed](int) { ++printed; });
    // The handler sees the 3 copies of the job on the printer, changes them to 5 and cancels. The
    // changed printer setting must not find its way back into the job.
    job.Preview().SetPrintDialogHandler([](QPrinter &printer, int, int, int &, int &) {
        EXPECT_EQ(printer.copyCount(), 3);
        printer.setCopyCount(5);
        return false;
    });
    job.Preview().PrintSet();
    EXPECT_EQ(printed, 0);
    EXPECT_EQ(job.Copies(), 3);
}

TEST_F(PdfTest, WithoutPrinterThePdfFileIsOfferedOrTheReasonGiven)
{
    ThreePages job;
    job.PreviewPrint();
    // The slash would separate folders in a path, so the offered name has an underscore in its
    // place; the umlaut stays.
    job.Preview().SetTitle(QStringLiteral("Tierliste / März"));
    QPrinter &printer = SharedPrinter();
    printer.setOutputFileName(QString());

    // The dialog is offered a PDF file named after the document.
    QString offered;
    job.Preview().SetPrintDialogHandler([&offered](QPrinter &p, int, int, int &, int &) {
        // The name stays empty unless the printer is already set to PDF when the dialog opens, so
        // the check below covers the format too. Returning false ends the attempt before printing.
        if (p.outputFormat() == QPrinter::PdfFormat)
            offered = p.outputFileName();
        return false;
    });
    job.Preview().PrintSet();
    EXPECT_TRUE(offered.endsWith(u"Tierliste _ März.pdf")) << offered.toStdString();

    struct Row
    {
        const char *name;
        QPrinter::OutputFormat format;
        QString fileName;
        QString message;
    };
    // The first message depends on the machine: without an installed printer the user is told so,
    // otherwise the missing file name is the reason. The second row names a folder that does not
    // exist in the fresh temporary folder, so the file cannot be created.
    const Row rows[] = {
        {"no file name", QPrinter::PdfFormat, QString(),
            QPrinterInfo::availablePrinterNames().isEmpty()
                ? QStringLiteral("Es ist kein Drucker eingerichtet.\nWählen Sie im Druckdialog "
                                 "den Druck in eine PDF-Datei.")
                : QStringLiteral("Für die PDF-Datei wurde kein Dateiname angegeben.")},
        {"file cannot be written", QPrinter::PdfFormat,
            file(QStringLiteral("fehlt/gibt/es/nicht.pdf")),
            QStringLiteral("Die PDF-Datei „%1“ kann nicht geschrieben werden.")
                .arg(file(QStringLiteral("fehlt/gibt/es/nicht.pdf")))},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        job.Preview().SetPrintDialogHandler([&row](QPrinter &p, int, int, int &, int &) {
            p.setOutputFormat(row.format);
            p.setOutputFileName(row.fileName);
            return true;
        });
        try {
            job.Preview().PrintSet();
            // Reached only when PrintSet returns normally; a printing that fails without
            // PrintError must not pass as success.
            ADD_FAILURE() << "no error";
        } catch (const PrintError &e) {
            EXPECT_EQ(e.text(), row.message);
        }
    }
}

// Each job offers a file of its own name in the folder chosen last; the first file stays.
TEST_F(PdfTest, SecondJobOffersItsOwnFile)
{
    QPrinter &printer = SharedPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    // Stands for the name an earlier job left behind: its folder is to be kept, the name itself
    // replaced.
    printer.setOutputFileName(file(QStringLiteral("früher.pdf")));
    QStringList offered;
    // Accepts whatever is offered without changing it, so the files written below lie exactly
    // under the recorded names.
    const auto accept = [&offered](QPrinter &p, int, int, int &, int &) {
        offered << p.outputFileName();
        return true;
    };
    ThreePages listeA;
    listeA.PreviewPrint();
    listeA.Preview().SetTitle(QStringLiteral("Liste A"));
    listeA.Preview().SetPrintDialogHandler(accept);
    listeA.Preview().PrintSet();
    ThreePages stammblatt;
    stammblatt.PreviewPrint();
    stammblatt.Preview().SetTitle(QStringLiteral("Stammblatt"));
    stammblatt.Preview().SetPrintDialogHandler(accept);
    // At this point the printer has just written the first list. The second job must take its name
    // from its own title, or it would overwrite that file; the page counts below show that both
    // exist.
    stammblatt.Preview().PrintSet();

    EXPECT_EQ(offered,
        QStringList({file(QStringLiteral("Liste A.pdf")), file(QStringLiteral("Stammblatt.pdf"))}));
    EXPECT_EQ(pageCount(file(QStringLiteral("Liste A.pdf"))), 3);
    EXPECT_EQ(pageCount(file(QStringLiteral("Stammblatt.pdf"))), 3);
}

TEST_F(PdfTest, PrintingWithoutDialogKeepsAllPagesOfAFile)
{
    ThreePages job;
    job.PreviewPrint();
    QPrinter &printer = SharedPrinter();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString());
    // There is no dialog here to ask for a name, so a PDF printer without one ends in an error.
    EXPECT_THROW(job.Preview().Print(), PrintError);

    // Each page a document of its own would leave only the last page in the file.
    const QString pdf = file(QStringLiteral("all.pdf"));
    printer.setOutputFileName(pdf);
    job.Preview().Print();
    ASSERT_EQ(pageCount(pdf), 3);
    EXPECT_TRUE(pageText(pdf, 1).contains(u"Kuh Berta"));
    // Printing again under the same name replaces the file: it has one page afterwards, not four.
    job.Preview().PrintPage(2);
    ASSERT_EQ(pageCount(pdf), 1);
    EXPECT_TRUE(pageText(pdf, 1).contains(u"Kalb Anton"));
}

// Hatches and filled texts come out in a PDF file as they do on the screen.
TEST_F(PdfTest, FillsInPdfLookAsInThePreview)
{
    TPreview preview;
    TPaper &paper = preview.Paper();
    paper.SetUnits(TUnits::unTenthMillimeters);
    paper.SetPen(Qt::NoPen, Qt::black, 0);
    paper.SetBrush(TExBrushStyle::exDiagCross, Qt::black);
    paper.Rectangle(250, 250, 1250, 1250);
    // Both ends of the gradient are dark, dark blue having a gray value of 20, so the whole text
    // lies below the ink limit of 128.
    paper.SetBrush(TExBrushStyle::exLinear, Qt::black, Qt::darkBlue, QImage(), 0);
    paper.SetFont(QStringLiteral("Arial"), 28, FontStyle::Bold, Qt::black, false);
    paper.TextOut(250, 1500, QStringLiteral("Verlauf"));
    const QString pdf = file(QStringLiteral("fills.pdf"));
    preview.PrintToPdf(pdf, 1, 1);
    const QString prefix = file(QStringLiteral("fills"));
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-png"),
            QStringLiteral("-singlefile"), pdf, prefix});
    const QImage printed(prefix + QStringLiteral(".png"));
    ASSERT_FALSE(printed.isNull());

    // The comparison image has the size and the resolution of the rendered page, so positions can
    // be compared pixel by pixel. A new QImage has undefined content and must be filled before
    // painting.
    QImage shown(printed.size(), QImage::Format_RGB32);
    shown.setDotsPerMeterX(qRound(50 / 0.0254));
    shown.setDotsPerMeterY(qRound(50 / 0.0254));
    shown.fill(Qt::white);
    QPainter painter(&shown);
    paper.DrawToCanvas(painter, 100, 1, true);
    painter.end();

    auto count = [](const QImage &image, const QRect &area, auto test) {
        int n = 0;
        // QRect's bottom and right are the last pixels inside, hence the comparison with less or
        // equal.
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x)
                n += test(qGray(image.pixel(x, y)));
        }
        return n;
    };
    const QRect hatch(10, 10, 30, 30); // inside the rectangle at 50 dpi
    auto white = [](int gray) { return gray > 240; };
    auto dark = [](int gray) { return gray < 128; };
    EXPECT_GT(count(printed, hatch, white), 100) << "hatch lines with white between them";
    EXPECT_NEAR(count(printed, hatch, dark), count(shown, hatch, dark), 120);
    // Joins the dark pixels from row top downwards into their bounding box. Uniting with a null
    // rectangle gives the other one, so the first dark pixel starts the box; without ink it stays
    // empty.
    auto inkBox = [](const QImage &image, int top) {
        QRect box;
        for (int y = top; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (qGray(image.pixel(x, y)) < 128)
                    box |= QRect(x, y, 1, 1);
            }
        }
        return box;
    };
    // Row 260 lies between the rectangle, which ends at 125 mm or row 246, and the text, which
    // starts at 150 mm or row 295. Only the text gets into the box.
    const QRect printedText = inkBox(printed, 260), shownText = inkBox(shown, 260);
    // Rules out that two empty boxes agree with each other in the comparisons that follow.
    EXPECT_GT(shownText.width(), 50);
    EXPECT_NEAR(printedText.width(), shownText.width(), 4);
    EXPECT_NEAR(printedText.height(), shownText.height(), 4);
    EXPECT_NEAR(printedText.left(), shownText.left(), 2);
}
