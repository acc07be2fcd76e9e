/*
 * Draws one correction curve and lets its points be dragged vertically, writing straight into the
 * borrowed curve. hoehe and wertBeiHoehe translate between values and pixels; painting, hit
 * testing and hints build on griffMitte and wert, so they agree. A press picks a handle, each move
 * of the drag sets its value, repaints and emits geaendert, and the release ends the drag.
 */
#include "KraftfutterKurvenBild.h"

#include <controls/TextTools.h>

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

// The size is fixed because the scales and x positions below are absolute pixels.
constexpr int kBreite = 345;
constexpr int kHoehe = 150;
constexpr int kGriffBreite = 20;
constexpr int kGriffHoehe = 18;
// The x of each provision point; the last segment ends at 326.
constexpr int kVorhaltungX[] = {27, 77, 127, 177, 227, 326};
constexpr int kEffektivX[] = {28, 321};

const QColor kGrund(0x2f, 0x4f, 0x3a);
const QColor kRaster(0x5a, 0x7a, 0x64);
const QColor kSchrift(0xd8, 0xe4, 0xd8);

} // namespace

TKraftfutterKurvenBild::TKraftfutterKurvenBild(Art art, QWidget *parent)
    : QWidget(parent)
    , m_art(art)
{
    setFixedSize(kBreite, kHoehe);
    setMouseTracking(false);
}

QSize TKraftfutterKurvenBild::sizeHint() const
{
    return {kBreite, kHoehe};
}

// A null curve leaves only the grid on show, and presses then pick nothing.
void TKraftfutterKurvenBild::setKurve(TKraftfutterKurve *kurve)
{
    m_kurve = kurve;
    update();
}

int TKraftfutterKurvenBild::anzahlGriffe() const
{
    return m_art == Art::Effektivitaet ? 2 : 6;
}

int TKraftfutterKurvenBild::hoehe(double wert) const
{
    // 34 pixels per unit between 1 (y 117) and 4 (y 15); 16.25 per litre between -4 (y 145)
    // and 4 (y 15).
    if (m_art == Art::Effektivitaet)
        return 117 - int(std::trunc((wert - 1.0) * 34.0));
    // For 0 litres 4 * 16.25 = 65, so y is 80. Truncation lets values between two pixels share
    // one.
    return 145 - int(std::trunc((wert + 4.0) * 16.25));
}

double TKraftfutterKurvenBild::wertBeiHoehe(int y) const
{
    if (m_art == Art::Effektivitaet)
        return std::clamp(1.0 + (117 - y) / 34.0, 1.0, 4.0);
    return std::clamp((145 - y) / 16.25 - 4.0, -4.0, 4.0);
}

double TKraftfutterKurvenBild::wert(int griff) const
{
    if (!m_kurve)
        return 0;
    if (m_art == Art::Effektivitaet)
        return griff == 0 ? m_kurve->effektiv0 : m_kurve->effektiv40;
    return m_kurve->vorhaltung[size_t(griff)];
}

void TKraftfutterKurvenBild::setWert(int griff, double wert)
{
    if (m_art == Art::Effektivitaet)
        (griff == 0 ? m_kurve->effektiv0 : m_kurve->effektiv40) = wert;
    else
        m_kurve->vorhaltung[size_t(griff)] = wert;
}

QPoint TKraftfutterKurvenBild::griffMitte(int griff) const
{
    const int x = m_art == Art::Effektivitaet ? kEffektivX[griff] : kVorhaltungX[griff];
    return {x, hoehe(wert(griff))};
}

QString TKraftfutterKurvenBild::hinweis(int griff) const
{
    return m_art == Art::Effektivitaet
        ? FormatText(QStringLiteral("Effektivität 1 : %.2f"), {wert(griff)})
        : FormatText(QStringLiteral("Kraftfuttervorhaltung für %.2f l Milch"), {wert(griff)});
}

// The hit area of 20 x 18 exceeds the drawn handle of 14 x 14, so a near press counts. Centres lie
// at least 50 apart, so the areas never overlap.
int TKraftfutterKurvenBild::griffBei(const QPoint &p) const
{
    for (int g = anzahlGriffe() - 1; g >= 0; --g) {
        const QPoint m = griffMitte(g);
        const QRect r(m.x() - kGriffBreite / 2, m.y() - kGriffHoehe / 2, kGriffBreite, kGriffHoehe);
        if (r.contains(p))
            return g;
    }
    return -1;
}

