// The herd-size statistic: axis and label steps, the bars by class with the forecast in dark
// shades from tomorrow, the lines, the legend, the detail panel, the printout and the window.
#include "StatistikFixture.h"

#include <controls/HVDateEdit.h>
#include <lists/FTierbestandStatistik.h>
#include <lists/StatistikDaten.h>
#include <lists/Tierbestand.h>
#include <support/ScriptedResponder.h>

#include <QCheckBox>
#include <QImage>
#include <QMdiArea>
#include <QPainter>
#include <QRadioButton>

namespace {

// The maximum is the herd size rounded up to a multiple of the step: 95 animals with step 20 give
// 100, 230 give 240, and 501 with step 50 give 550. An empty herd still gets an axis up to 10, so
// the chart never has height zero to divide by.
TEST(TierbestandAchse, SchrittUndMaximum)
{
    const std::tuple<int, int, int> faelle[]
        = {{0, 10, 10}, {7, 10, 10}, {95, 100, 20}, {230, 240, 20}, {499, 500, 50}, {501, 550, 50}};
    for (const auto &[tiere, maximum, schritt] : faelle) {
        EXPECT_EQ(TierbestandAchse(tiere).maximum, maximum) << tiere;
        EXPECT_EQ(TierbestandAchse(tiere).schritt, schritt) << tiere;
    }
    // The label step depends on the number of days shown. The pair 34 and 35 pins the exact day at
    // which daily labels give way to fortnightly ones; a whole year is labelled every 28 days.
    EXPECT_EQ(TierbestandDatumsSchritt(20), 1);
    EXPECT_EQ(TierbestandDatumsSchritt(34), 1);
    EXPECT_EQ(TierbestandDatumsSchritt(35), 14);
    EXPECT_EQ(TierbestandDatumsSchritt(100), 14);
    EXPECT_EQ(TierbestandDatumsSchritt(180), 14);
    EXPECT_EQ(TierbestandDatumsSchritt(365), 28);
}

// A herd from a list: cows that calved long ago, and a heifer; the livestock-unit key 1
// gives every class 1.0.
class FesteHerde final : public IPrognoseDaten
{
public:
    TPrognoseEinstellungen Einstellungen() override
    {
        TPrognoseEinstellungen e;
        e.maxKuhzahl = 1000;
        e.gvSchluessel = 1;
        return e;
    }
    // The key number is ignored and a value is always returned, so livestock units equal the head
    // count in these tests: three cows give "3,00".
    std::optional<TGVFaktoren> GVFaktoren(int) override
    {
        TGVFaktoren f;
        f.fill(1.0);
        return f;
    }
    // The arguments are ignored: whatever the chart asks for, it gets a copy of the whole list.
    std::vector<TPrognoseTier> Tiere(int, int, int) override { return tiere; }

    std::vector<TPrognoseTier> tiere;
};

} // namespace

namespace {

class TierbestandStatistikTest : public StatistikFixture
{
protected:
    // The base class opens the set-up transaction first; it is committed without rows, since the
    // herd comes from m_herde and not from the tables. Lesen() must run before grafik(), which
    // hands m_lese to the chart.
    void SetUp() override
    {
        StatistikFixture::SetUp();
        commit();
        Lesen();
        for (int i = 0; i < 3; ++i) {
            TPrognoseTier kuh;
            kuh.id = i + 1;
            // Dates in TPrognoseTier are day numbers, so each QDate goes through Tag().
            kuh.gebDat = TPrognoseTierbestand::Tag(QDate(2017, 1, 1));
            kuh.geschlecht = "W";
            kuh.status = "K";
            kuh.statusExt = "N";
            kuh.ersteKalbung = TPrognoseTierbestand::Tag(QDate(2019, 3, 1));
            kuh.letzteKalbung = TPrognoseTierbestand::Tag(QDate(2023, 12, 1));
            kuh.tragzeit = 290;
            kuh.zeitraeume.push_back({TPrognoseTierbestand::Tag(QDate(2017, 1, 1)), 0});
            // The calving list repeats the dates of ersteKalbung and letzteKalbung; change them
            // together, or the animal contradicts itself.
            kuh.kalbungen.push_back({1, kuh.ersteKalbung, 0});
            kuh.kalbungen.push_back({2, kuh.letzteKalbung, 0});
            m_herde.tiere.push_back(kuh);
        }
    }

