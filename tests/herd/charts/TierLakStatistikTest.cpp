/*
 * These tests drive the base class for lactation charts through a minimal subclass whose diagram
 * rectangle and axis maxima are fixed, so that each expected pixel can be worked out by hand.
 * Dates and mode are set on the chart first. Then the conversion functions are asked directly, or
 * the axes are drawn onto a recording canvas whose stored calls are searched for texts, ticks and
 * pens. The remaining tests check the event labels placed as widgets on a panel, their hint texts,
 * and which setters cause a redraw.
 */
#include <herd/charts/TierLakStatistik.h>
#include <support/RecordingCanvas.h>

#include <controls/ProgrammDatum.h>

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The frame alone: a fixed diagram (10, 20)-(410, 220), left axis 0..12 (curve) or 0..10
// (columns), lactation dates set by the test.
class RahmenStatistik : public TTierLakStatistik
{
public:
    // With seite false the chart takes the other initialisation, for which only background and
    // frame are expected, without texts or lines.
    explicit RahmenStatistik(QPainter &painter, bool seite = true)
        : TTierLakStatistik(nullptr)
    {
        if (seite)
            InitStammdaten(painter);
        else
            InitTierstatistik(painter);
        SetGroesse({450, 260});
    }
    void BerechneDiagrammPos() override
    {
        // QRect built from two points includes both corners, so width() is 401 and height() 201,
        // while right minus left is 400 and bottom minus top 200. The expected values below depend
        // on this difference.
        SetDiagrammPos(QRect(QPoint(10, 20), QPoint(410, 220)));
        // The flag selects the mode the maximum applies to: false is the curve mode, true the
        // column mode switched on by SetGesamt(true).
        SetMaxWert(false, 12);
        SetMaxWert(true, 10);
    }
    void Zeichnen() override
    {
        ++gezeichnet;
        UpdateErledigt();
    }
    QString GetTitel() const override { return u"Rahmen"_s; }
    // The end date comes before the next calving here, unlike in SetLaktationsDaten, so that most
    // tests can pass just the calving and the end.
    void Daten(QDate kalbung, QDate ende, QDate nKalbung = {}, QDate trocken = {})
    {
        SetLaktationsDaten(kalbung, nKalbung, ende, trocken);
    }
    int gezeichnet = 0;
};

struct LakBild
{
    // The image must stay declared before the painter: members are built in this order and
    // destroyed in reverse, so the painter ends before its device goes away.
    QImage image{450, 260, QImage::Format_RGB32};
    QPainter painter{&image};
};

TEST(TierLakStatistikTest, ZeitachseUndUmrechnung)
{
    LakBild b;
    RahmenStatistik s(b.painter);
    s.BerechneDiagrammPos();
    const QDate k(2023, 1, 1);
    struct Fall
    {
        QDate ende;
        TLakZeitraum zeitraum;
        int tage;
    };
    // Both the calving day and the end day count, hence addDays(199) is 200 days. A null end date
    // gives the minimum of 365, and the two short ranges ignore the lactation's length.
    const Fall faelle[] = {
        {{}, TLakZeitraum::zLaktation, 365},
        {k.addDays(199), TLakZeitraum::zLaktation, 365}, // 200 days: at least a year
        {k.addDays(399), TLakZeitraum::zLaktation, 400},
        {k.addDays(799), TLakZeitraum::zLaktation, 730}, // 800 days: at most two years
        {k.addDays(799), TLakZeitraum::z3Monate, 90},
        {k.addDays(799), TLakZeitraum::z1Monat, 31},
    };
    for (const Fall &f : faelle) {
        s.Daten(k, f.ende);
        s.SetZeitraum(f.zeitraum);
        EXPECT_EQ(s.AnzahlTage(), f.tage) << f.ende.toString().toStdString();
    }
    // The loop leaves the range at one month; without this reset the axis would span 31 days
    // instead of the 400 used below.
    s.SetZeitraum(TLakZeitraum::zLaktation);
    s.Daten(k, k.addDays(399));
    // x: day / 400 of (410 - 10 - 1) from 10; the calving day at the left edge.
    EXPECT_DOUBLE_EQ(s.DatumZuX(k), 10);
    EXPECT_DOUBLE_EQ(s.DatumZuX(k.addDays(200)), 10 + 0.5 * 399);
    // Left axis 0..12, right axis 0..60, column mode 0..10 on both.
    EXPECT_DOUBLE_EQ(s.WertZuY(true, 6), 120);
    // 30 of 60 is half the height of 200, so y = 220 - 100 = 120, the same point as 6 of 12 on the
    // left axis.
    EXPECT_DOUBLE_EQ(s.WertZuY(false, 30), 120);
    EXPECT_DOUBLE_EQ(s.WertZuY(true, 24), 20 - 200); // above the top: left to the curve cut
    s.SetGesamt(true);
    EXPECT_DOUBLE_EQ(s.WertZuY(false, 5), 120);
    const TExPoint p = s.WertZuPunkt(true, k.addDays(200), 5);
    EXPECT_DOUBLE_EQ(p.x, 10 + 0.5 * 399);
    EXPECT_DOUBLE_EQ(p.y, 120);
}

