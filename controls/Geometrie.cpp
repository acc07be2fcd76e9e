#include "Geometrie.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;
constexpr double zweiGrad = pi / 90.0;
constexpr int schritteJeSegment = 10;

// Into -pi..pi in steps of pi, as the charts' arcs expect. fmod is exact, so a large angle
// does not pile up rounding errors or loop for long.
double NormiereWinkel(double a)
{
    if (!std::isfinite(a))
        return std::numeric_limits<double>::quiet_NaN();
    if (a > pi) {
        const double r = std::fmod(a, pi);
        return r > 0.0 ? r : pi;
    }
    if (a < -pi) {
        const double r = std::fmod(a, pi);
        return r < 0.0 ? r : -pi;
    }
    return a;
}

// A pixel coordinate; values beyond int (a runaway chart value) stay at its edge.
int pixel(double v)
{
    if (std::isnan(v))
        return 0;
    return int(std::clamp(v, double(INT_MIN), double(INT_MAX)));
}

QList<QPointF> tangenten(const QList<QPointF> &p)
{
    const qsizetype n = p.size();
    QList<QPointF> t(n, QPointF(0.0, 0.0));
    for (qsizetype i = 1; i + 1 < n; ++i) {
        QPointF ti = (p.at(i + 1) - p.at(i - 1)) / 2.0;
        if (std::abs(ti.y()) > 0.0001) {
            // Steep tangents are shortened so the curve does not overshoot.
            const double k = std::abs(ti.x() / ti.y());
            if (k < 1.0)
                ti *= k;
        }
        t[i] = ti;
    }
    return t;
}

} // namespace

QList<QPolygon> BerechneSplinePunkte(const QList<QPointF> &punkte, int unten, int oben)
{
    QList<QPolygon> linien;
    if (punkte.size() < 2)
        return linien;
    const QList<QPointF> t = tangenten(punkte);
    for (qsizetype i = 0; i + 1 < punkte.size(); ++i) {
        const QPointF p0 = punkte.at(i), p1 = punkte.at(i + 1);
        const QPointF t0 = t.at(i), t1 = t.at(i + 1);
        bool vorigerDarueber = false;
        // Counting steps, not adding 0.1, so that t reaches 1 exactly and the segment ends on
        // the next chart point.
        for (int schritt = 0; schritt <= schritteJeSegment; ++schritt) {
            const double s = double(schritt) / schritteJeSegment;
            const double s2 = s * s, s3 = s2 * s;
            const double h00 = 2 * s3 - 3 * s2 + 1, h01 = -2 * s3 + 3 * s2;
            const double h10 = s3 - 2 * s2 + s, h11 = s3 - s2;
            const double x = h00 * p0.x() + h01 * p1.x() + h10 * t0.x() + h11 * t1.x();
            double y = h00 * p0.y() + h01 * p1.y() + h10 * t0.y() + h11 * t1.y();
            y = std::min(y, double(unten));
            const bool darueber = y < oben;
            if (schritt == 0 || (vorigerDarueber && darueber))
                linien.append(QPolygon());
            linien.last().append(QPoint(pixel(x), pixel(std::max(y, double(oben)))));
            vorigerDarueber = darueber;
        }
    }
    return linien;
}

QPolygon BerechneBogenPunkte(QPoint mitte, QPoint radien, double startWinkel, double endWinkel)
{
    const double start = NormiereWinkel(startWinkel);
    double ende = NormiereWinkel(endWinkel);
    if (start > ende)
        ende += pi;
    QPolygon punkte;
    // floor(v + 0.5) rounds half up also left of or above the origin, where truncation would
    // be a pixel off.
    const auto punkt = [&](double a) {
        return QPoint(pixel(std::floor(std::cos(a) * radien.x() + mitte.x() + 0.5)),
            pixel(std::floor(std::sin(a) * radien.y() + mitte.y() + 0.5)));
    };
    for (double a = start; a <= ende;) {
        punkte.append(punkt(a));
        if (a >= ende)
            break;
        a = std::min(a + zweiGrad, ende);
    }
    return punkte;
}
