/*
 * Checks the drawing brackets, sizes and pixel arithmetic of TBestandstatistik through a subclass
 * that counts its draw calls. Screen charts get a QPainter on a small image and draw at once or at
 * the end of the outermost bracket; print charts are built without a painter and do not draw on
 * update calls. Line and polygon coordinates are read back from a recording canvas instead of from
 * pixels.
 */
#include <core/statistics/Bestandstatistik.h>
#include <print/MyCanvas.h>
#include <support/RecordingCanvas.h>

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

class ZaehlStatistik : public TBestandstatistik
{
public:
    ZaehlStatistik(QPainter &p, QSize mdi) : TBestandstatistik(p, nullptr, mdi) {}
    explicit ZaehlStatistik(bool farbe) : TBestandstatistik(nullptr, farbe) {}

    int gezeichnet = 0;
    // Lets a draw report itself as done, so that a later empty bracket finds no redraw pending.
    bool erledigen = false;
    void Zeichnen() override
    {
        ++gezeichnet;
        if (erledigen)
            UpdateErledigt();
    }
    QString GetTitel() const override { return "Test"; }

    using TStatistik::MMZuPixel;
    using TStatistik::RundeX;
    using TStatistik::RundeY;
    using TStatistik::SetzeStandardPen;
    using TStatistik::ZeichneLinie;
    using TStatistik::ZeichnePolygon;
};

struct Bild
{
    // Declared before the painter, which is built on it and has to be destroyed first.
    QImage image{10, 10, QImage::Format_RGB32};
    QPainter painter{&image};
};

TEST(StatistikTest, UpdateKlammern)
{
    Bild b;
    ZaehlStatistik s(b.painter, {800, 600});
    s.EndUpdate(); // without BeginUpdate: count stays 0, pending redraw draws
    EXPECT_EQ(s.UpdateCount(), 0);
    EXPECT_EQ(s.gezeichnet, 1);
    s.BeginUpdate();
    s.BeginUpdate();
    s.Update();
    s.Update();
    s.EndUpdate();
    EXPECT_EQ(s.gezeichnet, 1);
    s.EndUpdate(); // only the outermost draws, once
    EXPECT_EQ(s.gezeichnet, 2);
    s.Update(); // outside a bracket: at once
    EXPECT_EQ(s.gezeichnet, 3);
    s.erledigen = true;
    s.Update();
    s.BeginUpdate();
    s.EndUpdate(); // nothing pending any more
    EXPECT_EQ(s.gezeichnet, 4);
}

TEST(StatistikTest, DruckGrafikZeichnetNurImDruck)
{
    ZaehlStatistik s(false);
    s.BeginUpdate();
    s.Update();
    s.EndUpdate();
    s.Update();
    EXPECT_EQ(s.gezeichnet, 0);
    EXPECT_FALSE(s.Farbe());
    EXPECT_EQ(s.Art(), TBestandStatistikDarstellung::bsdDruck);
    // Built without a main window: the minimum size until the print job sets the paper.
    EXPECT_EQ(s.Groesse(), QSize(630, 400));

    Bild b;
    ZaehlStatistik bildschirm(b.painter, {800, 600});
    try {
        bildschirm.Drucken();
        ADD_FAILURE();
    } catch (const std::logic_error &e) {
        EXPECT_STREQ(e.what(), "Grafik wurde nicht als Druck initialisiert!");
    }
}

TEST(StatistikTest, MindestgroesseUndDiagrammPos)
{
    Bild b;
    ZaehlStatistik klein(b.painter, {300, 700});
    // Each side has its own minimum: the width goes from 300 up to 630, while the height of 700 is
    // already above 400 and stays.
    EXPECT_EQ(klein.Groesse(), QSize(630, 700));
    ZaehlStatistik gross(b.painter, {1000, 500});
    // QRect counts both corners in, so the width() of this rectangle is 1001, not 1000.
    EXPECT_EQ(gross.DiagrammPos(), QRect(QPoint(0, 0), QPoint(1000, 500)));
}

TEST(StatistikTest, RundungSchneidetUndStift)
{
    // Coordinates are cut towards zero; rounding down would turn -0.5 into -1 and -2.9 into -3.
    EXPECT_EQ(ZaehlStatistik::RundeX(-0.5), 0);
    EXPECT_EQ(ZaehlStatistik::RundeX(0.99), 0);
    EXPECT_EQ(ZaehlStatistik::RundeX(2.9), 2);
    EXPECT_EQ(ZaehlStatistik::RundeY(-2.9), -2);

    Bild b;
    ZaehlStatistik s(b.painter, {800, 600});
    auto canvas = std::make_shared<RecordingCanvas>();
    s.SetzeCanvas(canvas);
    s.SetPixelsProMM(11.8, 11.8);
    s.SetzeStandardPen();
    s.ZeichneLinie(1.9, 2.9, -3.7, 4.0);
    const TExPoint punkte[] = {{0.5, 0.5}, {10.9, 0.2}, {5.5, 7.99}};
    s.ZeichnePolygon(punkte);
    const QString dump = Dump(canvas->calls());
    EXPECT_EQ(canvas->calls("SetzePen").at(0).args.value(0), 1) << dump.toStdString();
    EXPECT_EQ(canvas->calls("Line").at(0).args, QList<int>({1, 2, -3, 4})) << dump.toStdString();
    EXPECT_EQ(canvas->calls("Polygon").at(0).args, QList<int>({0, 0, 10, 0, 5, 7}))
        << dump.toStdString();

    ZaehlStatistik druck(false);
    druck.SetzeCanvas(canvas);
    druck.SetPixelsProMM(0.1, 0.1);
    EXPECT_EQ(druck.MMZuPixel(0.01), 1); // never 0
    druck.SetPixelsProMM(23.6, 23.6);
    // 0.4 mm * 23.6 pixels per mm = 9.44, cut to 9; the print pen below has the same width.
    EXPECT_EQ(druck.MMZuPixel(0.4), 9);
    druck.SetzeStandardPen();
    // Both charts share the canvas, so the screen chart's pen is entry 0 and this one entry 1.
    EXPECT_EQ(canvas->calls("SetzePen").at(1).args.value(0), 9);
}

} // namespace
