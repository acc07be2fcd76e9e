// The lactation curve and the insemination index on the recording canvas, for the fixture cow
// with known milk-recording results, calvings and inseminations, and the procedures they read.

#include "herd/HerdSeitenFixture.h"

#include <herd/charts/BesamungsindexTier.h>
#include <herd/charts/FStammGrafikMLP.h>
#include <herd/charts/FStammGrafikUmrindern.h>
#include <herd/charts/FTierstatistik.h>
#include <herd/charts/GrafikBild.h>
#include <herd/charts/LaktationsgrafikTier.h>
#include <print/PaintPanel.h>
#include <print/PreviewForm.h>
#include <support/PaperCalls.h>
#include <support/RecordingCanvas.h>

#include <db/DataSet.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The page's diagram of a 700 x 400 chart: (30, 10) to (671, 376).
constexpr int L = 30, T = 10, R = 671, B = 376;

struct Bild
{
    QImage image{700, 400, QImage::Format_RGB32};
    QPainter painter{&image};
};

class TierGrafikTest : public HerdSeitenFixture
{
protected:
    // Lactation 1 from 2023-01-01 to the next calving 2024-01-10 (374 days), lactation 2
    // running. Test days of lactation 1 (day after calving: values):
    //   20: 1N milk 30, fat 4.0, protein 3.5, cells 200, urea 250, lactose 4.8, dry matter 12.5
    //   55: 1N milk 36, fat 3.8        90: 2A (missed)        125: 1N milk 28
    //   160: 1N milk 24, fat 0 (none)  195: 1N milk 70 (above the axis), yields 10000/400/340
    // Lactation 2: first test day on day 30 with milk 40.
    void milchDaten()
    {
        kalbung("2023-01-01", 1);
        kalbung("2024-01-10", 2);
        const char *tage[][2] = {{"1", "2023-01-21"}, {"2", "2023-02-25"}, {"3", "2023-04-01"},
            {"4", "2023-05-06"}, {"5", "2023-06-10"}, {"6", "2023-07-15"}, {"7", "2024-02-09"}};
        QStringList sql;
        for (const auto &t : tage)
            sql << u"INSERT INTO T_PROBEMELKEN (ID, NUMMER, DATUM) VALUES (%1, %1, '%2')"_s.arg(
                QString::fromLatin1(t[0]), QString::fromLatin1(t[1]));
        const QString werte = u"INSERT INTO T_PROBEMELKEN_WERTE (TIER, PROBEMELKEN, TYP, MILCH, "
                              u"FETT, EIWEIS, ZELLZAHL, HARNSTOFF, LACTOSE, TROCKENMASSE, LMILCH, "
                              u"LFETT, LEIWEIS) VALUES (1, "_s;
        sql << werte + u"1, '1N', 30, 4.0, 3.5, 200, 250, 4.8, 12.5, NULL, NULL, NULL)"_s
            << werte + u"2, '1N', 36, 3.8, 3.4, 150, 240, 4.9, 12.4, NULL, NULL, NULL)"_s
            << werte + u"3, '2A', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL)"_s
            << werte + u"4, '1N', 28, 3.9, 3.3, 180, 230, 4.7, 12.1, 5000, 4.00, 3.40)"_s
            << werte + u"5, '1N', 24, 0, 3.2, 190, 220, 4.6, 12.0, NULL, NULL, NULL)"_s
            << werte + u"6, '1N', 70, 4.1, 3.6, 210, 260, 4.5, 12.6, 10000, 4.00, 3.40)"_s
            << werte + u"7, '1N', 40, 4.2, 3.7, 100, 200, 4.9, 12.9, NULL, NULL, NULL)"_s;
        exec(sql);
    }

    std::unique_ptr<TLaktationsgrafikTier> kurve(
        Bild &b, std::shared_ptr<RecordingCanvas> c, db::DataSet *gesamt = nullptr)
    {
        auto g = TLaktationsgrafikTier::CreateStammdaten(
            b.painter, nullptr, m_dm.TAStammdaten(), {}, gesamt);
        g->SetzeCanvas(std::move(c));
        g->SetGroesse({700, 400});
        return g;
    }

    static void nurSerie(TLaktationsgrafikTier &g, int serie)
    {
        g.BeginUpdate();
        for (int s = 0; s < TLaktationsgrafikTier::SerienAnzahl; ++s)
            g.SetSerie(s, s == serie);
        g.EndUpdate();
    }

