/*
 * Exercises the preview, first as a plain object with limits for scale and page, then as an open
 * window operated through its actions, keys and scroll bars. Preview() returns only after the
 * window is closed, so the window tests queue their checks with a timer before calling it. The
 * queued code reads the window's state, closes it at the end and sets a flag that proves it got
 * that far. Opening the window records the job, and a changed printer setup records it again.
 */
#include "SampleJob.h"

#include <print/PaintPanel.h>
#include <print/PreviewForm.h>

#include <support/PaperCalls.h>

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QScreen>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

class PreviewTest : public ::testing::Test
{
protected:
    void SetUp() override { ResetSharedPrinter(); }
    void TearDown() override { ResetSharedPrinter(); }
};

// Three pages; the printer setup turns the sheet to landscape.
class LandscapeJob : public SampleJob
{
public:
    LandscapeJob()
    {
        content = [](SampleJob &j) {
            // The 39 is the height of a line in 10 point Times New Roman, in tenths of a
            // millimetre, and that is the font the header leaves set.
            for (int i = 0; i < 150; ++i)
                j.PrintText(QStringLiteral("Zeile %1").arg(i), true), j.CheckNeueSeite(39);
        };
    }
    void PreviewShowSetting(bool &changed) override
    {
        Paper().PrinterSetup().SetOrientation(QPageLayout::Landscape);
        // Reports the setup as changed, which makes the preview record the job again on the turned
        // sheet. No dialog opens, so the test runs unattended.
        changed = true;
    }
};

void press(QWidget &widget, int key)
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    // sendEvent delivers at once, so the effect can be checked on the next line, and it does not
    // take ownership, so the event may live on the stack.
    QCoreApplication::sendEvent(&widget, &event);
}

int inkOf(const QImage &image)
{
    int ink = 0;
    // Looks at every second pixel in both directions, a quarter of the image, which is enough to
    // tell a drawn page from an empty one.
    for (int y = 0; y < image.height(); y += 2) {
        for (int x = 0; x < image.width(); x += 2)
            ink += qGray(image.pixel(x, y)) < 128;
    }
    return ink;
}

} // namespace

TEST_F(PreviewTest, ScaleAndPagePropertiesTakeOnlyValuesInRange)
{
    TPreview preview;
    const TPaper &paper = preview.Paper();
    // No side of the page bitmap may exceed the maximum size.
    EXPECT_LT(preview.MaxScale(), 750);
    // An upright A4 page is 1123 pixels high at 100 percent, so 6000 pixels allow a scale of 534
    // at most.
    EXPECT_LE(paper.Height() * preview.MaxScale() / 100, 6000);
    EXPECT_LE(paper.Width() * preview.MaxScale() / 100, 6000);

    QSignalSpy scaleChanges(&preview, &TPreview::OnChangeScale);
    // Values outside the range are ignored and not moved to the nearest limit: the scale stays 100
    // and no signal is sent.
    preview.SetScale(preview.MaxScale() + 1);
    preview.SetScale(10);
    EXPECT_EQ(preview.Scale(), 100);
    EXPECT_EQ(scaleChanges.count(), 0);
    preview.SetScale(150);
    EXPECT_EQ(scaleChanges.count(), 1);
    // A larger maximum can be asked for, but the limit of the page bitmap still holds.
    preview.SetMaxScale(900);
    EXPECT_LT(preview.MaxScale(), 750);
    preview.SetMinScale(preview.MaxScale() + 1);
    EXPECT_EQ(preview.MinScale(), 25);
    preview.SetStepScale(5);
    EXPECT_EQ(preview.StepScale(), 25) << "a step below the smallest scale is refused";

    QSignalSpy pageChanges(&preview, &TPreview::OnChangePage);
    // A new preview has a single page, so page 2 is refused until the maximum is raised.
    preview.SetCurrentPage(2);
    EXPECT_EQ(preview.CurrentPage(), 1);
    preview.SetMaxPage(4);
    preview.SetCurrentPage(4);
    EXPECT_EQ(pageChanges.count(), 1);
    // Lowering the last page below the current one pulls the current page along, from 4 to 2,
    // without a signal: the count is still 1 further down.
    preview.SetMaxPage(2);
    EXPECT_EQ(preview.CurrentPage(), 2);
    preview.SetMinPage(3);
    EXPECT_EQ(preview.MinPage(), 1) << "above the last page";
    EXPECT_EQ(pageChanges.count(), 1);

    preview.FitPage(TFitScale::fitWholePage); // the window is not showing
    EXPECT_EQ(preview.Scale(), 150);
}