TEST(TierLakStatistikTest, AchsenKurvenModus)
{
    LakBild b;
    RahmenStatistik s(b.painter);
    auto canvas = std::make_shared<RecordingCanvas>(4); // narrow digits: every label fits
    s.SetzeCanvas(canvas);
    const QDate k(2023, 1, 1);
    s.Daten(k, k.addDays(399));
    s.ZeichneAchsen(0);
    const QString dump = Dump(canvas->calls());
    // Background over the whole area, then the diagram in its colour.
    ASSERT_FALSE(canvas->calls(u"FillRect"_s).isEmpty());
    EXPECT_EQ(canvas->calls(u"FillRect"_s).at(0).args, QList<int>({0, 0, 450, 260}));
    EXPECT_EQ(canvas->calls(u"Rectangle"_s).at(0).args, QList<int>({10, 20, 410, 220}));
    const QStringList texte = canvas->texts();
    // Right axis 0..60 in tens, left axis 0..12, day labels every 28 days up to 400.
    for (int i = 0; i <= 60; i += 10)
        EXPECT_TRUE(texte.contains(QString::number(i))) << i;
    EXPECT_TRUE(texte.contains(u"12"_s));
    EXPECT_FALSE(texte.contains(u"13"_s));
    QStringList tage;
    // The value axes are written first: 7 labels for 0 to 60 and 13 for 0 to 12. The day labels
    // therefore start at index 20, and a change in drawing order breaks this.
    for (const QString &t : texte.mid(7 + 13))
        tage << t;
    QStringList erwartet;
    for (int i = 28; i <= 400; i += 28)
        erwartet << QString::number(i);
    EXPECT_EQ(tage, erwartet) << dump.toStdString();
    // The label of day 28 sits under its long tick.
    const RecordedCall tag28 = [&] {
        for (const RecordedCall &c : canvas->calls(u"TextOut"_s))
            if (c.text == u"28"_s)
                return c;
        // If the label is missing, the empty call makes value() return 0, so the checks below fail
        // without an out-of-range access.
        return RecordedCall{};
    }();
    // 28 / 400 * 399 is 27.93, so x is 37.93 and is cut to 37, not rounded.
    EXPECT_EQ(tag28.args.value(0), int(10 + 28.0 / 400 * 399)) << dump.toStdString();
    EXPECT_EQ(tag28.args.value(1), 220 + 8 + 1);
    // Five dotted grid lines of the right axis, none of the left axis in curve mode.
    int gepunktet = 0;
    for (const RecordedCall &c : canvas->calls(u"SetzePen"_s))
        gepunktet += c.args.value(1) == int(Qt::DotLine);
    EXPECT_EQ(gepunktet, 5);
}

