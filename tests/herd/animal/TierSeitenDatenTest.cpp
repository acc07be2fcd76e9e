// What the remarks, picture and milk-recording pages compute: the remark's list text, the
// picture's stored size, its resampling and JPEG, the urea text and the rounded shares.
#include <herd/animal/FrameStammMelkenDaten.h>
#include <herd/animal/TierSeitenDaten.h>

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(TierSeitenDaten, RemarkListText)
{
    const QString lang300(300, u'a');
    const struct
    {
        const char *name;
        QString bemerkung;
        QString erwartet;
    } faelle[] = {
        {"empty", {}, {}},
        {"one line", u"Kalb gut angekommen"_s, u"Kalb gut angekommen"_s},
        {"300 characters without a break stay whole", lang300, lang300},
        {"a break after 250 characters", QString(250, u'b') + u"\nzweite Zeile"_s,
            QString(190, u'b') + u" ..."_s},
        {"a short first line", u"Euter prüfen\nam Montag"_s, u"Euter prüfen ..."_s},
        {"CR LF as typed on another seat", u"Klauenpflege\r\nerledigt"_s, u"Klauenpflege ..."_s},
        {"a break first", u"\nText"_s, u" ..."_s},
    };
    for (const auto &f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(BemerkungListenText(f.bemerkung), f.erwartet);
    }
}

TEST(TierSeitenDaten, PictureSizeFitsInto450x338)
{
    const struct
    {
        QSize original;
        QSize erwartet;
    } faelle[] = {
        {{1000, 500}, {450, 225}},
        {{300, 600}, {169, 338}},
        {{450, 338}, {450, 338}},
        {{100, 100}, {338, 338}}, // small pictures grow
        {{4000, 3000}, {450, 337}}, // 4:3 is a little wider than 450:338
        {{1, 5000}, {1, 338}}, // integer division, never below one pixel here
        {{5000, 1}, {450, 1}},
        {{0, 100}, {}},
        {{}, {}},
    };
    for (const auto &f : faelle) {
        SCOPED_TRACE(
            QStringLiteral("%1x%2").arg(f.original.width()).arg(f.original.height()).toStdString());
        EXPECT_EQ(TierBildGroesse(f.original), f.erwartet);
    }
}

TEST(TierSeitenDaten, ResamplingKeepsFlatColoursAndEdges)
{
    // A flat colour stays that colour, also at the borders (the weights are normalised).
    QImage flach(1000, 500, QImage::Format_RGB32);
    flach.fill(QColor(200, 120, 40));
    const QImage klein = TierBildSkalieren(flach);
    ASSERT_EQ(klein.size(), QSize(450, 225));
    for (const QPoint p : {QPoint(0, 0), QPoint(449, 224), QPoint(225, 112)})
        EXPECT_EQ(klein.pixelColor(p), QColor(200, 120, 40)) << p.x() << "," << p.y();

    // Left half black, right half white, enlarged: the sides stay black and white and the
    // edge in the middle is smoothed, never overshooting (a B-spline has no negative lobes).
    QImage kante(100, 100, QImage::Format_RGB32);
    kante.fill(Qt::white);
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 50; ++x)
            kante.setPixelColor(x, y, Qt::black);
    }
    const QImage gross = TierBildSkalieren(kante);
    ASSERT_EQ(gross.size(), QSize(338, 338));
    EXPECT_EQ(gross.pixelColor(10, 100), QColor(Qt::black));
    EXPECT_EQ(gross.pixelColor(327, 100), QColor(Qt::white));
    const int mitte = gross.pixelColor(169, 100).red();
    EXPECT_GT(mitte, 0);
    EXPECT_LT(mitte, 255);
    for (int x = 1; x < 338; ++x)
        ASSERT_GE(gross.pixelColor(x, 100).red(), gross.pixelColor(x - 1, 100).red()) << x;
}

TEST(TierSeitenDaten, StoredPictureIsAProgressiveJpegOfTheScaledSize)
{
    QTemporaryDir ordner;
    ASSERT_TRUE(ordner.isValid());
    QImage bild(300, 600, QImage::Format_RGB32);
    bild.fill(QColor(30, 160, 60));
    const QString bmp = ordner.filePath(u"kuh.bmp"_s);
    ASSERT_TRUE(bild.save(bmp, "BMP"));

    const std::optional<QByteArray> jpeg = TierBildAusDatei(bmp);
    ASSERT_TRUE(jpeg);
    EXPECT_TRUE(jpeg->startsWith("\xFF\xD8")); // SOI
    EXPECT_TRUE(jpeg->contains("\xFF\xC2")); // SOF2: progressive
    QBuffer puffer;
    puffer.setData(*jpeg);
    QImageReader reader(&puffer, "jpeg");
    const QImage gelesen = reader.read();
    ASSERT_FALSE(gelesen.isNull());
    EXPECT_EQ(gelesen.size(), QSize(169, 338));
    EXPECT_FALSE(gelesen.isGrayscale());
    EXPECT_NEAR(gelesen.pixelColor(80, 160).green(), 160, 6);

    // Neither an empty file nor one that is no picture gives anything to store.
    const QString leer = ordner.filePath(u"leer.jpg"_s);
    const QString text = ordner.filePath(u"text.jpg"_s);
    QFile(leer).open(QIODevice::WriteOnly);
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("kein Bild");
    f.close();
    EXPECT_FALSE(TierBildAusDatei(leer));
    EXPECT_FALSE(TierBildAusDatei(text));
    EXPECT_FALSE(TierBildAusDatei(ordner.filePath(u"fehlt.jpg"_s)));
}

