/*
 * Prepares animal data for display and storage: remarks, pictures, divided numbers and type texts.
 * A picture file passes through TierBildAusDatei, which reads it, has TierBildSkalieren resample
 * it to the size from TierBildGroesse, and has TierBildJpeg encode the result. The functions share
 * no state.
 */
#include "TierSeitenDaten.h"

#include <db/GermanFormat.h>

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kBreite = 450;
constexpr int kHoehe = 338;
constexpr int kListenLaenge = 190;

// The cubic B-spline kernel; it is zero from 2 on.
double bSpline(double x)
{
    // The kernel is symmetric, so only the distance counts. Both pieces give 1/6 at x = 1, so the
    // curve has no step there.
    x = std::abs(x);
    if (x < 1)
        return (4.0 - 6.0 * x * x + 3.0 * x * x * x) / 6.0;
    if (x < 2) {
        const double t = 2.0 - x;
        return t * t * t / 6.0;
    }
    return 0;
}

// The weights of one output pixel along one axis: source index and weight.
struct Beitrag
{
    int index;
    double gewicht;
};

// Lists, for each target pixel, the source pixels under the kernel with weights that add up to 1.
// Both sizes must be positive.
std::vector<std::vector<Beitrag>> beitraege(int quelle, int ziel)
{
    const double faktor = double(ziel) / quelle;
    // Shrinking widens the kernel so every source pixel contributes.
    const double breite = faktor < 1 ? 2.0 / faktor : 2.0;
    // Brings distances back into the kernel's range: at half size a source pixel 3.5 away is
    // evaluated at 1.75.
    const double skala = faktor < 1 ? faktor : 1.0;
    std::vector<std::vector<Beitrag>> alle(static_cast<size_t>(ziel));
    for (int i = 0; i < ziel; ++i) {
        // The halves align pixel centres: from 900 to 450 pixels, target pixel 0 lies at source
        // position 0.5, midway between pixels 0 and 1.
        const double mitte = (i + 0.5) / faktor - 0.5;
        const int links = int(std::floor(mitte - breite));
        const int rechts = int(std::ceil(mitte + breite));
        double summe = 0;
        for (int j = links; j <= rechts; ++j) {
            const double g = bSpline((mitte - j) * skala);
            if (g <= 0)
                continue;
            // Positions outside the picture count as its edge pixel, so one index can occur
            // several times. In the example above, j = -3 to 0 all add to index 0.
            alle[size_t(i)].push_back({std::clamp(j, 0, quelle - 1), g});
            summe += g;
        }
        // Without this division the brightness of an even area would change.
        for (Beitrag &b : alle[size_t(i)])
            b.gewicht /= summe;
    }
    return alle;
}

} // namespace

QString BemerkungListenText(const QString &bemerkung)
{
    const qsizetype umbruch = bemerkung.indexOf(QLatin1Char('\n'));
    const qsizetype wagen = bemerkung.indexOf(QLatin1Char('\r'));
    qsizetype ende = umbruch;
    // The earlier break wins, so "a\r\nb" is cut before the carriage return.
    if (wagen >= 0 && (ende < 0 || wagen < ende))
        ende = wagen;
    if (ende < 0)
        return bemerkung;
    // The limit applies to the first line of a text with breaks; a text of one line has already
    // been returned whole.
    return bemerkung.left(std::min<qsizetype>(ende, kListenLaenge)) + QStringLiteral(" ...");
}

// Fits a picture into 450 x 338 with its proportions kept; smaller ones are enlarged. 1000 x 2000
// gives 169 x 338, and 900 x 600 gives 450 x 300. The 64-bit products keep large sizes from
// overflowing.
QSize TierBildGroesse(const QSize &original)
{
    const qint64 w = original.width();
    const qint64 h = original.height();
    if (w <= 0 || h <= 0)
        return {};
    // A sliver of a picture keeps one pixel rather than becoming empty.
    if (w * kHoehe < h * kBreite)
        return {int(std::max<qint64>(1, w * kHoehe / h)), kHoehe};
    return {kBreite, int(std::max<qint64>(1, h * kBreite / w))};
}