TEST(TierLakStatistikTest, TageslabelLaufenNichtIneinander)
{
    LakBild b;
    RahmenStatistik s(b.painter);
    auto canvas = std::make_shared<RecordingCanvas>(10); // "112" is 30 wide, 28 days 15 px
    s.SetzeCanvas(canvas);
    const QDate k(2023, 1, 1);
    // These 801 days are capped at 730, which gives the 15 px between two labels: 28 / 730 * 399.
    s.Daten(k, k.addDays(800));
    s.ZeichneAchsen(0);
    // Far enough left that the first label passes wherever it stands.
    int rechts = -1000;
    int tage = 0;
    for (const RecordedCall &c : canvas->calls(u"TextOut"_s)) {
        if (c.tvAlign != TVAlignment::tvaTop)
            continue; // the value axes
        const int breite = canvas->TextWidth(c.text);
        // The recorded x is the label's centre, so its left edge is half a width before it. Labels
        // may touch but not overlap.
        EXPECT_GE(c.x() - breite / 2, rechts) << c.text.toStdString();
        rechts = c.x() + breite / 2;
        ++tage;
    }
    // Guards against the overlap check passing merely because hardly any labels were drawn.
    EXPECT_GT(tage, 5);
    EXPECT_EQ(canvas->texts().value(7 + 13), u"28"_s);
    // Every long tick is still drawn: 26 multiples of 28 up to 730.
    int lang = 0;
    // A long tick runs from 8 above to 8 below the axis at 220, which tells it apart from the
    // other lines.
    for (const RecordedCall &c : canvas->calls(u"Line"_s))
        lang += c.args.value(1) == 220 - 8 && c.args.value(3) == 220 + 8;
    EXPECT_EQ(lang, 26);
}

TEST(TierLakStatistikTest, SaeulenModusTeiltFuenfFelder)
{
    LakBild b;
    RahmenStatistik s(b.painter);
    auto canvas = std::make_shared<RecordingCanvas>();
    s.SetzeCanvas(canvas);
    s.SetGesamt(true);
    // Two of the five slots get a label; the division into five does not depend on this number.
    s.ZeichneAchsen(2);
    const QStringList texte = canvas->texts();
    EXPECT_TRUE(texte.contains(u"1. Lak"_s));
    EXPECT_TRUE(texte.contains(u"2. Lak"_s));
    EXPECT_FALSE(texte.contains(u"3. Lak"_s));
    EXPECT_FALSE(texte.contains(u"60"_s)); // no right axis
    // Slot width (410 - 10 + 1) div 5 = 80: four slot ticks, labels in the middle of a slot.
    int slotTicks = 0;
    for (const RecordedCall &c : canvas->calls(u"Line"_s))
        if (c.args.value(0) == c.args.value(2) && c.args.value(1) == 216)
            ++slotTicks;
    EXPECT_EQ(slotTicks, 4);
    // This loop checks nothing if the label is absent; the contains check above covers that case.
    for (const RecordedCall &c : canvas->calls(u"TextOut"_s)) {
        if (c.text == u"2. Lak"_s)
            EXPECT_EQ(c.args.value(0), 10 + 80 + 40);
    }
}

TEST(TierLakStatistikTest, OhneLegendeNurRahmen)
{
    LakBild b;
    RahmenStatistik s(b.painter, false);
    auto canvas = std::make_shared<RecordingCanvas>();
    s.SetzeCanvas(canvas);
    s.ZeichneAchsen(0);
    EXPECT_EQ(s.Art(), TTierStatistikDarstellung::tsdTierstatistik);
    EXPECT_EQ(canvas->calls(u"FillRect"_s).size(), 1);
    EXPECT_EQ(canvas->calls(u"Rectangle"_s).size(), 1);
    EXPECT_TRUE(canvas->texts().isEmpty());
    EXPECT_TRUE(canvas->calls(u"Line"_s).isEmpty());
}

