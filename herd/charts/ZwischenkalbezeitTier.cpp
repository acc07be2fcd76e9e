/*
 * Loads one cow's gestation lengths and calving intervals and draws them as pairs of bars rising
 * or falling from a common baseline. Zeichnen drives the work: ZeichneRahmen computes the layout,
 * draws the box and leaves behind the baseline and the units per day, then LadeWerte fetches the
 * rows and ZeichneBalken draws a bar for each value. The frame must come first, because bar
 * heights and positions are read from the members it sets. The statistics window uses the same
 * path with zero depth and without numbers.
 */
#include "ZwischenkalbezeitTier.h"

#include <db/Query.h>
#include <print/MyCanvas.h>

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <span>

namespace {

const QColor Aqua(0, 255, 255);
const QColor Kasten(0, 0xEA, 0xEA);
const QColor Rot(255, 0, 0);
const QColor Gruen(0, 128, 0);
const QColor Blau(0, 0, 255);
const QColor Hellblau(0x57, 0x9A, 0xFF);
const QColor Hellgruen(0, 255, 0);
const QColor Silber(0xC0, 0xC0, 0xC0);

// Room under the box on the page for the calving numbers.
constexpr int TextRaumUnten = 45;

} // namespace

TZwischenkalbezeitTier::TZwischenkalbezeitTier(db::Transaction *transaction)
    : TTierStatistik(transaction)
{
}

TZwischenkalbezeitTier::~TZwischenkalbezeitTier() = default;

// The three factories differ in output mode and title text. None of them sets the animal, so the
// caller still has to pass it through SetTier before a drawing can show its calvings.
std::unique_ptr<TZwischenkalbezeitTier> TZwischenkalbezeitTier::CreateStammdaten(
    QPainter &painter, db::Transaction &transaction)
{
    auto chart = std::make_unique<TZwischenkalbezeitTier>(&transaction);
    chart->InitStammdaten(painter);
    return chart;
}

std::unique_ptr<TZwischenkalbezeitTier> TZwischenkalbezeitTier::CreateTierstatistik(
    QPainter &painter, db::Transaction &transaction, const QString &tierKenner)
{
    auto chart = std::make_unique<TZwischenkalbezeitTier>(&transaction);
    chart->InitTierstatistik(painter);
    chart->SetTierKenner(tierKenner);
    return chart;
}

// No canvas exists yet after this call. Zeichnen uses Canvas() without a check, so one has to be
// installed before it runs.
std::unique_ptr<TZwischenkalbezeitTier> TZwischenkalbezeitTier::CreateDruck(
    db::Transaction &transaction, const QString &tierKenner, bool farbe)
{
    auto chart = std::make_unique<TZwischenkalbezeitTier>(&transaction);
    chart->InitDruckModus(farbe);
    chart->SetTierKenner(tierKenner);
    return chart;
}

QString TZwischenkalbezeitTier::GetTitel() const
{
    return QStringLiteral("Zwischenkalbezeit");
}

bool TZwischenkalbezeitTier::Statistikfenster() const
{
    return Art() == TTierStatistikDarstellung::tsdTierstatistik;
}

// The colour setting counts in print alone; on the screen the chart is drawn in colour whatever
// Farbe() returns.
bool TZwischenkalbezeitTier::Schwarzweiss() const
{
    return Druck() && !Farbe();
}

// Derives the box and the text rows from Position and Groesse. It has to run again whenever either
// changes, which ZeichneRahmen ensures by calling it at the start of each drawing.
void TZwischenkalbezeitTier::BerechneDiagrammPos()
{
    const QPoint pos = Position();
    const int w = Groesse().width(), h = Groesse().height();
    if (Statistikfenster()) {
        m_linksOben = pos + QPoint(10, 25);
        // Depth 0 folds the perspective flat, since all slanted edges are multiples of m_dicke.
        // The early return leaves the text rows and m_legendeLinks unset, so code that uses them
        // must stay behind a Statistikfenster() check.
        m_dicke = 0;
        m_diaGroesse = QSize(w - 2 * 10, h - 25 - 10);
        return;
    }
    if (Druck()) {
        m_linksOben = pos + QPoint(300, 250);
        m_dicke = 20;
        m_diaGroesse = QSize(int(0.825 * w), int(0.515 * w));
    } else {
        m_linksOben = pos + QPoint(80, 70);
        m_dicke = 5;
        m_diaGroesse = QSize(int(0.8 * w), int(0.5 * w));
        // The box follows the width; on a wide, low page it would leave the picture, so it
        // shrinks to the height there, keeping its shape.
        const int hoeheMax = pos.y() + h - TextRaumUnten - m_linksOben.y();
        // The factor 1.6 is 0.8 / 0.5, the ratio of the normal box. A page at the origin, 1000
        // wide and 400 high, would get a box 500 high; 400 - 45 - 70 leaves 285, so it becomes 456
        // by 285. With no room left at all the width-based size stays, which avoids a negative
        // one.
        if (m_diaGroesse.height() > hoeheMax && hoeheMax > 0)
            m_diaGroesse = QSize(int(hoeheMax * 1.6), hoeheMax);
    }
    const int x = m_linksOben.x(), y = m_linksOben.y();
    m_legendeLinks = x - 6 * m_dicke;
    // Means, gestations and intervals get separate rows above the box, so the numbers of two
    // neighbouring bars stand at different heights.
    if (Druck()) {
        m_textTrachtigY = y - 70;
        m_textZwkzY = y - 30;
        m_textDurchschnittY = y - 130;
        m_textKalbungY = y + m_diaGroesse.height() + 4 * m_dicke;
    } else {
        m_textTrachtigY = y - 30;
        m_textZwkzY = y - 10;
        m_textDurchschnittY = y - 50;
        m_textKalbungY = y + m_diaGroesse.height() + 20;
    }
}

