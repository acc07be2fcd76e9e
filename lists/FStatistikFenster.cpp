/*
 * Routes left mouse clicks on the chart picture of a herd chart window: a press hides the detail
 * panel, a double click goes to the subclass together with the clicked point.
 */
#include "FStatistikFenster.h"

#include "StatistikDaten.h"

#include <core/start/GlobalExceptionHandler.h>

#include <QMouseEvent>

using namespace Qt::StringLiterals;

TfrmStatistikMitDaten::TfrmStatistikMitDaten(QSize mdiGroesse, int datenZeilen, QWidget *parent)
    : TfrmGesamtbestandStatistik(mdiGroesse, parent)
{
    m_bild = findChild<QWidget *>(u"Statistik"_s);
    m_bild->installEventFilter(this);
    m_daten = new TStatistikDaten(datenZeilen, m_bild);
}

TfrmStatistikMitDaten::~TfrmStatistikMitDaten() = default;

void TfrmStatistikMitDaten::StatistikClick()
{
    m_daten->hide();
}

bool TfrmStatistikMitDaten::eventFilter(QObject *watched, QEvent *event)
{
    // Qt sends a press ahead of the double-click event, so a double click first hides the old
    // panel and then asks for new values.
    const QEvent::Type typ = event->type();
    if (watched == m_bild
        && (typ == QEvent::MouseButtonPress || typ == QEvent::MouseButtonDblClick)) {
        const auto *maus = static_cast<QMouseEvent *>(event);
        const QPoint p = maus->position().toPoint();
        if (maus->button() == Qt::LeftButton && typ == QEvent::MouseButtonPress)
            Abgesichert([this] { StatistikClick(); })();
        else if (maus->button() == Qt::LeftButton)
            Abgesichert([this, p] { StatistikDblClick(p); })();
    }
    // The event is not swallowed: the base class still sees it.
    return TfrmGesamtbestandStatistik::eventFilter(watched, event);
}