    static double x(int tag, int tage) { return double(tag) / tage * (R - L - 1) + L; }
};

TEST_F(TierGrafikTest, LaktationskurveBruecheUndKalbetag)
{
    milchDaten();
    Bild b;
    auto canvas = std::make_shared<RecordingCanvas>();
    auto g = kurve(b, canvas);
    g->BeginUpdate();
    g->SetTier(kKuh);
    g->SetLaktation(1);
    g->EndUpdate();
    canvas->clear();
    nurSerie(*g, TLaktationsgrafikTier::Milch);
    const QString dump = Dump(canvas->calls());
    EXPECT_EQ(g->AnzahlTage(), 374);

    // Two segments (one polyline from test day to test day): the first starts on the calving
    // day (first test day 20 days after it); the missed test day on day 90 breaks the curve,
    // and the second segment starts on its own day 125.
    const QList<RecordedCall> linien = canvas->calls(u"Polyline"_s);
    ASSERT_GE(linien.size(), 3) << dump.toStdString();
    EXPECT_EQ(linien.at(0).args.value(0), L);
    EXPECT_EQ(linien.at(0).args.value(1), int(B - 30.0 / 60 * (B - T)));
    EXPECT_EQ(linien.at(1).args.value(linien.at(1).args.size() - 2), int(x(55, 374)));
    EXPECT_EQ(linien.at(2).args.value(0), int(x(125, 374)));
    for (const RecordedCall &l : linien)
        for (qsizetype i = 0; i < l.args.size(); i += 2) {
            EXPECT_FALSE(l.args.at(i) > int(x(55, 374)) && l.args.at(i) < int(x(125, 374)))
                << "nothing drawn over the gap: " << dump.toStdString();
        }
    // The curve never leaves the diagram: 70 kg is cut at the top edge.
    for (const RecordedCall &l : linien)
        for (qsizetype i = 1; i < l.args.size(); i += 2) {
            EXPECT_GE(l.args.at(i), T) << dump.toStdString();
            EXPECT_LE(l.args.at(i), B) << dump.toStdString();
        }
    // Symbols on the test days inside the diagram: day 20, 55, 125, 160 (not the calving day
    // on the left edge, not the 70 kg above the top).
    const QList<RecordedCall> kreise = canvas->calls(u"Ellipse"_s);
    ASSERT_EQ(kreise.size(), 4) << dump.toStdString();
    EXPECT_EQ(kreise.at(0).args.value(0), int(x(20, 374)) - 4);
    // Milk is drawn in its colour, 2 pixels wide on the page.
    bool gruen = false;
    for (const RecordedCall &p : canvas->calls(u"SetzePen"_s))
        gruen |= p.color == QColor(0, 128, 0) && p.args.value(0) == 2;
    EXPECT_TRUE(gruen);
}

TEST_F(TierGrafikTest, LaktationskurveTeilerUndFehlendeWerte)
{
    milchDaten();
    Bild b;
    auto canvas = std::make_shared<RecordingCanvas>();
    auto g = kurve(b, canvas);
    g->BeginUpdate();
    g->SetTier(kKuh);
    g->SetLaktation(1);
    g->EndUpdate();

    // Cell count 200 is divided by 100: 2 on the left axis 0..12.
    canvas->clear();
    nurSerie(*g, TLaktationsgrafikTier::Zellzahl);
    const int y2 = int(B - 2.0 / 12 * (B - T));
    bool kreuz = false;
    for (const RecordedCall &l : canvas->calls(u"Line"_s))
        kreuz |= l.args == QList<int>({int(x(20, 374)) - 4, y2, int(x(20, 374)) + 4, y2});
    EXPECT_TRUE(kreuz) << Dump(canvas->calls()).toStdString();

    // Fat 0 on day 160 ends the fat segment: days 0..20..55 (two pieces), then 125 alone and
    // 195 alone (no line).
    canvas->clear();
    nurSerie(*g, TLaktationsgrafikTier::Fett);
    const QList<RecordedCall> linien = canvas->calls(u"Polyline"_s);
    ASSERT_EQ(linien.size(), 2) << Dump(canvas->calls()).toStdString();
    EXPECT_EQ(linien.at(0).args.value(1), int(B - 4.0 / 12 * (B - T)));
    EXPECT_EQ(canvas->calls(u"Polygon"_s).size(), 4); // diamonds on 20, 55, 125, 195
}