namespace {

// A JPEG of a photo-like picture (every pixel different, so the scan is long).
QByteArray fotoJpeg(QSize groesse)
{
    QImage bild(groesse, QImage::Format_RGB32);
    for (int y = 0; y < groesse.height(); ++y) {
        for (int x = 0; x < groesse.width(); ++x)
            bild.setPixel(x, y, qRgb((x * 7 + y) % 256, (y * 3) % 256, (x ^ y) % 256));
    }
    QByteArray daten;
    QBuffer puffer(&daten);
    puffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&puffer, "jpeg");
    writer.setQuality(90);
    EXPECT_TRUE(writer.write(bild));
    return daten;
}

QString datei(const QTemporaryDir &ordner, const QString &name, const QByteArray &daten)
{
    const QString pfad = ordner.filePath(name);
    QFile f(pfad);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(daten);
    return pfad;
}

} // namespace

// Qt refuses to decode a picture above its allocation limit (a 50-megapixel photo is above the
// default one): such a photo is decoded scaled. Lowered here, so a small photo stands for it.
TEST(TierSeitenDaten, APhotoAboveQtsDecodeLimitLoads)
{
    QTemporaryDir ordner;
    ASSERT_TRUE(ordner.isValid());
    const QString pfad = datei(ordner, u"gross.jpg"_s, fotoJpeg({2400, 1800}));
    const int limit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(8); // MB; the photo needs 16.5 MB
    const std::optional<QByteArray> jpeg = TierBildAusDatei(pfad);
    QImageReader::setAllocationLimit(limit);
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(QImage::fromData(*jpeg).size(), QSize(450, 337));
}

// A file cut short decodes to a half-grey picture without an error: it is refused. Data a
// phone writes after the end marker are harmless, an EXIF thumbnail's end marker is no end.
TEST(TierSeitenDaten, ACutJpegIsRefused)
{
    QTemporaryDir ordner;
    ASSERT_TRUE(ordner.isValid());
    const QByteArray ganz = fotoJpeg({600, 400});
    QByteArray mitVorschau = ganz;
    // An APP1 segment holding a small JPEG of its own, right after the start marker.
    const QByteArray vorschau = fotoJpeg({16, 16});
    QByteArray app1("\xFF\xE1");
    const int laenge = int(vorschau.size()) + 2 + 6;
    app1.append(char(laenge >> 8)).append(char(laenge & 0xFF)).append("Exif\0\0", 6);
    app1.append(vorschau);
    mitVorschau.insert(2, app1);
    struct Fall
    {
        const char *name;
        QByteArray daten;
        bool gelesen;
    };
    const Fall faelle[] = {
        {"whole", ganz, true},
        {"a trailer after the end", ganz + QByteArray(300, 'x'), true},
        {"with a thumbnail", mitVorschau, true},
        {"cut in half", ganz.left(ganz.size() / 2), false},
        {"cut before the end marker", ganz.left(ganz.size() - 2), false},
        {"thumbnail kept, picture cut", mitVorschau.left(app1.size() + ganz.size() / 2), false},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(bool(TierBildAusDatei(datei(ordner, u"bild.jpg"_s, f.daten))), f.gelesen);
    }
    // A bitmap cut short is filled by Qt without a word as well.
    QImage bild(300, 600, QImage::Format_RGB32);
    bild.fill(QColor(30, 160, 60));
    QByteArray bmp;
    QBuffer puffer(&bmp);
    puffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(bild.save(&puffer, "BMP"));
    EXPECT_TRUE(TierBildAusDatei(datei(ordner, u"kuh.bmp"_s, bmp)));
    EXPECT_FALSE(TierBildAusDatei(datei(ordner, u"halb.bmp"_s, bmp.left(bmp.size() / 2))));
}

TEST(TierSeitenDaten, UreaTextAndBands)
{
    const struct
    {
        QString wert;
        int divisor;
        QString erwartet;
    } faelle[] = {
        {u"235"_s, 10, u"23,5"_s}, {u"235"_s, 1, u"235"_s}, {u"0"_s, 10, u"0,0"_s}, {{}, 10, {}},
        {u"x"_s, 10, u"0,0"_s}, // unreadable counts 0
    };
    for (const auto &f : faelle) {
        SCOPED_TRACE(f.wert.toStdString());
        EXPECT_EQ(HarnstoffText(f.wert, f.divisor), f.erwartet);
    }
    EXPECT_EQ(MlpTypText(u"2T"_s), u"--   --   trocken   --   --"_s);
    EXPECT_EQ(MlpTypText(u"2A"_s), u"--   --   ausgefallen  --   --"_s);
    EXPECT_EQ(MlpTypText(u"2K"_s), u"--   --   kalb   --   --"_s);
    EXPECT_EQ(MlpTypText(u"1N"_s), QString());
    EXPECT_EQ(MlpTypText({}), QString());
}

TEST(TierSeitenDaten, SharesRoundHalfUpAndNeedBothValues)
{
    const struct
    {
        std::optional<double> teil;
        std::optional<double> ganz;
        std::optional<int> erwartet;
    } faelle[] = {
        {4.9, 20.0, 25}, // 24.5 % rounds up
        {4.89, 20.0, 24},
        {3.0, 2.0, 150},
        {0.0, 20.0, std::nullopt},
        {5.0, 0.0, std::nullopt},
        {std::nullopt, 20.0, std::nullopt},
        {5.0, std::nullopt, std::nullopt},
    };
    for (const auto &f : faelle) {
        SCOPED_TRACE(::testing::Message() << f.teil.value_or(-1) << "/" << f.ganz.value_or(-1));
        EXPECT_EQ(ProzentGerundet(f.teil, f.ganz), f.erwartet);
    }
}

} // namespace
