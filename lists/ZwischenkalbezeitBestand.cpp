/*
 * Draws ten years of a herd's mean gestation and calving interval as pairs of bars on a shared day
 * scale. Zeichnen recomputes the geometry, reloads the calvings, groups them by year through
 * ZwkzBestandJahre, then paints frame, bars and counts in that order. GetJahr and ZeigeStreuung
 * work on the geometry and yearly values left by the last drawing, so they need Zeichnen to have
 * run. Screen and paper share the code; Druck() selects the measures, and black-and-white paper
 * replaces colours with hatching.
 */
#include "ZwischenkalbezeitBestand.h"

#include <controls/ProgrammDatum.h>
#include <core/statistics/ZwkzBalken.h>
#include <db/Query.h>
#include <print/MyCanvas.h>

#include <QColor>

#include <cmath>
#include <span>

using namespace Qt::StringLiterals;

namespace {

const QColor Aqua(0, 255, 255);
const QColor Kasten(0, 0xEA, 0xEA);
const QColor Rot(255, 0, 0);
const QColor Gruen(0, 128, 0);
const QColor Hellgruen(0, 255, 0);
const QColor Blau(0, 0, 255);
const QColor Hellblau(0x57, 0x9A, 0xFF);
const QColor Silber(0xC0, 0xC0, 0xC0);

// The box height holds 7 levels of 20 days each.
constexpr int Ebenen = 7;
// The box thus spans 140 days. Its reference line lies five levels below the top, leaving 100 days
// above it and 40 below: 325 to 465 for intervals and 225 to 365 for gestation.
constexpr int TageJeEbene = 20;

void Schrift(IMyCanvas *c, int groesse, const QColor &farbe)
{
    c->SetzeSchrift(u"Arial"_s, groesse, FontStyle::Bold, farbe, false);
}

} // namespace

TZwkzJahre ZwkzBestandJahre(const QList<TZwkzBestandZeile> &zeilen, int aktJahr)
{
    TZwkzJahre jahre;
    for (const TZwkzBestandZeile &z : zeilen) {
        // With 2024 as the current year, 2015 gives index 0 and 2024 gives 9. Calvings of other
        // years are dropped without being counted anywhere.
        const int index = z.kalbDatum.year() - (aktJahr - 9);
        if (index < 0 || index > 9)
            continue;
        TZwkzJahr &jahr = jahre[size_t(index)];
        // Counted before the check for extremes, so kalbungen includes the ignored calvings.
        ++jahr.kalbungen;
        // One short value discards both: an interval of 380 days with a gestation of 200
        // contributes to neither mean. Values exactly on a limit are kept.
        if ((z.zwkz && *z.zwkz < ZwkzMinZwischenkalbezeit)
            || (z.tragzeit && *z.tragzeit < ZwkzMinTragzeit)) {
            ++jahr.ignoriert;
            continue;
        }
        if (z.tragzeit)
            jahr.tragzeiten.append(*z.tragzeit);
        if (z.zwkz) {
            ++jahr.abschluesse;
            jahr.zwischenkalbezeiten.append(*z.zwkz);
        }
    }
    // Means are taken once all calvings are sorted in, from the same lists that ZeigeStreuung
    // later plots singly.
    for (TZwkzJahr &jahr : jahre) {
        jahr.tragzeitSchnitt = ZwkzSchnitt(jahr.tragzeiten);
        jahr.zwkzSchnitt = ZwkzSchnitt(jahr.zwischenkalbezeiten);
    }
    return jahre;
}

TZwischenkalbezeitBestand::TZwischenkalbezeitBestand(
    QPainter &painter, db::Transaction *transaction, QSize mdiGroesse)
    : TBestandstatistik(painter, transaction, mdiGroesse)
{
    BerechneDiagrammPos();
}

TZwischenkalbezeitBestand::TZwischenkalbezeitBestand(db::Transaction *transaction, bool farbe)
    : TBestandstatistik(transaction, farbe)
{
    BerechneDiagrammPos();
}

TZwischenkalbezeitBestand::~TZwischenkalbezeitBestand() = default;

QString TZwischenkalbezeitBestand::GetTitel() const
{
    return u"Zwischenkalbezeit - Bestand"_s;
}

