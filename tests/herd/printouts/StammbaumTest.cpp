// The pedigree: the female line from the chosen generation, the options, the layout of the
// boxes on a recording canvas, marking, a mother chain that runs in a circle, printing and
// the window.
#include <support/Testumgebung.h>

#include <core/mainwindow/Openers.h>
#include <core/statistics/StatistikDruck.h>
#include <herd/printouts/FStammbaum.h>
#include <herd/printouts/Stammbaum.h>
#include <print/Paper.h>
#include <print/Preview.h>
#include <support/PaperCalls.h>
#include <support/RecordingCanvas.h>

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QPainter>

namespace {

using namespace Qt::StringLiterals;

// Four generations of one female line (dams found by number, by number in other case, or by
// name alone), with a bull calf, a sold childless heifer and twins:
//   Alma (1) -> Bella (2), Fritz (6, male)
//   Bella    -> Cora (3), Emma (5, sold)
//   Cora     -> Dora (4, dam by name only), Gina (7, dam by name and number), twins
// and two cows whose dams point at each other (8, 9), as a bad import leaves them.
class StammbaumTest : public Testumgebung
{
protected:
    enum : int { Alma = 1, Bella, Cora, Dora, Emma, Fritz, Gina, Xena, Yara };

    StammbaumTest()
        : Testumgebung({.rassen = {Rasse{.id = 2, .trockenstellen = 225}}})
    {
    }

    void SetUp() override
    {
        Testumgebung::SetUp();
        const auto tier = [](int id, const QString &name, const QString &gebdat,
                              const QString &geschlecht, const QString &mutter,
                              const QString &mutterNr, const QString &verkauft = u"NULL"_s) {
            return u"INSERT INTO T_STAMMDATEN (ID, NUMMER, NAME, GEBDAT, GESCHLECHT, STATUS, "
                   "STATUSEXT, MUTTER, MUTTERNR, VERKAUFT, VATER, RASSE) VALUES (%1, 'DE %1', "
                   "'%2', '%3', '%4', 'L', 'N', %5, %6, %7, 'ROMEO', 2)"_s.arg(id)
                       .arg(name, gebdat, geschlecht, mutter, mutterNr, verkauft);
        };
        const auto kalbung = [](int tier, const QString &datum, int nr) {
            return u"INSERT INTO T_KALBUNGEN (TIER, DATUM, NR, GESCHLECHT) VALUES (%1, '%2', %3, "
                   "'W')"_s.arg(tier)
                       .arg(datum)
                       .arg(nr);
        };
        exec({tier(Alma, u"Alma"_s, u"2010-01-01"_s, u"W"_s, u"NULL"_s, u"NULL"_s),
            tier(Bella, u"Bella"_s, u"2012-03-01"_s, u"W"_s, u"'Alma'"_s, u"'DE 1'"_s),
            tier(Cora, u"Cora"_s, u"2014-05-01"_s, u"W"_s, u"NULL"_s, u"'de 2'"_s),
            tier(Dora, u"Dora"_s, u"2016-07-01"_s, u"W"_s, u"'Cora'"_s, u"NULL"_s),
            tier(Emma, u"Emma"_s, u"2015-06-01"_s, u"W"_s, u"NULL"_s, u"'DE 2'"_s,
                u"'2018-01-01'"_s),
            tier(Fritz, u"Fritz"_s, u"2013-04-01"_s, u"M"_s, u"NULL"_s, u"'DE 1'"_s),
            tier(Gina, u"Gina"_s, u"2016-07-01"_s, u"W"_s, u"'Cora'"_s, u"'DE 3'"_s),
            tier(Xena, u"Xena"_s, u"2019-01-01"_s, u"W"_s, u"NULL"_s, u"'DE 9'"_s),
            tier(Yara, u"Yara"_s, u"2020-01-01"_s, u"W"_s, u"NULL"_s, u"'DE 8'"_s),
            kalbung(Alma, u"2012-03-01"_s, 1), kalbung(Alma, u"2013-04-01"_s, 2),
            kalbung(Bella, u"2014-05-01"_s, 1), kalbung(Bella, u"2015-06-01"_s, 2),
            kalbung(Cora, u"2016-07-01"_s, 1), kalbung(Xena, u"2020-01-01"_s, 1),
            kalbung(Yara, u"2019-01-01"_s, 1)});
        m_ta = std::make_unique<db::Transaction>(m_dm.Datenbank(),
            db::TransactionOptions{.isolation = db::Isolation::ReadCommitted, .readOnly = true});
        m_bild.fill(Qt::white);
        m_painter.begin(&m_bild);
    }
    void TearDown() override
    {
        m_painter.end();
        m_ta.reset();
        Testumgebung::TearDown();
    }