TEST_F(TierGrafikTest, SpaetererErsterProbetagBeginntAmProbetag)
{
    milchDaten();
    Bild b;
    auto canvas = std::make_shared<RecordingCanvas>();
    auto g = kurve(b, canvas);
    g->BeginUpdate();
    g->SetTier(kKuh);
    g->SetLaktation(2);
    g->SetSerie(TLaktationsgrafikTier::Fett, false);
    g->EndUpdate();
    // The running lactation ends on the program date (15.03.2024) at the earliest, not on the
    // server's: its 65 days fit the shortest axis.
    EXPECT_EQ(g->AnzahlTage(), 365);
    EXPECT_TRUE(canvas->calls(u"Polyline"_s).isEmpty()); // one test day: no line
    const QList<RecordedCall> kreise = canvas->calls(u"Ellipse"_s);
    ASSERT_EQ(kreise.size(), 1);
    EXPECT_EQ(kreise.at(0).args.value(0), int(x(30, 365)) - 4);
}

TEST_F(TierGrafikTest, OhneKalbungNurAchsen)
{
    milchDaten();
    Bild b;
    auto canvas = std::make_shared<RecordingCanvas>();
    auto g = TLaktationsgrafikTier::CreateTierstatistik(
        b.painter, m_dm.TAStammdaten(), nullptr, u"7 - Berta"_s);
    g->SetzeCanvas(canvas);
    g->SetGroesse({250, 150});
    g->BeginUpdate();
    g->SetTier(kKuh);
    g->SetLaktation(3);
    g->EndUpdate();
    EXPECT_EQ(canvas->calls(u"Rectangle"_s).size(), 1);
    EXPECT_TRUE(canvas->calls(u"Polyline"_s).isEmpty());
    EXPECT_TRUE(canvas->texts().isEmpty()); // no title without calving, no axis labels

    canvas->clear();
    g->SetLaktation(1);
    EXPECT_EQ(canvas->texts(), QStringList({u"7 - Berta - 1. Laktation"_s}));
    EXPECT_TRUE(canvas->calls(u"Ellipse"_s).isEmpty()); // no symbols in the small picture
    EXPECT_FALSE(canvas->calls(u"Polyline"_s).isEmpty());
}

TEST_F(TierGrafikTest, SaeulenSkalaUndProzente)
{
    milchDaten();
    db::DataSet leistung(m_dm.TAStammdaten());
    leistung.setSql({.select = u"SELECT * FROM P_GET_MLP_TIER_LAKT_LEI(:TIER_ID)"_s});
    leistung.setParam(u"TIER_ID"_s, kKuh);
    leistung.open();
    Bild b;
    auto canvas = std::make_shared<RecordingCanvas>();
    auto g = kurve(b, canvas, &leistung);
    g->BeginUpdate();
    g->SetTier(kKuh);
    g->SetGesamt(true);
    g->EndUpdate();
    const QString dump = Dump(canvas->calls());

    // 10000 kg keeps the scale 0..10.
    EXPECT_EQ(g->MaxMilchmenge(), 10000);
    EXPECT_EQ(g->MaxWert(true), 10);
    EXPECT_TRUE(canvas->texts().contains(u"10"_s));
    EXPECT_FALSE(canvas->texts().contains(u"11"_s));
    EXPECT_TRUE(canvas->texts().contains(u"2. Lak"_s));
    // Slot width (671 - 30 + 1) div 5 = 128; column width (128 - 25.6) / 3 + 0.5 = 34.
    const QList<RecordedCall> saeulen = canvas->calls(u"Rectangle"_s).mid(1);
    ASSERT_EQ(saeulen.size(), 6) << dump.toStdString(); // two lactations, three columns each
    const int x0 = int(128 * 0.1 + 0.5) + L;
    EXPECT_EQ(saeulen.at(0).args, QList<int>({x0, T, x0 + 35, B})); // 10000 kg: full height
    EXPECT_EQ(saeulen.at(1).args, QList<int>({x0 + 34, int(B - 0.4 * (B - T)), x0 + 69, B}));
    // Fat 4.00 %: the marker at 4 on the axis, drawn twice (outline, then colour).
    const int yFett = int(B - 4.0 / 10 * (B - T));
    int marker = 0;
    for (const RecordedCall &p : canvas->calls(u"Polygon"_s))
        marker += p.args.value(1) == yFett && p.args.value(0) == int(x0 + 34 + 17) - 4;
    EXPECT_EQ(marker, 2) << dump.toStdString();
    // Lactation 2 has no yields: its columns have no height, fat and protein no marker.
    EXPECT_EQ(saeulen.at(3).args.value(1), B);

    // 10001 kg switches to 0..15.
    exec({u"UPDATE T_PROBEMELKEN_WERTE SET LMILCH = 10001 WHERE LMILCH = 10000"_s});
    leistung.close();
    m_dm.TAStammdaten().commit();
    leistung.open();
    canvas->clear();
    g->Update();
    EXPECT_EQ(g->MaxWert(true), 15);
    EXPECT_TRUE(canvas->texts().contains(u"15"_s));
}

