/*
 * Draws the test results of one cow as curves or as column groups. The three factory functions fix
 * the output (page, small picture or print) and hand in the totals query, which stays the
 * caller's. ZeichneLaktation and ZeichneGesamt first store what the axes depend on, the calving
 * dates or the highest milk yield, then call ZeichneAchsen, which comes back through
 * BerechneDiagrammPos for the scale, and then draw on top. The setters redraw only if the changed
 * value shows in the current mode.
 */
#include "LaktationsgrafikTier.h"

#include <controls/Geometrie.h>
#include <controls/ProgrammDatum.h>
#include <db/DataSet.h>
#include <db/Query.h>
#include <print/MyCanvas.h>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

struct SerienDaten
{
    const char *spalte;
    const char *legende; // UTF-8
    QColor farbe;
    // Brings large numbers onto the left axis: a cell count of 250 is plotted at 2.5.
    int divisor;
};

const SerienDaten &serienDaten(int serie)
{
    static const SerienDaten daten[TLaktationsgrafikTier::SerienAnzahl] = {
        {"MILCH", "Milch", QColor(0, 128, 0), 1},
        {"FETT", "Fett", QColor(255, 255, 0), 1},
        {"EIWEIS", "Eiweiß", QColor(255, 255, 255), 1},
        {"ZELLZAHL", "Zellzahl", QColor(0, 0, 0), 100},
        {"HARNSTOFF", "Harnstoff", QColor(0, 0, 255), 100},
        {"LACTOSE", "Laktose", QColor(128, 0, 0), 1},
        {"TROCKENMASSE", "Trockenmasse", QColor(128, 0, 128), 1},
    };
    return daten[serie];
}

// Wraps the bare value in a nameless field to use its number conversion. The default of 0 is what
// the drawing methods later treat as "no value".
double alsZahl(const db::Value &v)
{
    return db::Field({}, v).asDouble(0);
}

} // namespace

// One row of the test-day query, with werte indexed by TSerie.
struct TLaktationsgrafikTier::Probetag
{
    QDate datum;
    QString typ;
    std::array<double, SerienAnzahl> werte{};
};

TLaktationsgrafikTier::TLaktationsgrafikTier(db::Transaction &transaction)
    : TTierLakStatistik(&transaction)
{
    m_serien.fill(true);
    m_query = std::make_unique<db::Query>(transaction,
        u"SELECT DATUM, TYP, MILCH, FETT, EIWEIS, ZELLZAHL, HARNSTOFF, LACTOSE, "
        u"TROCKENMASSE FROM P_GET_MLP_TIER_LAKTATION(:TIER_ID, :LAKTATION)"_s);
    m_ibsql = std::make_unique<db::Query>(
        transaction, u"EXECUTE PROCEDURE P_GET_MLP_TIER_LAK_DAUER(:TIER_ID, :LAKTATION, :HEUTE)"_s);
}

TLaktationsgrafikTier::~TLaktationsgrafikTier() = default;

std::unique_ptr<TLaktationsgrafikTier> TLaktationsgrafikTier::CreateStammdaten(QPainter &painter,
    QWidget *bild, db::Transaction &transaction, QList<QPixmap> terminBilder,
    db::DataSet *gesamtQuery)
{
    std::unique_ptr<TLaktationsgrafikTier> g(new TLaktationsgrafikTier(transaction));
    g->InitStammdaten(painter);
    g->SetTerminAnzeige(bild, std::move(terminBilder));
    g->m_gesamtQuery = gesamtQuery;
    return g;
}

std::unique_ptr<TLaktationsgrafikTier> TLaktationsgrafikTier::CreateTierstatistik(QPainter &painter,
    db::Transaction &transaction, db::DataSet *gesamtQuery, const QString &tierKenner)
{
    std::unique_ptr<TLaktationsgrafikTier> g(new TLaktationsgrafikTier(transaction));
    g->InitTierstatistik(painter);
    g->SetTierKenner(tierKenner);
    g->m_gesamtQuery = gesamtQuery;
    return g;
}