bool TKraftfutterKurvenBild::event(QEvent *e)
{
    // Without a curve there is no value to show, so the event goes to the base class.
    if (e->type() == QEvent::ToolTip && m_kurve) {
        auto *h = static_cast<QHelpEvent *>(e);
        const int g = griffBei(h->pos());
        if (g >= 0)
            QToolTip::showText(h->globalPos(), hinweis(g), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(e);
}

void TKraftfutterKurvenBild::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton || !m_kurve)
        return;
    m_gedrueckt = griffBei(e->position().toPoint());
    // Keeps the distance from the centre so that the handle does not jump: with the centre at 80
    // and a press at 84 it is 4, and a move to 94 puts the centre at 90.
    if (m_gedrueckt >= 0)
        m_abstand = e->position().toPoint().y() - griffMitte(m_gedrueckt).y();
}

void TKraftfutterKurvenBild::mouseMoveEvent(QMouseEvent *e)
{
    // In a move event button() names none; buttons() tells what is held.
    if (m_gedrueckt < 0 || !(e->buttons() & Qt::LeftButton))
        return;
    setWert(m_gedrueckt, wertBeiHoehe(e->position().toPoint().y() - m_abstand));
    update();
    // Read after setWert, so the hint shows the clamped value, at the handle instead of the
    // pointer.
    QToolTip::showText(mapToGlobal(griffMitte(m_gedrueckt)), hinweis(m_gedrueckt), this);
    Q_EMIT geaendert();
}

void TKraftfutterKurvenBild::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton)
        m_gedrueckt = -1;
}

void TKraftfutterKurvenBild::zeichneHintergrund(QPainter &p) const
{
    p.fillRect(rect(), kGrund);
    QFont f = font();
    f.setPointSizeF(7);
    p.setFont(f);
    const bool eff = m_art == Art::Effektivitaet;
    const int links = eff ? kEffektivX[0] : kVorhaltungX[0];
    const int rechts = eff ? kEffektivX[1] : kVorhaltungX[5];
    const int oben = hoehe(4);
    const int unten = hoehe(eff ? 1 : -4);
    // Value lines with their scale at the left.
    for (int w = eff ? 1 : -4; w <= 4; w += eff ? 1 : 2) {
        const int y = hoehe(w);
        p.setPen(kRaster);
        p.drawLine(links, y, rechts, y);
        p.setPen(kSchrift);
        p.drawText(QRect(0, y - 7, 14, 14), Qt::AlignRight | Qt::AlignVCenter, QString::number(w));
    }
    // Litres above the base feed below, or lactation days above.
    const int anzahl = eff ? 5 : int(kVorhaltungTage.size());
    for (int i = 0; i < anzahl; ++i) {
        // Multiplying before dividing by 4 puts the last line exactly on 321, as 28 + 293 * 4 / 4;
        // the first step gives 28 + 73 = 101.
        const int x = eff ? links + (rechts - links) * i / 4 : kVorhaltungX[i];
        p.setPen(kRaster);
        p.drawLine(x, oben, x, unten);
        p.setPen(kSchrift);
        if (eff)
            p.drawText(
                QRect(x - 20, 124, 40, 14), Qt::AlignCenter, QStringLiteral("%1 l").arg(i * 10));
        else
            p.drawText(QRect(x - 14, 0, 28, 12), Qt::AlignCenter,
                QString::number(kVorhaltungTage[size_t(i)]));
    }
}

void TKraftfutterKurvenBild::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    zeichneHintergrund(p);
    if (!m_kurve)
        return;
    // The lines come first so that the handles cover their ends.
    p.setPen(QPen(Qt::yellow, 2));
    for (int g = 0; g + 1 < anzahlGriffe(); ++g)
        p.drawLine(griffMitte(g), griffMitte(g + 1));
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(0xe8, 0xe8, 0xe8));
    for (int g = 0; g < anzahlGriffe(); ++g) {
        const QPoint m = griffMitte(g);
        p.drawRoundedRect(QRect(m.x() - kGriffBreite / 2 + 3, m.y() - kGriffHoehe / 2 + 2,
                              kGriffBreite - 6, kGriffHoehe - 4),
            2, 2);
    }
}
