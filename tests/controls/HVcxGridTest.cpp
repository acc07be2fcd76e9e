/*
 * Tests the grid over a small in-memory model: formatting, footer sums, opening rows, painting,
 * sorting, check boxes, automatic widths and stored layouts. Most tests build a MilkingModel, let
 * makeGrid put a grid on it, act through simulated input or the header, and then read the result
 * from the grid, the source model or a screenshot. Painting is judged by counting dark pixels or
 * sampling a colour, so those tests first wait until the window is exposed. The layout tests share
 * a fixture with a temporary settings file, through which one grid's saved columns reach the next
 * grid.
 */
#include "support/QtPrinters.h"
#include "support/SpaltenBreiten.h"
#include <controls/HVcxGrid.h>

#include <controls/ImageList.h>
#include <controls/IniFile.h>

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Pixels in the rectangle that are clearly darker than a light background: drawn text.
int darkPixels(const QImage &image, const QRect &rect)
{
    int n = 0;
    // Clipping keeps pixel() inside the image; a rectangle wholly outside it becomes empty and
    // gives 0.
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            if (qGray(image.pixel(x, y)) < 100)
                ++n;
        }
    }
    return n;
}

// A small milking list: KNR, Name, MENGE1, MENGE2, ART1 ('E' = bucket milking), FLAG.
struct MilkingModel
{
    // Has more columns than makeGrid shows. Grid columns find their data by name, so a FLAG column
    // added fifth still reads column 5 here, not column 4.
    QStandardItemModel model{0, 6};

    MilkingModel()
    {
        model.setHorizontalHeaderLabels(
            {QStringLiteral("KNR"), QStringLiteral("NAME"), QStringLiteral("MENGE1"),
                QStringLiteral("MENGE2"), QStringLiteral("ART1"), QStringLiteral("FLAG")});
        // The KNR values 12, 3 and 7 are out of order, and the third row lacks MENGE1 and FLAG, so
        // sorting, sums and check boxes also meet empty values.
        add(12, QStringLiteral("Berta"), 10.5, 9.25, QStringLiteral("N"), QStringLiteral("T"));
        add(3, QStringLiteral("Anna"), 12.0, 11.0, QStringLiteral("E"), QStringLiteral("F"));
        add(7, QStringLiteral("Clara"), QVariant(), 8.5, QStringLiteral("N"), QVariant());
    }

    void add(int knr, const QString &name, const QVariant &m1, const QVariant &m2,
        const QString &art, const QVariant &flag)
    {
        QList<QStandardItem *> items;
        for (const QVariant &v : {QVariant(knr), QVariant(name), m1, m2, QVariant(art), flag}) {
            auto *item = new QStandardItem;
            // Storing the variant itself, rather than its text, keeps numbers as numbers; as text,
            // 12 would sort before 3.
            item->setData(v, Qt::DisplayRole);
            items << item;
        }
        // The model takes ownership of the items, so nothing here deletes them.
        model.appendRow(items);
    }
};

// The grid works on the caller's model without owning it, so the model has to outlive the grid;
// the tests declare it first.
std::unique_ptr<THVDBcxGrid> makeGrid(QAbstractItemModel &model)
{
    auto grid = std::make_unique<THVDBcxGrid>();
    grid->setSourceModel(&model);
    // Runs after setSourceModel, so the grid ends up with just the columns added below, at indexes
    // 0 to 3.
    grid->clearColumns();
    grid->addColumn({.name = "KNR", .caption = "KNR", .width = 50, .alignment = Qt::AlignRight});
    grid->addColumn({.name = "NAME", .caption = "Name", .width = 100});
    grid->addColumn({.name = "MENGE1",
        .caption = "Menge\nMorgen",
        .width = 70,
        .alignment = Qt::AlignRight,
        .displayFormat = "0.00",
        .footer = GridColumn::Footer::Sum});
    grid->addColumn({.name = "MENGE2",
        .caption = "Menge\nAbend",
        .width = 70,
        .alignment = Qt::AlignRight,
        .displayFormat = "0.00",
        .footer = GridColumn::Footer::Sum});
    grid->resize(500, 260);
    return grid;
}

// A point to click in a column's header, in coordinates of the header's viewport: halfway across
// the section and 6 pixels above the lower edge.
QPoint headerPoint(const THVDBcxGrid &grid, int column)
{
    const QHeaderView *h = grid.horizontalHeader();
    return QPoint(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() - 6);
}

} // namespace