TEST_F(TierGrafikTest, SaeulenUndKurveBehaltenLaktation)
{
    milchDaten();
    Bild b;
    auto canvas = std::make_shared<RecordingCanvas>();
    auto g = kurve(b, canvas);
    g->BeginUpdate();
    g->SetTier(kKuh);
    g->SetLaktation(1);
    g->EndUpdate();
    g->SetGesamt(true);
    g->SetLaktation(2); // plays no part in the columns: no drawing
    g->SetGesamt(false);
    EXPECT_EQ(g->Laktation(), 2);

    auto kopie = TLaktationsgrafikTier::CreateDruck(m_dm.TAStammdaten(), nullptr, {}, false);
    g->SetSerie(TLaktationsgrafikTier::Harnstoff, false);
    kopie->Copy(*g);
    EXPECT_EQ(kopie->Laktation(), 2);
    EXPECT_FALSE(kopie->SerieAn(TLaktationsgrafikTier::Harnstoff));
    EXPECT_TRUE(kopie->SerieAn(TLaktationsgrafikTier::Milch));
    // Black and white on paper: every series black.
    EXPECT_EQ(kopie->SerienFarbe(TLaktationsgrafikTier::Fett), QColor(Qt::black));
}

// Inseminations before each calving: 1 before the first, 2 before the second, 9 before the
// third.
class BesamungsindexTest : public TierGrafikTest
{
protected:
    void besamungen(const char *datum, int anzahl)
    {
        QStringList sql;
        const QDate d = QDate::fromString(QString::fromLatin1(datum), Qt::ISODate);
        for (int nr = 1; nr <= anzahl; ++nr)
            sql << u"INSERT INTO T_BESAMUNGEN (TIER, DATUM, NR, STIER) VALUES (1, '%1', %2, 'S')"_s
                       .arg(d.addDays(nr * 21).toString(Qt::ISODate))
                       .arg(nr);
        exec(sql);
    }

    std::unique_ptr<TBesamungsindexTier> index(Bild &b, std::shared_ptr<RecordingCanvas> c)
    {
        auto g = TBesamungsindexTier::CreateStammdaten(b.painter, m_dm.TAStammdaten());
        g->SetzeCanvas(std::move(c));
        g->SetGroesse({700, 400});
        g->SetTier(kKuh);
        return g;
    }

    static QColor brushVor(const QList<RecordedCall> &calls, const RecordedCall &ziel)
    {
        QColor farbe;
        for (const RecordedCall &c : calls) {
            if (&c == &ziel || (c.op == ziel.op && c.args == ziel.args))
                break;
            if (c.op == u"SetzeBrush")
                farbe = c.color;
        }
        return farbe;
    }
};

TEST_F(BesamungsindexTest, KlassenAnteileUndIndex)
{
    besamungen("2019-12-01", 1);
    kalbung("2021-01-01", 1);
    besamungen("2021-02-01", 2);
    kalbung("2022-01-01", 2);
    besamungen("2022-01-20", 9);
    kalbung("2023-06-01", 3);
    Bild b;
    auto canvas = std::make_shared<RecordingCanvas>();
    auto g = index(b, canvas);
    const QStringList texte = canvas->texts();
    const QString dump = Dump(canvas->calls());
    EXPECT_TRUE(texte.contains(u"3 Kalbungen"_s));
    EXPECT_TRUE(texte.contains(u"Besamungsindex: 4,00"_s)) << dump.toStdString();
    EXPECT_EQ(texte.count(u"33,33%"_s), 3);
    EXPECT_EQ(canvas->calls(u"Pie"_s).size(), 3);
    EXPECT_TRUE(texte.contains(u">= 6 Bes."_s));
    EXPECT_TRUE(texte.contains(u"3. Kal"_s));

    // Calving lines start one empty line below the seven classes, in their class colour.
    const QList<RecordedCall> alle = canvas->calls();
    QList<QColor> farben;
    for (const RecordedCall &c : alle)
        if (c.op == u"RoundRect" && c.args.value(1) >= 20 + 8 * 20)
            farben << brushVor(alle, c);
    EXPECT_EQ(farben, QList<QColor>({QColor(0, 128, 0), QColor(0, 255, 0), QColor(128, 0, 0)}));

    // The first slice starts at the top of the pie: centre (360, 170), radii 191 x 96.
    const RecordedCall erste = canvas->calls(u"Pie"_s).at(0);
    EXPECT_EQ(erste.args.mid(0, 4), QList<int>({360 - 191, 170 - 96, 360 + 191 + 1, 170 + 96 + 1}));
    EXPECT_EQ(erste.args.mid(6, 2), QList<int>({360, 170 - 96}));
}

