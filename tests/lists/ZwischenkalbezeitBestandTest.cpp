// The herd's calving-interval statistic: the calvings per year from the database, the means
// and counts, the bars and texts drawn, the scatter strip under the mouse, the printout and
// the window.
#include "StatistikFixture.h"

#include <lists/FZwischenkalbezeitStatistik.h>
#include <lists/ZwischenkalbezeitBestand.h>
#include <print/PaintPanel.h>
#include <print/PreviewForm.h>

#include <QApplication>
#include <QImage>
#include <QMdiArea>
#include <QPainter>
#include <QTimer>

namespace {

using Zeile = TZwkzBestandZeile;

TEST(ZwkzBestandJahre, ExtremwerteFehlendeWerteUndRundung)
{
    const int jahr = 2024; // index 0 is 2015
    const QList<Zeile> zeilen = {
        {QDate(2022, 4, 7), 280, std::nullopt}, // first calving: no interval, not extreme
        {QDate(2022, 5, 2), 281, std::nullopt},
        {QDate(2023, 3, 17), 280, 320}, // interval too short: ignored, gestation unused
        {QDate(2023, 4, 8), 224, 400}, // gestation too short: ignored, interval unused
        {QDate(2023, 6, 1), std::nullopt, 366}, // gestation unknown: the interval counts
        {QDate(2023, 7, 1), 290, 364}, {QDate(2014, 12, 31), 280, 380}, // before the ten years
        {QDate(2025, 1, 2), 280, 380}, // after them
    };
    const TZwkzJahre j = ZwkzBestandJahre(zeilen, jahr);
    EXPECT_EQ(j[7].kalbungen, 2);
    EXPECT_EQ(j[7].ignoriert, 0);
    EXPECT_EQ(j[7].abschluesse, 0);
    EXPECT_EQ(j[7].tragzeitSchnitt, 281); // 280.5 rounds up
    EXPECT_EQ(j[7].zwkzSchnitt, 0);
    EXPECT_EQ(j[8].kalbungen, 4);
    EXPECT_EQ(j[8].ignoriert, 2);
    EXPECT_EQ(j[8].abschluesse, 2);
    EXPECT_EQ(j[8].tragzeiten, QList<int>{290});
    EXPECT_EQ(j[8].zwischenkalbezeiten, (QList<int>{366, 364}));
    EXPECT_EQ(j[8].zwkzSchnitt, 365);
    for (size_t i : {0u, 1u, 6u, 9u})
        EXPECT_EQ(j[i].kalbungen, 0) << i;
}

// Cows of the herd as the fixture enters them (today 2024-03-15; the chart shows 2015-2024):
//   1 with breed: 2022 gestation 280 (first calving), 2023 gestation 281, interval 366
//   2 without breed: 2022 gestation 281 (first calving)
//   3 2022 calving without insemination, 2023 interval 320 (ignored, gestation 280)
//   4 2022 calving without insemination, 2024 interval 500 (above the box)
//   5 a calving in 2014, before the ten years
class ZwischenkalbezeitBestandTest : public StatistikFixture
{
protected:
    void SetUp() override
    {
        StatistikFixture::SetUp();
        tier(1);
        besamung(1, QDate(2021, 7, 1));
        kalbung(1, QDate(2022, 4, 7), 1);
        besamung(1, QDate(2022, 7, 1));
        kalbung(1, QDate(2023, 4, 8), 2);
        tier(2, 0);
        besamung(2, QDate(2021, 7, 25));
        kalbung(2, QDate(2022, 5, 2), 1);
        tier(3);
        kalbung(3, QDate(2022, 5, 1), 1);
        besamung(3, QDate(2022, 6, 10));
        kalbung(3, QDate(2023, 3, 17), 2);
        tier(4);
        kalbung(4, QDate(2022, 11, 1), 1);
        kalbung(4, QDate(2024, 3, 15), 2);
        tier(5);
        besamung(5, QDate(2014, 3, 1));
        kalbung(5, QDate(2014, 12, 5), 1);
        commit();
        Lesen();
    }