    // A screen chart drawn once on a recording canvas.
    std::unique_ptr<TStammbaum> baum(
        int tier, TGeneration generation, bool mannlich = true, bool linien = false)
    {
        auto s = std::make_unique<TStammbaum>(m_painter, m_ta.get(), QSize(800, 600));
        s->SetzeCanvas(m_canvas);
        s->BeginUpdate();
        s->SetTier(tier);
        s->SetMannlichAusblenden(mannlich);
        s->SetLinienAusblenden(linien);
        s->SetGeneration(generation);
        m_canvas->clear();
        s->EndUpdate();
        return s;
    }

    // The tree as names: "Alma(Bella(Cora(Dora,Gina),Emma))".
    static QString form(const TStammbaumTier *k)
    {
        if (!k)
            return {};
        QString s = k->Zeile[0];
        if (!k->Kinder.empty()) {
            QStringList kinder;
            for (const auto &kind : k->Kinder)
                kinder << form(kind.get());
            s += u'(' + kinder.join(u',') + u')';
        }
        return s;
    }

    std::unique_ptr<db::Transaction> m_ta;
    QImage m_bild{50, 50, QImage::Format_RGB32};
    QPainter m_painter;
    std::shared_ptr<RecordingCanvas> m_canvas = std::make_shared<RecordingCanvas>();
};

TEST_F(StammbaumTest, GenerationenUndOptionen)
{
    struct Fall
    {
        int tier;
        TGeneration generation;
        bool mannlich, linien;
        QString baum;
    };
    const QList<Fall> faelle{
        {Dora, TGeneration::gNurTier, true, false, u"Dora"_s},
        {Dora, TGeneration::gMutter, true, false, u"Cora(Dora,Gina)"_s},
        {Dora, TGeneration::gGrossmutter, true, false, u"Bella(Cora(Dora,Gina),Emma)"_s},
        {Dora, TGeneration::gUrgrossmutter, true, false, u"Alma(Bella(Cora(Dora,Gina),Emma))"_s},
        {Dora, TGeneration::gAlle, true, false, u"Alma(Bella(Cora(Dora,Gina),Emma))"_s},
        {Dora, TGeneration::gAlle, false, false, u"Alma(Bella(Cora(Dora,Gina),Emma),Fritz)"_s},
        // Sold lines: Emma goes, unless she is the chart's animal.
        {Dora, TGeneration::gAlle, true, true, u"Alma(Bella(Cora(Dora,Gina)))"_s},
        {Emma, TGeneration::gAlle, true, true, u"Alma(Bella(Cora(Dora,Gina),Emma))"_s},
        // The chart's own animal stays when it is male.
        {Fritz, TGeneration::gAlle, true, false, u"Alma(Bella(Cora(Dora,Gina),Emma),Fritz)"_s},
        // No dam found: the tree starts at the animal whatever the choice.
        {Alma, TGeneration::gAlle, true, false, u"Alma(Bella(Cora(Dora,Gina),Emma))"_s},
        {Alma, TGeneration::gUrgrossmutter, true, false, u"Alma(Bella(Cora(Dora,Gina),Emma))"_s},
        // A mother chain in a circle ends: each cow once.
        {Xena, TGeneration::gAlle, true, false, u"Yara(Xena)"_s},
        {Yara, TGeneration::gAlle, true, false, u"Xena(Yara)"_s},
        {0, TGeneration::gAlle, true, false, u""_s},
    };
    for (const Fall &f : faelle) {
        const auto s = baum(f.tier, f.generation, f.mannlich, f.linien);
        EXPECT_EQ(form(s->Baum()), f.baum)
            << f.tier << " " << int(f.generation) << " " << f.mannlich << f.linien;
    }
}

// Another "Cora" calved on Gina's and Dora's birthday: Gina's dam number still names her
// dam; Dora's dam by name alone is no longer clear.
TEST_F(StammbaumTest, EindeutigeMutternummerEntscheidet)
{
    exec({u"INSERT INTO T_STAMMDATEN (ID, NUMMER, NAME, GEBDAT, GESCHLECHT, STATUS, STATUSEXT, "
          "RASSE) VALUES (10, 'DE 10', 'Cora', '2013-01-01', 'W', 'L', 'N', 2)"_s,
        u"INSERT INTO T_KALBUNGEN (TIER, DATUM, NR, GESCHLECHT) VALUES (10, '2016-07-01', 1, "
        "'W')"_s});
    struct Fall
    {
        int tier;
        TGeneration generation;
        QString baum;
    };
    const Fall faelle[] = {
        {Gina, TGeneration::gAlle, u"Alma(Bella(Cora(Gina),Emma))"_s},
        {Cora, TGeneration::gMutter, u"Bella(Cora(Gina),Emma)"_s},
        {Dora, TGeneration::gAlle, u"Dora"_s},
        {10, TGeneration::gAlle, u"Cora"_s},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.tier);
        const auto s = baum(f.tier, f.generation);
        EXPECT_EQ(form(s->Baum()), f.baum);
    }
}