TEST(HVcxGrid, ShowsRowsWithFormattedCellsAndFooterSums)
{
    MilkingModel m;
    auto grid = makeGrid(m.model);
    // Column 1 has no footer kind, so this text must not appear; the check on footerText(1) below
    // relies on it.
    grid->setFooterText(1, QStringLiteral("Summe"));
    EXPECT_EQ(grid->rowCount(), 3);
    EXPECT_EQ(grid->cellText(0, 2), u"10,50");
    // A missing amount is shown as empty text, not as 0,00.
    EXPECT_EQ(grid->cellText(2, 2), u"");
    // 10.5 + 12.0, with the empty third amount left out; the next sum is 9.25 + 11.0 + 8.5.
    EXPECT_EQ(grid->footerText(2), u"22,50");
    EXPECT_EQ(grid->footerText(3), u"28,75");
    EXPECT_EQ(grid->footerText(1), u""); // no footer declared for the column

    // The footer row lies below the rows and shows the sums.
    grid->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    const QRect rows = grid->viewport()->geometry();
    // In grid coordinates: from the first pixel below the viewport down to the last but one of the
    // grid, which leaves out the frame line at the bottom.
    const QRect footer(
        rows.left(), rows.bottom() + 1, rows.width(), grid->height() - rows.bottom() - 2);
    EXPECT_GT(footer.height(), grid->fontMetrics().height());
    EXPECT_GT(darkPixels(grid->grab().toImage(), footer), 20);

    // Nothing tells the grid to recompute: the sum must follow the model's own change signals.
    // Filling the empty amount gives 22.5 + 1.0, and the row added next brings another 0.25.
    m.model.setData(m.model.index(2, 2), 1.0);
    EXPECT_EQ(grid->footerText(2), u"23,50");
    m.add(1, QStringLiteral("Dora"), 0.25, QVariant(), QStringLiteral("N"), QVariant());
    EXPECT_EQ(grid->footerText(2), u"23,75");
}

TEST(HVcxGrid, EnterAndDoubleClickOpenTheRowOnce)
{
    MilkingModel m;
    auto grid = makeGrid(m.model);
    grid->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    QSignalSpy opened(grid.get(), &THVDBcxGrid::rowOpened);

    grid->setCurrentSourceRow(1);
    QTest::keyClick(grid.get(), Qt::Key_Return);
    // ASSERT, because at(0) on an empty spy would abort the whole test program.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.at(0).at(0).toInt(), 1);

    // Key_Return is the main key and Key_Enter the one on the keypad; both have to open the row.
    QTest::keyClick(grid.get(), Qt::Key_Enter);
    EXPECT_EQ(opened.size(), 2);

    const QRect cell = grid->visualRect(grid->model()->index(2, 1));
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    // A simulated double click consists of several mouse events; exactly one more signal shows
    // that the row is opened once for all of them.
    ASSERT_EQ(opened.size(), 3);
    EXPECT_EQ(opened.at(2).at(0).toInt(), 2);

    // With the option off, Return must leave the count at 3.
    grid->setEnterToDblClick(false);
    QTest::keyClick(grid.get(), Qt::Key_Return);
    EXPECT_EQ(opened.size(), 3);
}