void TZwischenkalbezeitBestand::BerechneDiagrammPos()
{
    // The base class goes first, since the positions below start from its diagram position.
    TBestandstatistik::BerechneDiagrammPos();
    const QPoint pos = DiagrammPos().topLeft();
    const int w = Groesse().width(), h = Groesse().height();
    if (Druck()) {
        m_linksOben = pos + QPoint(300, 200);
        m_dicke = 20;
        m_diaGroesse = QSize(qRound(w * 0.825), qRound(w * 0.465));
        m_zeilenabstand = 50;
    } else {
        m_linksOben = pos + QPoint(90, 70);
        m_dicke = 5;
        m_diaGroesse = QSize(qRound((w - 160) * 0.9), qRound((h - 160) * 0.9));
        m_zeilenabstand = 20;
    }
    const int oben = m_linksOben.y();
    m_legendeLinks = m_linksOben.x() - 6 * m_dicke;
    m_textTrachtigY = oben - (Druck() ? 70 : 30);
    m_textZwkzY = oben - (Druck() ? 30 : 10);
    m_textKalbungY = oben + m_diaGroesse.height() + (Druck() ? 4 * m_dicke : 20);
    // On paper the strip gets no width, which ZeigeStreuung takes as a sign to draw nothing.
    m_streuung = Druck() ? 0 : m_linksOben.x() + m_diaGroesse.width() + 4 * m_dicke;
    m_streuungBreite = Druck() ? 0 : 60;
    // Pixels per day: a box 420 high gives 420 / 7 / 20 = 3, and the reference line lies 300 below
    // the top. The conversion to double keeps the division from dropping fractions.
    m_wertFaktor = double(m_diaGroesse.height()) / Ebenen / TageJeEbene;
    m_grundlinie = oben + 5.0 * m_diaGroesse.height() / Ebenen;
}

void TZwischenkalbezeitBestand::LadeWerte()
{
    QList<TZwkzBestandZeile> zeilen;
    const int aktJahr = ProgrammDatum().year();
    // Without a query the list stays empty and the chart is still drawn, with ten years that have
    // no values.
    if (db::Query *q = Query()) {
        // The text is set only once; later drawings reuse the query with a new start date.
        // Calvings with neither value are filtered out here, so they are missing from the count of
        // calvings too.
        if (q->sql().isEmpty()) {
            q->setSql(u"SELECT KALB_DATUM, TRAGZEIT, ZWKZ FROM P_GET_ZWKZ_BESTAND\r"
                      "WHERE ((TRAGZEIT IS NOT NULL) OR (ZWKZ IS NOT NULL))\r"
                      "AND KALB_DATUM >= :VON"_s);
        }
        q->close();
        // 1 January of the year that ZwkzBestandJahre puts at index 0. There is no upper bound in
        // the query; later years are dropped there.
        q->setParam(u"VON"_s, QDate(aktJahr - 9, 1, 1));
        q->execute();
        while (q->next()) {
            // A row without a calving date belongs to no year and is skipped.
            if (const auto datum = q->field(0).asDate())
                zeilen.append({*datum, q->field(1).toInt(), q->field(2).toInt()});
        }
        q->close();
    }
    m_werte = ZwkzBestandJahre(zeilen, aktJahr);
}

void TZwischenkalbezeitBestand::ZeichneRahmen()
{
    IMyCanvas *c = Canvas();
    const double d = m_dicke, x = m_linksOben.x(), y = m_linksOben.y();
    const double b = m_diaGroesse.width(), t = m_diaGroesse.height();
    SetzeStandardPen();
    if (Druck())
        c->SetzeBrushClear();
    else
        c->SetzeBrush(Kasten, Qt::SolidPattern);
    // Back wall, side wall and floor, the depth going 4 units left and 2 down.
    const TExPoint umriss[] = {{x - 4 * d, y + 2 * d}, {x, y}, {x + b, y}, {x + b, y + t},
        {x + b - 4 * d, y + t + 2 * d}, {x - 4 * d, y + t + 2 * d}};
    ZeichnePolygon(umriss);
    ZeichneLinie(x, y, x, y + t);
    ZeichneLinie(x, y + t, x + b, y + t);
    c->SetzeBrushClear();
    const double ebene = t / Ebenen;
    const bool sw = Schwarzweiss();
    // Seven levels need eight lines. Each line carries two scales, the interval anchored by its
    // bottom and the gestation by its top: 465 and 365 at i = 1, 365 and 265 at the reference line
    // i = 6, 325 and 225 at i = 8.
    for (int i = 1; i <= Ebenen + 1; ++i) {
        const double n = (i - 1) * ebene;
        SetzeStandardPen();
        ZeichneLinie(x - 4 * d, y + 2 * d + n, x, y + n);
        ZeichneLinie(x, y + n, x + b, y + n);
        c->SetzeSchrift(u"Arial"_s, 9, {}, sw ? QColor(Qt::black) : (i > 5 ? Gruen : Rot), false);
        TextAusgabe(QString::number(485 - 20 * i), Qt::AlignRight, m_legendeLinks, y + 2 * d + n,
            TVAlignment::tvaBottom, 0);
        c->SetzeSchrift(u"Arial"_s, 9, {}, sw ? QColor(Qt::black) : Blau, false);
        TextAusgabe(QString::number(385 - 20 * i), Qt::AlignRight, m_legendeLinks, y + 2 * d + n,
            TVAlignment::tvaTop, 0);
    }
}

