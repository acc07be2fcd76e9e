// The calving-interval chart of a cow with known calvings, drawn on the recording canvas.
#include "herd/HerdEreignisFixture.h"

#include <herd/charts/ZwischenkalbezeitTier.h>
#include <support/RecordingCanvas.h>

#include <QImage>
#include <QPainter>

namespace {

const QColor Hellblau(0x57, 0x9A, 0xFF);
const QColor Rot(255, 0, 0);
const QColor Gruen(0, 128, 0);
const QColor Hellgruen(0, 255, 0);
const QColor Silber(0xC0, 0xC0, 0xC0);

class ZwischenkalbezeitTierTest : public HerdEreignisFixture
{
protected:
    // Four calvings: gestations 283, 280, 400 and one without insemination; intervals 365,
    // 500 and 340 days.
    void vierKalbungen()
    {
        besamung(QStringLiteral("2019-08-01"), 1);
        kalbung(QStringLiteral("2020-05-10"), 1);
        besamung(QStringLiteral("2020-08-03"), 1);
        kalbung(QStringLiteral("2021-05-10"), 2);
        besamung(QStringLiteral("2021-08-18"), 1);
        kalbung(QStringLiteral("2022-09-22"), 3);
        kalbung(QStringLiteral("2023-08-28"), 4);
    }

    // A print chart (tenths of a millimetre) on the recording canvas, drawn once.
    void druck(bool farbe)
    {
        m_grafik = TZwischenkalbezeitTier::CreateDruck(
            m_dm.TAStammdaten(), QStringLiteral("DE 09 000 00010 Berta"), farbe);
        m_grafik->SetzeCanvas(m_canvas);
        m_grafik->SetPixelsProMM(10, 10);
        m_grafik->SetPosition({200, 200});
        m_grafik->SetGroesse({2570, 1700});
        m_grafik->SetTier(kuh);
        m_grafik->Zeichnen();
    }

    // Each polygon after the box with the brush colour set last before it.
    QList<std::pair<QColor, QList<int>>> balken() const
    {
        QList<std::pair<QColor, QList<int>>> result;
        QColor brush;
        bool rahmen = true;
        for (const RecordedCall &c : m_canvas->calls()) {
            if (c.op == u"SetzeBrush")
                brush = c.color;
            if (c.op != u"Polygon")
                continue;
            if (rahmen)
                rahmen = false; // the box's outline
            else
                result.append({brush, c.args});
        }
        return result;
    }

    std::shared_ptr<RecordingCanvas> m_canvas = std::make_shared<RecordingCanvas>();
    std::unique_ptr<TZwischenkalbezeitTier> m_grafik;
};

} // namespace

TEST_F(ZwischenkalbezeitTierTest, BarsStandAroundTheReferenceDaysAndAreCutAtTheBox)
{
    vierKalbungen();
    druck(true);

    // The box: 300/250 inside the printable area, 0.825 x 0.515 of its width; seven levels of
    // 20 days, the base line five levels down.
    EXPECT_EQ(m_grafik->LinksOben(), QPoint(500, 450));
    EXPECT_EQ(m_grafik->DiaGroesse(), QSize(2120, 1323));
    EXPECT_DOUBLE_EQ(m_grafik->Grundlinie(), 450 + 5 * 189.0);

    const auto b = balken();
    ASSERT_EQ(b.size(), 7);
    // In calving order: gestation, interval, gestation, ... with their fills.
    const QColor farben[] = {Hellblau, Hellgruen, Hellblau, Rot, Hellblau, Hellgruen, Silber};
    const int punkte[] = {6, 4, 6, 6, 6, 6, 4};
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(b[i].first, farben[i]);
        EXPECT_EQ(b[i].second.size(), 2 * punkte[i]);
    }
    // 283 days: 18 days above the base line at 9.45 units a day (the back top edge, point 3).
    EXPECT_EQ(b[0].second[5], int(1395 - 18 * 9.45));
    // 365 days lie on the base line: the flat parallelogram at the base.
    EXPECT_EQ(b[1].second[3], 1395);
    // 500 days and a gestation of 400 reach beyond the top: cut at the box's top.
    EXPECT_EQ(b[3].second[5], 450);
    EXPECT_EQ(b[4].second[5], 450);
    // 340 days: 25 days below the base line (the back bottom edge, point 5).
    EXPECT_EQ(b[5].second[9], int(1395 + 25 * 9.45));
    // Lines: the box (3 edges, 8 levels of 4) 35, three inner edges of each of the five solid
    // bars 15, the front base line 2, and the break marks of the two cut bars 4.
    EXPECT_EQ(m_canvas->calls(QStringLiteral("Line")).size(), 35 + 15 + 2 + 4);

    const QStringList texte = m_canvas->texts();
    for (const char *t : {"283", "365", "280", "500", "400", "340", "?", "1", "2", "3", "4",
             "Tragzeit Ø: 321 Tage", "Zwischenkalbezeit Ø: 402 Tage", "DE 09 000 00010 Berta"}) {
        EXPECT_TRUE(texte.contains(QString::fromUtf8(t))) << t;
    }
    // Scales: the interval 465 to 325 above each line, the gestation 365 to 225 below it.
    EXPECT_EQ(texte.mid(0, 4), (QStringList{"465", "365", "445", "345"}));
    EXPECT_EQ(texte.mid(14, 2), (QStringList{"325", "225"}));

    // The interval mean above 365 days is red, the gestation mean blue.
    for (const RecordedCall &c : m_canvas->calls(QStringLiteral("TextOut"))) {
        if (c.text.startsWith(u"Zwischenkalbezeit")) {
            EXPECT_EQ(c.color, Rot);
        } else if (c.text.startsWith(u"Tragzeit")) {
            EXPECT_EQ(c.color, QColor(0, 0, 255));
        }
    }
}