TEST_F(StammbaumTest, KaestenEinerKuhMitVierGenerationen)
{
    const auto s = baum(Dora, TGeneration::gAlle);
    ASSERT_EQ(s->Liste().size(), 6u);
    EXPECT_EQ(s->Tierkenner(), u"Dora - DE 4"_s);
    EXPECT_EQ(s->StatusInfo(), u"6 Tiere"_s);

    // Fixed metrics: 10 per character, 20 a line; "Geb: 01.07.2016 weibl." is the widest.
    const int a = 15;
    EXPECT_EQ(s->Abstand(), a);
    EXPECT_EQ(s->KastenBreite(), 220 + a);
    EXPECT_EQ(s->KastenHoehe(), 4 * 20 + a);
    const int kb = s->KastenBreite(), kh = s->KastenHoehe();
    const auto zeile = [&](int ebene) { return a + ebene * (2 * a + kh); };
    struct Kasten
    {
        QString name;
        int x, ebene;
    };
    QStringList liste;
    for (const TStammbaumTier *k : s->Liste())
        liste << k->Zeile[0];
    // Deepest level first, left to right.
    EXPECT_EQ(
        liste, QStringList({u"Dora"_s, u"Gina"_s, u"Cora"_s, u"Emma"_s, u"Bella"_s, u"Alma"_s}));
    const QList<RecordedCall> rechtecke = m_canvas->calls(u"Rectangle"_s);
    const QString dump = Dump(m_canvas->calls());
    for (const Kasten &k : {Kasten{u"Alma"_s, a, 0}, {u"Bella"_s, a, 1}, {u"Cora"_s, a, 2},
             {u"Emma"_s, a + kb + a, 2}, {u"Dora"_s, a, 3}, {u"Gina"_s, a + kb + a, 3}}) {
        const QList<int> erwartet{k.x, zeile(k.ebene), k.x + kb, zeile(k.ebene) + kh};
        const auto it = std::find_if(rechtecke.begin(), rechtecke.end(),
            [&](const RecordedCall &c) { return c.args == erwartet; });
        EXPECT_NE(it, rechtecke.end()) << k.name.toStdString() << "\n" << dump.toStdString();
    }
    EXPECT_EQ(rechtecke.size(), 6);
    EXPECT_EQ(s->Breite(), a + kb + a + kb + a);
    EXPECT_EQ(s->Hoehe(), zeile(3) + kh + a);

    // The four lines of Dora's box, the chart's animal outlined red; Emma (sold) grey.
    const QList<RecordedCall> &alle = m_canvas->calls();
    for (qsizetype i = 0; i < alle.size(); ++i) {
        if (alle[i].op != u"Rectangle")
            continue;
        const RecordedCall &stift = *std::find_if(alle.rbegin() + (alle.size() - i), alle.rend(),
            [](const RecordedCall &c) { return c.op == u"SetzePen"; });
        const RecordedCall &pinsel = *std::find_if(alle.rbegin() + (alle.size() - i), alle.rend(),
            [](const RecordedCall &c) { return c.op == u"SetzeBrush"; });
        const bool dora = alle[i].args.value(0) == a && alle[i].args.value(1) == zeile(3);
        const bool emma = alle[i].args.value(0) == a + kb + a && alle[i].args.value(1) == zeile(2);
        EXPECT_EQ(stift.color, dora ? QColor(Qt::red) : QColor(Qt::black)) << i;
        EXPECT_EQ(stift.args.value(0), dora ? 3 : 1);
        EXPECT_EQ(pinsel.color, emma ? QColor(0xDF, 0xDF, 0xDF) : QColor(Qt::white)) << i;
    }
    const QStringList texte = m_canvas->texts();
    for (const QString &t : {u"Dora"_s, u"DE 4"_s, u"Geb: 01.07.2016 weibl."_s, u"V: ROMEO"_s})
        EXPECT_TRUE(texte.contains(t)) << t.toStdString();
    const auto doraText = std::find_if(alle.begin(), alle.end(), [](const RecordedCall &c) {
        return c.op == u"TextOut" && c.text == u"Geb: 01.07.2016 weibl.";
    });
    ASSERT_NE(doraText, alle.end());
    EXPECT_EQ(doraText->x(), a + a / 2);
    EXPECT_EQ(doraText->y(), zeile(3) + a / 2 + 2 * 20);

    // The lines joining Cora to her twins: down from Cora, across, up to each.
    const QList<RecordedCall> linien = m_canvas->calls(u"Line"_s);
    const int cora = a + kb / 2, gina = a + kb + a + kb / 2;
    const int unten = zeile(2) + kh;
    for (const QList<int> &l : {QList<int>{cora, unten - 1, cora, unten + a + 1},
             QList<int>{cora, unten + a, gina, unten + a},
             QList<int>{gina, zeile(3), gina, zeile(3) - a}}) {
        EXPECT_TRUE(std::any_of(
            linien.begin(), linien.end(), [&](const RecordedCall &c) { return c.args == l; }))
            << QStringList({QString::number(l[0]), QString::number(l[1]), QString::number(l[2]),
                               QString::number(l[3])})
                   .join(u',')
                   .toStdString();
    }
}