// Takes hoehe in pixels from the reference line, positive upwards and negative downwards. x is the
// left edge at the back; the front face is shifted left by the depth, which is why the text is
// centred on (breite - tiefe) / 2.
void TZwischenkalbezeitBestand::ZeichneBalken(double x, double hoehe, const QColor &fuellung,
    const QColor &rand, Qt::BrushStyle muster, const QString &text, double textY)
{
    IMyCanvas *c = Canvas();
    const bool sw = Schwarzweiss();
    const double breite = 0.8 * m_diaGroesse.width() / 20, tiefe = 2.0 * m_dicke;
    const double oben = m_linksOben.y(), unten = m_linksOben.y() + m_diaGroesse.height();
    const TExPoint p{x, m_grundlinie};
    Schrift(c, 9, sw ? QColor(Qt::black) : rand);
    c->SetzeBrushClear();
    TextAusgabe(
        text, Qt::AlignHCenter, p.x + (breite - tiefe) / 2, textY, TVAlignment::tvaBottom, 0);

    const TZwkzBalkenForm form = ZwkzBalkenForm(p, hoehe, breite, tiefe, oben, unten);
    // Only a view of the points in form, so form has to live as long as umriss is used.
    const std::span<const TExPoint> umriss(form.umriss.constData(), size_t(form.umriss.size()));
    const QColor linie = sw ? QColor(Qt::black) : rand;
    c->SetzePen(linie, Druck() ? MMZuPixel(0.4) : 1, Qt::SolidLine);
    c->SetzeBrush(sw ? QColor(Qt::white) : fuellung, Qt::SolidPattern);
    ZeichnePolygon(umriss);
    // The hatching goes over the white fill of the first pass, which hides the frame lines behind
    // the bar. Bars without a value have no pattern and stay white.
    if (sw && muster != Qt::NoBrush) {
        c->SetzeBrush(Qt::black, muster);
        ZeichnePolygon(umriss);
    }
    // With six corners the three inner edges meet in one point, at the x of the sixth corner and
    // the y of the second.
    if (form.umriss.size() == 6) {
        // The edges of front, top and side face.
        const TExPoint &p2 = form.umriss[1], &p4 = form.umriss[3], &p6 = form.umriss[5];
        ZeichneLinie(p2.x, p2.y, p6.x, p2.y);
        ZeichneLinie(p6.x, p6.y, p6.x, p2.y);
        ZeichneLinie(p6.x, p2.y, p4.x, p4.y);
    }
    if (form.gekappt) {
        // The break mark: two short parallel slanted lines near the cut end.
        const double h = form.hoehe;
        const double x1 = p.x - 0.1 * breite - tiefe, x2 = p.x + 1.1 * breite;
        // The two factors swap with the sign so that the mark rises to the right either way: a
        // height of 100 gives 85 and 88 above the line, a height of -40 gives 35.2 and 34 below
        // it.
        const double y1 = p.y - (h > 0 ? 0.85 : 0.88) * h;
        const double y2 = p.y - (h > 0 ? 0.88 : 0.85) * h;
        const double abstand = 0.6 * m_dicke;
        // Black: on a bar in the outline's colour the mark would not be seen.
        SetzeStandardPen();
        ZeichneLinie(x1, y1, x2, y2);
        ZeichneLinie(x1, y1 - abstand, x2, y2 - abstand);
    }
}