TEST_F(PreviewTest, ZoomStepsToMultiplesOfTheStep)
{
    struct Row
    {
        int from;
        bool in;
        int expected;
    };
    TPreview preview;
    const int max = preview.MaxScale();
    // With a step of 25, a scale between two multiples goes to the nearest one in the chosen
    // direction, 110 to 125 or 100, while an exact multiple moves a full step. The last row must
    // end exactly on the maximum.
    const Row rows[] = {{110, true, 125}, {110, false, 100}, {100, false, 75}, {100, true, 125},
        {40, false, 25}, {max - 10, true, max}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.from);
        preview.SetScale(row.from);
        row.in ? preview.ZoomIn() : preview.ZoomOut();
        EXPECT_EQ(preview.Scale(), row.expected);
    }
}

TEST_F(PreviewTest, WindowRecordsPagesZoomsFitsAndPages)
{
    LandscapeJob job;
    TPreview &preview = job.Preview();
    QSignalSpy closed(&preview, &TPreview::OnClosePreview);
    bool checked = false;
    QTimer::singleShot(0, [&] {
        TfmPreview &form = preview.PreviewForm();
        TPaintPanel &panel = form.PaintPanel();
        EXPECT_TRUE(preview.PreviewVisible());
        EXPECT_EQ(job.headerCalls, 3) << "the pages are recorded when the window opens";
        EXPECT_EQ(preview.MaxPage(), 3);
        EXPECT_EQ(form.SeitenText(), u"Seite 1 / 3");
        EXPECT_EQ(form.Zoom().currentText(), u"Seitenbreite");
        const int fitWidth = preview.Scale();
        // The scale is a whole percentage, and one percent of a page 794 pixels wide is about 8
        // pixels, hence the tolerance.
        EXPECT_NEAR(job.Paper().Width() * fitWidth / 100.0, form.WorkRect().width() - 6, 8);
        EXPECT_GT(inkOf(panel.ResultImage()), 100) << "the page is drawn";
        EXPECT_FALSE(form.actErste().isEnabled());
        EXPECT_TRUE(form.actNaechste().isEnabled());

        form.NaechsteClick();
        EXPECT_EQ(preview.CurrentPage(), 2);
        EXPECT_EQ(form.SeitenText(), u"Seite 2 / 3");
        form.LetzteClick();
        EXPECT_EQ(preview.CurrentPage(), 3);
        EXPECT_FALSE(form.actLetzte().isEnabled());
        press(panel, Qt::Key_Home);
        EXPECT_EQ(preview.CurrentPage(), 1);
        press(panel, Qt::Key_PageDown);
        EXPECT_EQ(preview.CurrentPage(), 2);

        // Zoomed in, the page scrolls; Down at the bottom goes on at the next page's top.
        form.Zoom().setCurrentIndex(0);
        form.ZoomChange(0);
        EXPECT_EQ(preview.Scale(), 200);
        EXPECT_NEAR(
            panel.ResultImage().deviceIndependentSize().height(), job.Paper().Height() * 2 + 2, 1);
        QScrollBar *vertical = form.findChildren<QScrollBar *>().value(0);
        // The order of the found bars is not fixed, so the vertical one is picked by its
        // orientation.
        for (QScrollBar *bar : form.findChildren<QScrollBar *>()) {
            if (bar->orientation() == Qt::Vertical)
                vertical = bar;
        }
        ASSERT_TRUE(vertical->isEnabled());
        press(panel, Qt::Key_Down);
        EXPECT_EQ(vertical->value(), 20);
        // The page moves against the bar: a value of 20 shifts it 20 pixels upwards.
        EXPECT_EQ(panel.PaperOffset().y(), -20);
        vertical->setValue(vertical->maximum());
        press(panel, Qt::Key_Down);
        EXPECT_EQ(preview.CurrentPage(), 3);
        EXPECT_EQ(vertical->value(), 0);
        // Down and the first Up cancel out and lead back to the top of page 3. Only the second Up
        // starts at the top and changes the page.
        press(panel, Qt::Key_Down);
        press(panel, Qt::Key_Up);
        press(panel, Qt::Key_Up);
        EXPECT_EQ(preview.CurrentPage(), 2) << "Up at the top: the previous page, from below";
        EXPECT_EQ(vertical->value(), vertical->maximum());

        // Whole page: it fits the panel, is centred and does not scroll.
        form.ZoomChange(8);
        EXPECT_LE(job.Paper().Height() * preview.Scale() / 100.0, form.WorkRect().height());
        EXPECT_LE(job.Paper().Width() * preview.Scale() / 100.0, form.WorkRect().width());
        EXPECT_FALSE(vertical->isEnabled());
        EXPECT_GE(panel.PaperOffset().x(), 0);
        EXPECT_GE(panel.PaperOffset().y(), 0);
        form.ZoomChange(7);
        EXPECT_NEAR(
            job.Paper().Height() * preview.Scale() / 100.0, form.WorkRect().height() - 6, 8);

        // Printer setup: recorded anew, now landscape.
        EXPECT_TRUE(form.actDruckEinrichten().isEnabled());
        form.EinrichtenClick();
        // Shows that the pages were really recorded again. The exact number is open, because the
        // lower landscape sheet takes fewer lines.
        EXPECT_GT(job.headerCalls, 3);
        EXPECT_GT(job.Paper().Width(), job.Paper().Height());
        const QSizeF image = panel.ResultImage().deviceIndependentSize();
        EXPECT_GT(image.width(), image.height());
        checked = true;
        // Closing the window lets the call to Preview() below return.
        form.SchliessenClick();
    });
    preview.Preview();
    EXPECT_TRUE(checked);
    EXPECT_FALSE(preview.PreviewVisible());
    EXPECT_EQ(closed.count(), 1);
    // After closing, the large page bitmap is given up for one of 10 by 10 pixels.
    EXPECT_EQ(preview.PreviewForm().PaintPanel().ResultImage().size(), QSize(10, 10));
}

