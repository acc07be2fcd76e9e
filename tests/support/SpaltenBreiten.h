#pragma once

// Sweeps the width of a window pixel by pixel across the width at which a grid's columns just
// fit, and checks that the automatic column widths reach a fixed point at every width: either
// the columns fill the viewport exactly without a horizontal scroll bar, or every column keeps
// at least its designed width and the grid scrolls. A layout that re-enters itself without end
// crashes the test program here.

#include <controls/HVcxGrid.h>

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QHeaderView>
#include <QScrollBar>
#include <QString>
#include <QWidget>

#include <algorithm>

namespace spaltenbreiten {

// Lets the events run, at most a moment: a layout that keeps posting itself new work would
// otherwise never let the test go on.
inline void ereignisse()
{
    QApplication::processEvents(QEventLoop::AllEvents, 100);
}

// Counts the grid viewport's resizes: a layout that comes to rest resizes it a few times after
// a change of the window's size, one that keeps itself busy again and again. The count bounds
// the test, which would otherwise wait out every step of a sweep.
class Groessenwechsel : public QObject
{
public:
    explicit Groessenwechsel(QWidget *viewport) { viewport->installEventFilter(this); }
    int anzahl = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Resize)
            ++anzahl;
        return false;
    }
};

// More viewport resizes in one step than a layout at rest makes.
constexpr int unruhig = 40;

inline int summe(const THVDBcxGrid &g)
{
    const QHeaderView *h = g.horizontalHeader();
    int s = 0;
    for (int i = 0; i < g.gridColumnCount(); ++i)
        if (!h->isSectionHidden(i))
            s += h->sectionSize(i);
    return s;
}

// Empty when the grid is at a fixed point, else what is wrong.
inline QString pruefe(const THVDBcxGrid &g)
{
    const QHeaderView *h = g.horizontalHeader();
    const int breite = g.viewport()->width();
    if (g.horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff) {
        if (summe(g) != breite)
            return QStringLiteral("columns %1 px in a viewport of %2 px without a scroll bar")
                .arg(summe(g))
                .arg(breite);
        return {};
    }
    for (int i = 0; i < g.gridColumnCount(); ++i) {
        const GridColumn &c = g.gridColumn(i);
        if (!h->isSectionHidden(i) && c.resizable && h->sectionSize(i) < std::max(c.width, 20))
            return QStringLiteral("column %1 cut to %2 px").arg(c.name).arg(h->sectionSize(i));
    }
    return {};
}

// Resizes `fenster` (shown) to each width from von to bis at the given height, letting the
// events run, and returns the first width that is not at a fixed point with its finding.
inline QString sweep(QWidget &fenster, const THVDBcxGrid &g, int von, int bis, int hoehe)
{
    // Only the layout matters: no painting of every width.
    fenster.setUpdatesEnabled(false);
    const struct Wieder
    {
        QWidget &w;
        ~Wieder() { w.setUpdatesEnabled(true); }
    } wieder{fenster};
    Groessenwechsel wechsel(g.viewport());
    for (int b = von; b <= bis; ++b) {
        wechsel.anzahl = 0;
        fenster.resize(b, hoehe);
        ereignisse();
        if (wechsel.anzahl > unruhig)
            return QStringLiteral("at %1 x %2: the layout does not come to rest (%3 resizes)")
                .arg(b)
                .arg(hoehe)
                .arg(wechsel.anzahl);
        const QString fehler = pruefe(g);
        if (!fehler.isEmpty())
            return QStringLiteral("at %1 x %2: ").arg(b).arg(hoehe) + fehler;
        const int vorher = summe(g);
        wechsel.anzahl = 0;
        ereignisse();
        if (wechsel.anzahl > 0)
            return QStringLiteral("at %1 x %2: the viewport is still resized (%3 times)")
                .arg(b)
                .arg(hoehe)
                .arg(wechsel.anzahl);
        if (summe(g) != vorher)
            return QStringLiteral("at %1 x %2: the columns still change").arg(b).arg(hoehe);
    }
    return {};
}

// The window width at which the grid turns from scrolling to fitting, looked for in steps of
// 8 px between von and bis at the given height; von when it fits from the start.
inline int passtAb(QWidget &fenster, const THVDBcxGrid &g, int von, int bis, int hoehe)
{
    fenster.setUpdatesEnabled(false);
    const struct Wieder
    {
        QWidget &w;
        ~Wieder() { w.setUpdatesEnabled(true); }
    } wieder{fenster};
    for (int b = von; b <= bis; b += 8) {
        fenster.resize(b, hoehe);
        ereignisse();
        if (g.horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff)
            return b;
    }
    return bis;
}

// The sweep across the fitting width (40 px either side) at each of the heights.
inline QString sweepUmPassend(
    QWidget &fenster, const THVDBcxGrid &g, std::initializer_list<int> hoehen)
{
    for (const int hoehe : hoehen) {
        const int passt = passtAb(fenster, g, 200, 2400, hoehe);
        const QString fehler = sweep(fenster, g, std::max(100, passt - 48), passt + 40, hoehe);
        if (!fehler.isEmpty())
            return fehler;
    }
    return {};
}

} // namespace spaltenbreiten