std::unique_ptr<TLaktationsgrafikTier> TLaktationsgrafikTier::CreateDruck(
    db::Transaction &transaction, db::DataSet *gesamtQuery, const QString &tierKenner, bool farbe)
{
    std::unique_ptr<TLaktationsgrafikTier> g(new TLaktationsgrafikTier(transaction));
    g->InitDruckModus(farbe);
    g->SetTierKenner(tierKenner);
    g->m_gesamtQuery = gesamtQuery;
    return g;
}

// Works through the setters, so each value that differs can cause a redraw of its own. SetGesamt
// comes before the urea, lactose, dry matter and cell count series and the lactation, so those are
// already judged by the new mode.
void TLaktationsgrafikTier::Copy(const TLaktationsgrafikTier &inst)
{
    SetSerie(Eiweis, inst.SerieAn(Eiweis));
    SetSerie(Fett, inst.SerieAn(Fett));
    SetGesamt(inst.Gesamt());
    SetSerie(Harnstoff, inst.SerieAn(Harnstoff));
    SetLaktation(inst.Laktation());
    SetSerie(Laktose, inst.SerieAn(Laktose));
    SetSerie(Milch, inst.SerieAn(Milch));
    SetSerie(Trockenmasse, inst.SerieAn(Trockenmasse));
    SetSerie(Zellzahl, inst.SerieAn(Zellzahl));
}

void TLaktationsgrafikTier::SetSerie(int serie, bool an)
{
    if (m_serien[size_t(serie)] == an)
        return;
    m_serien[size_t(serie)] = an;
    // Relies on the enum order: the series up to Eiweis also appear as columns, the later ones
    // only as curves.
    if (serie <= Eiweis || !Gesamt())
        Update();
}

void TLaktationsgrafikTier::SetLaktation(int laktation)
{
    if (m_laktation == laktation)
        return;
    m_laktation = laktation;
    if (!Gesamt())
        Update();
}

QString TLaktationsgrafikTier::GetTitel() const
{
    return u"Laktationsgrafik"_s;
}

QString TLaktationsgrafikTier::LegendenText(int serie)
{
    return QString::fromUtf8(serienDaten(serie).legende);
}

QColor TLaktationsgrafikTier::StandardFarbe(int serie)
{
    return serienDaten(serie).farbe;
}

QColor TLaktationsgrafikTier::SerienFarbe(int serie) const
{
    return DruckSerienFarbe(serienDaten(serie).farbe);
}

int TLaktationsgrafikTier::LinienBreite() const
{
    switch (Art()) {
    case TTierStatistikDarstellung::tsdStammdaten:
        return 2;
    case TTierStatistikDarstellung::tsdTierstatistik:
        return 1;
    case TTierStatistikDarstellung::tsdDruck:
        break;
    }
    return MMZuPixel(0.75);
}

// Runs inside ZeichneAchsen, so ZeichneGesamt must have set m_maxMilchmenge before. A highest
// yield of 9500 gives an axis of 10 with column tops 10000, 1000 and 1000; 10400 gives an axis of
// 15 with 15000, 1500 and 1500.
void TLaktationsgrafikTier::BerechneDiagrammPos()
{
    SetMaxWert(false, 12);
    const int m = m_maxMilchmenge <= 10000 ? 10 : 15;
    SetMaxWert(true, m);
    m_maxMilchGesamt = m * 1000;
    m_maxFettGesamt = m * 100;
    m_maxEiweisGesamt = m * 100;
    // Indexed by the column kind, which equals the series numbers of Milch, Fett and Eiweis.
    m_maxWerteSaeule = {m_maxMilchGesamt, m_maxFettGesamt, m_maxEiweisGesamt};

    SetzeDiagrammRaender();
}

