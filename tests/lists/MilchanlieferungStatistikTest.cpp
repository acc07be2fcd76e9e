// The milk-delivery statistic: axis rounding, bars, broken lines and texts on a fixture of 18
// months with a missing month and a month without cell count; the detail panel, the currency,
// the selection dialog, the printout and the window.
#include "StatistikFixture.h"

#include <lists/FMilchanlieferungStatistik.h>
#include <lists/Milchanlieferung.h>
#include <lists/StatistikDaten.h>
#include <support/ScriptedResponder.h>

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QMdiArea>
#include <QPainter>

namespace {

// The maximum is the next multiple of the step strictly above the largest value, so the tallest
// bar never touches the top. The step follows the value: 1000 below 15000, 5000 from 15000 and
// 10000 from 30000. So 14999 gives 15000, while 15000 already takes the larger step and gives
// 20000.
TEST(MilchAchse, RundetImmerMindestensEinenSchrittAuf)
{
    struct Fall
    {
        qint64 groesster;
        qint64 maximum;
        qint64 schritt;
    };
    const Fall faelle[] = {
        {0, 1000, 1000},
        {14500, 15000, 1000},
        {14999, 15000, 1000},
        {15000, 20000, 5000},
        {29999, 30000, 5000},
        {30000, 40000, 10000},
        {123456, 130000, 10000},
    };
    for (const Fall &f : faelle) {
        const TMilchAchse a = MilchAchse(f.groesster);
        EXPECT_EQ(a.maximum, f.maximum) << f.groesster;
        EXPECT_EQ(a.schritt, f.schritt) << f.groesster;
    }
    // The month step fits whole division by 12 plus one: 11 months label every month, 12 to 23
    // every second one, 24 every third.
    const std::pair<int, int> schritte[] = {{1, 1}, {11, 1}, {12, 2}, {18, 2}, {23, 2}, {24, 3}};
    for (const auto &[monate, schritt] : schritte)
        EXPECT_EQ(MilchMonatsSchritt(monate), schritt) << monate;
}

// January 2023 to June 2024 (18 months); March 2023 has no row, June 2023 a cell count of 0.
// The largest delivery is 14 500 kg (May 2024); money 5 000 EUR a month, fat 4.00.
class MilchanlieferungStatistikTest : public StatistikFixture
{
protected:
    // Leaves 17 rows for 18 months. The rows are committed before Lesen(), and the charts then
    // read through m_lese.
    void SetUp() override
    {
        StatistikFixture::SetUp();
        for (int i = 0; i < 18; ++i) {
            const QDate monat = QDate(2023, 1, 1).addMonths(i);
            if (monat == QDate(2023, 3, 1))
                continue;
            // The quantity carries the month index, so a test can tell which row it got: April
            // 2023 has i = 3 and 10003 kg. May 2024 (i = 16) stands out with 14500 and alone
            // decides the axis.
            x("INSERT INTO T_MILCHANLIEFERUNG (MONAT, MENGE, FETT, EIWEIS, KEIMZAHL, ZELLZAHL, "
              "PREIS37, PREISEIGEN, MILCHGELD, WAEHRUNG) VALUES (:M, :MENGE, 4.00, 3.40, 20, "
              ":ZZ, 35.50, 36.20, :GELD, 'EUR')",
                {{"M", monat}, {"MENGE", qint64(monat == QDate(2024, 5, 1) ? 14500 : 10000 + i)},
                    {"ZZ", monat == QDate(2023, 6, 1) ? 0 : 180},
                    {"GELD", db::Decimal::fromDouble(5000.25, 2)}});
        }
        commit();
        Lesen();
    }

    // The chart under test, drawing into m_canvas. The range and currency are set between
    // BeginUpdate() and EndUpdate(), because the tests compare exact numbers of recorded calls,
    // which hold for one complete drawing.
    std::unique_ptr<TMilchanlieferung> bildschirm(Waehrung waehrung = Waehrung::EUR)
    {
        auto g = std::make_unique<TMilchanlieferung>(m_bild.painter, m_lese.get(), QSize(900, 600));
        g->SetzeCanvas(m_canvas);
        g->BeginUpdate();
        g->Setvon(QDate(2023, 1, 1));
        g->Setbis(QDate(2024, 6, 1));
        g->SetWaehrung(waehrung);
        g->EndUpdate();
        return g;
    }