TEST_F(BesamungsindexTest, UnbekannteZaehltOhneIndex)
{
    besamungen("2019-12-01", 2);
    kalbung("2021-01-01", 1);
    kalbung("2022-01-01", 2); // no insemination recorded
    Bild b;
    auto canvas = std::make_shared<RecordingCanvas>();
    auto g = index(b, canvas);
    const QStringList texte = canvas->texts();
    EXPECT_TRUE(texte.contains(u"2 Kalbungen"_s));
    EXPECT_TRUE(texte.contains(u"Besamungsindex: 2,00"_s));
    EXPECT_EQ(texte.count(u"50,00%"_s), 2);
    EXPECT_EQ(TBesamungsindexTier::Klasse(0), 7);
    EXPECT_EQ(TBesamungsindexTier::Klasse(std::nullopt), 7);
    EXPECT_EQ(TBesamungsindexTier::Klasse(12), 6);
}

TEST_F(BesamungsindexTest, OhneUndMitEinerKalbung)
{
    Bild b;
    auto canvas = std::make_shared<RecordingCanvas>();
    auto g = index(b, canvas);
    EXPECT_TRUE(canvas->texts().contains(u"0 Kalbungen"_s));
    EXPECT_TRUE(canvas->texts().contains(u"Besamungsindex: -.--"_s));
    EXPECT_TRUE(canvas->calls(u"Pie"_s).isEmpty());

    besamungen("2020-01-01", 1);
    kalbung("2021-01-01", 1);
    canvas->clear();
    g->Update();
    EXPECT_TRUE(canvas->texts().contains(u"1 Kalbung"_s));
    EXPECT_TRUE(canvas->texts().contains(u"100,00%"_s));
    const QList<RecordedCall> pie = canvas->calls(u"Pie"_s);
    ASSERT_EQ(pie.size(), 1);
    // One full slice: from the top round to the top.
    EXPECT_EQ(pie.at(0).args.mid(4, 2), pie.at(0).args.mid(6, 2));
}

TEST_F(BesamungsindexTest, TierstatistikNurTorteUndKenner)
{
    besamungen("2020-01-01", 1);
    kalbung("2021-01-01", 1);
    Bild b;
    auto canvas = std::make_shared<RecordingCanvas>();
    auto g
        = TBesamungsindexTier::CreateTierstatistik(b.painter, m_dm.TAStammdaten(), u"7 - Berta"_s);
    g->SetzeCanvas(canvas);
    g->SetGroesse({250, 150});
    g->SetTier(kKuh);
    EXPECT_EQ(canvas->texts(), QStringList({u"7 - Berta"_s}));
    EXPECT_TRUE(canvas->calls(u"RoundRect"_s).isEmpty());
    // Radius 0.4 x 250 = 100 by 50 around the middle of the picture.
    EXPECT_EQ(canvas->calls(u"Pie"_s).at(0).args.mid(0, 4), QList<int>({25, 25, 226, 126}));
}

