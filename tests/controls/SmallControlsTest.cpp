/*
 * Tests five small controls, partly through static functions that compute a result without a
 * widget and partly by driving shown widgets with simulated keys. The table tests run rows of
 * input and expected output in a loop and use SCOPED_TRACE to name the failing row. The keyboard
 * tests wait for an active window first, because focus and key handling depend on it. Their steps
 * build on one another, so a changed order changes the expected values.
 */
#include "support/QtPrinters.h"

#include <controls/AdvBitBtn.h>
#include <controls/CheatMaskImage.h>
#include <controls/FloatEdit.h>
#include <controls/HVDateEdit.h>
#include <controls/ImageList.h>
#include <controls/StatusBarEx.h>

#include <QCalendarWidget>
#include <QDate>
#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

// Space is given out from the right, and the first panel gets what is left, down to 0. With 593
// pixels and "110;160" that is 593 - 160 - 110 = 323. With 200 pixels the last panel takes 160,
// the middle one the remaining 40 and the first 0.
TEST(StatusBarEx, LastPanelsKeepTheirWidthsAndTheFirstTakesTheRest)
{
    struct Row
    {
        const char *name;
        int barWidth;
        QString panelWidth;
        int panels;
        QList<int> widths;
    };
    const Row rows[] = {
        {"main window, wide", 593, "110;160", 3, {323, 110, 160}},
        {"main window, narrow", 200, "110;160", 3, {0, 40, 160}},
        {"narrower than the last panel", 100, "110;160", 3, {0, 0, 100}},
        {"no number gives 20", 300, "breit", 2, {280, 20}},
        {"missing widths are 20", 300, "50", 4, {210, 50, 20, 20}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        // A list with too few widths is filled up with 20: "50" for four panels gives 50, 20, 20
        // and leaves 300 - 90 = 210 for the first.
        const QList<int> widths = TStatusBarEx::parseWidths(r.panelWidth, r.panels);
        EXPECT_EQ(TStatusBarEx::layoutWidths(r.barWidth, widths, r.panels), r.widths);
    }

    TStatusBarEx bar(nullptr, 3);
    bar.setPanelWidth(QStringLiteral("110;160"));
    bar.resize(593, 24);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    EXPECT_EQ(bar.panelWidths(), (QList<int>{323, 110, 160}));
    EXPECT_EQ(bar.panel(2)->width(), 160);
    bar.setPanelText(1, QStringLiteral("Admin"));
    EXPECT_EQ(bar.panelText(1), u"Admin");
}

namespace {

// Draws one square per colour side by side, so four colours at size 16 give a pixmap of 64 x 16.
// The magenta pixel sits in the bottom left corner, away from (8, 8), where the tests sample the
// first image.
QPixmap strip(const QList<QColor> &colours, int size)
{
    QPixmap pm(size * int(colours.size()), size);
    QPainter p(&pm);
    for (int i = 0; i < colours.size(); ++i)
        p.fillRect(i * size, 0, size, size, colours[i]);
    p.fillRect(0, size - 1, 1, 1, Qt::magenta); // the transparent colour
    return pm;
}

} // namespace

TEST(AdvBitBtn, ImagesOfTheStripByState)
{
    TAdvBitBtn button(QStringLiteral("OK"));
    EXPECT_TRUE(button.stateImage(TAdvBitBtn::State::Up).isNull()); // caption only

    button.setGlyph(strip({Qt::green, Qt::gray}, 16));
    EXPECT_EQ(button.numImages(), 2);
    const auto colourOf
        = [&](TAdvBitBtn::State s) { return button.stateImage(s).toImage().pixelColor(8, 8); };
    EXPECT_EQ(colourOf(TAdvBitBtn::State::Up), QColor(Qt::green));
    EXPECT_EQ(colourOf(TAdvBitBtn::State::Disabled), QColor(Qt::gray));
    // Two images leave none for Down, so it falls back to the Up image.
    EXPECT_EQ(colourOf(TAdvBitBtn::State::Down), QColor(Qt::green));

    // Four images are taken in the order Up, Disabled, Down, Exclusive.
    button.setGlyph(strip({Qt::green, Qt::gray, Qt::blue, Qt::red}, 16));
    EXPECT_EQ(colourOf(TAdvBitBtn::State::Down), QColor(Qt::blue));
    EXPECT_EQ(colourOf(TAdvBitBtn::State::Exclusive), QColor(Qt::red));

    button.setGlyph(strip({Qt::green, Qt::gray, Qt::blue, Qt::red, Qt::yellow}, 16));
    EXPECT_EQ(button.numImages(), 1); // five would be too many: one wide image
    EXPECT_EQ(button.stateImage(TAdvBitBtn::State::Up).width(), 80);

    button.setGlyph(strip({Qt::green}, 16));
    const QImage disabled = button.stateImage(TAdvBitBtn::State::Disabled).toImage();
    EXPECT_NE(disabled.pixelColor(8, 8), QColor(Qt::green)); // made by the style
}

// A margin of -1 centres the block: 16 + 4 + 40 = 60 wide, so the image starts at (100 - 60) / 2 =
// 20 and the caption at 20 + 16 + 4 = 40. With spacing -1 as well, the free 44 pixels make three
// gaps of 14, which puts the caption at 14 + 16 + 14 = 44. With the image on the right, the margin
// counts from the right edge: 100 - 5 - 16 = 79.
TEST(AdvBitBtn, PlacesImageAndCaption)
{
    using L = TAdvBitBtn::Layout;
    struct Row
    {
        const char *name;
        L layout;
        int margin, spacing;
        QPoint glyph, text;
    };
    // Client 100 x 30, image 16 x 16, caption 40 x 14.
    const Row rows[] = {
        {"centred block, image left", L::Left, -1, 4, {20, 7}, {40, 8}},
        {"margin 5, image left", L::Left, 5, 4, {5, 7}, {25, 8}},
        {"image right", L::Right, 5, 4, {79, 7}, {35, 8}},
        {"even spread", L::Left, -1, -1, {14, 7}, {44, 8}},
        {"image on top", L::Top, -1, 0, {42, 0}, {30, 16}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        const auto p = TAdvBitBtn::place(
            QRect(0, 0, 100, 30), QSize(16, 16), QSize(40, 14), r.layout, r.margin, r.spacing);
        EXPECT_EQ(p.glyph, r.glyph);
        EXPECT_EQ(p.text, r.text);
    }
}

TEST(AdvBitBtn, BarSplitsTheCaptionIntoLines)
{
    TAdvBitBtn one(QStringLiteral("Speichern und schließen"));
    TAdvBitBtn two(QStringLiteral("Speichern|und schließen"));
    // Two lines make the button taller, and its width then follows the longer line instead of the
    // whole caption.
    EXPECT_GT(two.sizeHint().height(), one.sizeHint().height());
    EXPECT_LT(two.sizeHint().width(), one.sizeHint().width());
}

TEST(CheatMaskImage, ReplacesTheMaskColour)
{
    QImage picture(4, 1, QImage::Format_RGB32);
    picture.setPixelColor(0, 0, QColor(192, 192, 192));
    picture.setPixelColor(1, 0, Qt::black);
    picture.setPixelColor(2, 0, QColor(192, 192, 192));
    // One step of red away from the mask colour: the match is exact, with no tolerance.
    picture.setPixelColor(3, 0, QColor(193, 192, 192));
    TCheatMaskImage image;
    image.setNewColor(QColor(240, 240, 240));
    image.setPicture(picture);
    const QImage shown = image.shownPicture();
    EXPECT_EQ(shown.pixelColor(0, 0), QColor(240, 240, 240));
    EXPECT_EQ(shown.pixelColor(1, 0), QColor(Qt::black));
    EXPECT_EQ(shown.pixelColor(2, 0), QColor(240, 240, 240));
    EXPECT_EQ(shown.pixelColor(3, 0), QColor(193, 192, 192));
    image.setAutoSize(true);
    EXPECT_EQ(image.size(), QSize(4, 1));
}

TEST(FloatEdit, TypingLeavingAndEscape)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *edit = new TFloatEdit;
    // The second field is there so that the first can lose the focus. The window owns both through
    // its layout.
    auto *other = new TFloatEdit;
    layout->addWidget(edit);
    layout->addWidget(other);
    edit->setMax(100);
    edit->setDigits(2);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(edit->text(), u"0,00");

    edit->setFocus();
    edit->clear();
    // A comma in an empty field becomes 0,0 with the last 0 selected, so the next digit replaces
    // it: 5 gives 0,5 and another 5 gives 0,55.
    QTest::keyClicks(edit, QStringLiteral(","));
    EXPECT_EQ(edit->text(), u"0,0");
    EXPECT_EQ(edit->selectedText(), u"0");
    QTest::keyClicks(edit, QStringLiteral("555"));
    EXPECT_EQ(edit->text(), u"0,55"); // the third decimal was refused
    other->setFocus();
    EXPECT_DOUBLE_EQ(edit->value(), 0.55);

    edit->setFocus();
    edit->selectAll();
    // 150 is above the maximum of 100, so leaving the field brings back the last valid value and
    // the focus. Events are processed before the checks to let a queued focus change happen.
    QTest::keyClicks(edit, QStringLiteral("150"));
    other->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(edit->text(), u"0,55");
    EXPECT_TRUE(edit->hasFocus());

    QTest::keyClicks(edit, QStringLiteral("7"));
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(edit->text(), u"0,55");

    edit->setMin(-10);
    // A value set by code is limited rather than refused: -20 becomes the minimum, -10.
    edit->setValue(-20);
    EXPECT_EQ(edit->text(), u"-10,00");
    edit->setDigits(25);
    EXPECT_EQ(edit->digits(), 18);
}

TEST(HVDateEdit, KeysCalendarAndCompletion)
{
    THVDateEdit edit;
    edit.show();
    edit.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&edit));
    // Counts the reported changes. Clearing the field and typing digits must not raise it; Return
    // then adds exactly one.
    int settled = 0;
    QObject::connect(&edit, &THVDateEdit::dateChanged, &edit, [&] { ++settled; });

    // F12 enters the program's date, which the test environment fixes.
    QTest::keyClick(&edit, Qt::Key_F12);
    EXPECT_EQ(edit.text(), u"15.03.2024");
    QTest::keyClick(&edit, Qt::Key_Up);
    EXPECT_EQ(edit.date(), QDate(2024, 3, 16));
    QTest::keyClick(&edit, Qt::Key_Down, Qt::ShiftModifier); // not a shortcut with Shift
    EXPECT_EQ(edit.date(), QDate(2024, 3, 16));
    EXPECT_EQ(settled, 2);

    edit.clear();
    // Six digits are read as day, month and two-digit year: 01, 02 and 13 become 01.02.2013.
    QTest::keyClicks(&edit, QStringLiteral("010213"));
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(edit.text(), u"01.02.2013");
    EXPECT_EQ(settled, 3);

    edit.showCalendar();
    auto *calendar = edit.findChild<QCalendarWidget *>();
    ASSERT_NE(calendar, nullptr);
    EXPECT_TRUE(calendar->isVisible());
    EXPECT_EQ(calendar->selectedDate(), QDate(2013, 2, 1));
    // Emitting the signal replaces a mouse click, so the test need not find the cell of that day.
    Q_EMIT calendar->clicked(QDate(2024, 5, 1));
    EXPECT_FALSE(calendar->isVisible());
    EXPECT_EQ(edit.text(), u"01.05.2024");
    EXPECT_EQ(settled, 4);

    edit.clear();
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_FALSE(edit.date().has_value()); // an empty date
}