TEST(HVcxGrid, BandedHeaderAndTwoLineRowsAreDrawn)
{
    MilkingModel m;
    auto grid = makeGrid(m.model);
    const auto setBands = [&](const QString &tier, const QString &melken) {
        // A column refers to a band by its index in this list, so Tier is band 0 and the second
        // caption band 1.
        grid->setBands({{tier, true}, {melken, true}});
    };
    setBands(QStringLiteral("Tier"), QStringLiteral("Morgen und Abend"));
    grid->clearColumns();
    grid->addColumn({.name = "KNR", .caption = "KNR", .width = 50, .band = 0});
    // The model has no column of this name: the text comes from the value function, which joins
    // NAME and KNR with a line break. It holds a reference to m, so m must outlive the grid.
    grid->addColumn({.name = "STAPEL",
        .caption = "Name\nKNR",
        .width = 90,
        .band = 0,
        .lines = 2,
        .value = [&m](int row) {
            return QVariant(m.model.index(row, 1).data().toString() + u'\n'
                + m.model.index(row, 0).data().toString());
        }});
    grid->addColumn({.name = "MENGE1", .caption = "Menge", .width = 70, .band = 1});
    grid->addColumn({.name = "MENGE2", .caption = "Menge", .width = 70, .band = 1});
    grid->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));

    auto *header = grid->horizontalHeader();
    const int lineHeight = grid->fontMetrics().lineSpacing();
    // With lines = 2 in a single column, the whole row has to be tall enough for two lines.
    EXPECT_GE(grid->rowHeight(0), 2 * lineHeight);

    // The band captions sit in a row of their own above the column captions.
    const QRect tierBand(header->sectionViewportPosition(0) + header->x(), header->y(),
        header->sectionSize(0) + header->sectionSize(1), 0);
    QImage shot = grid->grab().toImage();
    // "Name\nKNR" makes the column captions two lines high; what is left of the header's height is
    // taken as the band row.
    const int captionRowHeight = header->height() - 2 * lineHeight;
    ASSERT_GT(captionRowHeight, 0);
    // Moved in by 2 pixels on each side, so that the lines around the band are not counted as
    // text.
    const QRect bandArea(
        tierBand.x() + 2, header->y() + 2, tierBand.width() - 4, captionRowHeight - 4);
    const int withCaption = darkPixels(shot, bandArea);
    EXPECT_GT(withCaption, 15);

    // Both lines of a two-line cell are drawn: text in the row's lower half too.
    const QRect cell = grid->visualRect(grid->model()->index(0, 1));
    // visualRect gives viewport coordinates, while the screenshot covers the whole grid, hence the
    // shift by the viewport's position.
    const QRect lower
        = cell.adjusted(0, cell.height() / 2, 0, 0).translated(grid->viewport()->pos());
    EXPECT_GT(darkPixels(shot, lower), 10);

    // The counter-check: with blank captions the same area must hold no dark pixel at all, so
    // those counted before were the caption and not lines or background.
    setBands(QString(), QString());
    shot = grid->grab().toImage();
    EXPECT_EQ(darkPixels(shot, bandArea), 0);
}

TEST(HVcxGrid, EmptyTextIsDrawnCentredOnlyWhenNotBlank)
{
    QStandardItemModel empty(0, 2);
    empty.setHorizontalHeaderLabels({QStringLiteral("A"), QStringLiteral("B")});
    THVDBcxGrid grid;
    grid.setSourceModel(&empty);
    grid.resize(400, 200);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    // Worked out anew for each screenshot: 160 by 20 pixels around the middle of the viewport, in
    // grid coordinates.
    const auto centre = [&] {
        const QRect v = grid.viewport()->geometry();
        return QRect(v.center() - QPoint(80, 10), QSize(160, 20));
    };
    struct Row
    {
        const char *name;
        QString text;
        bool drawn;
    };
    const Row rows[] = {
        {"text", QStringLiteral("Keine Tiere gefunden"), true},
        {"blanks only", QStringLiteral("   "), false},
        {"empty", QString(), false},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        grid.setEmptyText(r.text);
        // One comparison covers both cases: the text must give more than 20 dark pixels, and blank
        // or empty text must not.
        EXPECT_EQ(darkPixels(grid.grab().toImage(), centre()) > 20, r.drawn);
    }
}

TEST(HVcxGrid, CellStylerAndImageColumnsPaintTheCell)
{
    MilkingModel m;
    auto grid = makeGrid(m.model);
    // The list gets a single image, so index 0 is the only valid one. The value function gives 0
    // for the first row and 5 for the others, which must paint no image.
    ImageList images(QSize(8, 8));
    QPixmap red(8, 8);
    red.fill(Qt::red);
    images.add(red);
    grid->addColumn({.name = "BILD",
        .caption = "",
        .width = 30,
        .resizable = false,
        .kind = GridColumn::Kind::Image,
        .images = &images,
        .value = [](int row) { return QVariant(row == 0 ? 0 : 5); }});
    // Asked for a style per cell; wherever the function changes nothing, the cell keeps its usual
    // look.
    grid->setCellStyler([](int row, int column, GridCellStyle &s) {
        if (row == 1 && column == 1) {
            s.italic = true;
            s.background = QColor(255, 160, 160);
        }
    });
    grid->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    // Without this, the highlight of a selected or current cell could cover the background colours
    // sampled below.
    grid->clearSelection();
    grid->setCurrentIndex({});
    const QImage shot = grid->grab().toImage();
    const QPoint offset = grid->viewport()->pos();

    const QRect styled = grid->visualRect(grid->model()->index(1, 1)).translated(offset);
    // Sampled near the top right corner, away from the left-aligned name, so the pixel shows pure
    // background.
    EXPECT_EQ(shot.pixelColor(styled.right() - 3, styled.top() + 2), QColor(255, 160, 160));
    const QRect plain = grid->visualRect(grid->model()->index(2, 1)).translated(offset);
    EXPECT_NE(shot.pixelColor(plain.right() - 3, plain.top() + 2), QColor(255, 160, 160));

    const QRect withImage = grid->visualRect(grid->model()->index(0, 4)).translated(offset);
    // The image is only 8 pixels wide in a column of 30, so red at the cell's centre also shows
    // that it is drawn centred.
    EXPECT_EQ(shot.pixelColor(withImage.center()), QColor(Qt::red));
    const QRect outside = grid->visualRect(grid->model()->index(1, 4)).translated(offset);
    EXPECT_NE(shot.pixelColor(outside.center()), QColor(Qt::red));
}

