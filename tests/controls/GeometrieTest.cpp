/*
 * Checks the point lists for drawing smooth chart curves and elliptical arcs. BerechneSplinePunkte
 * turns chart points into one polygon per segment and keeps them between a lower and an upper
 * edge; BerechneBogenPunkte walks along an ellipse from a start to an end angle. Both work in
 * pixel coordinates with y growing downwards, so the lower edge has the larger number. The
 * expected values pin down rounding, step width and the treatment of odd input.
 */
#include <controls/Geometrie.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;

} // namespace

TEST(Spline, TwoPointsGiveOneLineOfElevenPoints)
{
    const QList<QPolygon> linien
        = BerechneSplinePunkte({ExPunkt(10, 50), ExPunkt(110, 20)}, 100, 0);
    ASSERT_EQ(linien.size(), 1);
    const QPolygon &line = linien.first();
    // Ten steps of a tenth plus the starting point.
    ASSERT_EQ(line.size(), 11);
    EXPECT_EQ(line.first(), Punkt(10, 50));
    EXPECT_EQ(line.last(), Punkt(110, 20));
    // Both tangents zero: halfway lies halfway.
    EXPECT_EQ(line.at(5), Punkt(60, 35));
    // The curve must not run backwards in x, or a chart would show two values for one place.
    for (int i = 1; i < line.size(); ++i)
        EXPECT_GE(line.at(i).x(), line.at(i - 1).x());
}

TEST(Spline, EverySegmentEndsOnTheNextChartPoint)
{
    // Adding 0.1 ten times stays just below 1, and truncation then lands a pixel short.
    const QList<QPointF> punkte = {ExPunkt(0, 90), ExPunkt(30, 40), ExPunkt(63, 77),
        ExPunkt(97, 13), ExPunkt(131, 55), ExPunkt(170, 29)};
    const QList<QPolygon> linien = BerechneSplinePunkte(punkte, 100, 0);
    // Six points make five segments, and neighbours share the chart point between them.
    ASSERT_EQ(linien.size(), punkte.size() - 1);
    for (qsizetype i = 0; i < linien.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(linien.at(i).size(), 11);
        EXPECT_EQ(linien.at(i).first(), punkte.at(i).toPoint());
        EXPECT_EQ(linien.at(i).last(), punkte.at(i + 1).toPoint());
    }
}

TEST(Spline, SteepTangentsAreShortened)
{
    // Middle tangent (10, 50) shortened by 10/50 to (2, 10); halfway along the first segment
    // that gives (4.75, 23.75), unshortened it would be (3.75, 18.75).
    const QList<QPolygon> linien
        = BerechneSplinePunkte({ExPunkt(0, 0), ExPunkt(10, 50), ExPunkt(20, 100)}, 1000, -1000);
    // The edges at 1000 and -1000 lie far from the curve, so only the tangents shape the result.
    ASSERT_EQ(linien.size(), 2);
    // Halfway, a segment lies at the mean of its ends plus an eighth of the difference of their
    // tangents: 5 - 2/8 = 4.75 and 25 - 10/8 = 23.75. Truncation makes that (4, 23); with the full
    // tangent it would be (3, 18).
    EXPECT_EQ(linien.first().at(5), Punkt(4, 23));
}

TEST(Spline, StaysInsideTheDiagram)
{
    const int unten = 100, oben = 0;
    const QList<QPolygon> linien = BerechneSplinePunkte(
        {ExPunkt(0, 50), ExPunkt(20, -60), ExPunkt(40, 50), ExPunkt(60, 160), ExPunkt(80, 50)},
        unten, oben);
    // Without these flags the range checks below would also pass for a curve that never reaches
    // the edges.
    bool onTop = false, onBottom = false, dots = false;
    for (const QPolygon &line : linien) {
        dots = dots || line.size() == 1;
        for (const QPoint &p : line) {
            EXPECT_GE(p.y(), oben);
            EXPECT_LE(p.y(), unten);
            onTop = onTop || p.y() == oben;
            onBottom = onBottom || p.y() == unten;
        }
    }
    EXPECT_TRUE(onTop);
    EXPECT_TRUE(onBottom);
    // The part above the top is reduced to single points that draw nothing.
    EXPECT_TRUE(dots);
    // Five chart points have four segments, so more than four polygons means that segments are
    // split where the curve leaves the diagram.
    EXPECT_GT(linien.size(), 4);
}