// Besides drawing, this sets m_wertFaktor and m_grundlinie, without which the bars have no scale
// and no base.
void TZwischenkalbezeitTier::ZeichneRahmen()
{
    IMyCanvas *c = Canvas();
    BerechneDiagrammPos();
    if (!Druck()) {
        SetzeStandardPen();
        c->SetzeBrush(Aqua, Qt::SolidPattern);
        c->Rectangle(Position().x(), Position().y(), Position().x() + Groesse().width(),
            Position().y() + Groesse().height());
    }
    c->SetzeSchrift(QStringLiteral("Arial"), 9, FontStyle::Bold, Qt::black, false);
    const double d = m_dicke, x = m_linksOben.x(), y = m_linksOben.y();
    const double b = m_diaGroesse.width(), t = m_diaGroesse.height();
    SetzeStandardPen();
    if (Druck())
        c->SetzeBrushClear();
    else
        c->SetzeBrush(Kasten, Qt::SolidPattern);
    // The outline runs around four joined faces: the scale panel at the left front, the left wall,
    // the back wall and the narrow right wall. The three vertical lines after it separate them.
    const TExPoint umriss[]
        = {{x - 4 * d, y + 2 * d}, {x - d, y - d}, {x + b + d, y - d}, {x + b + d, y - d + t},
            {x + b, y + t}, {x, y + t}, {x - 2 * d, y + t + 2 * d}, {x - 4 * d, y + t + 2 * d}};
    ZeichnePolygon(umriss);
    ZeichneLinie(x - 2 * d, y + 2 * d, x - 2 * d, y + t + 2 * d);
    ZeichneLinie(x, y, x, y + t);
    ZeichneLinie(x + b, y, x + b, y + t);

    c->SetzeBrushClear();
    // Seven equal steps give eight grid lines. With a box 280 high a step is 40 and a day is 2
    // units; with its top at 70, the baseline on the sixth line lies at 70 + 5 * 40 = 270.
    const double m = t / 7;
    m_wertFaktor = m / 20; // each level is 20 days
    for (int i = 1; i <= 8; ++i) {
        const double n = (i - 1) * m;
        ZeichneLinie(x - 4 * d, y + 2 * d + n, x - 2 * d, y + 2 * d + n);
        ZeichneLinie(x - 2 * d, y + 2 * d + n, x, y + n);
        ZeichneLinie(x, y + n, x + b, y + n);
        ZeichneLinie(x + b, y + n, x + b + d, y - d + n);
        // The sixth line carries the labels 485 - 120 = 365 and 385 - 120 = 265, so both scales
        // share it as their zero. Changing the label formulas, the step of 20 days or this index
        // alone would make the bars disagree with the scale.
        if (i == 6)
            m_grundlinie = y + 5 * m;
        if (Statistikfenster())
            continue;
        const bool sw = Schwarzweiss();
        c->SetzeSchrift(QStringLiteral("Arial"), 9, FontStyle::Bold,
            sw ? QColor(Qt::black) : (i > 5 ? Gruen : Rot), false);
        // Interval labels sit above the line and gestation labels below it, at the same right
        // edge. Intervals up to 365 days (i > 5) are green, longer ones red.
        TextAusgabe(QString::number(485 - 20 * i), Qt::AlignRight, m_legendeLinks, y + 2 * d + n,
            TVAlignment::tvaBottom, 0);
        c->SetzeSchrift(
            QStringLiteral("Arial"), 9, FontStyle::Bold, sw ? QColor(Qt::black) : Blau, false);
        TextAusgabe(QString::number(385 - 20 * i), Qt::AlignRight, m_legendeLinks, y + 2 * d + n,
            TVAlignment::tvaTop, 0);
    }
}