void TZwischenkalbezeitBestand::Zeichnen()
{
    IMyCanvas *c = Canvas();
    // Geometry before values and frame: everything drawn below uses these fields. The values are
    // read again on each drawing, so each one runs the query.
    BerechneDiagrammPos();
    LadeWerte();
    if (!Druck()) {
        c->SetzeBrush(Aqua, Qt::SolidPattern);
        c->FillRect(QRect(Position(), Groesse()));
    }
    ZeichneRahmen();

    const double x0 = m_linksOben.x(), w = m_diaGroesse.width() / 20.0;
    const double breite = 0.8 * w;
    for (int i = 0; i < 10; ++i) {
        const TZwkzJahr &jahr = m_werte[size_t(i)];
        // Each year owns two of twenty slots. With slots 40 wide, year 3 has its gestation bar at
        // 248 to 280 and its interval bar at 280 to 312; the next year starts at 328, so pairs
        // touch inside and stay apart from each other.
        const double xt = x0 + (2 * i + 0.2) * w;
        // A mean of 0 stands for no values. It must be caught here, as subtracting the reference
        // value would turn it into a long bar downwards.
        if (jahr.tragzeitSchnitt == 0) {
            ZeichneBalken(xt, 0, Silber, Blau, Qt::NoBrush, u"?"_s, m_textTrachtigY);
        } else {
            ZeichneBalken(xt, (jahr.tragzeitSchnitt - ZwkzBasisTragzeit) * m_wertFaktor, Hellblau,
                Blau, Qt::FDiagPattern, QString::number(jahr.tragzeitSchnitt), m_textTrachtigY);
        }
        const double xz = x0 + (2 * i + 1) * w;
        if (jahr.zwkzSchnitt == 0) {
            ZeichneBalken(xz, 0, Silber, Rot, Qt::NoBrush, u"?"_s, m_textZwkzY);
        } else {
            // A mean exactly on the reference value counts as not long, giving a green bar of
            // height 0.
            const bool lang = jahr.zwkzSchnitt > ZwkzBasisZwischenkalbezeit;
            ZeichneBalken(xz, (jahr.zwkzSchnitt - ZwkzBasisZwischenkalbezeit) * m_wertFaktor,
                lang ? Rot : Hellgruen, lang ? Rot : Gruen, Qt::BDiagPattern,
                QString::number(jahr.zwkzSchnitt), m_textZwkzY);
        }
        // The counts under the year, right-aligned at the interval bar's right edge.
        Schrift(c, 9, Qt::black);
        c->SetzeBrushClear();
        const double rechts = xz + breite - m_dicke;
        const auto zahl = [](int n) { return n == 0 ? u"-"_s : QString::number(n); };
        // Reverses the index calculation of ZwkzBestandJahre; both have to agree on the first
        // year.
        const int jahrZahl = ProgrammDatum().year() - 9 + i;
        const QString zeilen[] = {QString::number(jahrZahl), zahl(jahr.kalbungen),
            zahl(jahr.abschluesse), zahl(jahr.ignoriert)};
        for (int z = 0; z < 4; ++z) {
            TextAusgabe(zeilen[z], Qt::AlignRight, rechts, m_textKalbungY + z * m_zeilenabstand,
                TVAlignment::tvaTop, 0);
        }
    }
    Schrift(c, 9, Qt::black);
    const double titelX = x0;
    TextAusgabe(u"Kalbungen"_s, Qt::AlignRight, titelX, m_textKalbungY + m_zeilenabstand,
        TVAlignment::tvaTop, 0);
    TextAusgabe(u"Abschlüsse"_s, Qt::AlignRight, titelX, m_textKalbungY + 2 * m_zeilenabstand,
        TVAlignment::tvaTop, 0);
    TextAusgabe(u"ignorierte"_s, Qt::AlignRight, titelX, m_textKalbungY + 3 * m_zeilenabstand,
        TVAlignment::tvaTop, 0);
    TextAusgabe(u"Extremwerte"_s, Qt::AlignRight, titelX, m_textKalbungY + 3.7 * m_zeilenabstand,
        TVAlignment::tvaTop, 0);

    // The front edge of the reference plane over the bars.
    const double d = m_dicke, b = m_diaGroesse.width();
    SetzeStandardPen();
    ZeichneLinie(x0 - 4 * d, m_grundlinie + 2 * d, x0, m_grundlinie);
    ZeichneLinie(x0 - 2 * d, m_grundlinie + 2 * d, x0 + b - 2 * d, m_grundlinie + 2 * d);
    ZeichneLinie(x0 + b - 2 * d, m_grundlinie + 2 * d, x0 + b, m_grundlinie);

    if (Druck()) {
        Schrift(c, 14, Qt::black);
        TextAusgabe(u"Zwischenkalbe- und Tragzeit"_s, Qt::AlignLeft, Position().x(), Position().y(),
            TVAlignment::tvaTop, 0);
    }
    UpdateErledigt();
}