// The procedures behind the charts.
TEST_F(TierGrafikTest, LaktationsdauerUndProbetage)
{
    milchDaten();
    // A calving stores the dry-off before it: lactation 1 is dried off on calving 2's date.
    exec({u"UPDATE T_KALBUNGEN SET TROCKEN = '2022-11-01' WHERE NR = 1"_s,
        u"UPDATE T_KALBUNGEN SET TROCKEN = '2023-11-15' WHERE NR = 2"_s,
        u"UPDATE T_STAMMDATEN SET TROCKEN = '2023-11-15' WHERE ID = 1"_s});
    const QString dauer = u"SELECT KALBUNG, NKALBUNG, ENDE, TROCKEN, "
                          u"CASE WHEN ENDE >= CURRENT_DATE THEN 'heute' ELSE '' END "
                          u"FROM P_GET_MLP_TIER_LAK_DAUER(1, %1)"_s;
    // A finished lactation ends the day before the next calving.
    EXPECT_EQ(rows(dauer.arg(1)), QStringList({u"01.01.2023|10.01.2024|09.01.2024|15.11.2023|"_s}));
    // The running lactation ends today; the animal's old dry-off date is not its own.
    EXPECT_EQ(
        rows(dauer.arg(2)).value(0).split(u'|').mid(0, 2), QStringList({u"10.01.2024"_s, u""_s}));
    EXPECT_TRUE(rows(dauer.arg(2)).value(0).endsWith(u"||heute"_s));
    exec({u"UPDATE T_STAMMDATEN SET TROCKEN = '2024-11-01' WHERE ID = 1"_s});
    EXPECT_TRUE(rows(dauer.arg(2)).value(0).endsWith(u"|01.11.2024|heute"_s));
    // No calving: every column empty.
    EXPECT_EQ(rows(dauer.arg(3)), QStringList({u"||||"_s}));
    // The charts hand in the program date: the running lactation ends there.
    EXPECT_EQ(rows(u"SELECT ENDE FROM P_GET_MLP_TIER_LAK_DAUER(1, 2, '2024-03-15')"_s),
        QStringList({u"15.03.2024"_s}));

    // Test days of lactation 1 only, in date order; one on the calving day belongs to the
    // new lactation.
    exec({u"INSERT INTO T_PROBEMELKEN (ID, NUMMER, DATUM) VALUES (8, 8, '2024-01-10')"_s,
        u"INSERT INTO T_PROBEMELKEN_WERTE (TIER, PROBEMELKEN, TYP) VALUES (1, 8, '2K')"_s});
    const QStringList l1 = rows(u"SELECT DATUM, TYP, MILCH FROM P_GET_MLP_TIER_LAKTATION(1, 1)"_s);
    EXPECT_EQ(l1.size(), 6);
    EXPECT_EQ(l1.value(2), u"01.04.2023|2A|"_s);
    EXPECT_EQ(rows(u"SELECT DATUM, TYP FROM P_GET_MLP_TIER_LAKTATION(1, 2)"_s),
        QStringList({u"10.01.2024|2K"_s, u"09.02.2024|1N"_s}));
}

TEST_F(TierGrafikTest, LaktationsleistungenUndBesamungszeitraum)
{
    milchDaten();
    exec({u"UPDATE T_KALBUNGEN SET TROCKEN = '2022-11-01' WHERE NR = 1"_s,
        u"UPDATE T_KALBUNGEN SET TROCKEN = '2023-11-15' WHERE NR = 2"_s});
    EXPECT_EQ(rows(u"SELECT LAK, KALBUNG, TROCKEN, TAGE, LMILCH, LFETT, LEIWEIS, LFETTPRO, "
                   u"LEIWEISPRO FROM P_GET_MLP_TIER_LAKT_LEI(1)"_s),
        QStringList(
            {u"1|01.01.2023|15.11.2023||10000|400|340|4,00|3,40"_s, u"2|10.01.2024|||||||"_s}));

    exec({u"INSERT INTO T_BESAMUNGEN (TIER, DATUM, NR, STIER, NUMMER) VALUES "
          u"(1, '2023-03-01', 1, 'Alf', 'HB1')"_s,
        u"INSERT INTO T_BESAMUNGEN (TIER, DATUM, NR, STIER, NUMMER) VALUES "
        u"(1, '2024-03-01', 1, 'Bob', 'HB2')"_s});
    EXPECT_EQ(rows(u"SELECT STIER, NUMMER, B_DATUM FROM P_GET_BESAMUNGEN_ZEITRAUM(1, "
                   u"'2023-01-01', '2024-01-10')"_s),
        QStringList({u"Alf|HB1|01.03.2023"_s}));
    EXPECT_EQ(rows(u"SELECT STIER FROM P_GET_BESAMUNGEN_ZEITRAUM(1, '2024-01-10', NULL)"_s),
        QStringList({u"Bob"_s}));
}

} // namespace

