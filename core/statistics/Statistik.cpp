/*
 * Runs the redraw logic of the charts and the print job that gives a chart its canvas. Update
 * draws at once or, between BeginUpdate and EndUpdate, leaves a mark for the outermost EndUpdate.
 * In print mode neither draws: Drucken starts a TStatistikDruck, whose PreviewPrint sets canvas,
 * scale, position and size and then calls Zeichnen. The drawing helpers need a canvas set
 * beforehand and cut coordinates to whole numbers.
 */
#include "Statistik.h"

#include "StatistikDruck.h"

#include <print/MyCanvas.h>
#include <print/MyPreviewCanvas.h>
#include <print/Paper.h>
#include <print/Preview.h>
#include <print/SharedPrinter.h>

#include <QColor>
#include <QPolygon>
#include <QPrinter>

#include <cmath>
#include <stdexcept>

TStatistik::TStatistik(db::Transaction *transaction) : m_transaction(transaction) {}

TStatistik::~TStatistik() = default;

void TStatistik::BeginUpdate()
{
    ++m_updateCount;
}

void TStatistik::EndUpdate()
{
    // Stays at 0 or above, so a surplus EndUpdate does not upset later pairs. The mark starts as
    // true and is cleared only through UpdateErledigt, so the first outermost EndUpdate draws even
    // without an Update.
    m_updateCount = std::max(0, m_updateCount - 1);
    if (m_updateCount == 0 && m_needUpdate && !m_druck)
        Zeichnen();
}

void TStatistik::Update()
{
    if (m_updateCount != 0)
        m_needUpdate = true;
    else if (!m_druck)
        Zeichnen();
}

void TStatistik::Drucken()
{
    if (!m_druck)
        throw std::logic_error("Grafik wurde nicht als Druck initialisiert!");
    TStatistikDruck druck(*this);
    m_preview = &druck;
    // Clears m_preview even when the preview throws, as it points to a local object that is gone
    // after this call.
    struct Zurueck
    {
        TStatistikDruck *&ziel;
        ~Zurueck() { ziel = nullptr; }
    } zurueck{m_preview};
    druck.SetDruckTitel(GetTitel());
    druck.Vorschau();
}

void TStatistik::SetzeCanvas(std::shared_ptr<IMyCanvas> canvas)
{
    m_canvas = std::move(canvas);
}

void TStatistik::SetPixelsProMM(double x, double y)
{
    m_pixelsProMMX = x;
    m_pixelsProMMY = y;
}

int TStatistik::MMZuPixel(double mm) const
{
    double x = m_pixelsProMMX, y = m_pixelsProMMY;
    if (m_preview) {
        const TPrintScale s = m_preview->Paper().PixelsPerMM();
        x = s.x;
        y = s.y;
    }
    // The mean of both directions, rounded, and at least 1 so that a thin line does not vanish:
    // 0.4 mm at 8 pixels per mm gives 3.7 before the cut, so 3.
    return std::max(1, int(mm * (x + y) / 2 + 0.5));
}

int TStatistik::RundeX(double x)
{
    // Cuts towards zero: 1.7 becomes 1 and -1.7 becomes -1.
    return int(std::trunc(x));
}

int TStatistik::RundeY(double y)
{
    return int(std::trunc(y));
}

QPoint TStatistik::RundePunkt(TExPoint p)
{
    return {RundeX(p.x), RundeY(p.y)};
}

QRect TStatistik::RundeRect(double x1, double y1, double x2, double y2)
{
    return QRect(QPoint(RundeX(x1), RundeY(y1)), QPoint(RundeX(x2), RundeY(y2)));
}

void TStatistik::ZeichneLinie(double x1, double y1, double x2, double y2)
{
    m_canvas->Line(RundeX(x1), RundeY(y1), RundeX(x2), RundeY(y2));
}

void TStatistik::ZeichnePolygon(std::span<const TExPoint> punkte)
{
    QPolygon polygon;
    polygon.reserve(qsizetype(punkte.size()));
    for (const TExPoint &p : punkte)
        polygon << RundePunkt(p);
    m_canvas->Polygon(polygon);
}

void TStatistik::SetzeStandardPen()
{
    m_canvas->SetzePen(Qt::black, m_druck ? MMZuPixel(0.4) : 1, Qt::SolidLine);
}

void TStatistik::TextAusgabe(const QString &text, Qt::Alignment hAlign, double x, double y,
                             TVAlignment vAlign, int angle)
{
    m_canvas->TextOut(RundeX(x), RundeY(y), text, hAlign, vAlign, angle);
}

TStatistikDruck::TStatistikDruck(TStatistik &statistik) : m_statistik(statistik) {}

void TStatistikDruck::InitDruck()
{
    TDrucken::InitDruck();
    SetSeitenrandLinks(200);
    SetSeitenrandRechts(200);
    SetSeitenrandOben(200);
    SetSeitenrandUnten(200);
    SharedPrinter().setPageOrientation(QPageLayout::Landscape);
    Preview().Paper().Update();
    Preview().SetTitle(m_druckTitel);
}

void TStatistikDruck::PreviewPrint()
{
    InitDruck();
    TPaper &paper = Preview().Paper();
    m_statistik.SetzeCanvas(std::make_shared<TMyPreviewCanvas>(paper));
    const TPrintScale s = paper.PixelsPerMM();
    m_statistik.SetPixelsProMM(s.x, s.y);
    // The printable area in tenths of a millimetre.
    const QSizeF mm = SharedPrinter().pageLayout().fullRectPoints().size() * (25.4 / 72.0);
    m_statistik.SetPosition({SeitenrandLinks(), SeitenrandOben()});
    // An A4 landscape page of 842 x 595 points is 2970 x 2099 here; with 200 off each edge the
    // chart gets 2570 x 1699.
    m_statistik.SetGroesse({int(mm.width() * 10) - SeitenrandLinks() - SeitenrandRechts(),
                            int(mm.height() * 10) - SeitenrandOben() - SeitenrandUnten()});
    m_statistik.Zeichnen();
    // Set after drawing, as a chart of several pages starts its further pages within Zeichnen.
    Preview().SetMaxPage(AktSeite());
}
