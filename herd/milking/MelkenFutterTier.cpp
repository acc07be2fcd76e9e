/*
 * Draws one animal's milk and feed chart in two forms: curves over the days of one lactation, or
 * columns per lactation read from a dataset handed in by the creator. For the curves,
 * ZeichneLaktation asks a stored procedure for the lactation's dates, derives the visible window,
 * draws the axes and only then loads the day rows and plots the enabled series. For the columns,
 * ZeichneGesamt first finds the largest milk amount, because the scale depends on it. The series
 * switches, colours and legend are shared by both forms.
 */
#include "MelkenFutterTier.h"

#include "herd/animal/FrameStammMelkenDaten.h"

#include <controls/Geometrie.h>
#include <controls/ProgrammDatum.h>
#include <db/DataSet.h>
#include <db/Query.h>
#include <print/MyCanvas.h>

#include <QPainter>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Indexed by the Serie value, like LegendenTexte, so the order of both tables has to follow that
// enum.
const QColor SerienFarben[TMelkenFutterTier::SerienAnzahl] = {QColor(0, 128, 0), QColor(Qt::black),
    QColor(0, 0, 255), QColor(255, 255, 0), QColor(Qt::white)};

const char *const LegendenTexte[TMelkenFutterTier::SerienAnzahl]
    = {"Milch", "Abruf", "Ration", "7 Tage Schnitt", "Morgen/Abend"};

// The hatch of each column kind in black-and-white print.
const Qt::BrushStyle SaeulenMuster[3] = {Qt::DiagCrossPattern, Qt::FDiagPattern, Qt::BDiagPattern};

// MelkTagesSummeSql puts the day total of alias N into the average. For a row of 10 March the
// subquery takes 4 to 10 March, as 3 March fails the strict comparison. Days without a row do not
// enter the average.
QString milchSql()
{
    // SCHNITT: the mean day total of the seven days up to the row's day, a missing milking
    // counting 0 as on the milking page.
    return u"SELECT M.DATUM, (SELECT AVG(CAST(%1 AS DOUBLE PRECISION)) FROM T_MELKEN N "
           u"WHERE (N.DATUM > M.DATUM - 7) AND (N.DATUM <= M.DATUM) AND N.TIER = :TIER) SCHNITT, "
           u"M.MENGE1, M.MENGE2, M.ART1, M.ART2 FROM T_MELKEN M "
           u"WHERE (M.TIER = :TIER) AND (M.DATUM <= :BIS) AND (M.DATUM >= :VON) "
           u"ORDER BY M.DATUM NULLS LAST"_s.arg(MelkTagesSummeSql(u"N"_s));
}

// Takes the same three parameters as the milk query, so LadeTage can bind both in one loop.
const QString FutterSql = u"SELECT F.DATUM, F.SORTE1, F.RATION1 FROM T_FUTTERABRUF F "
                          u"WHERE (F.TIER = :TIER) AND (F.DATUM <= :BIS) AND (F.DATUM >= :VON) "
                          u"ORDER BY F.DATUM NULLS LAST"_s;

// Turns a missing date into an invalid QDate, which ZeichneLaktation then detects with isValid().
QDate datum(const std::optional<QDate> &d)
{
    return d.value_or(QDate());
}

} // namespace

// The chart keeps the dataset pointer and reads it each time the columns are drawn. It may be null
// or closed; ZeichneGesamt then draws no columns.
TMelkenFutterTier::TMelkenFutterTier(db::Transaction *transaction, db::DataSet *gesamt)
    : TTierLakStatistik(transaction)
    , m_gesamt(gesamt)
{
}

TMelkenFutterTier::~TMelkenFutterTier() = default;

// Unlike the other two factories this one sets no TierKenner; while that is empty, both drawing
// methods leave out the caption.
std::unique_ptr<TMelkenFutterTier> TMelkenFutterTier::CreateStammdaten(QPainter &painter,
    QWidget *bild, db::Transaction &transaction, QList<QPixmap> terminBilder, db::DataSet *gesamt)
{
    auto chart = std::make_unique<TMelkenFutterTier>(&transaction, gesamt);
    chart->InitStammdaten(painter);
    chart->SetTerminAnzeige(bild, std::move(terminBilder));
    return chart;
}

std::unique_ptr<TMelkenFutterTier> TMelkenFutterTier::CreateTierstatistik(
    QPainter &painter, db::Transaction &transaction, db::DataSet *gesamt, const QString &tierKenner)
{
    auto chart = std::make_unique<TMelkenFutterTier>(&transaction, gesamt);
    chart->InitTierstatistik(painter);
    chart->SetTierKenner(tierKenner);
    return chart;
}