TEST(HVcxGrid, SortsByClickOnSortableHeadersOnly)
{
    MilkingModel m;
    auto grid = makeGrid(m.model);
    grid->addColumn({.name = "ART1", .caption = "Art", .width = 40, .sortable = false});
    grid->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    auto *header = grid->horizontalHeader()->viewport();
    // Reads the names through the grid's model, in the order shown; the source model keeps its own
    // order.
    const auto names = [&] {
        QStringList out;
        for (int r = 0; r < grid->rowCount(); ++r)
            out << grid->model()->index(r, 1).data(Qt::DisplayRole).toString();
        return out.join(u',');
    };
    QTest::mouseClick(header, Qt::LeftButton, {}, headerPoint(*grid, 0));
    EXPECT_EQ(names(), u"Anna,Clara,Berta"); // KNR 3, 7, 12 as numbers
    // A second click on the same header turns the order round, while the click on another column
    // below starts ascending again.
    QTest::mouseClick(header, Qt::LeftButton, {}, headerPoint(*grid, 0));
    EXPECT_EQ(names(), u"Berta,Clara,Anna");
    QTest::mouseClick(header, Qt::LeftButton, {}, headerPoint(*grid, 2));
    EXPECT_EQ(names(), u"Clara,Berta,Anna"); // the empty amount first
    QTest::mouseClick(header, Qt::LeftButton, {}, headerPoint(*grid, 4));
    EXPECT_EQ(names(), u"Clara,Berta,Anna"); // not sortable: order stays
    // The click on the unsortable column must not move the indicator either, or the header would
    // point at a column the rows are not sorted by.
    EXPECT_EQ(grid->horizontalHeader()->sortIndicatorSection(), 2);
}

TEST(HVcxGrid, CheckBoxColumnTogglesAndSpalteAlleSetzenInverts)
{
    MilkingModel m;
    auto grid = makeGrid(m.model);
    // The returned index is the column's place in the grid, here 4, whereas the model holds FLAG
    // in column 5.
    const int flag = grid->addColumn({.name = "FLAG",
        .caption = "Erl.",
        .width = 40,
        .kind = GridColumn::Kind::CheckBox,
        .checkedValue = "T",
        .uncheckedValue = "F",
        .readOnly = false});
    grid->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    // Reads the source model rather than the grid, so a tick that was only painted and not written
    // back would fail.
    const auto flags = [&] {
        QStringList out;
        for (int r = 0; r < 3; ++r)
            out << m.model.index(r, 5).data().toString();
        return out.join(u',');
    };
    SpalteAlleSetzen(*grid, flag);
    EXPECT_EQ(flags(), u"F,T,F"); // the empty value becomes unticked
    // The second pass does not restore the start: the empty value became F in the first pass and
    // now becomes T.
    SpalteAlleSetzen(*grid, flag);
    EXPECT_EQ(flags(), u"T,F,T");

    // Row 1 holds F at this point, so a single click makes all three T.
    const QRect cell = grid->visualRect(grid->model()->index(1, flag));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(flags(), u"T,T,T");
}

