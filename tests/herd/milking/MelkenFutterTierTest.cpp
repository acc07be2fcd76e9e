// The milking and feeding chart of a cow with known milkings, drawn on the recording canvas.
#include "herd/HerdEreignisFixture.h"

#include <herd/milking/MelkenFutterTier.h>
#include <support/RecordingCanvas.h>

#include <QImage>
#include <QPainter>

namespace {

class MelkenFutterTierTest : public HerdEreignisFixture
{
protected:
    void SetUp() override
    {
        HerdEreignisFixture::SetUp();
        // The first lactation runs from 2023-01-01 to 2023-12-31.
        kalbung(QStringLiteral("2023-01-01"), 1);
        kalbung(QStringLiteral("2024-01-01"), 2);
    }

    void melken(const QString &datum, const char *morgen, const char *abend)
    {
        exec({QStringLiteral("INSERT INTO T_MELKEN (TIER, DATUM, MENGE1, MENGE2) "
                             "VALUES (10, '%1', %2, %3)")
                  .arg(datum, QString::fromLatin1(morgen), QString::fromLatin1(abend))});
    }
    void futter(const QString &datum, const char *abruf, const char *ration)
    {
        exec({QStringLiteral("INSERT INTO T_FUTTERABRUF (TIER, DATUM, SORTE1, RATION1) "
                             "VALUES (10, '%1', %2, %3)")
                  .arg(datum, QString::fromLatin1(abruf), QString::fromLatin1(ration))});
    }

    // December 2023 (the last month of the first lactation): morning 10, evening 8, but the
    // 4th without morning milking, no record on the 6th, and the 8th with a morning of 0.
    void dezember()
    {
        melken(QStringLiteral("2023-11-20"), "11", "9"); // before the last month
        for (int tag = 1; tag <= 10; ++tag) {
            const QString datum = QStringLiteral("2023-12-%1").arg(tag, 2, 10, QLatin1Char('0'));
            if (tag == 4)
                melken(datum, "NULL", "9");
            else if (tag == 8)
                melken(datum, "0", "5");
            else if (tag != 6)
                melken(datum, "10", "8");
            futter(datum, "3", "4");
        }
    }

    // A page chart on a 700 x 400 picture, drawn through the recording canvas.
    std::unique_ptr<TMelkenFutterTier> seite(db::DataSet *gesamt = nullptr)
    {
        auto grafik = TMelkenFutterTier::CreateStammdaten(
            m_painter, nullptr, m_dm.TAStammdaten(), {}, gesamt);
        grafik->SetzeCanvas(m_canvas);
        grafik->BeginUpdate();
        grafik->SetGroesse(m_bild.size());
        grafik->SetTier(kuh);
        grafik->SetLaktation(1);
        return grafik;
    }

    // Only this series on; the polylines drawn, each as its points.
    QList<QPolygon> kurven(TMelkenFutterTier &grafik, TMelkenFutterTier::Serie serie)
    {
        for (int i = 0; i < TMelkenFutterTier::SerienAnzahl; ++i)
            grafik.SetSerie(TMelkenFutterTier::Serie(i), i == serie);
        m_canvas->clear();
        grafik.Update();
        QList<QPolygon> result;
        for (const RecordedCall &c : m_canvas->calls(QStringLiteral("Polyline"))) {
            QPolygon p;
            for (qsizetype i = 0; i + 1 < c.args.size(); i += 2)
                p << QPoint(c.args[i], c.args[i + 1]);
            result.append(p);
        }
        return result;
    }

    // Whether a drawn line passes over x (between two of its points).
    static bool bedeckt(const QList<QPolygon> &linien, double x)
    {
        for (const QPolygon &p : linien) {
            if (p.size() >= 2 && p.first().x() <= x && x <= p.last().x())
                return true;
        }
        return false;
    }

    QImage m_bild{700, 400, QImage::Format_RGB32};
    QPainter m_painter{&m_bild};
    std::shared_ptr<RecordingCanvas> m_canvas = std::make_shared<RecordingCanvas>();
};

QDate dez(int tag)
{
    return QDate(2023, 12, tag);
}

} // namespace