    // Builds a screen chart of the fixed herd. The painter's image is only 10 by 10 pixels, but
    // the chart lays itself out for the 900 by 600 passed here, and its drawing is recorded on
    // m_canvas.
    std::unique_ptr<TTierbestand> grafik(QDate von, QDate bis,
        TTierbestandArt art = TTierbestandArt::tbaKomplett, bool prognose = true)
    {
        auto g = std::make_unique<TTierbestand>(m_bild.painter, m_lese.get(), QSize(900, 600));
        g->SetzeCanvas(m_canvas);
        // The canvas is already set and the setters are bracketed, so the finished drawing is
        // recorded by the time the helper returns. The getters may then differ from the arguments,
        // because bis can be cut to today.
        g->BeginUpdate();
        g->SetDaten(m_herde);
        g->SetPrognose(prognose);
        g->SetArt(art);
        g->Setvon(von);
        g->Setbis(bis);
        g->EndUpdate();
        return g;
    }
    // Picks the date labels out of all recorded texts by their slant of 45 degrees; legend and
    // axis texts are left out.
    QStringList datumsTexte() const
    {
        QStringList l;
        for (const RecordedCall &c : m_canvas->calls("TextOut")) {
            if (c.angle == 45)
                l << c.text;
        }
        return l;
    }