TEST(HVcxGrid, AutomaticWidthFillsTheGridAndKeepsFixedColumns)
{
    MilkingModel m;
    auto grid = makeGrid(m.model);
    grid->addColumn({.name = "ART1", .caption = "Art", .width = 30, .resizable = false});
    grid->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    const auto *h = grid->horizontalHeader();
    const auto total = [&] {
        int sum = 0;
        for (int i = 0; i < grid->gridColumnCount(); ++i)
            sum += h->sectionSize(i);
        return sum;
    };
    // The columns have to fill the viewport to the pixel, with the width lost or gained by
    // rounding included.
    EXPECT_EQ(total(), grid->viewport()->width());
    EXPECT_EQ(h->sectionSize(4), 30);
    // The designed widths are 100 and 50, and spare room is shared out in that ratio; the
    // tolerance allows for whole pixels.
    EXPECT_NEAR(double(h->sectionSize(1)) / h->sectionSize(0), 2.0, 0.1);

    grid->resize(800, 260);
    QCoreApplication::processEvents();
    EXPECT_EQ(total(), grid->viewport()->width());
    EXPECT_EQ(h->sectionSize(4), 30);

    // Narrower than the columns' own widths: none is squeezed below it (a date or an ear tag
    // would be cut); the grid scrolls instead.
    grid->resize(150, 260);
    QCoreApplication::processEvents();
    EXPECT_EQ(h->sectionSize(0), 50);
    EXPECT_EQ(h->sectionSize(1), 100);
    EXPECT_EQ(h->sectionSize(4), 30);
    EXPECT_GT(total(), grid->viewport()->width());
    EXPECT_NE(grid->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // Growing again has to leave the scrolling state and fill the grid as before.
    grid->resize(800, 260);
    QCoreApplication::processEvents();
    EXPECT_EQ(total(), grid->viewport()->width());
}

// Near the width where the columns just fit, the horizontal scroll bar decides whether the
// rows fit in height and so whether the vertical one takes width: at every width and height
// around there the automatic widths come to rest (fill the grid, or keep their widths and
// scroll) instead of switching back and forth.
TEST(HVcxGrid, AutomaticWidthComesToRestAtEveryWidthAroundTheFittingWidth)
{
    MilkingModel m;
    for (int i = 0; i < 9; ++i)
        m.add(20 + i, QStringLiteral("Kuh %1").arg(i), 10.0 + i, 9.0, QStringLiteral("N"), {});
    // Built by hand rather than by makeGrid, whose columns would bring a footer row along; that
    // case has its own test below.
    auto grid = std::make_unique<THVDBcxGrid>();
    grid->setSourceModel(&m.model);
    grid->clearColumns();
    grid->addColumn({.name = "KNR", .caption = "KNR", .width = 50});
    grid->addColumn({.name = "NAME", .caption = "Name", .width = 100});
    grid->addColumn({.name = "MENGE1", .caption = "Menge\nMorgen", .width = 70});
    grid->addColumn({.name = "ART1", .caption = "Art", .width = 30, .resizable = false});
    grid->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    // The lowest height at which all rows fit without a vertical scroll bar; a horizontal one
    // takes its height, so just above it the rows fit or not by the horizontal bar.
    int alleZeilen = 100;
    // At a width of 1000 the columns, 250 in all, need no horizontal bar, so only the height
    // decides here. The limit of 1000 ends the search if the vertical bar never goes away.
    while (alleZeilen < 1000) {
        grid->resize(1000, alleZeilen);
        QCoreApplication::processEvents();
        if (!grid->verticalScrollBar()->isVisible())
            break;
        ++alleZeilen;
    }
    const int passt = spaltenbreiten::passtAb(*grid, *grid, 200, 800, 1000);
    const int leiste = grid->horizontalScrollBar()->sizeHint().height();
    // Covers the heights between "rows fit without a horizontal bar" and "rows fit even with one",
    // plus 4 pixels on either side. In this span, showing one bar can call for the other.
    for (int hoehe = alleZeilen - 4; hoehe <= alleZeilen + leiste + 4; ++hoehe) {
        SCOPED_TRACE(hoehe);
        // An empty string means that no width gave trouble; otherwise the test stops at the first
        // bad height, which the trace names.
        ASSERT_EQ(spaltenbreiten::sweep(*grid, *grid, passt - 40, passt + 40, hoehe), QString());
    }
}

// The same with a footer row: at a height where the rows just fit with the footer's row taken
// off, the footer's bottom viewport margin, which every QTableView pass resets, must not flip
// the vertical scroll bar and so lay the grid out again and again.
TEST(HVcxGrid, WithAFooterTheLayoutComesToRestAtEveryHeight)
{
    MilkingModel m;
    for (int i = 0; i < 9; ++i)
        m.add(20 + i, QStringLiteral("Kuh %1").arg(i), 10.0 + i, 9.0, QStringLiteral("N"), {});
    auto grid = makeGrid(m.model); // footer sums under both amounts
    grid->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    const int passt = spaltenbreiten::passtAb(*grid, *grid, 200, 800, 1000);
    // Steps pixel by pixel, because the critical height, where 12 rows just fit above the footer,
    // depends on the font and style.
    for (int hoehe = 150; hoehe <= 400; ++hoehe) {
        SCOPED_TRACE(hoehe);
        ASSERT_EQ(spaltenbreiten::sweep(*grid, *grid, passt - 20, passt + 40, hoehe), QString());
        // At rest every row can be reached, and the bar shows only when it is needed.
        EXPECT_EQ(grid->verticalScrollBar()->isVisible(),
            grid->verticalHeader()->length() > grid->viewport()->height());
        // The bar counts in pixels: rows 360 high in a viewport of 300 need a maximum of 60. A
        // smaller one would leave the end of the last row out of reach, and a larger one would
        // scroll past it.
        EXPECT_EQ(grid->verticalScrollBar()->maximum(),
            std::max(0, grid->verticalHeader()->length() - grid->viewport()->height()));
    }
}

// Without the footer the vertical bar is left to the rows again: a grid whose columns lose their
// footer shows the bar when the rows outgrow it.
TEST(HVcxGrid, WithoutTheFooterTheVerticalBarFollowsTheRowsAgain)
{
    MilkingModel m;
    for (int i = 0; i < 3; ++i)
        m.add(20 + i, QStringLiteral("Kuh %1").arg(i), 10.0 + i, 9.0, QStringLiteral("N"), {});
    auto grid = makeGrid(m.model);
    grid->resize(600, 400);
    grid->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    // Six rows fit easily into a height of 400.
    EXPECT_FALSE(grid->verticalScrollBar()->isVisible());
    // Removes the two amount columns and with them the last footer sums; the new column has none.
    grid->clearColumns();
    grid->addColumn({.name = "KNR", .caption = "KNR", .width = 50});
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    for (int i = 0; i < 40; ++i)
        m.add(30 + i, QStringLiteral("Kuh %1").arg(i), 1.0, 1.0, QStringLiteral("N"), {});
    // Waits with the event loop running, since the layout after the 40 new rows may come later; on
    // failure the height of the rows and of the viewport are printed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return grid->verticalScrollBar()->isVisible(); }, 2000))
        << grid->verticalHeader()->length() << " " << grid->viewport()->height();
}

// Fixture for stored layouts. gtest builds a new one per test, and the temporary directory goes
// away with it, so each test starts without a settings file. The grids are locals of the tests and
// so are gone before the model and ini they use.
class HVcxGridLayout : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    MilkingModel m;
    IniFile ini;

    void SetUp() override { ini.setFileName(dir.filePath(QStringLiteral("Bovaro.ini"))); }

    // Automatic width is off so that the sizes set and expected are exact. The store is only named
    // here; the tests call restoreLayout themselves, because that call also records the designed
    // layout.
    std::unique_ptr<THVDBcxGrid> grid()
    {
        auto g = makeGrid(m.model);
        g->setColumnAutoWidth(false);
        g->setLayoutStore(ini, QStringLiteral("TfrmMelken"), QStringLiteral("Liste"));
        return g;
    }
    // The layout as one line: columns in the order shown with their width, or a dash if hidden,
    // then the sort column (-1 for none) with "ab" for descending and "auf" for ascending.
    static QString state(const THVDBcxGrid &g)
    {
        const QHeaderView *h = g.horizontalHeader();
        QStringList out;
        for (int v = 0; v < h->count(); ++v) {
            const int l = h->logicalIndex(v);
            out << g.gridColumn(l).name + u':'
                    + (h->isSectionHidden(l) ? QStringLiteral("-")
                                             : QString::number(h->sectionSize(l)));
        }
        return out.join(u' ') + u" sort:" + QString::number(h->sortIndicatorSection())
            + (h->sortIndicatorOrder() == Qt::DescendingOrder ? u"ab" : u"auf");
    }
};