TEST(Spline, FewerThanTwoPointsGiveNothing)
{
    EXPECT_TRUE(BerechneSplinePunkte({}, 100, 0).isEmpty());
    EXPECT_TRUE(BerechneSplinePunkte({ExPunkt(1, 1)}, 100, 0).isEmpty());
}

TEST(Bogen, RunsFromStartToEndAngle)
{
    // A count of -1 leaves the number of points unchecked.
    struct Row
    {
        const char *name;
        QPoint mitte, radien;
        double start, ende;
        QPoint first, last;
        int count;
    };
    // Angles are in radians. In the second row 0.1 is about 5.7 degrees: points at 0, 2 and 4
    // degrees and one at the end make 4, the last at (995, 100). With start pi/2 and end 0 the end
    // becomes pi, which lies at the left, (90, 100).
    const Row rows[] = {
        {"quarter", {100, 100}, {10, 5}, 0.0, pi / 2, {110, 100}, {100, 105}, -1},
        {"short last step", {0, 0}, {1000, 1000}, 0.0, 0.1, {1000, 0}, {995, 100}, 4},
        {"start after end adds pi", {100, 100}, {10, 5}, pi / 2, 0.0, {100, 105}, {90, 100}, -1},
        {"same angle", {50, 50}, {10, 10}, 1.0, 1.0, {55, 58}, {55, 58}, 1},
        {"rounds half up left of the origin", {0, 0}, {10, 10}, pi, pi, {-10, 0}, {-10, 0}, 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QPolygon punkte = BerechneBogenPunkte(row.mitte, row.radien, row.start, row.ende);
        ASSERT_FALSE(punkte.isEmpty());
        EXPECT_EQ(punkte.first(), row.first);
        EXPECT_EQ(punkte.last(), row.last);
        if (row.count >= 0) {
            EXPECT_EQ(punkte.size(), row.count);
        }
    }
}

TEST(Bogen, PointsAreTwoDegreesApart)
{
    const QPolygon punkte = BerechneBogenPunkte({0, 0}, {10000, 10000}, 0.0, pi / 2);
    // A quarter turn has 45 steps and so 46 points. Rounding of the summed angle may add one more
    // near the end, so the number is only a lower bound and the loop stops before the end point.
    ASSERT_GE(punkte.size(), 46);
    for (int i = 0; i < 45; ++i) {
        const double a = i * pi / 90;
        SCOPED_TRACE(i);
        // With a radius of 10000 one step is about 349 pixels, so a tolerance of one pixel allows
        // for rounding but not for a wrong step.
        EXPECT_NEAR(punkte.at(i).x(), 10000 * std::cos(a), 1.0);
        EXPECT_NEAR(punkte.at(i).y(), 10000 * std::sin(a), 1.0);
    }
}

TEST(Bogen, NormalisesAnglesInStepsOfPi)
{
    struct Row
    {
        const char *name;
        double start, ende, normStart, normEnde;
    };
    // Angles move by pi and not by a full turn, so 1.5 pi becomes 0.5 pi, the opposite side of the
    // ellipse. Negative angles keep their sign: -1.75 pi becomes -0.75 pi.
    const Row rows[] = {
        {"start above pi", 1.5 * pi, pi, 0.5 * pi, pi},
        {"both below minus pi", -1.75 * pi, -1.25 * pi, -0.75 * pi, -0.25 * pi},
        {"large angles", 1e9, 1e9 + 0.5, std::fmod(1e9, pi), std::fmod(1e9 + 0.5, pi)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(BerechneBogenPunkte({100, 100}, {50, 30}, row.start, row.ende),
            BerechneBogenPunkte({100, 100}, {50, 30}, row.normStart, row.normEnde));
    }
}

TEST(Bogen, InvalidAnglesGiveNoPoints)
{
    // Neither value can be brought into range by steps of pi, so the result has to be empty.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_TRUE(BerechneBogenPunkte({0, 0}, {5, 5}, nan, 1.0).isEmpty());
    EXPECT_TRUE(BerechneBogenPunkte({0, 0}, {5, 5}, 0.0, inf).isEmpty());
}