    // The chart drawn on the screen size, recorded.
    std::unique_ptr<TZwischenkalbezeitBestand> bildschirm(QSize mdi = {900, 600})
    {
        auto g = std::make_unique<TZwischenkalbezeitBestand>(m_bild.painter, m_lese.get(), mdi);
        g->SetzeCanvas(m_canvas);
        g->Update();
        return g;
    }

    QList<QList<int>> polygone(const QColor &fuellung) const
    {
        return Gezeichnet(QStringLiteral("Polygon"), QStringLiteral("SetzeBrush"), fuellung);
    }
};

TEST_F(ZwischenkalbezeitBestandTest, ProzedurLiefertJedeKalbungAuchOhneRasse)
{
    EXPECT_EQ(rows("SELECT TIER_ID, KALB_DATUM, TRAGZEIT, ZWKZ FROM P_GET_ZWKZ_BESTAND "
                   "ORDER BY TIER_ID, KALB_DATUM"),
        (QStringList{"1|07.04.2022|280|", "1|08.04.2023|281|366", "2|02.05.2022|281|",
            "3|01.05.2022||", "3|17.03.2023|280|320", "4|01.11.2022||", "4|15.03.2024||500",
            "5|05.12.2014|279|"}));
    // The chart's own statement, with the date bound.
    EXPECT_EQ(rows("SELECT KALB_DATUM FROM P_GET_ZWKZ_BESTAND WHERE ((TRAGZEIT IS NOT NULL) OR "
                   "(ZWKZ IS NOT NULL)) AND KALB_DATUM >= :VON ORDER BY KALB_DATUM",
                  {{"VON", QDate(2023, 1, 1)}}),
        (QStringList{"17.03.2023", "08.04.2023", "15.03.2024"}));
}

TEST_F(ZwischenkalbezeitBestandTest, JahreAusDerDatenbank)
{
    const auto g = bildschirm();
    const TZwkzJahre &j = g->Werte();
    EXPECT_EQ(j[7].kalbungen, 2); // the calvings without gestation or interval are left out
    EXPECT_EQ(j[7].tragzeitSchnitt, 281);
    EXPECT_EQ(j[8].kalbungen, 2);
    EXPECT_EQ(j[8].ignoriert, 1);
    EXPECT_EQ(j[8].tragzeiten, QList<int>{281}); // not the 280 of the ignored calving
    EXPECT_EQ(j[8].zwkzSchnitt, 366);
    EXPECT_EQ(j[9].zwkzSchnitt, 500);
    EXPECT_EQ(j[9].tragzeitSchnitt, 0);
    EXPECT_EQ(j[0].kalbungen, 0); // 2014 lies before the ten years
}

TEST_F(ZwischenkalbezeitBestandTest, BalkenUndTexte)
{
    const auto g = bildschirm();
    const QString dump = Dump(m_canvas->calls());
    const double w = g->DiaGroesse().width() / 20.0, x0 = g->LinksOben().x();
    const double basis = g->Grundlinie(), f = g->WertFaktor();

    // Gestation 281 in 2022 (index 7): 16 days above the reference line.
    const QList<QList<int>> tragzeit = polygone(QColor(0x57, 0x9A, 0xFF));
    ASSERT_EQ(tragzeit.size(), 2) << dump.toStdString();
    const QList<int> balken2022 = tragzeit.at(0);
    EXPECT_EQ(balken2022.value(4), int(x0 + 14.2 * w)) << dump.toStdString();
    EXPECT_EQ(balken2022.value(5), int(basis - 16 * f));

    // Interval 366 in 2023 red above 365; 500 in 2024 cut at the box top with a break mark.
    const QList<QList<int>> rot = polygone(QColor(255, 0, 0));
    ASSERT_EQ(rot.size(), 2) << dump.toStdString();
    EXPECT_EQ(rot.at(0).value(4), int(x0 + 17 * w));
    EXPECT_EQ(rot.at(0).value(5), int(basis - 1 * f));
    EXPECT_EQ(rot.at(1).value(5), g->LinksOben().y());
    const auto linienNach = [&](const QList<int> &polygon) {
        int linien = 0;
        bool gefunden = false;
        for (const RecordedCall &c : m_canvas->calls()) {
            if (gefunden && c.op == u"SetzeSchrift")
                break;
            if (c.op == u"Polygon" && c.args == polygon)
                gefunden = true;
            else if (gefunden && c.op == u"Line")
                ++linien;
        }
        return linien;
    };
    EXPECT_EQ(linienNach(rot.at(0)), 3); // the edges
    EXPECT_EQ(linienNach(rot.at(1)), 5); // and the two lines of the break mark

    // Years without values: flat grey bars with "?"; 2015 to 2021 and the intervals of 2022.
    EXPECT_EQ(polygone(QColor(0xC0, 0xC0, 0xC0)).size(), 7 * 2 + 1 + 1);
    const QStringList texte = m_canvas->texts();
    EXPECT_EQ(texte.count("?"), 16);
    for (const char *t : {"281", "366", "500", "Kalbungen", "Abschlüsse", "ignorierte",
             "Extremwerte", "465", "325", "365", "265", "225"})
        EXPECT_TRUE(texte.contains(QString::fromUtf8(t))) << t;

    // The column of 2023: year and the three counts right-aligned under the interval bar.
    QStringList spalte;
    const int rechts = int(x0 + 17 * w + 0.8 * w - g->Dicke());
    for (const RecordedCall &c : m_canvas->calls("TextOut")) {
        if (c.x() == rechts)
            spalte << c.text;
    }
    EXPECT_EQ(spalte, (QStringList{"2023", "2", "1", "1"})) << dump.toStdString();
    // 2022: two calvings, no interval closed, none ignored.
    spalte.clear();
    for (const RecordedCall &c : m_canvas->calls("TextOut")) {
        if (c.x() == int(x0 + 15 * w + 0.8 * w - g->Dicke()))
            spalte << c.text;
    }
    EXPECT_EQ(spalte, (QStringList{"2022", "2", "-", "-"}));
    EXPECT_TRUE(m_canvas->calls("FillRect").size() == 1); // the aqua background on screen
    EXPECT_EQ(m_canvas->calls("SetzeBrush").at(0).color, QColor(0, 255, 255));
}

TEST_F(ZwischenkalbezeitBestandTest, StreuungFolgtDerMaus)
{
    const auto g = bildschirm();
    const double w = g->DiaGroesse().width() / 20.0, x0 = g->LinksOben().x();
    const int y = g->LinksOben().y() + 10;
    struct Fall
    {
        const char *name;
        QPoint p;
        int jahr;
    };
    const Fall faelle[] = {
        {"Tragzeitbalken 2023", {int(x0 + 16.3 * w), y}, 8},
        {"zwischen den Balken 2023", {int(x0 + 16.95 * w), y}, 8},
        {"Zwischenkalbezeit 2023", {int(x0 + 17.7 * w), y}, 8},
        {"Luecke zwischen zwei Jahren", {int(x0 + 17.85 * w), y}, -1},
        {"links vom Kasten", {int(x0) - 40, y}, -1},
        {"ueber dem Kasten", {int(x0 + 16.3 * w), g->LinksOben().y() - 1}, -1},
        {"erstes Jahr mit Tiefe", {int(x0 + 0.2 * w) - g->Dicke(), y}, 0},
    };
    for (const Fall &fall : faelle)
        EXPECT_EQ(g->GetJahr(fall.p), fall.jahr) << fall.name;

    m_canvas->clear();
    g->ZeigeStreuung(8);
    // 2023: gestation 281 blue, interval 366 red; each cross twice (white, then its colour).
    const auto stifte = m_canvas->calls("SetzePen");
    QList<QColor> farben;
    for (const RecordedCall &c : stifte) {
        if (c.args.value(0) == 1 && c.color != QColor(0, 255, 255) && c.color != Qt::black)
            farben << c.color;
    }
    EXPECT_EQ(farben, (QList<QColor>{QColor(0, 0, 255), QColor(255, 0, 0)}));
    const auto linien = m_canvas->calls("Line");
    const double unten = g->LinksOben().y() + g->DiaGroesse().height();
    const int kreuzY = int(unten - (281 - 225) * g->WertFaktor());
    EXPECT_TRUE(std::any_of(linien.begin(), linien.end(), [&](const RecordedCall &c) {
        return c.args.value(1) == kreuzY - 3;
    })) << Dump(m_canvas->calls()).toStdString();

    m_canvas->clear();
    g->ZeigeStreuung(-1);
    EXPECT_EQ(m_canvas->calls("FillRect").size(), 1);
    EXPECT_TRUE(m_canvas->calls("Line").isEmpty());
    EXPECT_TRUE(m_canvas->calls("Polygon").isEmpty());
}

TEST_F(ZwischenkalbezeitBestandTest, DruckAufPapierUndPdf)
{
    TZwischenkalbezeitBestand g(m_lese.get(), false);
    TStatistikDruck druck(g);
    druck.SetDruckTitel(g.GetTitel());
    druck.PreviewPrint();
    QStringList texte;
    for (const RecordedCall &c : PaperTexts(druck.Preview().Paper()))
        texte << c.text;
    EXPECT_TRUE(texte.contains("Zwischenkalbe- und Tragzeit"));
    EXPECT_TRUE(texte.contains("500"));
    // Black and white: every bar white with a hatch, no aqua background.
    QStringList farben;
    for (const RecordedCall &c : PaperCalls(druck.Preview().Paper())) {
        if (c.op.contains(u"Brush"))
            farben << c.color.name();
    }
    EXPECT_FALSE(farben.contains("#00ffff"));
    EXPECT_FALSE(farben.contains("#579aff"));

    QTemporaryDir dir;
    const QString pdf = PdfText(druck.Preview().Paper(), druck.Preview(), dir.filePath("zwkz.pdf"));
    for (const char *t : {"Zwischenkalbe- und Tragzeit", "Kalbungen", "Extremwerte", "2023", "366"})
        EXPECT_TRUE(pdf.contains(QString::fromUtf8(t))) << t << "\n" << pdf.toStdString();
}

TEST_F(ZwischenkalbezeitBestandTest, FensterImMdiBereich)
{
    QMdiArea mdi;
    mdi.resize(900, 600);
    mdi.show();
    int meldungen = 0;
    auto *fenster = TfrmZwischenkalbezeitStatistik::Zeige(&mdi, [&] { ++meldungen; });
    ASSERT_TRUE(fenster);
    EXPECT_EQ(fenster->windowTitle(), "Zwischenkalbezeit");
    EXPECT_GE(meldungen, 1);
    EXPECT_EQ(fenster->Bild().size(), fenster->Grafik()->Groesse());
    // The aqua background and the box are on the bitmap.
    EXPECT_EQ(fenster->Bild().pixelColor(3, 3), QColor(0, 255, 255));
    const QPoint box = fenster->Grafik()->LinksOben() + QPoint(3, 3);
    EXPECT_EQ(fenster->Bild().pixelColor(box), QColor(0, 0xEA, 0xEA));

    const double w = fenster->Grafik()->DiaGroesse().width() / 20.0;
    fenster->StatistikMausBewegung(box + QPoint(int(16.3 * w), 0));
    EXPECT_EQ(fenster->GezeigtesJahr(), 8);
    BildAblegen(*fenster, QStringLiteral("zwischenkalbezeit"));
    fenster->StatistikMausBewegung(QPoint(2, 2));
    EXPECT_EQ(fenster->GezeigtesJahr(), -1);

    // The print command shows the chart on paper.
    int tinte = -1;
    QTimer::singleShot(0, [&] {
        if (auto *vorschau = qobject_cast<TfmPreview *>(QApplication::activeModalWidget())) {
            const QImage &seite = vorschau->PaintPanel().ResultImage();
            tinte = 0;
            for (int y = 0; y < seite.height(); y += 4) {
                for (int x = 0; x < seite.width(); x += 4)
                    tinte += seite.pixelColor(x, y) != QColor(Qt::white);
            }
            vorschau->close();
        }
    });
    fenster->DruckVorschau();
    EXPECT_GT(tinte, 100);
    mdi.closeAllSubWindows();
}

} // namespace