TEST_F(HVcxGridLayout, SavedLayoutIsRestoredByANewGridOfTheSameView)
{
    auto first = grid();
    // Also needed for a later reset, since this call records the design.
    first->restoreLayout(); // nothing stored yet: the designed layout stays
    EXPECT_EQ(state(*first), u"KNR:50 NAME:100 MENGE1:70 MENGE2:70 sort:-1auf");
    auto *h = first->horizontalHeader();
    h->resizeSection(1, 140);
    h->moveSection(h->visualIndex(3), 0);
    h->setSectionHidden(0, true);
    h->setSortIndicator(2, Qt::DescendingOrder);
    first->saveLayout();
    const QString saved = state(*first);
    EXPECT_EQ(saved, u"MENGE2:70 KNR:- NAME:140 MENGE1:70 sort:2ab");

    // Other sections of the settings file stay.
    IniFile reread(ini.fileName());
    EXPECT_TRUE(reread.hasSection(QStringLiteral("TfrmMelkenListe")));
    reread.setValue(QStringLiteral("Allgemein"), QStringLiteral("Farbe"), QStringLiteral("1"));
    reread.save();
    // Each IniFile holds its own copy in memory, so ini has to be read again to learn what reread
    // has just saved.
    ini.load(ini.fileName());

    auto second = grid();
    second->restoreLayout();
    EXPECT_EQ(state(*second), saved);
    // Moving header sections does not renumber the model's columns, so index 1 is still NAME. Anna
    // has the highest MENGE1, 12.0.
    EXPECT_EQ(second->model()->index(0, 1).data().toString(), u"Anna"); // sorted by MENGE1 desc

    // Another view of the same window keeps its own layout.
    auto other = grid();
    // Replaces the store set by grid() before anything is restored, so only the name of the view
    // differs.
    other->setLayoutStore(ini, QStringLiteral("TfrmMelken"), QStringLiteral("Andere"));
    other->restoreLayout();
    EXPECT_EQ(state(*other), u"KNR:50 NAME:100 MENGE1:70 MENGE2:70 sort:-1auf");
    EXPECT_EQ(
        IniFile(ini.fileName()).value(QStringLiteral("Allgemein"), QStringLiteral("Farbe")), u"1");
}