    FesteHerde m_herde;
};

// Both ends of the period count. 1 January to 9 April 2024 is 100 days, so labels stand at offsets
// 0, 14 and so on to 98, which makes 8; the 365 days of the last case give offsets 0 to 364 in
// steps of 28, which makes 14.
TEST_F(TierbestandStatistikTest, DatumsbeschriftungNachZeitraum)
{
    struct Fall
    {
        QDate von;
        QDate bis;
        int texte;
        const char *erster;
        const char *zweiter;
    };
    const Fall faelle[] = {
        {{2024, 3, 1}, {2024, 3, 20}, 20, "01.03.2024", "02.03.2024"},
        {{2024, 1, 1}, {2024, 4, 9}, 8, "01.01.2024", "15.01.2024"},
        {{2023, 3, 16}, {2024, 3, 14}, 14, "16.03.2023", "13.04.2023"},
    };
    for (const Fall &f : faelle) {
        // The canvas is shared by all charts of a test and keeps its calls; without clearing, the
        // labels of the earlier cases would be counted again.
        m_canvas->clear();
        const auto g = grafik(f.von, f.bis);
        const QStringList texte = datumsTexte();
        EXPECT_EQ(texte.size(), f.texte) << f.erster;
        EXPECT_EQ(texte.value(0), f.erster);
        EXPECT_EQ(texte.value(1), f.zweiter);
    }
}

TEST_F(TierbestandStatistikTest, PrognoseDunkelAbMorgen)
{
    const auto g = grafik({2024, 3, 5}, {2024, 3, 24});
    const QString dump = Dump(m_canvas->calls());
    EXPECT_EQ(g->Achse().maximum, 10);
    // The cows' segment: red up to today, its dark shade from tomorrow on.
    const int morgen = int(g->Links() + 11 * g->BreiteSpalte());
    // A recorded rectangle is matched to its colour by replaying the calls in order and
    // remembering the last brush.
    QColor brush;
    QList<std::pair<int, QColor>> kuehe;
    for (const RecordedCall &c : m_canvas->calls()) {
        if (c.op == u"SetzeBrush")
            brush = c.color;
        else if (c.op == u"Rectangle" && (brush == QColor(255, 0, 0) || brush == QColor(170, 0, 0)))
            kuehe.append({c.args.value(0), brush});
    }
    ASSERT_GE(kuehe.size(), 2) << dump.toStdString();
    EXPECT_EQ(kuehe.at(0), std::make_pair(int(g->Links()), QColor(255, 0, 0)));
    // The second cow rectangle is already the dark one, so the unchanged count of three up to
    // today is drawn as a single rectangle.
    EXPECT_EQ(kuehe.at(1), std::make_pair(morgen, QColor(170, 0, 0))) << dump.toStdString();
    // The livestock-unit line (white) and the cows in milk (red) over every day.
    int weiss = 0, rot = 0;
    QColor stift;
    for (const RecordedCall &c : m_canvas->calls()) {
        if (c.op == u"SetzePen")
            stift = c.color;
        else if (c.op == u"Polyline") {
            // A polyline's arguments are x and y for each point, so 20 days make 40 numbers;
            // shorter lines in the same colour, such as legend strokes, are not counted.
            weiss += stift == QColor(255, 255, 255) && c.args.size() == 2 * 20;
            rot += stift == QColor(255, 0, 0) && c.args.size() == 2 * 20;
        }
    }
    EXPECT_EQ(weiss, 1);
    EXPECT_EQ(rot, 1);
    const QStringList texte = m_canvas->texts();
    for (const char *t : {"  Kälber bis 3 M m.", "  Kühe", "  Mutterkühe", "0", "10"})
        EXPECT_TRUE(texte.contains(QString::fromUtf8(t))) << t;
    EXPECT_FALSE(texte.contains("  Gesamt"));

    QString datum;
    QStringList werte;
    // Half a column width aims at the middle of the first day, away from rounding at its edge.
    g->GetDaten(g->Links() + 0.5 * g->BreiteSpalte(), datum, werte);
    EXPECT_EQ(datum, "Daten am 05.03.2024");
    ASSERT_EQ(werte.size(), 14);
    EXPECT_EQ(werte.at(9), "3"); // Kühe
    EXPECT_EQ(werte.at(11), "3"); // Gesamt
    EXPECT_EQ(werte.at(12), "3,00"); // GVE
}

TEST_F(TierbestandStatistikTest, NurKueheOhneGVLinieUndBisHeute)
{
    // The forecast is requested here, but the cows-only chart still ends today.
    const auto g = grafik({2024, 3, 5}, {2024, 3, 24}, TTierbestandArt::tbaKuehe);
    EXPECT_EQ(g->bis(), QDate(2024, 3, 15));
    QColor stift;
    for (const RecordedCall &c : m_canvas->calls()) {
        if (c.op == u"SetzePen") {
            stift = c.color;
        } else if (c.op == u"Polyline") {
            EXPECT_NE(stift, QColor(255, 255, 255));
        }
    }
    EXPECT_TRUE(m_canvas->texts().contains("  1 Laktation"));
    // Switching the forecast off cuts bis as well.
    const auto n = grafik({2024, 3, 5}, {2024, 3, 24}, TTierbestandArt::tbaKomplett, false);
    EXPECT_EQ(n->bis(), QDate(2024, 3, 15));
    // The same period with the forecast on keeps its end, which shows that the cut above comes
    // from the switch.
    const auto p = grafik({2024, 3, 5}, {2024, 3, 24});
    EXPECT_EQ(p->bis(), QDate(2024, 3, 24));
}

TEST_F(TierbestandStatistikTest, DruckZeigtDenselbenZeitraum)
{
    const auto bild = grafik({2024, 3, 5}, {2024, 3, 24}, TTierbestandArt::tbaAntrag);
    bild->SetStall(0);
    TTierbestand g(m_lese.get(), false);
    // Copy() brings over period and kind from the screen chart; the herd is then set explicitly,
    // so the printout does not depend on the empty database.
    g.Copy(*bild);
    g.SetDaten(m_herde);
    EXPECT_EQ(g.von(), bild->von());
    EXPECT_EQ(g.bis(), bild->bis());
    EXPECT_EQ(g.Art(), TTierbestandArt::tbaAntrag);
    TStatistikDruck druck(g);
    druck.SetDruckTitel(g.GetTitel());
    druck.PreviewPrint();
    QStringList texte;
    for (const RecordedCall &c : PaperTexts(druck.Preview().Paper()))
        texte << c.text;
    const QString titel = "Tierbestand von 05.03.2024 bis 24.03.2024, Komplettbestand Antrag, "
                          "mit Prognose";
    EXPECT_TRUE(texte.contains(titel)) << texte.join('|').toStdString();
    QTemporaryDir dir;
    // This step needs the pdftotext program; only short fragments are compared, because the layout
    // may spread the text.
    const QString pdf = PdfText(druck.Preview().Paper(), druck.Preview(), dir.filePath("t.pdf"));
    EXPECT_TRUE(pdf.contains("Komplettbestand Antrag")) << pdf.toStdString();
    EXPECT_TRUE(pdf.contains("Kalbinnen 1 bis 2 J"));
}

TEST_F(TierbestandStatistikTest, AuswahlUndFenster)
{
    ScriptedResponder boxes;
    TfrmTierbestandAuswahl d;
    d.Init();
    EXPECT_EQ(d.von()->date(), QDate(2024, 1, 1));
    EXPECT_EQ(d.bis()->date(), QDate(2024, 12, 31));
    d.Kuhe()->setChecked(true);
    EXPECT_FALSE(d.Prognose()->isEnabled());
    d.Komplettnormal()->setChecked(true);
    d.von()->setDate(QDate(2022, 1, 10));
    d.vonExit();
    // The end is 24 months after the start, less one day: 10 January 2022 leads to 9 January 2024.
    EXPECT_EQ(d.bis()->date(), QDate(2024, 1, 9)); // within 24 months
    d.von()->setDate(std::nullopt);
    EXPECT_FALSE(d.Pruefen());
    EXPECT_EQ(boxes.texts(), QStringList{"Geben Sie ein gültiges 'Von'-Datum ein"});
    d.von()->setDate(QDate(2024, 3, 1));
    d.bis()->setDate(QDate(2024, 4, 30));
    d.Prognose()->setChecked(true);
    // A successful check also stores the choices; the window opened below gets no dates and shows
    // these in its title.
    ASSERT_TRUE(d.Pruefen());
    EXPECT_EQ(Einstellungen->GetValueDate(sTierbestandStatBis), QDate(2024, 4, 30));
    EXPECT_EQ(Einstellungen->GetValueInt(sTierbestandStatArt), 0);

    QMdiArea mdi;
    mdi.resize(900, 600);
    mdi.show();
    auto *fenster = TfrmTierbestandStatistik::Oeffne(&mdi, {});
    ASSERT_TRUE(fenster);
    EXPECT_EQ(fenster->windowTitle(),
        "Tierbestand von 01.03.2024 bis 30.04.2024, Komplettbestand normal, mit Prognose");
    TTierbestand *g = fenster->Grafik();
    g->SetDaten(m_herde); // the three cows instead of the empty database
    fenster->BildAktualisieren();
    // The cows' bar on the bitmap: red up to today, dark red from tomorrow.
    const int y = int(g->Unten()) - 5;
    EXPECT_EQ(fenster->Bild().pixelColor(int(g->Links() + 3.5 * g->BreiteSpalte()), y),
        QColor(255, 0, 0));
    // Column 20 is 21 March, six days after today; the half column keeps the probe off the bar's
    // edges.
    EXPECT_EQ(fenster->Bild().pixelColor(int(g->Links() + 20.5 * g->BreiteSpalte()), y),
        QColor(170, 0, 0));
    fenster->StatistikDblClick(QPoint(int(g->Links() + 3.5 * g->BreiteSpalte()), 100));
    EXPECT_TRUE(fenster->Daten()->isVisible());
    EXPECT_EQ(fenster->Daten()->Ueberschrift(), "Daten am 04.03.2024");
    BildAblegen(*fenster, QStringLiteral("tierbestand"));
    EXPECT_EQ(fenster->Daten()->Namen().size(), 14);
    fenster->StatistikClick();
    EXPECT_FALSE(fenster->Daten()->isVisible());
    mdi.closeAllSubWindows();
}

} // namespace