// Draws one bar with its number. p is the back left point on the baseline, and a negative hoehe
// makes the bar hang below it; oben and unten are the limits handed to ZwkzBalkenForm for the
// shape.
void TZwischenkalbezeitTier::ZeichneBalken(TExPoint p, const QColor &farbe, double hoehe,
    double breite, double tiefe, Qt::BrushStyle muster, const QString &text, double textY,
    const QColor &schriftfarbe, double oben, double unten)
{
    IMyCanvas *c = Canvas();
    c->SetzeSchrift(QStringLiteral("Arial"), 9, FontStyle::Bold, schriftfarbe, false);
    c->SetzeBrushClear();
    // The bar reaches from p.x - tiefe to p.x + breite, so its middle is p.x + (breite - tiefe) /
    // 2.
    if (!Statistikfenster())
        TextAusgabe(
            text, Qt::AlignHCenter, p.x + (breite - tiefe) / 2, textY, TVAlignment::tvaBottom, 0);

    const TZwkzBalkenForm form = ZwkzBalkenForm(p, hoehe, breite, tiefe, oben, unten);
    const std::span<const TExPoint> umriss(form.umriss.constData(), size_t(form.umriss.size()));
    SetzeStandardPen();
    if (Farbe() || !Druck()) {
        c->SetzeBrush(farbe, Qt::SolidPattern);
        ZeichnePolygon(umriss);
    } else {
        // The white fill goes first because a hatch leaves gaps through which the grid lines
        // behind the bar would show. The outline is then drawn again with the pattern, or with a
        // clear brush for an unknown value.
        c->SetzeBrush(Qt::white, Qt::SolidPattern);
        ZeichnePolygon(umriss);
        if (muster == Qt::NoBrush)
            c->SetzeBrushClear();
        else
            c->SetzeBrush(Qt::black, muster);
        ZeichnePolygon(umriss);
    }
    // A six-point outline is a solid body, so the three inner edges that meet at (p6.x, p2.y) are
    // added to it. Other shapes have no such edges.
    if (form.umriss.size() == 6) {
        const TExPoint &p2 = form.umriss[1], &p4 = form.umriss[3], &p6 = form.umriss[5];
        ZeichneLinie(p2.x, p2.y, p6.x, p2.y);
        ZeichneLinie(p6.x, p6.y, p6.x, p2.y);
        ZeichneLinie(p6.x, p2.y, p4.x, p4.y);
    }
    // Two parallel strokes across the bar mark a height that was cut off. Swapping 0.85 and 0.88
    // by sign keeps them rising to the right: for h = 100 they run from 85 to 88 above the
    // baseline, for h = -100 from 88 to 85 below it.
    if (form.gekappt) {
        const double h = form.hoehe;
        const double x1 = p.x - 0.1 * breite - tiefe, x2 = p.x + 1.1 * breite;
        const double y1 = p.y - (h > 0 ? 0.85 : 0.88) * h;
        const double y2 = p.y - (h > 0 ? 0.88 : 0.85) * h;
        ZeichneLinie(x1, y1, x2, y2);
        ZeichneLinie(x1, y1 - 3, x2, y2 - 3);
    }
}

// Without a transaction the list stays empty and the evaluation runs on no rows. The query object
// is created at the first load and reused, with the animal set anew each time and the cursor
// closed after reading.
TZwkzWerte TZwischenkalbezeitTier::LadeWerte()
{
    QList<TZwkzZeile> zeilen;
    if (Transaction()) {
        if (!m_query) {
            m_query = std::make_unique<db::Query>(*Transaction(),
                QStringLiteral("SELECT TRAGZEIT, ZWKZ FROM P_GET_ZWKZ_TIER(:TIER_ID)"));
        }
        m_query->setParam(QStringLiteral("TIER_ID"), Tier());
        m_query->execute();
        while (m_query->next())
            zeilen.append({m_query->field(0).toInt(), m_query->field(1).toInt()});
        m_query->close();
    }
    return ZwkzWerte(zeilen);
}