TEST_F(StammbaumTest, KlickMarkiertNachkommenUndFindetTier)
{
    const auto s = baum(Dora, TGeneration::gAlle);
    const int a = s->Abstand(), kh = s->KastenHoehe();
    const QPoint bella(a + 5, a + 2 * a + kh + 5);
    int tier = 0;
    ASSERT_TRUE(s->GetTier(bella, tier));
    EXPECT_EQ(tier, int(Bella));
    EXPECT_FALSE(s->GetTier(QPoint(2, 2), tier));

    m_canvas->clear();
    s->Click(bella);
    EXPECT_EQ(s->StatusInfo(), u"6 Tiere, 5 ausgewählt"_s);
    // Marked boxes get a blue fill and a thick outline; nothing was loaded again.
    EXPECT_EQ(m_canvas->calls(u"Rectangle"_s).size(), 6);
    int blau = 0, rosa = 0;
    for (const RecordedCall &c : m_canvas->calls(u"SetzeBrush"_s)) {
        blau += c.color == QColor(0xE0, 0xE0, 0xFF) ? 1 : 0;
        rosa += c.color == QColor(0xC2, 0xC2, 0xFB) ? 1 : 0;
    }
    EXPECT_EQ(blau, 4); // Bella, Cora, Dora, Gina
    EXPECT_EQ(rosa, 1); // Emma: sold and marked
    s->Click(QPoint(0, 0));
    EXPECT_EQ(s->StatusInfo(), u"6 Tiere"_s);

    const auto eins = baum(Dora, TGeneration::gNurTier);
    EXPECT_EQ(eins->StatusInfo(), u"1 Tiere"_s);
}

TEST_F(StammbaumTest, DruckSeiteMitKopfUndBereich)
{
    ResetSharedPrinter();
    const auto schirm = baum(Dora, TGeneration::gAlle, false);
    TStammbaum druck(m_ta.get());
    druck.Copy(*schirm);
    TStatistikDruck job(druck);
    job.SetDruckTitel(druck.GetTitel());
    job.PreviewPrint();
    EXPECT_EQ(job.Preview().Title(), u"Stammbaum"_s);
    const QList<RecordedCall> t = PaperTexts(job.Paper(), 1);
    const QString dump = Dump(t);
    const auto kopf = std::find_if(t.begin(), t.end(),
        [](const RecordedCall &c) { return c.text == u"Stammbaum - Dora - DE 4"; });
    ASSERT_NE(kopf, t.end()) << dump.toStdString();
    EXPECT_EQ(kopf->x(), 200);
    EXPECT_EQ(kopf->fontSize, 14);
    for (const QString &name : {u"Alma"_s, u"Bella"_s, u"Fritz"_s, u"Dora"_s}) {
        const auto it = std::find_if(
            t.begin(), t.end(), [&](const RecordedCall &c) { return c.text == name; });
        ASSERT_NE(it, t.end()) << name.toStdString() << dump.toStdString();
        EXPECT_EQ(it->fontName, u"Arial"_s);
        EXPECT_GE(it->y(), 200 + 90);
    }
    // Every line stays within the page area.
    for (const RecordedCall &c : PaperCalls(job.Paper())) {
        if (c.op != u"Line")
            continue;
        EXPECT_GE(std::min(c.args[0], c.args[2]), 200) << c.toString().toStdString();
        EXPECT_GE(std::min(c.args[1], c.args[3]), 290) << c.toString().toStdString();
    }
}