void TLaktationsgrafikTier::ZeichneLaktation()
{
    db::Query &dauer = *m_ibsql;
    dauer.setParam(u"TIER_ID"_s, Tier());
    dauer.setParam(u"LAKTATION"_s, m_laktation);
    dauer.setParam(u"HEUTE"_s, ProgrammDatum());
    dauer.execute();
    QDate kalbung, nKalbung, ende, trocken;
    if (dauer.next()) {
        kalbung = dauer.field(u"KALBUNG"_s).asDate().value_or(QDate());
        nKalbung = dauer.field(u"NKALBUNG"_s).asDate().value_or(QDate());
        ende = dauer.field(u"ENDE"_s).asDate().value_or(QDate());
        trocken = dauer.field(u"TROCKEN"_s).asDate().value_or(QDate());
    }
    dauer.close();
    // Must precede ZeichneAchsen: the length of the time axis and the place of its ticks come from
    // these dates.
    SetLaktationsDaten(kalbung, nKalbung, ende, trocken);
    SetLakOffset(0); // this chart always shows the whole lactation

    ZeichneAchsen(0);
    // Without a calving there is no day to count from, so the axes stay empty and no markers are
    // loaded.
    if (!kalbung.isValid())
        return;

    std::vector<Probetag> tage;
    db::Query &q = *m_query;
    q.setParam(u"TIER_ID"_s, Tier());
    q.setParam(u"LAKTATION"_s, m_laktation);
    q.execute();
    while (q.next()) {
        Probetag t;
        t.datum = q.field(u"DATUM"_s).asDate().value_or(QDate());
        t.typ = q.field(u"TYP"_s).asString().trimmed();
        // Columns 0 and 1 are DATUM and TYP, the values follow in the order of TSerie. The select
        // list, the enum and the table in serienDaten have to change together.
        for (int s = 0; s < SerienAnzahl; ++s)
            t.werte[size_t(s)] = alsZahl(q.value(2 + s));
        // A test day without a date has no place on the time axis.
        if (t.datum.isValid())
            tage.push_back(t);
    }
    q.close();

    for (int s = 0; s < SerienAnzahl; ++s)
        if (m_serien[size_t(s)])
            ZeichneKurve(s, tage);
    SetzeStandardPen();

    if (!TierKenner().isEmpty())
        ZeichneTierkenner(
            TierKenner() + u" - "_s + QString::number(m_laktation) + u". Laktation"_s);
    // Comes last because the markers are placed with the calving date and the diagram position set
    // during this drawing.
    LadeTermine();
}

// A test day of another kind or without a value ends a segment. The first plotted segment of
// a lactation starts on the calving day when its first test day lies less than 28 days after
// the calving; a later segment (after a gap) starts on its own first test day, so the gap
// stays visible.
void TLaktationsgrafikTier::ZeichneKurve(int serie, const std::vector<Probetag> &tage)
{
    const SerienDaten &daten = serienDaten(serie);
    // Milk is the one series measured on the right axis.
    const bool links = serie != Milch;
    QList<QPointF> punkte;
    bool ersterAbschnitt = true;
    for (const Probetag &t : tage) {
        const double wert = t.werte[size_t(serie)];
        // A value of 0 also stands for a missing one, see alsZahl, and interrupts the curve.
        if (t.typ != u"1N"_s || wert == 0) {
            // Skipped days before the first plotted point do not use up the first segment; only a
            // segment that had points does.
            if (!punkte.isEmpty())
                ersterAbschnitt = false;
            ZeichneSegment(serie, punkte);
            continue;
        }
        const double y = wert / daten.divisor;
        // With a calving on 1 March and a first test on 20 March, 19 days later, the curve starts
        // on 1 March at the height of the 20 March value. From 28 days on it starts at the test
        // day itself.
        if (punkte.isEmpty() && ersterAbschnitt && Kalbung().daysTo(t.datum) < 28) {
            const TExPoint p = WertZuPunkt(links, Kalbung(), y);
            punkte.append({p.x, p.y});
        }
        const TExPoint p = WertZuPunkt(links, t.datum, y);
        punkte.append({p.x, p.y});
    }
    // The loop draws a segment when it meets an interruption, so the last one is still open here.
    ZeichneSegment(serie, punkte);
}

// Draws the collected points and empties the list, which is how ZeichneKurve knows that a new
// segment begins. An empty list is allowed and draws nothing.
void TLaktationsgrafikTier::ZeichneSegment(int serie, QList<QPointF> &punkte)
{
    if (punkte.isEmpty())
        return;
    IMyCanvas *c = Canvas();
    const QRect d = DiagrammPos();
    c->SetzePen(SerienFarbe(serie), LinienBreite(), Qt::SolidLine);
    for (const QPolygon &stueck : BerechneSplinePunkte(punkte, d.bottom(), d.top()))
        if (stueck.size() > 1)
            c->Polyline(stueck);
    // The point added on the calving day lies exactly on the left border and gets no symbol, since
    // nothing was measured there.
    for (const QPointF &p : punkte)
        if (p.x() > d.left())
            ZeichneSymbol(serie, RundePunkt(TExPoint{p.x(), p.y()}), true);
    punkte.clear();
}