void TZwischenkalbezeitTier::Zeichnen()
{
    IMyCanvas *c = Canvas();
    SetzeStandardPen();
    ZeichneRahmen();
    m_werte = LadeWerte();

    const bool sw = Schwarzweiss();
    const double x = m_linksOben.x(), y = m_linksOben.y();
    const double boxBreite = m_diaGroesse.width();
    const double oben = y, unten = y + m_diaGroesse.height();
    // Each calving takes two slots, and a bar fills the middle 80 percent of its slot. With s = 20
    // the first pair covers x + 2 to x + 18 and x + 22 to x + 38, and the second calving begins at
    // x + 42.
    const double s = ZwkzSlotBreite(boxBreite, int(m_werte.tragzeiten.size()));
    const double breite = 0.8 * s, tiefe = 2.0 * m_dicke;
    SetzeStandardPen();
    for (qsizetype i = 0; i < m_werte.tragzeiten.size(); ++i) {
        const int tragzeit = m_werte.tragzeiten.at(i);
        const TExPoint pt{x + s * (2 * double(i) + 0.1), m_grundlinie};
        // A value of 0 means unknown here: it gets a flat bar and a question mark instead of a
        // height far below the baseline.
        if (tragzeit == 0) {
            ZeichneBalken(pt, sw ? QColor(Qt::white) : Silber, 0, breite, tiefe, Qt::NoBrush,
                QStringLiteral("?"), m_textTrachtigY, sw ? QColor(Qt::black) : Blau, oben, unten);
        } else {
            ZeichneBalken(pt, sw ? QColor(Qt::white) : Hellblau,
                (tragzeit - ZwkzBasisTragzeit) * m_wertFaktor, breite, tiefe, Qt::FDiagPattern,
                QString::number(tragzeit), m_textTrachtigY, sw ? QColor(Qt::black) : Blau, oben,
                unten);
        }
        if (!Statistikfenster()) {
            c->SetzeSchrift(QStringLiteral("Arial"), 9, FontStyle::Bold, Qt::black, false);
            TextAusgabe(QString::number(i + 1), Qt::AlignHCenter, pt.x + (breite - tiefe) / 2,
                m_textKalbungY, TVAlignment::tvaTop, 0);
        }
        // The interval list may be shorter than the gestation list; a calving without an entry
        // leaves its second slot empty.
        if (i >= m_werte.zwischenkalbezeiten.size())
            continue;
        const int zwkz = m_werte.zwischenkalbezeiten.at(i);
        const TExPoint pz{x + s * (2 * double(i) + 1.1), m_grundlinie};
        if (zwkz == 0) {
            ZeichneBalken(pz, sw ? QColor(Qt::white) : Silber, 0, breite, tiefe, Qt::NoBrush,
                QStringLiteral("?"), m_textZwkzY, sw ? QColor(Qt::black) : Rot, oben, unten);
        } else {
            // The sign decides the colour, so an interval exactly on the base counts as not too
            // long and is green. At 2 units per day, 400 days give (400 - 365) * 2 = 70 upwards.
            const double hoehe = (zwkz - ZwkzBasisZwischenkalbezeit) * m_wertFaktor;
            const bool lang = hoehe > 0;
            ZeichneBalken(pz, sw ? QColor(Qt::white) : (lang ? Rot : Hellgruen), hoehe, breite,
                tiefe, Qt::BDiagPattern, QString::number(zwkz), m_textZwkzY,
                sw ? QColor(Qt::black) : (lang ? Rot : Gruen), oben, unten);
        }
    }

    // The front edge of the baseline plane is drawn after the bars, which would otherwise cover
    // it. The shift by tiefe matches the bars' depth and vanishes in the statistics window.
    SetzeStandardPen();
    ZeichneLinie(x - tiefe, m_grundlinie + tiefe, x + boxBreite - tiefe, m_grundlinie + tiefe);
    ZeichneLinie(x + boxBreite - tiefe, m_grundlinie + tiefe, x + boxBreite, m_grundlinie);

    if (!Statistikfenster()) {
        c->SetzeBrushClear();
        c->SetzeSchrift(
            QStringLiteral("Arial"), 9, FontStyle::Bold, sw ? QColor(Qt::black) : Blau, false);
        const QString tragzeitText
            = QStringLiteral("Tragzeit Ø: %1 Tage").arg(m_werte.tragzeitSchnitt);
        TextAusgabe(tragzeitText, Qt::AlignLeft, x, m_textDurchschnittY, TVAlignment::tvaBottom, 0);
        if (!m_werte.zwischenkalbezeiten.isEmpty()) {
            // The second mean starts after the measured width of the first plus a fifth as gap.
            // The width is taken before the font colour changes, and it is needed only when there
            // is an interval to average.
            const double xz = x + 1.2 * c->TextWidth(tragzeitText);
            const QColor farbe = sw
                ? QColor(Qt::black)
                : (m_werte.zwkzSchnitt > ZwkzBasisZwischenkalbezeit ? Rot : Gruen);
            c->SetzeSchrift(QStringLiteral("Arial"), 9, FontStyle::Bold, farbe, false);
            TextAusgabe(QStringLiteral("Zwischenkalbezeit Ø: %1 Tage").arg(m_werte.zwkzSchnitt),
                Qt::AlignLeft, xz, m_textDurchschnittY, TVAlignment::tvaBottom, 0);
        }
    }
    c->SetzeSchrift(QStringLiteral("Arial"), 9, FontStyle::Bold, Qt::black, false);
    if (!TierKenner().isEmpty())
        ZeichneTierkenner(TierKenner());
    UpdateErledigt();
}