QImage TierBildSkalieren(const QImage &bild)
{
    const QSize ziel = TierBildGroesse(bild.size());
    if (ziel.isEmpty())
        return {};
    // The index arithmetic below relies on three bytes per pixel.
    const QImage quelle = bild.convertToFormat(QImage::Format_RGB888);
    const auto spalten = beitraege(quelle.width(), ziel.width());
    const auto zeilen = beitraege(quelle.height(), ziel.height());

    // Horizontally into a buffer of doubles, then vertically into the picture.
    const int qh = quelle.height();
    // The buffer has the target's width but the source's height. Doubles postpone rounding until
    // the second pass is finished.
    std::vector<double> zwischen(size_t(ziel.width()) * size_t(qh) * 3);
    for (int y = 0; y < qh; ++y) {
        const uchar *zeile = quelle.constScanLine(y);
        for (int x = 0; x < ziel.width(); ++x) {
            double rgb[3] = {0, 0, 0};
            for (const Beitrag &b : spalten[size_t(x)]) {
                for (int k = 0; k < 3; ++k)
                    rgb[k] += zeile[b.index * 3 + k] * b.gewicht;
            }
            for (int k = 0; k < 3; ++k)
                zwischen[(size_t(y) * size_t(ziel.width()) + size_t(x)) * 3 + size_t(k)] = rgb[k];
        }
    }
    QImage ergebnis(ziel, QImage::Format_RGB888);
    for (int y = 0; y < ziel.height(); ++y) {
        // Rows are fetched singly because QImage pads them to four-byte boundaries.
        uchar *zeile = ergebnis.scanLine(y);
        for (int x = 0; x < ziel.width(); ++x) {
            double rgb[3] = {0, 0, 0};
            for (const Beitrag &b : zeilen[size_t(y)]) {
                for (int k = 0; k < 3; ++k) {
                    rgb[k] += zwischen[(size_t(b.index) * size_t(ziel.width()) + size_t(x)) * 3
                                  + size_t(k)]
                        * b.gewicht;
                }
            }
            for (int k = 0; k < 3; ++k)
                zeile[x * 3 + k] = uchar(std::clamp(std::lround(rgb[k]), 0L, 255L));
        }
    }
    return ergebnis;
}

QByteArray TierBildJpeg(const QImage &bild)
{
    QByteArray daten;
    QBuffer puffer(&daten);
    puffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&puffer, "jpeg");
    writer.setQuality(50);
    writer.setProgressiveScanWrite(true);
    // An empty array signals failure; TierBildAusDatei turns it into nullopt.
    if (!writer.write(bild.convertToFormat(QImage::Format_RGB888)))
        return {};
    return daten;
}

std::optional<QByteArray> TierBildAusDatei(const QString &datei)
{
    QImageReader reader(datei);
    const QImage bild = reader.read();
    if (bild.isNull() || bild.width() <= 0 || bild.height() <= 0)
        return std::nullopt;
    QByteArray jpeg = TierBildJpeg(TierBildSkalieren(bild));
    if (jpeg.isEmpty())
        return std::nullopt;
    return jpeg;
}

QString HarnstoffText(const QString &wert, int divisor)
{
    // These values are returned exactly as given, surrounding blanks included.
    if (divisor == 1 || wert.trimmed().isEmpty())
        return wert;
    bool ok = false;
    double zahl = wert.trimmed().toDouble(&ok);
    // Text that is no number counts as 0.
    if (!ok)
        zahl = 0;
    // Only divisor 10 keeps a decimal place: 253 becomes 25.3.
    return GermanFormat::number(zahl / divisor, divisor == 10 ? 1 : 0);
}

QString MlpTypText(const QString &typ)
{
    const QString t = typ.trimmed();
    if (t == u"2T")
        return QStringLiteral("--   --   trocken   --   --");
    if (t == u"2A")
        return QStringLiteral("--   --   ausgefallen  --   --");
    if (t == u"2K")
        return QStringLiteral("--   --   kalb   --   --");
    // Any other type gives a null string.
    return {};
}