int TZwischenkalbezeitBestand::GetJahr(QPoint p) const
{
    const int oben = m_linksOben.y();
    // The lower limit includes the floor, which reaches two depth units below the box.
    if (p.y() < oben || p.y() > oben + m_diaGroesse.height() + 2 * m_dicke)
        return -1;
    const double x = p.x() - m_linksOben.x(), w = m_diaGroesse.width() / 20.0;
    if (x < 0)
        return -1;
    for (int i = 0; i < 10; ++i) {
        // The range starts at the front face, 2 * m_dicke left of the bar's x, and covers both
        // bars. With slots of 40 and a depth unit of 5, year 1 answers from 78 to 152, and 72 to
        // 78 between the years gives -1. If ranges overlap in a narrow chart, the earlier year
        // wins.
        if ((2 * i + 0.2) * w - 2 * m_dicke <= x && x <= (2 * i + 1.8) * w)
            return i;
    }
    return -1;
}

void TZwischenkalbezeitBestand::ZeigeStreuung(int jahr)
{
    if (Druck() || m_streuungBreite == 0)
        return;
    IMyCanvas *c = Canvas();
    const double d = m_dicke;
    c->SetzePen(Aqua, 1, Qt::SolidLine);
    c->SetzeBrush(Aqua, Qt::SolidPattern);
    // Clears the strip before the index is checked, so the values of the previous year vanish even
    // when no year is under the mouse.
    c->FillRect(
        QRect(m_streuung - m_dicke, Position().y(), m_streuungBreite + 1, Groesse().height()));
    if (jahr < 0 || jahr > 9)
        return;
    const double x = m_streuung, y = m_linksOben.y();
    const double b = m_streuungBreite, t = m_diaGroesse.height();
    SetzeStandardPen();
    c->SetzeBrush(Kasten, Qt::SolidPattern);
    const TExPoint umriss[] = {{x, y + 2 * d}, {x + 2 * d, y}, {x + b, y}, {x + b, y + t},
        {x + b - 2 * d, y + t + 2 * d}, {x, y + t + 2 * d}};
    ZeichnePolygon(umriss);
    for (int i = 0; i < Ebenen; ++i) {
        const double n = i * t / Ebenen;
        ZeichneLinie(x, y + 2 * d + n, x + 2 * d, y + n);
        ZeichneLinie(x + 2 * d, y + n, x + b, y + n);
    }
    const double unten = y + t;
    const auto kreuz = [&](double kx, double wert, const QColor &farbe) {
        // Beyond the box a value stays visible at its edge.
        const double ky = std::clamp(unten - wert * m_wertFaktor, y, unten);
        // A wide white cross goes under the thin coloured one, so crosses lying close together can
        // still be told apart.
        for (const auto &[stift, f] : {std::pair{3, QColor(Qt::white)}, std::pair{1, farbe}}) {
            c->SetzePen(f, stift, Qt::SolidLine);
            ZeichneLinie(kx - 3, ky - 3, kx + 3, ky + 3);
            ZeichneLinie(kx - 3, ky + 3, kx + 3, ky - 3);
        }
    };
    const TZwkzJahr &werte = m_werte[size_t(jahr)];
    // Gestation values share one column at a quarter of the width, intervals one at three
    // quarters, each measured from its own minimum.
    for (int tz : werte.tragzeiten)
        kreuz(x + b / 4, tz - ZwkzMinTragzeit, Blau);
    for (int zw : werte.zwischenkalbezeiten) {
        kreuz(x + 3 * b / 4, zw - ZwkzMinZwischenkalbezeit,
            zw > ZwkzBasisZwischenkalbezeit ? Rot : Gruen);
    }
}
