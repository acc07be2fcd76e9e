/*
 * Sets up a herd chart for the screen or for print and works out its diagram rectangle from
 * position and size. Both modes go through the private constructor, which creates the query only
 * when there is a transaction.
 */
#include "Bestandstatistik.h"

#include <db/Query.h>
#include <print/MyGDICanvas.h>

TBestandstatistik::TBestandstatistik(db::Transaction *transaction, QSize mdiGroesse)
    : TStatistik(transaction), m_mdiGroesse(mdiGroesse)
{
    // Print mode is not set yet at this point, so a print chart too starts at 630 x 400; the print
    // job replaces that size later.
    BerechneDiagrammPos();
    if (transaction)
        m_query = std::make_unique<db::Query>(*transaction);
}

TBestandstatistik::TBestandstatistik(QPainter &painter, db::Transaction *transaction,
                                     QSize mdiGroesse)
    : TBestandstatistik(transaction, mdiGroesse)
{
    m_art = TBestandStatistikDarstellung::bsdBildschirm;
    SetzeCanvas(std::make_shared<TMyGDICanvas>(painter));
}

TBestandstatistik::TBestandstatistik(db::Transaction *transaction, bool farbe)
    : TBestandstatistik(transaction, QSize(MinBreite, MinHoehe))
{
    m_art = TBestandStatistikDarstellung::bsdDruck;
    SetFarbe(farbe);
    SetDruck(true);
}

TBestandstatistik::~TBestandstatistik() = default;

void TBestandstatistik::BerechneDiagrammPos()
{
    // On the screen a smaller or invalid window size is raised to the minimum, so 500 x 700
    // becomes 630 x 700.
    if (!Druck())
        SetGroesse({std::max(m_mdiGroesse.width(), MinBreite),
                    std::max(m_mdiGroesse.height(), MinHoehe)});
    const QPoint p = Position();
    const QSize g = Groesse();
    m_diagrammPos = QRect(QPoint(p.x(), p.y()), QPoint(p.x() + g.width(), p.y() + g.height()));
}