namespace {

// With BOVARO_SCREENSHOTS set, the widget as the farmer sees it, saved there for a look.
void foto(QWidget &w, const QString &name)
{
    if (const QByteArray ziel = qgetenv("HV_BOVARO_BILDSCHIRMFOTO"); !ziel.isEmpty())
        w.grab().save(QString::fromLocal8Bit(ziel) + u'/' + name + u".png"_s);
}

int nichtHintergrund(const QImage &bild)
{
    int n = 0;
    for (int y = 0; y < bild.height(); ++y)
        for (int x = 0; x < bild.width(); ++x)
            n += bild.pixelColor(x, y) != QColor(Qt::cyan);
    return n;
}

TEST_F(TierGrafikTest, SeiteLaktationsauswahlUndModus)
{
    milchDaten();
    m_info.AnzahlKalbungen = 2;
    TframeStammGrafikMLP seite;
    seite.SetAktTierInfo(&m_info);
    seite.resize(617, 525);
    seite.show();
    seite.DoUpdatePage(true);
    EXPECT_EQ(seite.GetPageTitle(), u"Laktationsgrafik"_s);
    EXPECT_TRUE(seite.Uebernehmen());
    ASSERT_EQ(seite.LaktAuswahl()->count(), 2);
    EXPECT_EQ(seite.LaktAuswahl()->itemText(1), u"2. Lak"_s);
    EXPECT_EQ(seite.LaktAuswahl()->currentIndex(), 1); // the last lactation
    EXPECT_EQ(seite.QLakLeistung().rowCount(), 2);
    EXPECT_GT(nichtHintergrund(seite.MLPGrafik()->Bild()), 0);
    foto(seite, u"laktationsgrafik"_s);

    // Lactation 1 chosen, then the columns and back: the choice stays.
    seite.LaktAuswahl()->setCurrentIndex(0);
    seite.GrafikAktualisieren(false);
    EXPECT_EQ(seite.Grafik().Laktation(), 1);
    seite.MLPBalken()->click();
    EXPECT_TRUE(seite.Grafik().Gesamt());
    EXPECT_FALSE(seite.SerienCheck(TLaktationsgrafikTier::Zellzahl)->isEnabled());
    EXPECT_TRUE(seite.SerienCheck(TLaktationsgrafikTier::Fett)->isEnabled());
    EXPECT_FALSE(seite.LaktAuswahl()->isEnabled());
    foto(seite, u"laktationsleistungen"_s);
    seite.MLPKurven()->click();
    seite.DoUpdatePage(true); // a reload of the same animal keeps the lactation shown
    EXPECT_EQ(seite.LaktAuswahl()->currentIndex(), 0);
    EXPECT_EQ(seite.Grafik().Laktation(), 1);
    EXPECT_TRUE(seite.SerienCheck(TLaktationsgrafikTier::Zellzahl)->isEnabled());

    // The take-over draws the chart with the page's settings into the picture.
    TfrmTierstatistik fenster;
    QImage &bild = fenster.NeueGrafik(kKuh, seite.UebernahmeArt());
    EXPECT_EQ(nichtHintergrund(bild), 0);
    seite.GrafikUebernehmen(bild, u"7 - Berta"_s);
    EXPECT_GT(nichtHintergrund(bild), 0);
    fenster.resize(800, 400);
    fenster.show();
    foto(fenster, u"tierstatistik"_s);
}

TEST_F(BesamungsindexTest, SeiteZeichnetUndUebernimmt)
{
    besamungen("2019-12-01", 1);
    kalbung("2021-01-01", 1);
    besamungen("2021-02-01", 3);
    kalbung("2022-01-01", 2);
    kalbung("2023-01-01", 3);
    TframeStammGrafikUmrindern seite;
    seite.SetAktTierInfo(&m_info);
    seite.resize(617, 525);
    seite.show();
    seite.DoUpdatePage(true);
    EXPECT_EQ(seite.GetPageTitle(), u"Besamungsindex"_s);
    EXPECT_EQ(seite.UebernahmeArt(), TTierstatistikArt::tsaBesamungsindex);
    EXPECT_GT(nichtHintergrund(seite.BesHaufig()->Bild()), 0);
    foto(seite, u"besamungsindex"_s);
    TfrmTierstatistik fenster;
    QImage &bild = fenster.NeueGrafik(kKuh, seite.UebernahmeArt());
    seite.GrafikUebernehmen(bild, u"7 - Berta"_s);
    EXPECT_GT(nichtHintergrund(bild), 0);
}

TEST(TierstatistikFensterTest, BilderSammelnUndEntfernen)
{
    QPointer<TfrmTierstatistik> fenster = ZeigeTierstatistik();
    ASSERT_TRUE(fenster);
    EXPECT_EQ(ZeigeTierstatistik(), fenster.data()); // one window per run
    EXPECT_EQ(fenster->windowTitle(), u"Tierstatistik"_s);

    QImage &a = fenster->NeueGrafik(1, TTierstatistikArt::tsaLaktation);
    EXPECT_EQ(a.size(), QSize(250, 150));
    fenster->NeueGrafik(1, TTierstatistikArt::tsaBesamungsindex);
    fenster->NeueGrafik(2, TTierstatistikArt::tsaLaktation);
    EXPECT_EQ(fenster->Anzahl(), 3);
    EXPECT_EQ(fenster->AktuelleGrafik(), 2);
    // The same chart of the same animal again: its picture, selected, no new one.
    QImage &wieder = fenster->NeueGrafik(1, TTierstatistikArt::tsaLaktation);
    EXPECT_EQ(&wieder, &a);
    EXPECT_EQ(fenster->Anzahl(), 3);
    EXPECT_EQ(fenster->AktuelleGrafik(), 0);

    // Grid: as many columns as the screen holds pictures, at most the number of pictures.
    EXPECT_EQ(fenster->Liste()->columnCount(), fenster->Spalten());
    EXPECT_LE(fenster->Spalten(), 3);

    fenster->WaehleGrafik(2);
    fenster->GrafikEntfernen();
    EXPECT_EQ(fenster->Anzahl(), 2);
    EXPECT_EQ(fenster->AktuelleGrafik(), 1); // the old position held within the range
    fenster->GrafikEntfernen();
    fenster->GrafikEntfernen();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(fenster); // the last picture removed closes the window
}

} // namespace