TEST_F(MelkenFutterTierTest, OneMonthShowsTheLastDaysOfTheLactation)
{
    dezember();
    auto grafik = seite();
    grafik->SetZeitraum(TLakZeitraum::z1Monat);
    grafik->EndUpdate();
    // The lactation ends the day before the next calving, day 364; a month shows 333 to 364.
    EXPECT_EQ(grafik->Kalbung(), QDate(2023, 1, 1));
    EXPECT_EQ(grafik->Ende(), QDate(2023, 12, 31));
    EXPECT_EQ(grafik->LakOffset(), 333);
    EXPECT_EQ(grafik->AnzahlTage(), 31);
    const QStringList texte = m_canvas->texts();
    EXPECT_TRUE(texte.contains(QStringLiteral("336")));
    EXPECT_TRUE(texte.contains(QStringLiteral("364")));
    EXPECT_FALSE(texte.contains(QStringLiteral("308")));
    // The milking of November lies before the window: the milk curve starts in December.
    const QList<QPolygon> milch = kurven(*grafik, TMelkenFutterTier::sMilch);
    ASSERT_FALSE(milch.isEmpty());
    EXPECT_GE(milch.first().first().x(), int(grafik->DatumZuX(dez(1))));

    grafik->SetZeitraum(TLakZeitraum::zLaktation);
    EXPECT_EQ(grafik->LakOffset(), 0);
    EXPECT_EQ(grafik->AnzahlTage(), 365);
}

TEST_F(MelkenFutterTierTest, TheDaysMilkIsPlottedWhenEitherMilkingExistsAndAMissingDayBreaksIt)
{
    dezember();
    auto grafik = seite();
    grafik->SetZeitraum(TLakZeitraum::z1Monat);
    grafik->EndUpdate();

    const QList<QPolygon> milch = kurven(*grafik, TMelkenFutterTier::sMilch);
    const auto x = [&](int tag) { return grafik->DatumZuX(dez(tag)); };
    // A missed morning milking (the 4th) and a morning of 0 (the 8th) keep the day's milk.
    EXPECT_TRUE(bedeckt(milch, x(4)));
    EXPECT_TRUE(bedeckt(milch, (x(3) + x(4)) / 2));
    EXPECT_TRUE(bedeckt(milch, (x(8) + x(9)) / 2));
    // No record on the 6th: the curve stops after the 5th and starts again on the 7th.
    EXPECT_FALSE(bedeckt(milch, x(6)));
    EXPECT_TRUE(bedeckt(milch, x(5) - 1));
    EXPECT_TRUE(bedeckt(milch, x(7) + 1));
    // On the right axis (0 to 60): 18 kg a day.
    const QRect d = grafik->DiagrammPos();
    EXPECT_NEAR(milch.first().first().y(), d.bottom() - 18.0 / 60 * (d.bottom() - d.top()), 1);

    // The morning curve ends where the morning milking is missing or 0.
    const QList<QPolygon> morgenAbend = kurven(*grafik, TMelkenFutterTier::sMorgenAbend);
    int stifte = 0;
    for (const RecordedCall &c : m_canvas->calls(QStringLiteral("SetzePen")))
        stifte += c.color == QColor(Qt::white) ? 1 : 0;
    EXPECT_EQ(stifte, 2); // morning and evening, each its own curve
    EXPECT_TRUE(bedeckt(morgenAbend, (x(2) + x(3)) / 2));
    EXPECT_TRUE(bedeckt(morgenAbend, (x(3) + x(4)) / 2)); // the evening curve goes on
    QList<QPolygon> morgen;
    bool ersterStift = false;
    for (const RecordedCall &c : m_canvas->calls()) {
        if (c.op == u"SetzePen" && c.color == QColor(Qt::white)) {
            if (ersterStift)
                break;
            ersterStift = true;
        } else if (ersterStift && c.op == u"Polyline") {
            morgen.append(QPolygon(
                {QPoint(c.args[0], c.args[1]), QPoint(c.args[c.args.size() - 2], c.args.last())}));
        }
    }
    EXPECT_FALSE(bedeckt(morgen, (x(3) + x(4)) / 2));
    EXPECT_FALSE(bedeckt(morgen, (x(8) + x(9)) / 2));
    EXPECT_TRUE(bedeckt(morgen, (x(9) + x(10)) / 2));

    // Concentrate called off and ration on the left axis (0 to 12), every day of the feed.
    const QList<QPolygon> abruf = kurven(*grafik, TMelkenFutterTier::sAbruf);
    EXPECT_TRUE(bedeckt(abruf, x(6)));
    EXPECT_NEAR(abruf.first().first().y(), d.bottom() - 3.0 / 12 * (d.bottom() - d.top()), 1);
}