// Each page keeps its own copy of the settings file; saving one page's layout must neither undo
// another page's nor what the settings object wrote in between.
TEST_F(HVcxGridLayout, LayoutsOfTwoPagesAndASettingWrittenBetweenAllSurvive)
{
    // Created before anything is saved. From here on, ini and zweite are two separate copies that
    // do not see each other's changes.
    IniFile zweite(ini.fileName());
    auto besamungen = grid();
    auto kalbungen = makeGrid(m.model);
    kalbungen->setColumnAutoWidth(false);
    kalbungen->setLayoutStore(zweite, QStringLiteral("TfrmMelken"), QStringLiteral("Zweite"));
    besamungen->restoreLayout();
    kalbungen->restoreLayout();

    // A third copy, which writes to the file after both pages have taken theirs. Neither page's
    // copy knows this setting, so a save that simply wrote out its own copy would lose it.
    IniFile einstellungen(ini.fileName()); // the settings object reads and writes the file
    einstellungen.setValue(
        QStringLiteral("Allgemein"), QStringLiteral("LetzteMaske"), QStringLiteral("3"));
    einstellungen.save();

    besamungen->horizontalHeader()->resizeSection(1, 140);
    besamungen->saveLayout();
    kalbungen->horizontalHeader()->resizeSection(2, 90);
    // The copy behind this save has neither the first page's new width nor the setting; both must
    // still be in the file afterwards.
    kalbungen->saveLayout();

    ini.load(ini.fileName());
    auto ersteWieder = grid();
    ersteWieder->restoreLayout();
    // Only NAME differs from the design here, and only MENGE1 in the second page: neither layout
    // has leaked into the other.
    EXPECT_EQ(state(*ersteWieder), u"KNR:50 NAME:140 MENGE1:70 MENGE2:70 sort:-1auf");
    auto zweiteWieder = makeGrid(m.model);
    zweiteWieder->setColumnAutoWidth(false);
    zweiteWieder->setLayoutStore(ini, QStringLiteral("TfrmMelken"), QStringLiteral("Zweite"));
    zweiteWieder->restoreLayout();
    EXPECT_EQ(state(*zweiteWieder), u"KNR:50 NAME:100 MENGE1:90 MENGE2:70 sort:-1auf");
    EXPECT_EQ(ini.value(QStringLiteral("Allgemein"), QStringLiteral("LetzteMaske")), u"3");
}