    // Point lists of the polylines drawn with this pen colour and width. Coordinates lie flat as
    // x, y, x, y, so a line through n months has 2 * n entries. The width matters for black, which
    // is both the cell-count line (2) and the underlay of the other lines (4).
    QList<QList<int>> linien(const QColor &farbe, int breite) const
    {
        return Gezeichnet(QStringLiteral("Polyline"), QStringLiteral("SetzePen"), farbe, breite);
    }
};

TEST_F(MilchanlieferungStatistikTest, AchsenBalkenUndTexte)
{
    const auto g = bildschirm();
    const QString dump = Dump(m_canvas->calls());
    EXPECT_EQ(g->Monate(), 18);
    EXPECT_EQ(g->Achse().maximum, 15000);
    const QStringList texte = m_canvas->texts();
    for (const char *t : {" 0", " 1.000", " 14.000", " 15.000", "0", "10", "Werte",
             "Milchgeld &", "-menge", "  Menge", "  Milchgeld", "  Fett", "  Eiweis", "  Keimzahl",
             "  Zellzahl", "  Preis bei 3,7%", "  Eigenpreis"})
        EXPECT_TRUE(texte.contains(QString::fromUtf8(t))) << t << "\n" << dump.toStdString();
    EXPECT_FALSE(texte.contains(" 16.000"));
    // 18 months: every second month is labelled, turned by 45 degrees.
    QStringList monate;
    // The angle separates the month labels from the other texts, which are not turned.
    for (const RecordedCall &c : m_canvas->calls("TextOut")) {
        if (c.angle == 45)
            monate << c.text;
    }
    // March 2023 is labelled although it has no row: the axis follows the range, not the data.
    EXPECT_EQ(monate,
        (QStringList{
            "01.2023", "03.2023", "05.2023", "07.2023", "09.2023", "11.2023", "01.2024", "03.2024",
            "05.2024"}));

    // Two bars for each of the 17 rows, none in March 2023's column.
    const auto rechtecke = m_canvas->calls("Rectangle");
    ASSERT_EQ(rechtecke.size(), 34) << dump.toStdString();
    // Columns count from 0 at Links(), so March 2023 is column 2. A bar's x is recorded as a whole
    // number, hence the casts in the comparisons.
    const double maerz = g->Links() + 2 * g->BreiteSpalte();
    for (const RecordedCall &r : rechtecke)
        EXPECT_NE(r.args.value(0), int(maerz));
    // The largest delivery reaches 14500 of the 15000 units.
    const int mai = int(g->Links() + 16 * g->BreiteSpalte());
    // Finds the first bar starting at the column's left edge, which is the quantity bar of May
    // 2024 (column 16).
    const auto maiBalken = std::find_if(rechtecke.begin(), rechtecke.end(),
        [&](const RecordedCall &r) { return r.args.value(0) == mai; });
    ASSERT_NE(maiBalken, rechtecke.end());
    // y grows downwards, so the bar's top is its height subtracted from Unten().
    EXPECT_EQ(maiBalken->args.value(1), int(g->Unten() - 14500 * g->ScaleMilch()));

    // The fat line breaks at the missing month only (plus its legend entry); the cell-count
    // line also at the month with 0.
    const QList<QList<int>> fett = linien(QColor(255, 255, 0), 2);
    // Two pieces, January to February 2023 and April 2023 to June 2024 (15 points), and the legend
    // sample.
    ASSERT_EQ(fett.size(), 3) << dump.toStdString();
    EXPECT_EQ(fett.at(0).size(), 2 * 2);
    EXPECT_EQ(fett.at(1).size(), 2 * 15);
    EXPECT_EQ(fett.at(0).value(1), int(g->Unten() - 4.0 * g->ScaleAllgemein()));
    const QList<QList<int>> zellzahl = linien(Qt::black, 2);
    // The zero in June 2023 splits the second piece again: 2, 2 and 12 points, then the legend
    // sample.
    ASSERT_EQ(zellzahl.size(), 4);
    EXPECT_EQ(zellzahl.at(0).size(), 2 * 2);
    EXPECT_EQ(zellzahl.at(1).size(), 2 * 2); // April and May 2023
    EXPECT_EQ(zellzahl.at(2).size(), 2 * 12);
    // Each line is first drawn black at twice the width.
    EXPECT_EQ(linien(Qt::black, 4).size(), 3 + 3 + 3 + 4 + 3 + 3);
}

TEST_F(MilchanlieferungStatistikTest, DatenEinesMonats)
{
    const auto g = bildschirm();
    const double spalte = g->BreiteSpalte();
    // 3.5 columns from the left is the middle of the fourth month, April.
    const TMilchDaten april = g->GetDaten(g->Links() + 3.5 * spalte);
    EXPECT_EQ(april.monat, "Monat 04.2023");
    EXPECT_EQ(april.werte,
        (QStringList{"10.003", "(EUR) 5.000,25", "4,00", "3,40", "20", "180", "35,50", "36,20"}));
    // A position off the centre still yields the middle of its column.
    EXPECT_DOUBLE_EQ(g->GetSpaltenmitte(g->Links() + 3.1 * spalte), g->Links() + 3.5 * spalte);
    const TMilchDaten maerz = g->GetDaten(g->Links() + 2.5 * spalte);
    EXPECT_EQ(maerz.monat, "Monat 03.2023");
    // A month without a row keeps its heading and shows a placeholder for each of the eight
    // values.
    EXPECT_EQ(maerz.werte, QStringList(8, "---"));
}

TEST_F(MilchanlieferungStatistikTest, SchillingAchseUndUmrechnung)
{
    const auto g = bildschirm(Waehrung::ATS);
    // 5000.25 EUR are 68 804.94 ATS, drawn at a tenth: below the largest delivery.
    EXPECT_EQ(g->Achse().maximum, 15000);
    const QStringList texte = m_canvas->texts();
    // The bracketed zero lets one label serve both scales: 15.000 for the quantity and 150.000 for
    // the money drawn at a tenth.
    EXPECT_TRUE(texte.contains(" 15.000(0)")) << texte.join('|').toStdString();
    EXPECT_TRUE(texte.contains(" 0(0)"));
    const TMilchDaten april = g->GetDaten(g->Links() + 3.5 * g->BreiteSpalte());
    EXPECT_EQ(april.werte.value(1), "(ATS) 68.804,94");
    EXPECT_EQ(april.werte.value(6), "488"); // 35.50 EUR in ATS, whole
}

TEST_F(MilchanlieferungStatistikTest, AuswahlDialog)
{
    {
        // No deliveries: a message and no dialog.
        x("DELETE FROM T_MILCHANLIEFERUNG");
        commit();
        ScriptedResponder boxes;
        TfrmMilchanlieferungAuswahl leer;
        EXPECT_FALSE(leer.Init());
        EXPECT_EQ(boxes.texts(), QStringList{"Es sind keine Milchanlieferungs-Daten vorhanden"});
    }
    // January 2018 to December 2023, so a combo box index is the number of months since 01.2018.
    for (int i = 0; i < 72; ++i) {
        x("INSERT INTO T_MILCHANLIEFERUNG (MONAT, MENGE, WAEHRUNG) VALUES (:M, 1000, 'EUR')",
            {{"M", QDate(2018, 1, 1).addMonths(i)}});
    }
    commit();
    // Stored before Init(), which takes its preselection from the settings.
    Einstellungen->SetValueDate(sMilchanlieferungStatVon, QDate(2020, 5, 1));
    Einstellungen->SetValueBool(sMilchanlieferungStatMilchgeld, false);
    TfrmMilchanlieferungAuswahl d;
    ASSERT_TRUE(d.Init());
    EXPECT_EQ(d.von()->currentText(), "05.2020");
    EXPECT_EQ(d.bis()->currentText(), "12.2023"); // no setting: the last month
    EXPECT_FALSE(d.Milchgeld()->isChecked());
    EXPECT_TRUE(d.Menge()->isChecked());

    // von after bis moves bis; more than 1820 days pulls the other end in.
    d.von()->setCurrentIndex(0); // 01.2018
    d.vonChange();
    // From 01.2018, 01.2023 would be 1826 days away, so 12.2022 (1795 days) is the last month
    // within the limit.
    EXPECT_EQ(d.bis()->currentText(), "12.2022");
    d.bis()->setCurrentIndex(d.bis()->count() - 1); // 12.2023
    d.bisChange();
    // The same limit backwards: 12.2018 is 1826 days before 12.2023, so von lands on 01.2019.
    EXPECT_EQ(d.von()->currentText(), "01.2019");
    d.bis()->setCurrentIndex(5); // 06.2018, before von
    d.bisChange();
    // Here von follows bis down to the same month, leaving a range of one month.
    EXPECT_EQ(d.von()->currentText(), "06.2018");

    d.Inhaltsstoffe()->setChecked(false);
    d.Speichern();
    // Months are stored as their first day.
    EXPECT_EQ(Einstellungen->GetValueDate(sMilchanlieferungStatVon), QDate(2018, 6, 1));
    EXPECT_EQ(Einstellungen->GetValueDate(sMilchanlieferungStatBis), QDate(2018, 6, 1));
    EXPECT_FALSE(Einstellungen->GetValueBool(sMilchanlieferungStatInhaltsstoffe));
}

TEST_F(MilchanlieferungStatistikTest, DruckAufPapierUndPdf)
{
    const auto bild = bildschirm();
    TMilchanlieferung g(m_lese.get(), true);
    // The print chart is given no range of its own; it takes it from the screen chart, as the
    // title checked below shows.
    g.Copy(*bild);
    TStatistikDruck druck(g);
    druck.SetDruckTitel(g.GetTitel());
    druck.PreviewPrint();
    QStringList texte;
    for (const RecordedCall &c : PaperTexts(druck.Preview().Paper()))
        texte << c.text;
    EXPECT_TRUE(texte.contains("Milchanlieferung von 01.2023 bis 06.2024"));
    EXPECT_TRUE(texte.contains(" 15.000"));
    QTemporaryDir dir;
    const QString pdf = PdfText(druck.Preview().Paper(), druck.Preview(), dir.filePath("m.pdf"));
    for (const char *t :
        {"Milchanlieferung von 01.2023 bis 06.2024", "Milchgeld &", "Werte", "Preis bei 3,7%"})
        EXPECT_TRUE(pdf.contains(QString::fromUtf8(t))) << t << "\n" << pdf.toStdString();
}

TEST_F(MilchanlieferungStatistikTest, FensterMitDatenfeld)
{
    Einstellungen->SetValueDate(sMilchanlieferungStatVon, QDate(2023, 1, 1));
    Einstellungen->SetValueDate(sMilchanlieferungStatBis, QDate(2024, 6, 1));
    QMdiArea mdi;
    mdi.resize(900, 600);
    // A widget counts as visible only while its parents are shown, so the isVisible() checks below
    // need this.
    mdi.show();
    auto *fenster = TfrmMilchanlieferungStatistik::Oeffne(&mdi, {});
    ASSERT_TRUE(fenster);
    EXPECT_EQ(fenster->windowTitle(), "Milchanlieferung von 01.2023 bis 06.2024");
    TMilchanlieferung *g = fenster->Grafik();
    EXPECT_EQ(g->Monate(), 18);
    // Hits March 2023: the panel opens even for a month without data.
    fenster->StatistikDblClick(QPoint(int(g->Links() + 2.5 * g->BreiteSpalte()), 100));
    EXPECT_TRUE(fenster->Daten()->isVisible());
    EXPECT_EQ(fenster->Daten()->Ueberschrift(), "Monat 03.2023");
    BildAblegen(*fenster, QStringLiteral("milchanlieferung"));
    // The panel spells the name with ß, unlike the chart's legend text.
    EXPECT_EQ(fenster->Daten()->Namen().value(3), " Eiweiß:");
    EXPECT_EQ(fenster->Daten()->Werte(), QStringList(8, "---"));
    EXPECT_TRUE(fenster->Daten()->PfeilLinks());
    // At the right end the panel turns to the left of the column.
    fenster->StatistikDblClick(QPoint(int(g->Rechts() - 2), 100));
    EXPECT_FALSE(fenster->Daten()->PfeilLinks());
    EXPECT_LE(fenster->Daten()->geometry().right(), int(g->Rechts()) + 7);
    fenster->StatistikClick();
    EXPECT_FALSE(fenster->Daten()->isVisible());
    mdi.closeAllSubWindows();
}

} // namespace
