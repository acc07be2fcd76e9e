#include "TierSeitenDaten.h"

#include <db/GermanFormat.h>

#include <QBuffer>
#include <QByteArrayView>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QtEndian>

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

std::vector<std::vector<Beitrag>> beitraege(int quelle, int ziel)
{
    const double faktor = double(ziel) / quelle;
    // Shrinking widens the kernel so every source pixel contributes.
    const double breite = faktor < 1 ? 2.0 / faktor : 2.0;
    const double skala = faktor < 1 ? faktor : 1.0;
    std::vector<std::vector<Beitrag>> alle(static_cast<size_t>(ziel));
    for (int i = 0; i < ziel; ++i) {
        const double mitte = (i + 0.5) / faktor - 0.5;
        const int links = int(std::floor(mitte - breite));
        const int rechts = int(std::ceil(mitte + breite));
        double summe = 0;
        for (int j = links; j <= rechts; ++j) {
            const double g = bSpline((mitte - j) * skala);
            if (g <= 0)
                continue;
            alle[size_t(i)].push_back({std::clamp(j, 0, quelle - 1), g});
            summe += g;
        }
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
    if (wagen >= 0 && (ende < 0 || wagen < ende))
        ende = wagen;
    if (ende < 0)
        return bemerkung;
    return bemerkung.left(std::min<qsizetype>(ende, kListenLaenge)) + QStringLiteral(" ...");
}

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
    const QImage quelle = bild.convertToFormat(QImage::Format_RGB888);
    const auto spalten = beitraege(quelle.width(), ziel.width());
    const auto zeilen = beitraege(quelle.height(), ziel.height());

    // Horizontally into a buffer of doubles, then vertically into the picture.
    const int qh = quelle.height();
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
    if (!writer.write(bild.convertToFormat(QImage::Format_RGB888)))
        return {};
    return daten;
}

namespace {

// Whether a JPEG's data reach its end marker: the segments are walked by their lengths (an EXIF
// thumbnail carries an end marker of its own), the scans byte by byte. Data after the end
// marker (a phone's trailer) are harmless.
bool jpegVollstaendig(const QByteArray &daten)
{
    const auto *p = reinterpret_cast<const uchar *>(daten.constData());
    const qsizetype n = daten.size();
    if (n < 4 || p[0] != 0xFF || p[1] != 0xD8)
        return false;
    qsizetype i = 2;
    bool imScan = false;
    while (i < n) {
        if (imScan) {
            if (p[i] != 0xFF || i + 1 >= n) {
                ++i;
                continue;
            }
            const uchar m = p[i + 1];
            if (m == 0x00 || (m >= 0xD0 && m <= 0xD7)) {
                i += 2; // a stuffed byte or a restart marker belongs to the scan
                continue;
            }
            if (m == 0xFF) {
                ++i;
                continue;
            }
            imScan = false;
        }
        if (p[i] != 0xFF)
            return false;
        while (i < n && p[i] == 0xFF)
            ++i;
        if (i >= n)
            return false;
        const uchar m = p[i++];
        if (m == 0xD9)
            return true;
        if ((m >= 0xD0 && m <= 0xD7) || m == 0x01)
            continue; // markers without a length
        if (i + 2 > n)
            return false;
        const qsizetype laenge = (qsizetype(p[i]) << 8) | p[i + 1];
        if (laenge < 2 || i + laenge > n)
            return false;
        i += laenge;
        if (m == 0xDA)
            imScan = true;
    }
    return false;
}

// libjpeg's warnings while a picture is decoded (corrupt data, a file cut short: it fills the
// rest with grey and reports no error) arrive as Qt warnings of the image-I/O categories.
bool g_dekodierWarnung = false;
QtMessageHandler g_vorherigerHandler = nullptr;

void dekodierWarnungMerken(QtMsgType typ, const QMessageLogContext &kontext, const QString &text)
{
    if (typ == QtWarningMsg && kontext.category
        && QByteArrayView(kontext.category).startsWith("qt.gui.imageio"))
        g_dekodierWarnung = true;
    if (g_vorherigerHandler)
        g_vorherigerHandler(typ, kontext, text);
}

// A file larger than any camera's picture is not read into memory.
constexpr qint64 kMaxDateiGroesse = 256LL * 1024 * 1024;

} // namespace

std::optional<QByteArray> TierBildAusDatei(const QString &datei)
{
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly) || f.size() <= 0 || f.size() > kMaxDateiGroesse)
        return std::nullopt;
    const QByteArray daten = f.readAll();
    f.close();
    QBuffer puffer;
    puffer.setData(daten);
    puffer.open(QIODevice::ReadOnly);
    QImageReader reader(&puffer);
    const bool istJpeg = reader.format() == "jpeg";
    if (istJpeg && !jpegVollstaendig(daten))
        return std::nullopt;
    // Qt fills a bitmap cut short without a word; its header states the file's size.
    if (reader.format() == "bmp" && daten.size() >= 6
        && quint32(daten.size()) < qFromLittleEndian<quint32>(daten.constData() + 2))
        return std::nullopt;
    const QSize original = reader.size();
    if (original.isValid()) {
        // A large photo is decoded at twice the stored size: Qt refuses to decode above its
        // allocation limit (about 33 megapixels), and the resampling needs no more.
        const QSize zwischen = TierBildGroesse(original) * 2;
        if (original.width() > zwischen.width() || original.height() > zwischen.height())
            reader.setScaledSize(original.scaled(zwischen, Qt::KeepAspectRatio));
    }
    g_dekodierWarnung = false;
    g_vorherigerHandler = qInstallMessageHandler(dekodierWarnungMerken);
    const QImage bild = reader.read();
    qInstallMessageHandler(g_vorherigerHandler);
    g_vorherigerHandler = nullptr;
    if (g_dekodierWarnung || bild.isNull() || bild.width() <= 0 || bild.height() <= 0)
        return std::nullopt;
    QByteArray jpeg = TierBildJpeg(TierBildSkalieren(bild));
    if (jpeg.isEmpty())
        return std::nullopt;
    return jpeg;
}

QString HarnstoffText(const QString &wert, int divisor)
{
    if (divisor == 1 || wert.trimmed().isEmpty())
        return wert;
    bool ok = false;
    double zahl = wert.trimmed().toDouble(&ok);
    if (!ok)
        zahl = 0;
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
    return {};
}