// Draws with the pen the caller has set and chooses just the brush. The legend passes pruefen as
// false because its row lies above the diagram, where the range check would drop each symbol.
void TLaktationsgrafikTier::ZeichneSymbol(int serie, QPoint p, bool pruefen)
{
    if (Art() == TTierStatistikDarstellung::tsdTierstatistik)
        return;
    const QRect d = DiagrammPos();
    if (pruefen && (p.y() < d.top() || p.y() > d.bottom()))
        return;
    IMyCanvas *c = Canvas();
    // Half the edge length in pixels, larger in print.
    const int s = Druck() ? 20 : 4;
    const int x = p.x(), y = p.y();
    switch (serie) {
    case Milch:
        c->SetzeBrushClear();
        c->Ellipse(x - s, y - s, x + s, y + s);
        break;
    case Fett:
    case Trockenmasse:
        // Fat and dry matter share the diamond, as protein and lactose share the square below; the
        // filling tells them apart.
        if (serie == Fett)
            c->SetzeBrushClear();
        else
            c->SetzeBrush(SerienFarbe(serie), Qt::SolidPattern);
        c->Polygon(
            QPolygon({QPoint(x - s, y), QPoint(x, y - s), QPoint(x + s, y), QPoint(x, y + s)}));
        break;
    case Eiweis:
    case Laktose:
        if (serie == Eiweis)
            c->SetzeBrushClear();
        else
            c->SetzeBrush(SerienFarbe(serie), Qt::SolidPattern);
        c->Polygon(QPolygon({QPoint(x - s, y - s), QPoint(x + s, y - s), QPoint(x + s, y + s),
            QPoint(x - s, y + s)}));
        break;
    case Zellzahl:
        c->Line(x - s, y, x + s, y);
        c->Line(x, y - s, x, y + s);
        break;
    case Harnstoff:
        c->Line(x - s, y - s, x + s, y + s);
        c->Line(x + s, y - s, x - s, y + s);
        break;
    default:
        break;
    }
}

// Works in two passes: the scale depends on the highest milk yield of all rows, and the axes paint
// the background, so no column can be drawn before the rows are read. Without an open query the
// empty axes are drawn.
void TLaktationsgrafikTier::ZeichneGesamt()
{
    struct Zeile
    {
        int lak;
        double milch, fett, fettPro, eiweis, eiweisPro;
    };
    std::vector<Zeile> zeilen;
    m_maxMilchmenge = 0;
    int maxLak = 0;
    if (db::DataSet *g = m_gesamtQuery; g && g->isOpen()) {
        // Read by row: the grid's position over the query stays where it is.
        const int lak = g->fieldIndex(u"LAK"_s), milch = g->fieldIndex(u"LMILCH"_s),
                  fett = g->fieldIndex(u"LFETT"_s), fettPro = g->fieldIndex(u"LFETTPRO"_s),
                  eiweis = g->fieldIndex(u"LEIWEIS"_s), eiweisPro = g->fieldIndex(u"LEIWEISPRO"_s);
        for (int r = 0; r < g->rowCount(); ++r) {
            Zeile z{db::Field({}, g->value(r, lak)).asInt(0), alsZahl(g->value(r, milch)),
                alsZahl(g->value(r, fett)), alsZahl(g->value(r, fettPro)),
                alsZahl(g->value(r, eiweis)), alsZahl(g->value(r, eiweisPro))};
            // Slots count from 1, so a row with a lower number has no place and does not affect
            // the scale either.
            if (z.lak < 1)
                continue;
            zeilen.push_back(z);
            m_maxMilchmenge = std::max(m_maxMilchmenge, int(z.milch));
            maxLak = std::max(maxLak, z.lak);
        }
    }
    // A lactation number past the row count (a gap in the numbers) still gets its own slot.
    const int n = std::max(maxLak, 5);
    // Gets maxLak and not n, so that slots beyond the highest lactation stay without a label.
    // ZeichneAchsen applies the same minimum of five, which keeps its slots in step with the
    // columns.
    ZeichneAchsen(maxLak);
    for (const Zeile &z : zeilen) {
        if (m_serien[Milch])
            ZeichneSaeule(z.lak, n, z.milch, 0, 0);
        if (m_serien[Fett])
            ZeichneSaeule(z.lak, n, z.fett, z.fettPro, 1);
        if (m_serien[Eiweis])
            ZeichneSaeule(z.lak, n, z.eiweis, z.eiweisPro, 2);
    }
    if (!TierKenner().isEmpty())
        ZeichneTierkenner(TierKenner() + u" - Gesamt"_s);
}