TEST(TierLakStatistikTest, TermineUndHinweise)
{
    QWidget panel;
    panel.resize(450, 260);
    QWidget bild(&panel);
    // With the picture at the panel's origin, diagram coordinates and label positions in the panel
    // are the same numbers.
    bild.setGeometry(0, 0, 450, 260);
    LakBild b;
    RahmenStatistik s(b.painter);
    s.SetTerminAnzeige(&bild, TTierLakStatistik::StandardTerminBilder());
    s.BerechneDiagrammPos();
    const QDate k(2023, 1, 1);
    s.Daten(k, k.addDays(399));
    QLabel *besamung = s.NeueBesamung(u"Stier"_s, u"HB 1"_s, k.addDays(200));
    ASSERT_NE(besamung, nullptr);
    EXPECT_EQ(besamung->parentWidget(), &panel);
    // Centred on its day, just above the time axis.
    EXPECT_EQ(besamung->x(), int(10 + 0.5 * 399 - 8));
    EXPECT_EQ(besamung->y(), 220 - 16 - 10);
    EXPECT_TRUE(besamung->toolTip().startsWith(u" Besamung:\n"_s));
    EXPECT_TRUE(besamung->toolTip().contains(u"Stier:      Stier"_s));
    EXPECT_FALSE(besamung->toolTip().contains(u'|'));
    EXPECT_EQ(besamung->statusTip(), u" Besamung:  Datum: 20.07.2023  Stier: Stier  HB-Nr: HB 1"_s);
    EXPECT_TRUE(s.IsTermin(besamung));
    EXPECT_FALSE(s.IsTermin(&bild));
    // Outside the diagram: nothing.
    EXPECT_EQ(s.NeuesTrockenstellen(k.addDays(-1)), nullptr);
    EXPECT_EQ(s.NeuesTrockenstellen(k.addDays(500)), nullptr);
    EXPECT_EQ(s.TerminAnzahl(), 1);
    // This destroys the labels, so besamung must not be used afterwards.
    s.TermineLoeschen();
    EXPECT_EQ(s.TerminAnzahl(), 0);
    // No event loop runs in between, so the labels must be gone at once, not merely hidden or
    // scheduled for deletion.
    EXPECT_TRUE(panel.findChildren<QLabel *>().isEmpty());

    // Dry-off today is still to be done; yesterday it was done.
    const QDate heute = ProgrammDatum();
    EXPECT_EQ(TTierLakStatistik::TrockenHinweis(heute),
        u" trockenstellen: "_s + heute.toString(u"dd.MM.yyyy"_s) + u' ');
    EXPECT_TRUE(
        TTierLakStatistik::TrockenHinweis(heute.addDays(-1)).startsWith(u" trockengestellt: "_s));
    const QString behandlung = TTierLakStatistik::BehandlungHinweis(
        u"Mastitis"_s, u"Euter"_s, k, u"Mittel"_s, u"5"_s, u"7"_s);
    // One string carries both forms: the block with line breaks first, the single-line form at its
    // end.
    EXPECT_TRUE(behandlung.contains(u"\n Wartezeit M:   5 \n Wartezeit F:    7 \n"_s));
    EXPECT_TRUE(behandlung.endsWith(u"Wartezeit M: 5  Wartezeit F: 7  Datum: 01.01.2023"_s));
}

TEST(TierLakStatistikTest, TierWechselZeichnet)
{
    LakBild b;
    RahmenStatistik s(b.painter);
    s.SetTier(5);
    // Setting the same animal again must not draw a second time; the two setters below each add
    // one drawing, giving 3.
    s.SetTier(5);
    EXPECT_EQ(s.gezeichnet, 1);
    s.SetGesamt(true);
    s.SetZeitraum(TLakZeitraum::z1Monat);
    EXPECT_EQ(s.gezeichnet, 3);
}

} // namespace