TEST(StammbaumKacheln, JederKastenGanzAufEinerSeite)
{
    // Boxes 400 wide every 450 from 200; the page area from 200 to 2770.
    std::vector<std::pair<int, int>> kaesten;
    for (int i = 0; i < 12; ++i)
        kaesten.emplace_back(200 + 450 * i, 600 + 450 * i);
    const std::vector<int> starts = StammbaumKachelStarts(kaesten, 200, 2770);
    // Page 1 holds boxes 0..5 (the sixth ends at 2850), page 2 starts at box 5.
    ASSERT_EQ(starts, (std::vector<int>{0, 2250, 4500}));
    for (const auto &[von, bis] : kaesten) {
        EXPECT_TRUE(std::any_of(starts.begin(), starts.end(), [&](int s) {
            return von - s >= 200 && bis - s <= 2770;
        })) << von;
    }
    EXPECT_EQ(StammbaumKachelStarts({}, 200, 2770), std::vector<int>{0});
    // A box wider than the page cannot fit anywhere: no endless pages.
    EXPECT_EQ(StammbaumKachelStarts({{200, 5000}}, 200, 2770), std::vector<int>{0});
}

TEST_F(StammbaumTest, FensterOptionenUndOeffner)
{
    auto *fenster = TfrmStammbaum::ZeigeStammbaum(nullptr, Dora);
    ASSERT_TRUE(fenster);
    EXPECT_EQ(fenster->windowTitle(), u"Stammbaum - Dora - DE 4"_s);
    EXPECT_EQ(fenster->StatusInfo(), u"6 Tiere"_s);
    EXPECT_TRUE(fenster->MannAusblenden()->isChecked());
    EXPECT_EQ(fenster->Generationen()->currentText(), u"Alle"_s);
    EXPECT_EQ(
        fenster->Bild().size(), QSize(fenster->Grafik()->Breite(), fenster->Grafik()->Hoehe()));

    fenster->MannAusblenden()->setChecked(false);
    EXPECT_EQ(fenster->StatusInfo(), u"7 Tiere"_s);
    fenster->LinieAusblenden()->setChecked(true);
    EXPECT_EQ(fenster->StatusInfo(), u"6 Tiere"_s);
    fenster->Generationen()->setCurrentIndex(int(TGeneration::gMutter));
    EXPECT_EQ(fenster->StatusInfo(), u"3 Tiere"_s);

    if (const QByteArray pfad = qgetenv("BOVARO_BILD_KOPIE"); !pfad.isEmpty()) {
        fenster->Generationen()->setCurrentIndex(int(TGeneration::gAlle));
        fenster->MannAusblenden()->setChecked(false);
        fenster->resize(900, 650);
        fenster->StatistikClick(QPoint(30, 170)); // Bella and her line marked
        fenster->grab().save(QString::fromLocal8Bit(pfad));
        fenster->MannAusblenden()->setChecked(true);
        fenster->Generationen()->setCurrentIndex(int(TGeneration::gMutter));
    }

    // The same animal again: the open window comes to the front.
    EXPECT_EQ(TfrmStammbaum::ZeigeStammbaum(nullptr, Dora), fenster);

    // A double click opens the animal window for the box.
    QList<int> geoeffnet;
    Oeffner().ZeigeStammdaten = [&](QWidget *, int tier, TStammdatenArt art, const QString &sql) {
        EXPECT_EQ(art, saEdit);
        EXPECT_TRUE(sql.isEmpty());
        geoeffnet << tier;
    };
    const int a = fenster->Grafik()->Abstand();
    fenster->StatistikDblClick(QPoint(a + 5, a + 5));
    EXPECT_EQ(geoeffnet, QList<int>({int(Cora)}));
    Oeffner().ZeigeStammdaten = {};
    delete fenster;
}

} // namespace