// In black-and-white print the columns differ by hatching, because SerienFarbe gives black for
// each series there.
void TLaktationsgrafikTier::SetzeSaeulenBrush(int art)
{
    if (Druck() && !Farbe()) {
        static const Qt::BrushStyle schraffur[3]
            = {Qt::DiagCrossPattern, Qt::BDiagPattern, Qt::FDiagPattern};
        Canvas()->SetzeBrush(Qt::black, schraffur[art]);
    } else {
        Canvas()->SetzeBrush(SerienFarbe(art), Qt::SolidPattern);
    }
}

void TLaktationsgrafikTier::ZeichneSaeule(
    int laktation, int n, double wert, double prozent, int art)
{
    const QRect d = DiagrammPos();
    const double hoehe = d.bottom() - d.top();
    const int top = m_maxWerteSaeule[size_t(art)];
    const QRect r = SaeulenRechteck(laktation, n, wert, top, art);
    // Takes off the extra pixel that SaeulenRechteck adds on the right, leaving the plain column
    // width to centre the symbol on.
    const int x0 = r.left(), b = r.right() - 1 - x0;

    SetzeSaeulenBrush(art);
    SetzeStandardPen();
    Canvas()->Rectangle(r.left(), r.top(), r.right(), r.bottom());

    // Milk has no percentage, and 0 means that none is known.
    if (art == 0 || prozent <= 0)
        return;
    // Puts the percentage on the left axis scale: 4.2 % with a top of 1000 lies at 420 / 1000 =
    // 0.42 of the height, which is 4.2 on the axis of 10. With a top of 1500 it is 0.28, again 4.2
    // on the axis of 15.
    const double y = d.bottom() - prozent * 100 / top * hoehe;
    int breite = LinienBreite();
    if (!Druck())
        breite += 2;
    else if (Farbe())
        breite = int(breite * 1.4);
    const QPoint p(RundeX(x0 + b / 2.0), RundeY(y));
    // The symbol is drawn twice, first in black with a wider pen, then in its own colour, so a
    // dark rim sets it off from the column of the same colour.
    Canvas()->SetzePen(Qt::black, breite, Qt::SolidLine);
    ZeichneSymbol(art, p, true);
    Canvas()->SetzePen(SerienFarbe(art), LinienBreite(), Qt::SolidLine);
    ZeichneSymbol(art, p, true);
}

void TLaktationsgrafikTier::ZeichneLegende()
{
    if (!Druck() || !Legende())
        return;
    QList<int> serien;
    // Goes backwards because ZeichneLegendeEintraege places its entries from right to left; milk
    // ends up leftmost. In column mode the series from Zellzahl on are left out, as they have no
    // columns.
    for (int s = Trockenmasse; s >= Milch; --s) {
        if (m_serien[size_t(s)] && !(Gesamt() && s >= Zellzahl))
            serien.append(s);
    }
    ZeichneLegendeEintraege(serien, &LegendenText, [this](int s, int x, int y) {
        // The sample is a filled box 40 pixels wide in column mode, otherwise the curve's symbol
        // at the middle of that width.
        if (Gesamt()) {
            SetzeSaeulenBrush(s);
            SetzeStandardPen();
            Canvas()->Rectangle(x, y - 15, x + 40, y + 15);
        } else {
            Canvas()->SetzePen(SerienFarbe(s), LinienBreite(), Qt::SolidLine);
            ZeichneSymbol(s, QPoint(x + 20, y), false);
        }
    });
}