// The window opens wide enough that every button of its bar shows; none is folded away behind
// the bar's extension.
TEST_F(PreviewTest, WindowOpensWithEveryButtonShown)
{
    // The job has no content function, so one page with just header and footer is enough to open
    // the window.
    SampleJob job;
    TPreview &preview = job.Preview();
    bool checked = false;
    QTimer::singleShot(0, [&] {
        TfmPreview &form = preview.PreviewForm();
        const QToolBar *bar = form.findChild<QToolBar *>();
        ASSERT_TRUE(bar);
        const QRect screen = form.screen()->availableGeometry();
        EXPECT_GE(screen.width(), bar->sizeHint().width()) << "the bar is wider than the screen";
        EXPECT_LE(form.width(), screen.width());
        EXPECT_LE(form.height(), screen.height());
        int buttons = 0;
        for (QAction *a : bar->actions()) {
            if (!a->isVisible() || a->isSeparator())
                continue;
            // A button folded away is hidden while its action still counts as visible, so the
            // widget itself has to be asked.
            const QWidget *w = bar->widgetForAction(a);
            EXPECT_TRUE(w && w->isVisible()) << a->text().toStdString();
            ++buttons;
        }
        // The lower bound keeps the loop from passing on a bar without buttons.
        EXPECT_GE(buttons, 9); // zoom, four paging buttons and the page, setup, print, close
        checked = true;
        form.SchliessenClick();
    });
    preview.Preview();
    EXPECT_TRUE(checked);
}