TEST_F(ZwischenkalbezeitTierTest, OneCalvingHasNoIntervalAndAShortMeanIsGreen)
{
    besamung(QStringLiteral("2022-08-01"), 1);
    kalbung(QStringLiteral("2023-05-10"), 1);
    druck(true);
    EXPECT_EQ(balken().size(), 1);
    const QStringList texte = m_canvas->texts();
    EXPECT_TRUE(texte.contains(QStringLiteral("Tragzeit Ø: 282 Tage")));
    EXPECT_FALSE(texte.join(u'|').contains(QStringLiteral("Zwischenkalbezeit")));

    kalbung(QStringLiteral("2024-03-01"), 2);
    m_dm.TAStammdaten().rollback(); // a new snapshot sees the new calving
    m_canvas->clear();
    m_grafik->Zeichnen();
    for (const RecordedCall &c : m_canvas->calls(QStringLiteral("TextOut"))) {
        if (c.text.startsWith(u"Zwischenkalbezeit")) {
            EXPECT_EQ(c.text, QStringLiteral("Zwischenkalbezeit Ø: 296 Tage"));
            EXPECT_EQ(c.color, Gruen);
        }
    }
}

TEST_F(ZwischenkalbezeitTierTest, BlackAndWhiteHatchesTheBarsOverWhite)
{
    vierKalbungen();
    druck(false);
    QList<std::pair<QColor, int>> brushes;
    for (const RecordedCall &c : m_canvas->calls(QStringLiteral("SetzeBrush")))
        brushes.append({c.color, c.args.value(0)});
    // The first gestation bar: white, then the black forward hatch; the first interval bar
    // (flat) white, then the backward hatch.
    const auto weiss = std::make_pair(QColor(Qt::white), int(Qt::SolidPattern));
    EXPECT_TRUE(brushes.contains(std::make_pair(QColor(Qt::black), int(Qt::FDiagPattern))));
    EXPECT_TRUE(brushes.contains(std::make_pair(QColor(Qt::black), int(Qt::BDiagPattern))));
    EXPECT_TRUE(brushes.contains(weiss));
    for (const RecordedCall &c : m_canvas->calls(QStringLiteral("SetzeBrush")))
        EXPECT_TRUE(c.color == Qt::white || c.color == Qt::black) << c.toString().toStdString();
    for (const RecordedCall &c : m_canvas->calls(QStringLiteral("TextOut")))
        EXPECT_EQ(c.color, QColor(Qt::black)) << c.text.toStdString();
}

TEST_F(ZwischenkalbezeitTierTest, TheStatisticsPictureIsFlatAndCarriesOnlyTheIdentifier)
{
    vierKalbungen();
    QImage bild(250, 150, QImage::Format_RGB32);
    QPainter painter(&bild);
    auto grafik = TZwischenkalbezeitTier::CreateTierstatistik(
        painter, m_dm.TAStammdaten(), QStringLiteral("DE 09 000 00010"));
    grafik->SetzeCanvas(m_canvas);
    grafik->BeginUpdate();
    grafik->SetGroesse(bild.size());
    grafik->SetTier(kuh);
    grafik->Update();
    grafik->EndUpdate();

    EXPECT_EQ(grafik->Dicke(), 0);
    EXPECT_EQ(grafik->LinksOben(), QPoint(10, 25));
    EXPECT_EQ(grafik->DiaGroesse(), QSize(230, 115));
    EXPECT_EQ(m_canvas->texts(), QStringList{QStringLiteral("DE 09 000 00010")});
    EXPECT_EQ(balken().size(), 7);
}

TEST_F(ZwischenkalbezeitTierTest, OnThePageTheBoxFollowsTheWidthButStaysInsideThePicture)
{
    vierKalbungen();
    QImage bild(600, 500, QImage::Format_RGB32);
    QPainter painter(&bild);
    auto grafik = TZwischenkalbezeitTier::CreateStammdaten(painter, m_dm.TAStammdaten());
    grafik->SetzeCanvas(m_canvas);
    grafik->SetGroesse(bild.size());
    grafik->SetTier(kuh); // draws at once on the page
    EXPECT_EQ(grafik->LinksOben(), QPoint(80, 70));
    EXPECT_EQ(grafik->DiaGroesse(), QSize(480, 300));
    EXPECT_TRUE(m_canvas->texts().contains(QStringLiteral("Tragzeit Ø: 321 Tage")));

    // A wide, low page: the box shrinks to the height, keeping its shape.
    grafik->SetGroesse({1200, 400});
    grafik->Update();
    EXPECT_EQ(grafik->DiaGroesse(), QSize(int(285 * 1.6), 285));
}