// Takes no painter, unlike the two factories above. Without farbe the columns are told apart by
// black hatches instead of colours.
std::unique_ptr<TMelkenFutterTier> TMelkenFutterTier::CreateDruck(
    db::Transaction &transaction, db::DataSet *gesamt, const QString &tierKenner, bool farbe)
{
    auto chart = std::make_unique<TMelkenFutterTier>(&transaction, gesamt);
    chart->InitDruckModus(farbe);
    chart->SetTierKenner(tierKenner);
    return chart;
}

QString TMelkenFutterTier::GetTitel() const
{
    return u"Melken/Futter"_s;
}

void TMelkenFutterTier::SetSerie(Serie serie, bool an)
{
    if (m_serien[serie] == an)
        return;
    m_serien[serie] = an;
    Update();
}

// The column view does not use the lactation number, so there it is only stored and takes effect
// once the curves are drawn.
void TMelkenFutterTier::SetLaktation(int laktation)
{
    if (m_laktation == laktation)
        return;
    m_laktation = laktation;
    if (!Gesamt())
        Update();
}

// Goes through the setters, so a changed value also triggers their redraw. SetGesamt comes before
// SetLaktation because the latter decides by the current view whether to redraw. The animal, its
// TierKenner and the dataset are not taken over.
void TMelkenFutterTier::Copy(const TMelkenFutterTier &inst)
{
    SetSerie(sMilch, inst.SerieAn(sMilch));
    SetSerie(sMorgenAbend, inst.SerieAn(sMorgenAbend));
    SetSerie(sAbruf, inst.SerieAn(sAbruf));
    SetSerie(sRation, inst.SerieAn(sRation));
    SetSerie(sTageSchnitt, inst.SerieAn(sTageSchnitt));
    SetGesamt(inst.Gesamt());
    SetLaktation(inst.Laktation());
    SetZeitraum(inst.Zeitraum());
}

QColor TMelkenFutterTier::SerienFarbe(int serie) const
{
    return DruckSerienFarbe(SerienFarben[serie]);
}

// Print gives the width in millimetres, so a curve keeps its thickness on paper whatever the
// resolution.
int TMelkenFutterTier::LinienBreite() const
{
    return Druck() ? MMZuPixel(0.75) : 1;
}

// Chooses between two milk scales: a largest amount of 9200 gives m = 10 and a column maximum of
// 10000, while 10400 gives 15 and 15000. All three column kinds get the same maximum, so their
// heights can be compared.
void TMelkenFutterTier::BerechneDiagrammPos()
{
    SetMaxWert(false, 12);
    const int m = m_maxMilchmenge <= 10000 ? 10 : 15;
    SetMaxWert(true, m);
    m_maxMilchGesamt = m * 1000;
    m_maxWerteSaeule = {m * 1000, m * 1000, m * 1000};

    SetzeDiagrammRaender();
}

// The lists are emptied first, so without a transaction the curves have no rows instead of those
// of the previous animal or lactation.
void TMelkenFutterTier::LadeTage(const QDate &von, const QDate &bis)
{
    m_melken.clear();
    m_futter.clear();
    if (!Transaction())
        return;
    // Both queries are created together, so testing one is enough; later calls only bind new
    // values.
    if (!m_queryMilch) {
        m_queryMilch = std::make_unique<db::Query>(*Transaction(), milchSql());
        m_queryFutter = std::make_unique<db::Query>(*Transaction(), FutterSql);
    }
    for (db::Query *q : {m_queryMilch.get(), m_queryFutter.get()}) {
        q->setParam(u"TIER"_s, Tier());
        q->setParam(u"VON"_s, von);
        q->setParam(u"BIS"_s, bis);
    }
    m_queryMilch->execute();
    while (m_queryMilch->next()) {
        const db::Query &q = *m_queryMilch;
        m_melken.append({datum(q.field(0).asDate()), q.field(u"MENGE1"_s).toDouble(),
            q.field(u"MENGE2"_s).toDouble(), q.field(u"SCHNITT"_s).toDouble()});
    }
    m_queryMilch->close();
    m_queryFutter->execute();
    while (m_queryFutter->next()) {
        const db::Query &q = *m_queryFutter;
        m_futter.append({datum(q.field(0).asDate()), q.field(u"SORTE1"_s).toDouble(),
            q.field(u"RATION1"_s).toDouble()});
    }
    m_queryFutter->close();
}