TEST_F(MelkenFutterTierTest, ColumnsShowTheLactationTotalsOnAScaleOfTenOrFifteenThousand)
{
    dezember();
    db::DataSet gesamt(m_dm.TAStammdaten());
    gesamt.setSql(
        {.select = QStringLiteral("SELECT * FROM P_GET_MELKEN_FUTTER_TIER_LEI(:TIER_ID)")});
    gesamt.setParam(QStringLiteral("TIER_ID"), kuh);
    gesamt.open();
    auto grafik = seite(&gesamt);
    grafik->SetGesamt(true);
    grafik->EndUpdate();

    // Lactation 1: 11 + 9 in November, 7 days of 18, 9 and 5 in December: 160 kg; feed 30 and
    // 40 kg. Each column stands in the first of five slots.
    EXPECT_EQ(grafik->MaxMilchmenge(), 160);
    EXPECT_EQ(grafik->MaxMilchGesamt(), 10000);
    const QRect d = grafik->DiagrammPos();
    const QList<RecordedCall> rechtecke = m_canvas->calls(QStringLiteral("Rectangle"));
    ASSERT_EQ(rechtecke.size(), 1 + 3 + 3); // the frame, three columns of two lactations
    const int w = (d.right() - d.left() + 1) / 5;
    const int b = int((w - 2 * w * 0.1) / 3 + 0.5);
    const int x0 = int(w * 0.1 + 0.5) + d.left();
    const auto oben
        = [&](double wert) { return int(d.bottom() - wert / 10000 * (d.bottom() - d.top())); };
    EXPECT_EQ(rechtecke[1].args, (QList<int>{x0, oben(160), x0 + b + 1, d.bottom()}));
    EXPECT_EQ(rechtecke[2].args, (QList<int>{x0 + 2 * b, oben(40), x0 + 3 * b + 1, d.bottom()}));
    EXPECT_EQ(rechtecke[3].args, (QList<int>{x0 + b, oben(30), x0 + 2 * b + 1, d.bottom()}));
    EXPECT_TRUE(m_canvas->texts().contains(QStringLiteral("1. Lak")));
    EXPECT_TRUE(m_canvas->texts().contains(QStringLiteral("2. Lak")));
    EXPECT_FALSE(m_canvas->texts().contains(QStringLiteral("3. Lak")));

    // Above 10000 kg the scale reads to 15.
    melken(QStringLiteral("2024-01-02"), "5000", "5100");
    gesamt.close();
    m_dm.TAStammdaten().rollback();
    gesamt.open();
    m_canvas->clear();
    grafik->Update();
    EXPECT_EQ(grafik->MaxMilchmenge(), 10100);
    EXPECT_EQ(grafik->MaxMilchGesamt(), 15000);
    EXPECT_TRUE(m_canvas->texts().contains(QStringLiteral("15")));
}

TEST_F(MelkenFutterTierTest, ThePrintoutHasALegendAndPrintableColours)
{
    dezember();
    auto grafik = TMelkenFutterTier::CreateDruck(
        m_dm.TAStammdaten(), nullptr, QStringLiteral("DE 09 000 00010"), true);
    grafik->SetzeCanvas(m_canvas);
    grafik->SetPixelsProMM(10, 10);
    grafik->SetPosition({200, 200});
    grafik->SetGroesse({2570, 1700});
    grafik->SetTier(kuh);
    grafik->SetLaktation(1);
    grafik->Zeichnen();

    const QStringList texte = m_canvas->texts();
    const QStringList legende = {QStringLiteral("Ration"), QStringLiteral("Abruf"),
        QStringLiteral("Morgen/Abend"), QStringLiteral("7 Tage Schnitt"), QStringLiteral("Milch")};
    EXPECT_EQ(texte.mid(texte.size() - 5), legende); // right to left
    EXPECT_TRUE(texte.contains(QStringLiteral("DE 09 000 00010 - 1. Laktation")));
    // Yellow and white do not show on paper: orange and gray instead.
    const QList<RecordedCall> stiftAufrufe = m_canvas->calls(QStringLiteral("SetzePen"));
    QList<QColor> stifte;
    for (const RecordedCall &c : stiftAufrufe)
        stifte.append(c.color);
    EXPECT_TRUE(stifte.contains(QColor(255, 128, 0)));
    EXPECT_TRUE(stifte.contains(QColor(128, 128, 128)));
    EXPECT_FALSE(stifte.contains(QColor(255, 255, 0)));
    EXPECT_FALSE(stifte.contains(QColor(Qt::white)));
    // Lines 0.75 mm wide.
    EXPECT_TRUE(std::any_of(stiftAufrufe.cbegin(), stiftAufrufe.cend(),
        [](const RecordedCall &c) { return c.color == QColor(0, 128, 0) && c.args[0] == 8; }));
}