TEST_F(HVcxGridLayout, ResetGoesBackToTheDesignAndStoresIt)
{
    auto g = grid();
    g->restoreLayout();
    g->horizontalHeader()->resizeSection(0, 120);
    g->horizontalHeader()->setSectionHidden(3, true);
    g->saveLayout();
    // Has to overwrite the layout saved just above as well; otherwise the next grid would come up
    // with KNR at 120 and MENGE2 hidden.
    g->resetLayout();
    EXPECT_EQ(state(*g), u"KNR:50 NAME:100 MENGE1:70 MENGE2:70 sort:-1auf");
    auto next = grid();
    next->restoreLayout();
    EXPECT_EQ(state(*next), u"KNR:50 NAME:100 MENGE1:70 MENGE2:70 sort:-1auf");

    // Without restoreLayout there is no designed layout to go back to: the columns stay as
    // they are and are stored.
    auto fresh = grid();
    fresh->horizontalHeader()->resizeSection(1, 90);
    fresh->resetLayout();
    EXPECT_EQ(state(*fresh), u"KNR:50 NAME:90 MENGE1:70 MENGE2:70 sort:-1auf");
    auto after = grid();
    after->restoreLayout();
    EXPECT_EQ(state(*after), state(*fresh));
}

TEST_F(HVcxGridLayout, StoredColumnsTheGridLacksAreIgnoredAndASecondRestoreKeepsTheDesign)
{
    // Each entry starts with position and width. WEG and NAME both claim position 0, but the grid
    // has no WEG, so NAME comes first.
    ini.setValue(
        QStringLiteral("TfrmMelkenListe"), QStringLiteral("Spalte_WEG"), QStringLiteral("0;300;1"));
    ini.setValue(QStringLiteral("TfrmMelkenListe"), QStringLiteral("Spalte_NAME"),
        QStringLiteral("0;111;1"));
    // An entry that cannot be read leaves KNR at its designed width of 50; it merely moves behind
    // NAME.
    ini.setValue(
        QStringLiteral("TfrmMelkenListe"), QStringLiteral("Spalte_KNR"), QStringLiteral("kaputt"));
    auto g = grid();
    g->restoreLayout();
    EXPECT_EQ(state(*g), u"NAME:111 KNR:50 MENGE1:70 MENGE2:70 sort:-1auf");
    // If this call recorded the design afresh, the layout to go back to would be the current one,
    // with NAME:111 in front.
    g->restoreLayout(); // keeps the design captured by the first call
    g->restoreInternalLayout();
    EXPECT_EQ(state(*g), u"KNR:50 NAME:100 MENGE1:70 MENGE2:70 sort:-1auf");
}

TEST_F(HVcxGridLayout, HeaderMenuSavesAndResets)
{
    auto g = grid();
    g->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(g.get()));
    g->restoreLayout();
    // Opens the header menu, picks the entry with the given index and returns the captions of all
    // entries.
    const auto choose = [&](int item) {
        QStringList captions;
        // Has to be set up before the menu opens: the menu holds up the signal below with an event
        // loop of its own, and the timer fires inside it. By the time the signal returns, captions
        // is filled.
        QTimer::singleShot(0, g.get(), [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            for (QAction *a : menu->actions())
                captions << a->text();
            // Triggering an action from code does not close the menu, so close() must follow to
            // end its event loop.
            menu->actions().at(item)->trigger();
            menu->close();
        });
        // Sends the header's signal directly instead of simulating a right click, so the test does
        // not depend on how the platform opens context menus.
        Q_EMIT g->horizontalHeader()->customContextMenuRequested(QPoint(5, 5));
        return captions;
    };
    g->horizontalHeader()->resizeSection(1, 150);
    EXPECT_EQ(choose(0),
        (QStringList{QStringLiteral("Spalten-Layout speichern"),
            QStringLiteral("Spalten-Layout zurücksetzen")}));
    // Read from disk through a new IniFile, which shows that the menu entry wrote the file: NAME
    // at position 1 with width 150.
    EXPECT_EQ(IniFile(ini.fileName())
                  .value(QStringLiteral("TfrmMelkenListe"), QStringLiteral("Spalte_NAME")),
        u"1;150;1");
    // Resetting has to change both the grid on screen and the stored entry, back to the designed
    // 100.
    choose(1);
    EXPECT_EQ(g->horizontalHeader()->sectionSize(1), 100);
    EXPECT_EQ(IniFile(ini.fileName())
                  .value(QStringLiteral("TfrmMelkenListe"), QStringLiteral("Spalte_NAME")),
        u"1;100;1");
}