void TMelkenFutterTier::ZeichneLaktation()
{
    QDate kalbung, nkalbung, trocken;
    std::optional<QDate> ende;
    if (Transaction()) {
        if (!m_dauer) {
            m_dauer = std::make_unique<db::Query>(*Transaction(),
                u"EXECUTE PROCEDURE P_GET_MLP_TIER_LAK_DAUER(:TIER_ID, :LAKTATION, :HEUTE)"_s);
        }
        m_dauer->setParam(u"TIER_ID"_s, Tier());
        m_dauer->setParam(u"LAKTATION"_s, m_laktation);
        m_dauer->setParam(u"HEUTE"_s, ProgrammDatum());
        m_dauer->execute();
        if (m_dauer->next()) {
            kalbung = datum(m_dauer->field(u"KALBUNG"_s).asDate());
            nkalbung = datum(m_dauer->field(u"NKALBUNG"_s).asDate());
            ende = m_dauer->field(u"ENDE"_s).asDate();
            trocken = datum(m_dauer->field(u"TROCKEN"_s).asDate());
        }
        m_dauer->close();
    }
    // The window needs to know whether a next calving exists, so an invalid date is passed as
    // nullopt and not as a date.
    const TMelkenFenster fenster = MelkenFensterBerechnen(kalbung,
        nkalbung.isValid() ? std::optional(nkalbung) : std::nullopt, ende, FensterTage(Zeitraum()),
        ProgrammDatum());
    // The dates and the offset are set before ZeichneAchsen, so that the axes are drawn for this
    // lactation.
    SetLaktationsDaten(kalbung, nkalbung, datum(fenster.ende), trocken);
    SetLakOffset(fenster.lakOffset);
    ZeichneAchsen(0);
    // Without a calving there is no first day to load from; the axes stay, and no curves, caption
    // or LadeTermine follow.
    if (!kalbung.isValid())
        return;

    // lakOffset counts days from the calving: a calving on 1 March with an offset of 100 loads
    // from 9 June.
    LadeTage(kalbung.addDays(fenster.lakOffset), datum(fenster.ende));
    // Pairs each loaded day with the value the given function picks from its row. No row is
    // filtered out here; splitting the days into pieces is left to KurvenSegmente.
    const auto melkKurve = [this](auto wert) {
        QList<TKurvenTag> tage;
        for (const MelkZeile &z : std::as_const(m_melken))
            tage.append({z.datum, wert(z)});
        return tage;
    };
    const auto futterKurve = [this](auto wert) {
        QList<TKurvenTag> tage;
        for (const FutterZeile &z : std::as_const(m_futter))
            tage.append({z.datum, wert(z)});
        return tage;
    };
    // The day's milk is there when either milking is: a missed morning milking keeps the day.
    if (m_serien[sMilch])
        ZeichneKurve(sMilch,
            melkKurve([](const MelkZeile &z) { return MelkTagesSumme(z.menge1, z.menge2); }));
    if (m_serien[sTageSchnitt])
        ZeichneKurve(sTageSchnitt, melkKurve([](const MelkZeile &z) { return z.schnitt; }));
    // Morning and evening are two separate curves under one series, so they share its switch,
    // colour and legend entry.
    if (m_serien[sMorgenAbend]) {
        ZeichneKurve(sMorgenAbend, melkKurve([](const MelkZeile &z) { return z.menge1; }));
        ZeichneKurve(sMorgenAbend, melkKurve([](const MelkZeile &z) { return z.menge2; }));
    }
    if (m_serien[sAbruf])
        ZeichneKurve(sAbruf, futterKurve([](const FutterZeile &z) { return z.sorte1; }));
    if (m_serien[sRation])
        ZeichneKurve(sRation, futterKurve([](const FutterZeile &z) { return z.ration1; }));
    SetzeStandardPen();

    if (!TierKenner().isEmpty())
        ZeichneTierkenner(u"%1 - %2. Laktation"_s.arg(TierKenner()).arg(m_laktation));
    LadeTermine();
}