namespace {

// The preview of a chart page's printout: how much ink and coloured ink the page holds.
struct Vorschau
{
    int farbig = 0;
    int tinte = 0;
};

Vorschau druckVorschau(const QString &name, const std::function<void()> &drucken)
{
    Vorschau v;
    QTimer::singleShot(0, [&v, &name] {
        auto *vorschau = qobject_cast<TfmPreview *>(QApplication::activeModalWidget());
        if (!vorschau)
            return;
        const QImage &seite = vorschau->PaintPanel().ResultImage();
        if (const QByteArray ziel = qgetenv("HV_BOVARO_BILDSCHIRMFOTO"); !ziel.isEmpty())
            seite.save(QString::fromLocal8Bit(ziel) + u"/druck-"_s + name + u".png"_s);
        for (int y = 0; y < seite.height(); y += 2) {
            for (int x = 0; x < seite.width(); x += 2) {
                const QColor c = seite.pixelColor(x, y);
                v.tinte += c.lightness() < 200;
                v.farbig += c.saturation() > 100;
            }
        }
        vorschau->close();
    });
    drucken();
    return v;
}

TEST_F(TierGrafikTest, SeitenDruckenAufPapier)
{
    milchDaten();
    exec({u"INSERT INTO T_BESAMUNGEN (TIER, DATUM, NR, STIER) VALUES (1, '2022-03-01', 1, 'S')"_s});
    m_info.AnzahlKalbungen = 2;
    TframeStammGrafikMLP laktation;
    laktation.SetAktTierInfo(&m_info);
    laktation.resize(617, 525);
    laktation.DoUpdatePage(true);
    laktation.LaktAuswahl()->setCurrentIndex(0);
    laktation.GrafikAktualisieren(false);

    const Vorschau farbe = druckVorschau(
        u"laktation-farbe"_s, [&] { laktation.GrafikDrucken(u"7 - Berta"_s, true); });
    EXPECT_GT(farbe.tinte, 100);
    EXPECT_GT(farbe.farbig, 20);
    const Vorschau sw
        = druckVorschau(u"laktation-sw"_s, [&] { laktation.GrafikDrucken(u"7 - Berta"_s, false); });
    EXPECT_GT(sw.tinte, 100);
    EXPECT_EQ(sw.farbig, 0) << "black and white";

    TframeStammGrafikUmrindern index;
    index.SetAktTierInfo(&m_info);
    const Vorschau torte
        = druckVorschau(u"besamungsindex"_s, [&] { index.GrafikDrucken(u"7 - Berta"_s, true); });
    EXPECT_GT(torte.farbig, 100);
    ResetSharedPrinter();
}

} // namespace
