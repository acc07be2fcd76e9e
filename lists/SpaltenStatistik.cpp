/*
 * Converts between x positions and columns and draws the marks that derived charts share.
 * SetzeRechteck has to run before SetzeSpalten, because the column width comes from the
 * rectangle's edges. The column and tick methods then read both.
 */
#include "SpaltenStatistik.h"

#include <print/MyCanvas.h>

#include <QColor>
#include <QPolygon>

#include <algorithm>
#include <cmath>

void TSpaltenStatistik::SetzeRechteck(const QMargins &bildschirm, const QMargins &druck)
{
    const QRect r = DiagrammPos(); // corners: right and bottom are the far edges
    if (Druck()) {
        m_links = r.left() + druck.left();
        m_oben = r.top() + druck.top();
        m_rechts = r.right() - druck.right();
        m_unten = r.bottom() - druck.bottom();
        m_tick = 15;
    } else {
        m_links = bildschirm.left();
        m_oben = bildschirm.top();
        m_rechts = r.right() - bildschirm.right();
        m_unten = r.bottom() - bildschirm.bottom();
        m_tick = 4;
    }
}

void TSpaltenStatistik::SetzeSpalten(int anzahl)
{
    // The edges are doubles, so a plot 700 wide over 30 days keeps 23.33 per column. A count of 0
    // is treated as 1 to avoid dividing by zero.
    m_breiteSpalte = (m_rechts - m_links) / std::max(1, anzahl);
}

int TSpaltenStatistik::Spalte(double x) const
{
    // floor instead of a plain cast: with the left edge at 60 and columns 10 wide, x = 55 gives
    // -0.5 and so column -1, where a cast would give 0.
    return int(std::floor((x - m_links) / m_breiteSpalte));
}

double TSpaltenStatistik::GetSpaltenmitte(double x) const
{
    return Spaltenmitte(Spalte(x));
}

void TSpaltenStatistik::ZeichneKurve(const QPolygon &punkte, const QColor &farbe)
{
    if (punkte.isEmpty())
        return;
    QPolygon linie = punkte;
    if (linie.size() == 1)
        linie << linie.first() + QPoint(1, 0);
    const int breite = Druck() ? MMZuPixel(0.75) : 2;
    IMyCanvas *c = Canvas();
    c->SetzePen(Qt::black, 2 * breite, Qt::SolidLine);
    c->Polyline(linie);
    // Without colour on paper the second pass is black as well.
    c->SetzePen(Druck() && !Farbe() ? QColor(Qt::black) : farbe, breite, Qt::SolidLine);
    c->Polyline(linie);
}

void TSpaltenStatistik::ZeichneAchsenTick(double x, double y, const QString &text, bool links)
{
    ZeichneLinie(x - m_tick, y, x + m_tick, y);
    TextAusgabe(text, links ? Qt::AlignRight : Qt::AlignLeft, links ? x - m_tick : x + m_tick, y,
        TVAlignment::tvaCenter, 0);
}

void TSpaltenStatistik::ZeichneDatumsTick(
    int spalte, const QString &text, int druckAbstand, int tickUnten)
{
    const double mitte = Spaltenmitte(spalte);
    ZeichneLinie(mitte, m_unten - m_tick, mitte, m_unten + tickUnten);
    if (Druck())
        TextAusgabe(
            text, Qt::AlignRight, mitte + 20, m_unten + druckAbstand, TVAlignment::tvaTop, 45);
    else
        TextAusgabe(text, Qt::AlignRight, mitte, m_unten + 2 * m_tick, TVAlignment::tvaTop, 45);
}