void TMelkenFutterTier::ZeichneKurve(int serie, const QList<TKurvenTag> &tage)
{
    // The two feed series are measured against a different axis from the milk series.
    const bool links = serie == sAbruf || serie == sRation;
    const QRect d = DiagrammPos();
    Canvas()->SetzePen(SerienFarbe(serie), LinienBreite(), Qt::SolidLine);
    // Each segment gets a spline of its own, so no line joins the end of one segment to the start
    // of the next.
    for (const QList<TKurvenPunkt> &segment : KurvenSegmente(tage)) {
        QList<QPointF> punkte;
        for (const TKurvenPunkt &p : segment) {
            const TExPoint e = WertZuPunkt(links, p.datum, p.wert);
            punkte.append(QPointF(e.x, e.y));
        }
        // The bottom and top of the diagram go into the spline calculation, which can return
        // several lines for one segment; each is drawn on its own.
        for (const QPolygon &linie : BerechneSplinePunkte(punkte, d.bottom(), d.top()))
            Canvas()->Polyline(linie);
    }
}

void TMelkenFutterTier::ZeichneGesamt()
{
    const db::DataSet *g = m_gesamt && m_gesamt->isOpen() ? m_gesamt : nullptr;
    const int zeilen = g ? g->rowCount() : 0;
    const auto wert = [g](int row, const QString &feld) {
        return db::Field(feld, g->value(row, g->fieldIndex(feld))).toDouble();
    };
    // Has to be known before ZeichneAchsen, since BerechneDiagrammPos picks the scale from it.
    // Only milk counts, even when its series is switched off.
    m_maxMilchmenge = 0;
    for (int row = 0; row < zeilen; ++row)
        m_maxMilchmenge
            = std::max(m_maxMilchmenge, int(std::lround(wert(row, u"MILCH"_s).value_or(0))));
    // With two rows the columns are still laid out for five lactations; the axes get the real row
    // count.
    const int n = std::max(zeilen, 5);
    ZeichneAchsen(zeilen);
    for (int row = 0; row < zeilen; ++row) {
        // A column's place comes from its lactation number, not from the row's position in the
        // dataset.
        const int lak = int(wert(row, u"LAK"_s).value_or(0));
        if (m_serien[sMilch])
            ZeichneSaeule(lak, n, wert(row, u"MILCH"_s).value_or(0), sMilch);
        if (m_serien[sRation])
            ZeichneSaeule(lak, n, wert(row, u"RATION"_s).value_or(0), sRation);
        if (m_serien[sAbruf])
            ZeichneSaeule(lak, n, wert(row, u"ABRUF"_s).value_or(0), sAbruf);
    }
    if (!TierKenner().isEmpty())
        ZeichneTierkenner(TierKenner() + u" - Gesamt"_s);
}

// art picks the column's maximum as well as its brush, so it must be one of the three column
// series; the hatch table has no more entries.
void TMelkenFutterTier::ZeichneSaeule(int laktation, int n, double wert, int art)
{
    const QRect r = SaeulenRechteck(laktation, n, wert, m_maxWerteSaeule[art], art);
    SetzeSaeulenBrush(art);
    SetzeStandardPen();
    Canvas()->Rectangle(r.left(), r.top(), r.right(), r.bottom());
}

// Used for the columns and for their legend boxes, so the two match in colour and in
// black-and-white print.
void TMelkenFutterTier::SetzeSaeulenBrush(int art)
{
    if (Druck() && !Farbe())
        Canvas()->SetzeBrush(Qt::black, SaeulenMuster[art]);
    else
        Canvas()->SetzeBrush(SerienFarbe(art), Qt::SolidPattern);
}

void TMelkenFutterTier::ZeichneLegende()
{
    if (!Legende())
        return;
    QList<int> serien;
    // Sets the order of the legend entries. The column view draws neither the morning and evening
    // curves nor the average, so their entries are dropped there even when switched on.
    for (int serie :
        {int(sRation), int(sAbruf), int(sMorgenAbend), int(sTageSchnitt), int(sMilch)}) {
        if (m_serien[serie] && !(Gesamt() && (serie == sMorgenAbend || serie == sTageSchnitt)))
            serien.append(serie);
    }
    ZeichneLegendeEintraege(
        serien, [](int serie) { return QString::fromUtf8(LegendenTexte[serie]); },
        [this](int serie, int x, int y) {
            // y is the middle of the symbol: at x = 100 and y = 200 the box spans 100 to 140 and
            // 185 to 215, and the line runs at 200.
            if (Gesamt()) {
                SetzeSaeulenBrush(serie);
                SetzeStandardPen();
                Canvas()->Rectangle(x, y - 15, x + 40, y + 15);
            } else {
                Canvas()->SetzePen(SerienFarbe(serie), LinienBreite(), Qt::SolidLine);
                Canvas()->Line(x, y, x + 40, y);
            }
        });
}
